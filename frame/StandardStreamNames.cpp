#include "frame/StandardStreamNames.h"

#include <string_view>

namespace {
bool g_namesMapped = false;
} // namespace

void MapStandardStreamNames() {
    g_namesMapped = true;
}

StandardStream MappedStandardStream(const char* path) {
    if (!g_namesMapped)
        return StandardStream::none;
    const std::string_view name(path);
    if (name == standardInputName)
        return StandardStream::input;
    if (name == standardOutputName)
        return StandardStream::output;
    return StandardStream::none;
}
