# Cross build for another Linux architecture with Debian's cross compiler, g++-<triplet>: the
# toolchain files beside this one set cross_triplet and qemu_cpu and include it. The target's C and
# C++ libraries lie in /usr/<triplet>; qemu-user runs the test programs (qemu-user-static:
# scripts/require.sh cross). They are linked statically, so qemu needs no -L prefix for their
# libraries: that prefix would also stand for the root of every path the program opens, and a
# path walked folder by folder from "/" would start in /usr/<triplet>.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${cross_triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu_cpu}-static)
