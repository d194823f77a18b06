// Preprocessor helpers that walk the parameter lists of methods.def.
#pragma once

// Strips one pair of parentheses, so that a method's parameter list, which travels through the
// other macros as a single parenthesized argument, is split back into separate arguments:
// KALV_UNPAREN (P1, P2) gives P1, P2.
#define KALV_UNPAREN(...) __VA_ARGS__
// KALV_APPLY(KALV_X_, R(A, 8, 8)) becomes KALV_X_R(A, 8, 8).
#define KALV_APPLY(prefix, param) prefix##param
// KALV_FE_n applies the prefix to the first of n parameters and hands the remaining n-1 to
// KALV_FE_(n-1), joining the results with commas. KALV_FE_1 ends the chain without a trailing
// comma, so an expansion never ends with an empty element. The chain stops at 40, so only lists of
// 1 to 40 parameters can be walked.
#define KALV_FE_1(p, x) KALV_APPLY(p, x)
#define KALV_FE_2(p, x, ...) KALV_APPLY(p, x), KALV_FE_1(p, __VA_ARGS__)
#define KALV_FE_3(p, x, ...) KALV_APPLY(p, x), KALV_FE_2(p, __VA_ARGS__)
#define KALV_FE_4(p, x, ...) KALV_APPLY(p, x), KALV_FE_3(p, __VA_ARGS__)
#define KALV_FE_5(p, x, ...) KALV_APPLY(p, x), KALV_FE_4(p, __VA_ARGS__)
#define KALV_FE_6(p, x, ...) KALV_APPLY(p, x), KALV_FE_5(p, __VA_ARGS__)
#define KALV_FE_7(p, x, ...) KALV_APPLY(p, x), KALV_FE_6(p, __VA_ARGS__)
#define KALV_FE_8(p, x, ...) KALV_APPLY(p, x), KALV_FE_7(p, __VA_ARGS__)
#define KALV_FE_9(p, x, ...) KALV_APPLY(p, x), KALV_FE_8(p, __VA_ARGS__)
#define KALV_FE_10(p, x, ...) KALV_APPLY(p, x), KALV_FE_9(p, __VA_ARGS__)
#define KALV_FE_11(p, x, ...) KALV_APPLY(p, x), KALV_FE_10(p, __VA_ARGS__)
#define KALV_FE_12(p, x, ...) KALV_APPLY(p, x), KALV_FE_11(p, __VA_ARGS__)
#define KALV_FE_13(p, x, ...) KALV_APPLY(p, x), KALV_FE_12(p, __VA_ARGS__)
#define KALV_FE_14(p, x, ...) KALV_APPLY(p, x), KALV_FE_13(p, __VA_ARGS__)
#define KALV_FE_15(p, x, ...) KALV_APPLY(p, x), KALV_FE_14(p, __VA_ARGS__)
#define KALV_FE_16(p, x, ...) KALV_APPLY(p, x), KALV_FE_15(p, __VA_ARGS__)
#define KALV_FE_17(p, x, ...) KALV_APPLY(p, x), KALV_FE_16(p, __VA_ARGS__)
#define KALV_FE_18(p, x, ...) KALV_APPLY(p, x), KALV_FE_17(p, __VA_ARGS__)
#define KALV_FE_19(p, x, ...) KALV_APPLY(p, x), KALV_FE_18(p, __VA_ARGS__)
#define KALV_FE_20(p, x, ...) KALV_APPLY(p, x), KALV_FE_19(p, __VA_ARGS__)
#define KALV_FE_21(p, x, ...) KALV_APPLY(p, x), KALV_FE_20(p, __VA_ARGS__)
#define KALV_FE_22(p, x, ...) KALV_APPLY(p, x), KALV_FE_21(p, __VA_ARGS__)
#define KALV_FE_23(p, x, ...) KALV_APPLY(p, x), KALV_FE_22(p, __VA_ARGS__)
#define KALV_FE_24(p, x, ...) KALV_APPLY(p, x), KALV_FE_23(p, __VA_ARGS__)
#define KALV_FE_25(p, x, ...) KALV_APPLY(p, x), KALV_FE_24(p, __VA_ARGS__)
#define KALV_FE_26(p, x, ...) KALV_APPLY(p, x), KALV_FE_25(p, __VA_ARGS__)
#define KALV_FE_27(p, x, ...) KALV_APPLY(p, x), KALV_FE_26(p, __VA_ARGS__)
#define KALV_FE_28(p, x, ...) KALV_APPLY(p, x), KALV_FE_27(p, __VA_ARGS__)
#define KALV_FE_29(p, x, ...) KALV_APPLY(p, x), KALV_FE_28(p, __VA_ARGS__)
#define KALV_FE_30(p, x, ...) KALV_APPLY(p, x), KALV_FE_29(p, __VA_ARGS__)
#define KALV_FE_31(p, x, ...) KALV_APPLY(p, x), KALV_FE_30(p, __VA_ARGS__)
#define KALV_FE_32(p, x, ...) KALV_APPLY(p, x), KALV_FE_31(p, __VA_ARGS__)
#define KALV_FE_33(p, x, ...) KALV_APPLY(p, x), KALV_FE_32(p, __VA_ARGS__)
#define KALV_FE_34(p, x, ...) KALV_APPLY(p, x), KALV_FE_33(p, __VA_ARGS__)
#define KALV_FE_35(p, x, ...) KALV_APPLY(p, x), KALV_FE_34(p, __VA_ARGS__)
#define KALV_FE_36(p, x, ...) KALV_APPLY(p, x), KALV_FE_35(p, __VA_ARGS__)
#define KALV_FE_37(p, x, ...) KALV_APPLY(p, x), KALV_FE_36(p, __VA_ARGS__)
#define KALV_FE_38(p, x, ...) KALV_APPLY(p, x), KALV_FE_37(p, __VA_ARGS__)
#define KALV_FE_39(p, x, ...) KALV_APPLY(p, x), KALV_FE_38(p, __VA_ARGS__)
#define KALV_FE_40(p, x, ...) KALV_APPLY(p, x), KALV_FE_39(p, __VA_ARGS__)
// Yields its 41st argument and drops everything after it.
#define KALV_FE_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, \
                     _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32,  \
                     _33, _34, _35, _36, _37, _38, _39, _40, NAME, ...)                          \
    NAME
// Counts the parameters by placing them in front of the names KALV_FE_40 down to KALV_FE_1. With n
// parameters, those names shift right by n places and KALV_FE_n lands in the NAME slot. For
// example, with 3 parameters, _1 to _3 hold the parameters, _4 to _40 hold KALV_FE_40 to
// KALV_FE_4, and NAME is KALV_FE_3. The chosen name is then followed by (p, __VA_ARGS__) and
// expands as a call.
#define KALV_FE_(p, ...)                                                                        \
    KALV_FE_PICK(__VA_ARGS__, KALV_FE_40, KALV_FE_39, KALV_FE_38, KALV_FE_37, KALV_FE_36,       \
                 KALV_FE_35, KALV_FE_34, KALV_FE_33, KALV_FE_32, KALV_FE_31, KALV_FE_30,        \
                 KALV_FE_29, KALV_FE_28, KALV_FE_27, KALV_FE_26, KALV_FE_25, KALV_FE_24,        \
                 KALV_FE_23, KALV_FE_22, KALV_FE_21, KALV_FE_20, KALV_FE_19, KALV_FE_18,        \
                 KALV_FE_17, KALV_FE_16, KALV_FE_15, KALV_FE_14, KALV_FE_13, KALV_FE_12,        \
                 KALV_FE_11, KALV_FE_10, KALV_FE_9, KALV_FE_8, KALV_FE_7, KALV_FE_6, KALV_FE_5, \
                 KALV_FE_4, KALV_FE_3, KALV_FE_2, KALV_FE_1)                                    \
    (p, __VA_ARGS__)
// KALV_FOR_EACH(KALV_X_, (P1, P2, ...)) becomes KALV_X_P1, KALV_X_P2, ...
#define KALV_FOR_EACH(prefix, params) KALV_FE_(prefix, KALV_UNPAREN params)
