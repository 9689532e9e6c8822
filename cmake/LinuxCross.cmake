# Cross build for another Linux architecture with Debian's cross compiler, g++-<triplet>: the
# toolchain files beside this one set cross_triplet and qemu_cpu and include it. The target's C and
# C++ libraries lie in /usr/<triplet>, where qemu-user finds them for the test programs, which it
# runs (qemu-user-static: scripts/require.sh cross).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${cross_triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu_cpu}-static -L /usr/${cross_triplet})
