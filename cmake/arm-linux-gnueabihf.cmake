# 32-bit little-endian ARM with hardware floating point (g++-arm-linux-gnueabihf), under qemu-arm.
set(cross_triplet arm-linux-gnueabihf)
set(qemu_cpu arm)
# GCC's notes that the passing of some arguments changed in GCC 7.1: nothing built with an older
# one is linked.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
