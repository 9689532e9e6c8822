#include "frame/posix/DescriptorPath.h"

#include "frame/StandardStreamNames.h"

#include <charconv>
#include <string_view>

int DescriptorNamedBy(const char* path) {
    if (const StandardStream mapped = MappedStandardStream(path); mapped != StandardStream::none)
        return mapped == StandardStream::input ? 0 : 1;
    const std::string_view name(path);
    if (name == "/dev/stdin")
        return 0;
    if (name == "/dev/stdout")
        return 1;
    if (name == "/dev/stderr")
        return 2;
    constexpr std::string_view folder = "/dev/fd/";
    if (!name.starts_with(folder) || name.size() == folder.size())
        return -1;
    int descriptor = -1;
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(name.data() + folder.size(), last, descriptor);
    return error == std::errc() && end == last && descriptor >= 0 ? descriptor : -1;
}

std::string SelfPath(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
}
