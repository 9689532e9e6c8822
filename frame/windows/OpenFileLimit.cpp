#include "frame/OpenFileLimit.h"

#include <limits>

std::size_t DescriptorsLeft() {
    return std::numeric_limits<std::size_t>::max();
}
