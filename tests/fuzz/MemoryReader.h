// An input reader over bytes in memory that behaves like a file: it fills every request and
// comes up short only at the end. Asking again after a short read is a fault, since a terminal or
// a pipe would then wait for input that never comes.
#pragma once

#include "FuzzCheck.h"
#include "convert/InputReader.h"

#include <algorithm>
#include <string_view>

inline InputReader MemoryReader(std::string_view bytes) {
    return [bytes, ended = false](void* buffer, UINT count) mutable {
        FUZZ_CHECK(!ended);
        const std::size_t part = std::min<std::size_t>(count, bytes.size());
        bytes.copy(static_cast<char*>(buffer), part);
        bytes.remove_prefix(part);
        ended = part < count;
        return static_cast<UINT>(part);
    };
}
