// The entry behind every interface method, exercised through MATCH's, which has two strings and
// arrays of rank 1, 2 and 3 and an integer array. MATCH's computation is replaced in this
// program by a stub that records what reached it and does what each test asks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "computation.h"
#include "kalv/platform/bstr.h"
#include "kalv/platform/safearray.h"
#include "kalvlib4/kalvlib4.h"
#include "report.h"
#include "server_state.h"
#include "temp_dir.h"

using namespace kalv;
using namespace kalv::lib;
using com::BStr;
using com::SafeArrayBound;
using com::SafeArrayOf;

namespace {

// What the stub saw.
struct Seen {
    // Counts how often the stub was reached, so that a refused call can be seen to have reached it
    // zero times.
    int calls = 0;
    std::string label;
    std::string lblave;
    // Addresses, not values, of what the stub received, so that a test can compare them with the
    // fixture's own variables and array data and so show that the computation works in the
    // caller's memory.
    std::int32_t* nsex = nullptr;
    double* cmp = nullptr;
    std::int32_t* ierror = nullptr;
    void* ave = nullptr;
    void* array = nullptr;
    void* qres = nullptr;
    void* cmpval = nullptr;
    void* iqflag = nullptr;
    // Element counts in the order LABEL, AVE, ARRAY, QRES, CMPVAL, IQFLAG, LBLAVE. A
    // multi-dimensional array arrives as one flat span, for example ARRAY 101 by 9 as 909
    // elements.
    std::vector<std::size_t> sizes;
};
// Globals shared by the stub and every test. SetUp clears both, so nothing carries from one test
// to the next.
Seen seen;
// An optional per-test hook. It runs inside the stub after the recording and the report line, and
// it can edit the texts, set IERROR or throw.
std::function<void(std::span<char> label, std::span<char> lblave, std::int32_t& IERROR)> action;

void stubMatch(std::span<char> LABEL, std::int32_t& NSEX, std::int32_t&, std::int32_t&,
               std::int32_t&, double& CMP, double&, double&, std::span<double> AVE,
               std::span<double> ARRAY, std::int32_t&, std::span<double> QRES,
               std::span<double> CMPVAL, std::span<std::int32_t> IQFLAG, std::span<char> LBLAVE,
               std::int32_t& IOPENF, std::int32_t& IERROR) {
    // The report and table stay open only for the stub's scope. They are closed on return, or
    // during unwinding if the action throws, which is what lets the throwing test's next call
    // write a report of its own.
    report::ReportFiles files(IOPENF, report::Files::ReportAndTable);
    ++seen.calls;
    seen.label.assign(LABEL.begin(), LABEL.end());
    seen.lblave.assign(LBLAVE.begin(), LBLAVE.end());
    seen.nsex = &NSEX;
    seen.cmp = &CMP;
    seen.ierror = &IERROR;
    seen.ave = AVE.data();
    seen.array = ARRAY.data();
    seen.qres = QRES.data();
    seen.cmpval = CMPVAL.data();
    seen.iqflag = IQFLAG.data();
    seen.sizes = {LABEL.size(),  AVE.size(),    ARRAY.size(), QRES.size(),
                  CMPVAL.size(), IQFLAG.size(), LBLAVE.size()};
    // IERROR is cleared here, so an action that leaves it alone reports success. The fixture's
    // starting 77 thus survives only when the stub never ran.
    IERROR = 0;
    // The tests expect this to appear in output.res as the single line " MATCH RAN".
    report::write(R"(b1 "MATCH RAN")");
    if (action) action(LABEL, LBLAVE, IERROR);
}

// The build stops here if detail::signatureMatches finds that the stub does not fit MATCH's
// parameter list.
static_assert(detail::signatureMatches(MethodId::MATCH, &stubMatch));

using Bounds = std::vector<SafeArrayBound>;

// Gives each extent a lower bound of 1, in the order given; from1({101, 9}) yields {{101, 1}, {9,
// 1}}.
Bounds from1(std::initializer_list<std::uint32_t> extents) {
    Bounds b;
    for (auto e : extents) b.push_back({e, 1});
    return b;
}

// An array of any element size and bounds, as a caller might pass it.
struct AnyArray {
    // Builds any element size and bounds, fitting MATCH or not, so that tests can pass shapes the
    // entry must refuse.
    explicit AnyArray(std::uint32_t elementSize, const Bounds& bounds)
        : a(com::SafeArrayCreateFromBounds(elementSize, bounds)) {}
    // Refreshes raw from `a` on every call. After a test replaces or resets `a`, the entry then
    // receives the current pointer, or a null one.
    SAFEARRAY** ref() {
        raw = a.get();
        return &raw;
    }
    std::unique_ptr<SAFEARRAY, com::SafeArrayDeleter> a;
    SAFEARRAY* raw = nullptr;
};

// Every argument of one MATCH call, with the shapes of the table unless a test changes them.
class MatchCall : public testing::Test {
  protected:
    // The stub is registered anew for every test because one test registers nullptr for MATCH. The
    // object is made through the class factory as a client would make it, and the factory is
    // released once it has made the object.
    void SetUp() override {
        registerComputation(MethodId::MATCH, &detail::thunk<&stubMatch>);
        seen = {};
        action = nullptr;
        void* f = nullptr;
        ASSERT_EQ(getClassFactory(CLSID_Kalvlib4, com::IID_IClassFactory, &f), com::S_OK);
        auto* factory = static_cast<com::IClassFactory*>(f);
        void* p = nullptr;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IKalvlib4, &p), com::S_OK);
        factory->Release();
        object = com::ComPtr<IKalvlib4>(static_cast<IKalvlib4*>(p));
    }
    void TearDown() override { object.reset(); }

    // Passes every fixture member by address, and the arrays through ref(), so each test changes
    // only the member it is about.
    HRESULT call() {
        return object->MATCH(label.slot(), &NSEX, &NREG, &NPARM, &NAGE, &CMP, &CMP2, &RNGE,
                             AVE.ref(), ARRAY.ref(), &NPLT, QRES.ref(), CMPVAL.ref(), IQFLAG.ref(),
                             lblave.slot(), &IOPENF, &IERROR);
    }

    // Lists the arrays so that their lock counts can be checked after a call. An entry is null
    // when a test reset that array.
    std::vector<SAFEARRAY*> arrays() {
        return {AVE.a.get(), ARRAY.a.get(), QRES.a.get(), CMPVAL.a.get(), IQFLAG.a.get()};
    }

    // The tests look for output.res and output.csv by relative name.
    test::InTempDir dir;
    com::ComPtr<IKalvlib4> object;
    BStr label{u"TITLE"};
    BStr lblave{u"MY PATTERN"};
    // IERROR starts at 77 so that a refused call can be seen leaving it untouched.
    std::int32_t NSEX = 1, NREG = 6, NPARM = 4, NAGE = 0, NPLT = 0, IOPENF = 1, IERROR = 77;
    double CMP = 60, CMP2 = 0, RNGE = 0;
    // Default shapes with lower bounds of 1: AVE 18, ARRAY 101 by 9, QRES 19 by 9 by 50 and CMPVAL
    // 50, all of 8-byte elements, and IQFLAG 50 of 4-byte elements.
    AnyArray AVE{8, from1({18})};
    AnyArray ARRAY{8, from1({101, 9})};
    AnyArray QRES{8, from1({19, 9, 50})};
    AnyArray CMPVAL{8, from1({50})};
    AnyArray IQFLAG{4, from1({50})};
};

TEST_F(MatchCall, ReachesTheComputationWithTheCallersOwnMemory) {
    action = [](std::span<char>, std::span<char>, std::int32_t& IERROR) { IERROR = 0; };
    ASSERT_EQ(call(), com::S_OK);
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.nsex, &NSEX);
    EXPECT_EQ(seen.cmp, &CMP);
    EXPECT_EQ(seen.ierror, &IERROR);
    EXPECT_EQ(seen.ave, AVE.a->pvData);
    EXPECT_EQ(seen.array, ARRAY.a->pvData);
    EXPECT_EQ(seen.qres, QRES.a->pvData);
    EXPECT_EQ(seen.cmpval, CMPVAL.a->pvData);
    EXPECT_EQ(seen.iqflag, IQFLAG.a->pvData);
    // Each count traced from the fixture: "TITLE" is 5, 101*9 is 909, 19*9*50 is 8550, and "MY
    // PATTERN" is 10.
    EXPECT_EQ(seen.sizes, (std::vector<std::size_t>{5, 18, 909, 8550, 50, 50, 10}));
    EXPECT_EQ(seen.label, "TITLE");
    EXPECT_EQ(seen.lblave, "MY PATTERN");
    EXPECT_EQ(IERROR, 0);
    // Every array must be unlocked again once the call returns.
    for (SAFEARRAY* a : arrays()) EXPECT_EQ(a->cLocks, 0u);
    EXPECT_EQ(test::readFile("output.res"), " MATCH RAN\n");
}

// Lower bounds vary, including negative ones and different bounds per dimension. The sizes and
// data pointers do not change, so only the extents decide whether a shape is accepted.
TEST_F(MatchCall, LowerBoundsAreFree) {
    for (std::int32_t lower : {0, 1, -5, 100}) {
        SCOPED_TRACE(lower);
        AVE = AnyArray(8, {{18, lower}});
        ARRAY = AnyArray(8, {{101, lower}, {9, lower + 1}});
        QRES = AnyArray(8, {{19, lower}, {9, 0}, {50, lower}});
        // CMPVAL takes -lower, so its bound differs from the other arrays' bounds within the same
        // call.
        CMPVAL = AnyArray(8, {{50, -lower}});
        IQFLAG = AnyArray(4, {{50, lower}});
        seen = {};
        ASSERT_EQ(call(), com::S_OK);
        EXPECT_EQ(seen.ave, AVE.a->pvData);  // the first element is the array's first element
        EXPECT_EQ(seen.qres, QRES.a->pvData);
        EXPECT_EQ(seen.sizes, (std::vector<std::size_t>{5, 18, 909, 8550, 50, 50, 10}));
    }
}

struct ShapeCase {
    const char* name;
    int which;  // 0 AVE, 1 ARRAY, 2 QRES, 3 CMPVAL, 4 IQFLAG
    std::uint32_t elementSize;
    Bounds bounds;
    bool null = false;
};

// Makes gtest print the case's name instead of its bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class MatchShape : public MatchCall, public testing::WithParamInterface<ShapeCase> {};

// A refused array: nothing reaches the computation, no string is replaced, nothing is
// written, every output keeps what the caller passed and no array stays locked.
TEST_P(MatchShape, IsRefusedAndLeavesEverythingAsPassed) {
    const ShapeCase& c = GetParam();
    // The order here matches the `which` numbering in ShapeCase.
    AnyArray* target[] = {&AVE, &ARRAY, &QRES, &CMPVAL, &IQFLAG};
    AnyArray& a = *target[c.which];
    a = AnyArray(c.elementSize, c.bounds);
    // A reset AnyArray makes ref() hand over a null SAFEARRAY*.
    if (c.null) a.a.reset();
    // QRES is filled with 0x5A so that any write into it during a refused call would show.
    QRES.a->storage.assign(QRES.a->storage.size(), std::byte{0x5A});
    // The BSTR pointers are kept so that a refused call can be seen not to replace either string.
    BSTR labelBefore = label.get();
    BSTR lblaveBefore = lblave.get();

    EXPECT_EQ(call(), com::E_INVALIDARG);
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(label.get(), labelBefore);
    EXPECT_EQ(label.view(), u"TITLE");
    EXPECT_EQ(lblave.get(), lblaveBefore);
    EXPECT_EQ(IERROR, 77);
    for (std::byte b : QRES.a->storage) ASSERT_EQ(b, std::byte{0x5A});
    for (SAFEARRAY* s : arrays()) {
        if (s) {
            EXPECT_EQ(s->cLocks, 0u);
        }
    }
    EXPECT_FALSE(std::filesystem::exists("output.res"));
    EXPECT_FALSE(std::filesystem::exists("output.csv"));
}

// The refused shapes: dimensions swapped, flattened, given a trailing dimension of 1, one element
// short or long, an extra dimension, no array, rank zero, and elements of the wrong size.
INSTANTIATE_TEST_SUITE_P(
    Entry, MatchShape,
    testing::Values(
        ShapeCase{"ARRAY9x101", 1, 8, from1({9, 101})}, ShapeCase{"ARRAY909", 1, 8, from1({909})},
        ShapeCase{"ARRAY101x9x1", 1, 8, from1({101, 9, 1})}, ShapeCase{"AVE17", 0, 8, from1({17})},
        ShapeCase{"AVE18x1", 0, 8, from1({18, 1})},
        ShapeCase{"QRES19x9x49", 2, 8, from1({19, 9, 49})},
        ShapeCase{"QRES9x19x50", 2, 8, from1({9, 19, 50})},
        ShapeCase{"CMPVAL51", 3, 8, from1({51})}, ShapeCase{"IQFLAG49", 4, 4, from1({49})},
        ShapeCase{"IQFLAGNoArray", 4, 4, from1({50}), true}, ShapeCase{"IQFLAGRankZero", 4, 4, {}},
        // Elements of another size would be read past the array's end.
        ShapeCase{"IQFLAGOfReals", 4, 8, from1({50})},
        ShapeCase{"AVEOfIntegers", 0, 4, from1({18})}, ShapeCase{"AVEOfBytes", 0, 1, from1({18})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchCall, ArrayWhoseDescriptionDisagreesWithItsRankIsRefused) {
    // The rank still says two dimensions while only one bound is described.
    ARRAY.a->bounds.pop_back();  // says two dimensions, describes one
    EXPECT_EQ(call(), com::E_INVALIDARG);
    EXPECT_EQ(seen.calls, 0);
    for (SAFEARRAY* a : arrays()) EXPECT_EQ(a->cLocks, 0u);
}

TEST_F(MatchCall, ReferenceThatPointsNowhereIsRefused) {
    // A null pointer for the scalar NPLT, then a null pointer for the IQFLAG array reference. Each
    // is refused, and the stub is never reached.
    EXPECT_EQ(object->MATCH(label.slot(), &NSEX, &NREG, &NPARM, &NAGE, &CMP, &CMP2, &RNGE,
                            AVE.ref(), ARRAY.ref(), nullptr, QRES.ref(), CMPVAL.ref(), IQFLAG.ref(),
                            lblave.slot(), &IOPENF, &IERROR),
              com::E_INVALIDARG);
    EXPECT_EQ(object->MATCH(label.slot(), &NSEX, &NREG, &NPARM, &NAGE, &CMP, &CMP2, &RNGE,
                            AVE.ref(), ARRAY.ref(), &NPLT, QRES.ref(), CMPVAL.ref(), nullptr,
                            lblave.slot(), &IOPENF, &IERROR),
              com::E_INVALIDARG);
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(label.view(), u"TITLE");
    for (SAFEARRAY* a : arrays()) EXPECT_EQ(a->cLocks, 0u);
}

TEST_F(MatchCall, ComputationsErrorStillSucceedsAndReplacesTheStrings) {
    // The trailing blanks are dropped when the text is passed back. A computation error is told
    // through IERROR alone, and the call still succeeds.
    label = BStr(u"TITLE   ");
    action = [](std::span<char>, std::span<char>, std::int32_t& IERROR) { IERROR = 3; };
    EXPECT_EQ(call(), com::S_OK);
    EXPECT_EQ(IERROR, 3);
    EXPECT_EQ(label.view(), u"TITLE");
}

TEST_F(MatchCall, WhatTheComputationThrowsStaysInsideTheComponent) {
    struct Case {
        std::function<void()> fail;
        HRESULT expected;
    };
    // std::bad_alloc maps to E_OUTOFMEMORY. Any other exception, standard or not such as a thrown
    // int, maps to E_FAIL.
    const Case cases[] = {
        {[] { throw std::bad_alloc(); }, com::E_OUTOFMEMORY},
        {[] { throw std::runtime_error("unforeseen"); }, com::E_FAIL},
        {[] { throw 42; }, com::E_FAIL},
    };
    for (const Case& c : cases) {
        // The action changes the label before throwing. The label still reads "TITLE" afterwards,
        // so a failed computation's edits are not passed back.
        action = [&c](std::span<char> text, std::span<char>, std::int32_t&) {
            text[0] = 'X';
            c.fail();
        };
        EXPECT_EQ(call(), c.expected);
        // The strings are left as passed, every array is given back, and the report the
        // computation had open is closed so that the next call writes a report of its own.
        EXPECT_EQ(label.view(), u"TITLE");
        for (SAFEARRAY* a : arrays()) EXPECT_EQ(a->cLocks, 0u);
        action = nullptr;
        // The file holds only this call's line, so the failed call's report was closed and
        // replaced rather than appended to.
        ASSERT_EQ(call(), com::S_OK);
        EXPECT_EQ(test::readFile("output.res"), " MATCH RAN\n");
    }
}

TEST_F(MatchCall, MethodWithoutComputationAnswersNotImplementedAfterItsChecks) {
    // With no computation registered the shape checks still run first: IQFLAG of 49 is refused
    // with E_INVALIDARG, and only a valid 50 reaches E_NOTIMPL.
    registerComputation(MethodId::MATCH, nullptr);
    IQFLAG = AnyArray(4, from1({49}));
    EXPECT_EQ(call(), com::E_INVALIDARG);
    IQFLAG = AnyArray(4, from1({50}));
    EXPECT_EQ(call(), com::E_NOTIMPL);
    EXPECT_EQ(label.view(), u"TITLE");
    for (SAFEARRAY* a : arrays()) EXPECT_EQ(a->cLocks, 0u);
}

struct TextCase {
    const char* name;
    std::u16string in;
    bool null;
    // What the stub receives, as bytes of code page 1252.
    std::string atComputation;  // Windows-1252 bytes
    // What the caller's string holds after the call.
    std::u16string back;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class MatchText : public MatchCall, public testing::WithParamInterface<TextCase> {};

TEST_P(MatchText, ConvertsBothWays) {
    const TextCase& c = GetParam();
    // A null BSTR is handled like an empty one.
    label = c.null ? BStr() : BStr(c.in);
    lblave = c.null ? BStr() : BStr(c.in);
    ASSERT_EQ(call(), com::S_OK);
    EXPECT_EQ(seen.label, c.atComputation);
    EXPECT_EQ(seen.lblave, c.atComputation);
    EXPECT_EQ(label.view(), c.back);
    EXPECT_EQ(lblave.view(), c.back);
}

// Empty, null and all-blank texts all come back as one blank. Trailing blanks are dropped and
// leading blanks kept. Code-page characters reach the computation as their single bytes and come
// back unchanged, while a character outside the code page becomes '?' both ways.
INSTANTIATE_TEST_SUITE_P(
    Entry, MatchText,
    testing::Values(TextCase{"Empty", u"", false, "", u" "}, TextCase{"Null", u"", true, "", u" "},
                    TextCase{"Blanks", u"   ", false, "   ", u" "},
                    TextCase{"TrailingBlanksDropped", u"DATA   ", false, "DATA   ", u"DATA"},
                    TextCase{"LeadingBlanksKept", u"  A B  ", false, "  A B  ", u"  A B"},
                    TextCase{"Windows1252", u"Caf\u00e9 \u20ac5 \u2013 \u201cq\u201d \u0160", false,
                             "Caf\xe9 \x80"
                             "5 \x96 \x93q\x94 \x8a",
                             u"Caf\u00e9 \u20ac5 \u2013 \u201cq\u201d \u0160"},
                    TextCase{"OutsideTheCodePage", u"\u03a9x", false, "?x", u"?x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchCall, EightyCharacterLabelArrivesWhole) {
    // 6 + 74 = 80 characters arrive whole, and come back trimmed to "SURVEY".
    std::u16string title = u"SURVEY" + std::u16string(74, u' ');
    label = BStr(title);
    ASSERT_EQ(call(), com::S_OK);
    EXPECT_EQ(seen.sizes[0], 80u);
    EXPECT_EQ(seen.label, "SURVEY" + std::string(74, ' '));
    EXPECT_EQ(label.view(), u"SURVEY");
}

TEST_F(MatchCall, WhatTheComputationWritesIntoTheTextComesBack) {
    label = BStr(u"abcdef");
    lblave = BStr(u"xyz");
    // Setting text[5] to a blank turns "abcdef" into "Abcde ", which trims to "Abcde". The zero
    // byte cuts "xyz" to "x".
    action = [](std::span<char> text, std::span<char> other, std::int32_t&) {
        text[0] = 'A';
        text[5] = ' ';
        other[1] = '\0';  // a zero byte ends the string
    };
    ASSERT_EQ(call(), com::S_OK);
    EXPECT_EQ(label.view(), u"Abcde");
    EXPECT_EQ(lblave.view(), u"x");
}

// LIFTB refuses ARRAY given as 9 by 101 or as a flat 909. IERROR and the lock on QXMX stay as
// passed, and no report is written.
TEST(LiftbEntry, ArrayOfTheWrongShapeIsRefused) {
    void* f = nullptr;
    ASSERT_EQ(getClassFactory(CLSID_Kalvlib4, com::IID_IClassFactory, &f), com::S_OK);
    auto* factory = static_cast<com::IClassFactory*>(f);
    void* p = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IKalvlib4, &p), com::S_OK);
    factory->Release();
    com::ComPtr<IKalvlib4> object(static_cast<IKalvlib4*>(p));
    test::InTempDir dir;
    for (const Bounds& b : {from1({9, 101}), from1({909})}) {
        BStr label(u"T");
        std::int32_t NPG = 0, NFIN = 80, NUMOUT = 1, NTYPE = 1, NSEX = 1, NPLT = 0, IOPENF = 1,
                     IERROR = 77;
        AnyArray QXMX(8, from1({101}));
        AnyArray ARRAY(8, b);
        EXPECT_EQ(object->LIFTB(label.slot(), &NPG, &NFIN, &NUMOUT, &NTYPE, &NSEX, &NPLT,
                                QXMX.ref(), ARRAY.ref(), &IOPENF, &IERROR),
                  com::E_INVALIDARG);
        EXPECT_EQ(IERROR, 77);
        EXPECT_EQ(QXMX.a->cLocks, 0u);
        EXPECT_FALSE(std::filesystem::exists("output.res"));
    }
}

}  // namespace
