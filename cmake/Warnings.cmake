# Our own targets build without a single warning; third-party code is not held to this.
function(vantrel_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
