#include "frame/OpenFileLimit.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <limits>

namespace {

// The descriptors open now, counted in /proc/self/fd (less the one that reads it); where that
// cannot be read, each number below the limit is asked, up to a bound that keeps it quick.
std::size_t OpenDescriptors(std::size_t limit) {
    if (DIR* const folder = ::opendir("/proc/self/fd")) {
        std::size_t entries = 0;
        while (const dirent* entry = ::readdir(folder))
            entries += entry->d_name[0] != '.';
        ::closedir(folder);
        return entries > 0 ? entries - 1 : 0;
    }
    std::size_t open = 0;
    for (int descriptor = 0; descriptor < static_cast<int>(std::min<std::size_t>(limit, 65536));
         ++descriptor)
        open += ::fcntl(descriptor, F_GETFD) != -1;
    return open;
}

} // namespace

std::size_t DescriptorsLeft() {
    rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= std::numeric_limits<std::size_t>::max())
        return std::numeric_limits<std::size_t>::max();
    const auto most = static_cast<std::size_t>(limit.rlim_cur);
    const std::size_t open = OpenDescriptors(most);
    return most > open ? most - open : 0;
}
