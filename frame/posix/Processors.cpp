/*
 * Counts the processors this process may run on, from its affinity mask, capped by its cgroup's
 * limit.
 */
#include "frame/Processors.h"

#include "frame/posix/CgroupQuota.h"

#include <fstream>
#include <iterator>
#include <sched.h>
#include <thread>

unsigned UsableProcessors() {
    cpu_set_t set;
    // Fails where the kernel's mask is larger than cpu_set_t.
    unsigned processors = ::sched_getaffinity(0, sizeof set, &set) == 0
                              ? static_cast<unsigned>(CPU_COUNT(&set))
                              : std::thread::hardware_concurrency();
    std::ifstream selfCgroup("/proc/self/cgroup");
    const std::string cgroups{std::istreambuf_iterator<char>(selfCgroup),
                              std::istreambuf_iterator<char>()};
    const unsigned quota = CgroupProcessorLimit("/sys/fs/cgroup", cgroups);
    // A quota of 0 sets no cap: with 8 processors, 2 gives 2 and 0 leaves 8.
    if (quota != 0 && quota < processors)
        processors = quota;
    // hardware_concurrency returns 0 when it cannot tell.
    return processors > 0 ? processors : 1;
}
