#include "ConversionFixture.h"

#include "convert/MacroRecord.h"
#include "tests/support/ShortText.h"

#include <optional>
#include <random>

using namespace std::string_literals;

namespace {

const std::vector<ShownMessage> NoMessage;
const std::string Header = MacroFile({});

// Whole conversions: the input file, written under its name, and what the destination holds
// afterwards. The names' extensions play no part: the content decides the direction.
struct ConversionCase {
    const char* name;
    const char* source;
    std::string input;
    const char* destination;
    std::string output;
};

void PrintTo(const ConversionCase& conversionCase, std::ostream* out) {
    *out << conversionCase.name;
}

class ConvertsTest : public ConversionTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConvertsTest, WritesTheOtherFormSilently) {
    WriteFile(GetParam().source, GetParam().input);
    EXPECT_EQ(Convert(PathOf(GetParam().source), PathOf(GetParam().destination)), NoMessage);
    EXPECT_TRUE(FileHolds(PathOf(GetParam().destination), GetParam().output));
}

// Lines in the written form and lines in other forms, long enough for both readers to take
// turns: each line counts once, and the first empty line still ends the text.
const std::string MixedLines = Repeated("P 5 7\r\n", 1000) + "  T 9\r\nR 1 2\nP 1\r2 3\r\n" +
                               Repeated("T 250\r\n", 1000) + "\r\n" + Repeated("T 1\r\n", 100);

std::vector<MacroRecord> MixedLinesRecords() {
    std::vector<MacroRecord> records(1000, 0x01050007);
    records.insert(records.end(), {0x80000009, 0x00010002, 0x010C0003});
    records.insert(records.end(), 1000, 0x800000FA);
    return records;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ConvertsTest,
    ::testing::Values(
        ConversionCase{
            "BinaryBecomesOneLinePerRecord", "a.mac",
            MacroFile({0x01050007, 0x00050007, 0x7F050007, 0x800000FA, 0xFFFFFFFF, 0x00FFFFFF,
                       0x00000000}),
            "a.txt",
            "P 5 7\r\nR 5 7\r\nP 5 7\r\nT 250\r\nT 2147483647\r\nR 255 65535\r\nR 0 0\r\n"},
        ConversionCase{"TextBecomesHeaderAndRecords", "a.txt",
                       "P 5 7\r\nR 5 7\nT 250\r\n  P 007 300\r\n", "a.mac",
                       MacroFile({0x01050007, 0x00050007, 0x800000FA, 0x0107012C})},
        ConversionCase{"TextEndsAtFirstEmptyLine", "a.txt", "T 1\r\n\r\nnot a line\r\n", "a.mac",
                       MacroFile({0x80000001})},
        ConversionCase{"WrittenAndOtherLinesMix", "a.txt", MixedLines, "a.mac",
                       MacroFile(MixedLinesRecords())},
        ConversionCase{"BinaryNamedAsText", "macro.txt", MacroFile({0x800000FA}), "out.mac",
                       "T 250\r\n"},
        ConversionCase{"TextNamedAsBinary", "text.mac", "T 250\r\n", "out.txt",
                       MacroFile({0x800000FA})}),
    [](const auto& info) { return std::string(info.param.name); });

// Inputs around the 16-byte header: what comes out, or the error shown instead.
struct HeaderCase {
    std::string input;
    std::optional<std::string> output;
    std::string error;
};

void PrintTo(const HeaderCase& headerCase, std::ostream* out) {
    *out << ShortText(headerCase.input);
}

class HeaderTest : public ConversionTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderTest, ConvertsOrReports) {
    const HeaderCase& headerCase = GetParam();
    WriteFile("in", headerCase.input);
    const auto messages = Convert(PathOf("in"), PathOf("out"));
    if (headerCase.output) {
        EXPECT_EQ(messages, NoMessage);
        EXPECT_TRUE(FileHolds(PathOf("out"), *headerCase.output));
    } else {
        EXPECT_EQ(messages, Error(headerCase.error));
        EXPECT_FALSE(std::filesystem::exists(PathOf("out")));
    }
}

const std::string Signature = "Zyl-KeyMacro";
const std::string Illegal = "Illegal Macro Format File !";

INSTANTIATE_TEST_SUITE_P(
    Sizes, HeaderTest,
    ::testing::Values(HeaderCase{"", Header, ""},
                      HeaderCase{"Zyl-KeyMacr", std::nullopt,
                                 "Syntax error in line \"Zyl-KeyMacr\" !"},
                      HeaderCase{"zyl-KeyMacro\0\0\0\0"s, std::nullopt,
                                 "Syntax error in line \"zyl-KeyMacro\" !"},
                      HeaderCase{Signature, std::nullopt, Illegal},
                      HeaderCase{Signature + "\0"s, std::nullopt, Illegal},
                      HeaderCase{Signature + "\0\0\0"s, std::nullopt, Illegal},
                      HeaderCase{Signature + "\0\0\0\0"s, "", ""},
                      HeaderCase{Signature + "\0\0\0\0\x05"s, "", ""},
                      HeaderCase{Signature + "\0\0\0\0\x05\0\0"s, "", ""},
                      HeaderCase{Signature + "\0\0\0\0\x05\0\0\x80"s, "T 5\r\n", ""},
                      HeaderCase{Signature + "\0\0\0\0\x05\0\0\x80\x01"s, "T 5\r\n", ""}));

INSTANTIATE_TEST_SUITE_P(
    Extensions, HeaderTest,
    ::testing::Values(HeaderCase{Signature + "\x02\0\0\0"s, std::nullopt, Illegal},
                      HeaderCase{Signature + "\x02\0\0\0x"s, std::nullopt, Illegal},
                      HeaderCase{Signature + "\x02\0\0\0xy"s, "", ""},
                      HeaderCase{Signature + "\x02\0\0\0xy\x07\0\x05\0"s, "R 5 7\r\n", ""},
                      HeaderCase{Signature + "\0\0\0\x80xy\x07\0\x05\0"s, std::nullopt, Illegal},
                      HeaderCase{Signature + "\xFF\xFF\xFF\xFF" + std::string(5000, 'x'),
                                 std::nullopt, Illegal}));

// An extension longer than a read block is skipped whole, and the records behind it are read.
TEST_F(ConversionTest, LongExtensionIsSkipped) {
    const std::string extension(3 * 1024 * 1024 + 5, '\xAB');
    WriteFile("a.mac", MacroFile({0x800000FA, 0x01050007}, extension));
    EXPECT_EQ(Convert(PathOf("a.mac"), PathOf("a.txt")), NoMessage);
    EXPECT_EQ(ReadFile("a.txt"), "T 250\r\nP 5 7\r\n");
}

std::vector<std::uint32_t> RandomRecords(std::size_t count) {
    std::mt19937 random(42);
    std::vector<std::uint32_t> records(count);
    for (auto& record : records)
        record = random();
    return records;
}

// Half a million records span several read and write blocks in both directions.
TEST_F(ConversionTest, BinaryRoundTripKeepsRecordsAndNormalisesKinds) {
    const auto records = RandomRecords(500000);
    std::vector<std::uint32_t> normalised;
    for (auto record : records)
        normalised.push_back(NormalisedKind(record));
    WriteFile("a.mac", MacroFile(records, "extension") + "\x01\x02\x03");
    EXPECT_EQ(Convert(PathOf("a.mac"), PathOf("a.txt")), NoMessage);
    EXPECT_EQ(Convert(PathOf("a.txt"), PathOf("b.mac")), NoMessage);
    EXPECT_TRUE(FileHolds(PathOf("b.mac"), MacroFile(normalised)));
}

TEST_F(ConversionTest, TextRoundTripWritesCanonicalText) {
    WriteFile("a.txt", "\bP 007 300\r\r\n   T 0000250  \nR\t5\t7\r\nT \nP 5 65537\n\nP 1 1\n");
    EXPECT_EQ(Convert(PathOf("a.txt"), PathOf("a.mac")), NoMessage);
    EXPECT_EQ(Convert(PathOf("a.mac"), PathOf("b.txt")), NoMessage);
    EXPECT_EQ(ReadFile("b.txt"), "P 7 300\r\nT 250\r\nR 0 0\r\nT 0\r\nP 5 1\r\n");
}

TEST_F(ConversionTest, EmptyMacroGivesEmptyText) {
    WriteFile("a.mac", Header);
    EXPECT_EQ(Convert(PathOf("a.mac"), PathOf("a.txt")), NoMessage);
    EXPECT_EQ(ReadFile("a.txt"), "");
}

// Each failure shows one box and leaves the folder as it was: an existing destination keeps
// its bytes, an absent one is not created, and nothing is left behind.
struct FailureCase {
    const char* name;
    std::string input;
    std::string message;
};

void PrintTo(const FailureCase& failureCase, std::ostream* out) {
    *out << failureCase.name;
}

class FailureTest : public ConversionTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, ShowsMessageAndKeepsDestination) {
    WriteFile("in", GetParam().input);
    for (bool destinationExists : {false, true}) {
        if (destinationExists)
            WriteFile("out", "the user's own file\r\n");
        const auto before = FolderContent();
        EXPECT_EQ(Convert(PathOf("in"), PathOf("out")), Error(GetParam().message));
        EXPECT_TRUE(SameFolderContent(FolderContent(), before));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contents, FailureTest,
    ::testing::Values(
        FailureCase{"SignatureOnly", Signature, Illegal},
        FailureCase{"ExtensionPastEnd", Signature + "\x10\0\0\0short"s, Illegal},
        FailureCase{"FirstLine", "P 5\r\n", "Syntax error in line \"P 5\" !"},
        FailureCase{"LaterLine", "P 5 7\r\nT 250\r\nP 5 7 9\r\nX\r\n",
                    "Syntax error in line \"P 5 7 9\" !"},
        FailureCase{"AfterManyLines",
                    Repeated("T 250\r\n", 1000) + "P 5 7 9\r\n" + Repeated("T 1\r\n", 100),
                    "Syntax error in line \"P 5 7 9\" !"},
        FailureCase{"CarriageReturnsRemoved", "T 1\r\nR\r 5\r x\r\n",
                    "Syntax error in line \"R 5 x\" !"},
        FailureCase{"MessageStopsAtNul", "P 5\0junk\r\n"s, "Syntax error in line \"P 5\" !"},
        FailureCase{"NulOnly", "\0\0\n"s, "Syntax error in line \"\" !"},
        FailureCase{"PercentSignsShownAsTheyAre", "%s %n %d\n",
                    "Syntax error in line \"%s %n %d\" !"},
        FailureCase{"BinaryData", "\x01\x02\x03\xFF\n"s,
                    "Syntax error in line \"\x01\x02\x03\xFF\" !"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConversionTest, MissingInputIsReported) {
    for (bool destinationExists : {false, true}) {
        if (destinationExists)
            WriteFile("out", "kept");
        const auto before = FolderContent();
        EXPECT_EQ(Convert(PathOf("missing"), PathOf("out")),
                  Error("Source File " + PathOf("missing") + " not found !"));
        EXPECT_EQ(Convert("", PathOf("out")), Error("Source File  not found !"));
        EXPECT_TRUE(SameFolderContent(FolderContent(), before));
    }
}

TEST_F(ConversionTest, UnwritableDestinationIsReported) {
    WriteFile("in", "T 1\r\n");
    std::filesystem::create_directory(m_folder / "folder");
    const auto before = FolderContent();
    for (const std::string& output : {PathOf("missing/out"), PathOf("folder"), ""s}) {
        EXPECT_EQ(Convert(PathOf("in"), output),
                  Error("Couldn't open Source File " + output + " !"));
    }
    EXPECT_TRUE(SameFolderContent(FolderContent(), before));
}

// Reading and writing one file at once would destroy it: the destination is refused.
TEST_F(ConversionTest, SameFileOnBothSidesIsRefused) {
    std::filesystem::create_directory(m_folder / "sub");
    for (const std::string& input : {MacroFile({0x800000FA}), "T 250\r\n"s}) {
        WriteFile("a", input);
        const auto before = FolderContent();
        for (const std::string& output : {PathOf("a"), PathOf("sub/../a")}) {
            EXPECT_EQ(Convert(PathOf("a"), output),
                      Error("Couldn't open Source File " + output + " !"));
        }
        EXPECT_TRUE(SameFolderContent(FolderContent(), before));
    }
}

TEST_F(ConversionTest, SuccessReplacesExistingDestination) {
    WriteFile("a.txt", "T 1\r\n");
    WriteFile("a.mac", std::string(100000, 'x'));
    EXPECT_EQ(Convert(PathOf("a.txt"), PathOf("a.mac")), NoMessage);
    EXPECT_EQ(ReadFile("a.mac"), MacroFile({0x80000001}));
    EXPECT_EQ(FolderContent().size(), 2u);
}

} // namespace
