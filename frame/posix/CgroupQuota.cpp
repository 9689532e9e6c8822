#include "frame/posix/CgroupQuota.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The cgroup v2 path of the process: the "0::" line of /proc/self/cgroup; empty when it has none.
std::string_view UnifiedCgroup(std::string_view selfCgroup) {
    for (std::size_t start = 0; start < selfCgroup.size();) {
        const std::size_t end = std::min(selfCgroup.find('\n', start), selfCgroup.size());
        const std::string_view line = selfCgroup.substr(start, end - start);
        if (line.starts_with("0::/"))
            return line.substr(3);
        start = end + 1;
    }
    return {};
}

} // namespace

unsigned ProcessorsOfCpuMax(std::string_view cpuMax) {
    unsigned long long quota = 0, period = 0;
    const char* const end = cpuMax.data() + cpuMax.size();
    const auto [quotaEnd, quotaError] = std::from_chars(cpuMax.data(), end, quota);
    if (quotaError != std::errc() || quotaEnd == end || *quotaEnd != ' ')
        return 0;
    const auto [periodEnd, periodError] = std::from_chars(quotaEnd + 1, end, period);
    if (periodError != std::errc() || period == 0 || quota == 0)
        return 0;
    const unsigned long long processors = (quota + period - 1) / period;
    return processors > 0xFFFF ? 0xFFFF : static_cast<unsigned>(processors);
}

unsigned CgroupProcessorLimit(const std::string& root, std::string_view selfCgroup) {
    std::string_view cgroup = UnifiedCgroup(selfCgroup);
    unsigned fewest = 0;
    // From the process's own cgroup up to the root's children; the root has no cpu.max.
    while (cgroup.size() > 1) {
        const unsigned allowed =
            ProcessorsOfCpuMax(ReadText(root + std::string(cgroup) + "/cpu.max"));
        if (allowed != 0 && (fewest == 0 || allowed < fewest))
            fewest = allowed;
        cgroup = cgroup.substr(0, cgroup.rfind('/'));
    }
    return fewest;
}
