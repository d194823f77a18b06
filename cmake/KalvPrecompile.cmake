# kalv_precompile_headers(TARGET HEADER...): the third-party and standard HEADERs that most of
# TARGET's files include, parsed once for the target instead of once per file, in unoptimised
# (Debug) builds only: with a precompiled header GCC 12 no longer treats the standard library
# as a system header for the warnings of its optimiser, and -O2 then fails on the false
# -Warray-bounds positives of std::string's inlined copies.
function(kalv_precompile_headers target)
    set(headers ${ARGN})
    # A header's closing ">" would close the condition.
    list(TRANSFORM headers REPLACE ">$" "$<ANGLE-R>")
    list(TRANSFORM headers PREPEND "$<$<CONFIG:Debug>:")
    list(TRANSFORM headers APPEND ">")
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
