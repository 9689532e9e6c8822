#include "convert/InputBuffer.h"
#include "tests/support/ShortText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Reads `bytes` as a file would: short only at the end. Asking again after a short read fails
// the test, since a terminal or a pipe would then wait for input that never comes.
CInputBuffer::Reader StringReader(std::string bytes) {
    return [bytes = std::move(bytes), offset = std::size_t{0}, ended = false](void* buffer,
                                                                              UINT count) mutable {
        EXPECT_FALSE(ended) << "read again after the end";
        const std::size_t part = std::min<std::size_t>(count, bytes.size() - offset);
        bytes.copy(static_cast<char*>(buffer), part, offset);
        offset += part;
        ended = part < count;
        return static_cast<UINT>(part);
    };
}

// Small capacities put block boundaries inside lines, CR LF pairs and records.
const std::size_t Capacities[] = {1, 2, 3, 5, 16, CInputBuffer::DefaultCapacity};

std::vector<std::string> ReadLines(const std::string& text, std::size_t capacity) {
    CInputBuffer input(StringReader(text), capacity);
    std::vector<std::string> lines;
    CString line;
    while (std::size_t length = input.ReadLine(line)) {
        EXPECT_EQ(length, static_cast<std::size_t>(line.GetLength()));
        lines.emplace_back(static_cast<const char*>(line), length);
    }
    return lines;
}

struct LinesCase {
    std::string text;
    std::vector<std::string> lines; // up to the line of length 0
};

void PrintTo(const LinesCase& linesCase, std::ostream* out) {
    *out << ShortText(linesCase.text);
}

class ReadLineTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ReadLineTest, SplitsLines) {
    for (std::size_t capacity : Capacities)
        EXPECT_EQ(ReadLines(GetParam().text, capacity), GetParam().lines)
            << "capacity " << capacity;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadLineTest,
    ::testing::Values(LinesCase{"", {}}, LinesCase{"\n", {}}, LinesCase{"\r\n", {}},
                      LinesCase{"P 5 7\r\nT 250\r\n", {"P 5 7", "T 250"}},
                      LinesCase{"P 5 7\nT 250", {"P 5 7", "T 250"}},
                      LinesCase{"a\r\rb\r\r\n", {"ab"}}, LinesCase{"a\rb\rc\r", {"abc"}},
                      LinesCase{"a\n\nb\n", {"a"}}, LinesCase{"a\r\n\r\r\nb\r\n", {"a"}},
                      LinesCase{"\0\0\n"s, {"\0"s}}, LinesCase{"x\0\ry\n\0"s, {"x\0"s, "\0"s}},
                      LinesCase{"x\r\0\ry\0z\n\r\0\n"s, {"x\0"s, "\0"s}},
                      LinesCase{"\xFF\x80\n", {"\xFF\x80"}}));

TEST(InputBufferTest, LongLineGrowsOnlyTheLine) {
    const std::string line(100000, 'x');
    EXPECT_EQ(ReadLines(line + "\r\n" + line, 4096), (std::vector<std::string>{line, line}));
}

// A file of zeros, or /dev/zero behind standard input, is one endless line whose content
// ended at its first byte: it must not fill the memory.
TEST(InputBufferTest, BytesBehindANulAreNotKept) {
    constexpr std::size_t zeros = std::size_t{64} << 20;
    std::size_t given = 0;
    CInputBuffer input(
        [&](void* buffer, UINT count) {
            const auto part = static_cast<UINT>(std::min<std::size_t>(count, zeros - given));
            std::memset(buffer, 0, part);
            given += part;
            return part;
        },
        4096);
    CString line;
    EXPECT_EQ(input.ReadLine(line), 1u);
    EXPECT_EQ(std::string(line, 1), "\0"s);
    EXPECT_EQ(given, zeros);
}

TEST(InputBufferTest, PeekDoesNotConsume) {
    for (std::size_t capacity : {12, 16, 100}) {
        CInputBuffer input(StringReader("Zyl-KeyMacro\x04\x03\x02\x01 tail"), capacity);
        EXPECT_EQ(input.Peek(12), "Zyl-KeyMacro");
        EXPECT_EQ(input.Peek(12), "Zyl-KeyMacro");
        char bytes[16];
        ASSERT_EQ(input.Read(bytes, 16), 16u);
        EXPECT_EQ(std::string(bytes, 16), "Zyl-KeyMacro\x04\x03\x02\x01");
        EXPECT_EQ(input.Peek(12), " tail");
    }
}

TEST(InputBufferTest, PeekOfShortInputGivesWhatThereIs) {
    CInputBuffer input(StringReader("Zyl-Key"), 16);
    EXPECT_EQ(input.Peek(12), "Zyl-Key");
    EXPECT_EQ(input.Peek(12), "Zyl-Key");
}

TEST(InputBufferTest, ReadIsShortOnlyAtTheEnd) {
    for (std::size_t capacity : Capacities) {
        CInputBuffer input(StringReader("0123456789"), capacity);
        char bytes[4];
        EXPECT_EQ(input.Read(bytes, 4), 4u);
        EXPECT_EQ(input.Read(bytes, 4), 4u);
        EXPECT_EQ(std::string(bytes, 4), "4567");
        EXPECT_EQ(input.Read(bytes, 4), 2u);
        EXPECT_EQ(std::string(bytes, 2), "89");
        EXPECT_EQ(input.Read(bytes, 4), 0u);
    }
}

TEST(InputBufferTest, SkipPassesOverBytesOrReportsTheEnd) {
    const std::string text(10000, 'a');
    for (std::size_t capacity : Capacities) {
        CInputBuffer input(StringReader(text + "bcd"), capacity);
        ASSERT_TRUE(input.Skip(0));
        ASSERT_TRUE(input.Skip(text.size()));
        char bytes[3];
        ASSERT_EQ(input.Read(bytes, 2), 2u);
        EXPECT_EQ(std::string(bytes, 2), "bc");
        EXPECT_TRUE(input.Skip(1));
        EXPECT_FALSE(input.Skip(1));

        CInputBuffer past(StringReader(text), capacity);
        EXPECT_FALSE(past.Skip(0xFFFFFFFFu));
    }
}

} // namespace
