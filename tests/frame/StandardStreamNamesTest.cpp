// The standard streams' names: plain paths, as in the dialog, until the program maps them.
#include "frame/StandardStreamNames.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(StandardStreamNames, NameTheStreamsOnlyOnceMapped) {
    EXPECT_EQ(MappedStandardStream(standardInputName), StandardStream::none);
    EXPECT_EQ(MappedStandardStream(standardOutputName), StandardStream::none);

    MapStandardStreamNames();
    const std::pair<const char*, StandardStream> cases[] = {
        {"standard input", StandardStream::input},
        {"standard output", StandardStream::output},
        {"standard error", StandardStream::none},
        {"./standard input", StandardStream::none},
        {"Standard Output", StandardStream::none},
        {"standard output ", StandardStream::none},
        {"-", StandardStream::none},
        {"/dev/stdin", StandardStream::none},
    };
    for (const auto& [path, stream] : cases)
        EXPECT_EQ(MappedStandardStream(path), stream) << path;
}

} // namespace
