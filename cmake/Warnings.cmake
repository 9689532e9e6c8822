# Our own targets build without a single warning under our scripts and CI, which turn
# VANTREL_WERROR on; any other build (a packager's, a newer compiler's) only shows them.
# Third-party code is not held to this.
option(VANTREL_WERROR "Treat the warnings of our own targets as errors" OFF)

function(vantrel_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${VANTREL_WERROR}>:-Werror>)
endfunction()
