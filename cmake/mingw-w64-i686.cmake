# Cross build for 32-bit Windows with Debian's mingw-w64 (g++-mingw-w64-i686).
# Everything is linked statically, the compiler's runtime included, so the .exe files run on a
# bare Windows or Wine without any DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(mingw_prefix i686-w64-mingw32)
# The POSIX thread model gives libstdc++ its full thread support; the win32 one will also do.
foreach(thread_model posix win32)
    find_program(mingw_cxx ${mingw_prefix}-g++-${thread_model})
    if(mingw_cxx)
        set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-${thread_model})
        set(CMAKE_CXX_COMPILER ${mingw_cxx})
        break()
    endif()
endforeach()
if(NOT mingw_cxx)
    message(FATAL_ERROR "No ${mingw_prefix}-g++: install g++-mingw-w64-i686 (scripts/require.sh mingw)")
endif()
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine; the caller's environment chooses the Wine prefix.
find_program(wine_program wine)
if(wine_program)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${wine_program})
endif()
