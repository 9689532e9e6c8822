# 64-bit big-endian IBM Z (g++-s390x-linux-gnu), under qemu-s390x.
set(cross_triplet s390x-linux-gnu)
set(qemu_cpu s390x)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
