// How many more files this process may hold open at once: on POSIX its descriptor limit
// (RLIMIT_NOFILE, as `ulimit -n` sets it) less the descriptors open now. Windows sets no limit
// of its own on handles short of memory: the largest count there is.
#pragma once

#include <cstddef>

std::size_t DescriptorsLeft();
