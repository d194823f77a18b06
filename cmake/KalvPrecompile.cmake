# kalv_shared_precompiled_headers(TARGET GROUP HEADER...): the third-party and standard HEADERs
# that most of TARGET's files include, parsed once for all the targets of GROUP instead of once
# per file. The first target of a group precompiles them and the later ones reuse its header, so
# every target of a group must have the same compile definitions and options (their include
# folders may differ); a compiler refuses a header precompiled under other macros, and -Werror
# makes that refusal fail the build rather than go unnoticed.
function(kalv_shared_precompiled_headers target group)
    get_property(first GLOBAL PROPERTY KALV_PRECOMPILED_${group})
    if(first)
        target_precompile_headers(${target} REUSE_FROM ${first})
    else()
        target_precompile_headers(${target} PRIVATE ${ARGN})
        set_property(GLOBAL PROPERTY KALV_PRECOMPILED_${group} ${target})
    endif()
endfunction()
