# The hardening every target of ours gets, whoever builds the tree and with whatever flags: what
# Debian's packages get (PIE, the strong stack protector, FORTIFY, RELRO and BIND_NOW) and, where
# the compiler has them, stack-clash and control-flow protection. The Windows programs keep the
# linker's ASLR and DEP and get the stack protector and FORTIFY of mingw-w64. Flags a builder
# gives are left as they are: only what they lack is added.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(hardening_flags -fstack-protector-strong)
if(WIN32)
    set(hardening_link_options LINKER:--dynamicbase,--nxcompat)
else()
    check_pie_supported(LANGUAGES CXX)
    list(APPEND hardening_flags -fstack-clash-protection -fcf-protection)
    set(hardening_link_options LINKER:-z,relro,-z,now)
endif()
# Compiled and linked with: the stack protector's checks live in a library of mingw-w64's that
# the flag brings to the link.
set(vantrel_hardening_options)
foreach(flag IN LISTS hardening_flags)
    string(MAKE_C_IDENTIFIER "vantrel_compiler_has${flag}" accepted)
    check_cxx_compiler_flag(${flag} ${accepted})
    if(${accepted})
        list(APPEND vantrel_hardening_options ${flag})
    endif()
endforeach()

# FORTIFY checks only optimised code, and a builder's own choice of it stands (a second, different
# definition would only be a warning). AddressSanitizer checks the very calls it would replace.
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
if(NOT "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}" MATCHES "_FORTIFY_SOURCE"
   AND NOT "${CMAKE_CXX_FLAGS}" MATCHES "-fsanitize=[^ ]*address" AND NOT VANTREL_FUZZ)
    set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
    list(APPEND vantrel_hardening_options
        $<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
endif()

function(vantrel_hardening target)
    set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE ON)
    target_compile_options(${target} PRIVATE ${vantrel_hardening_options})
    target_link_options(${target} PRIVATE ${vantrel_hardening_options} ${hardening_link_options})
endfunction()
