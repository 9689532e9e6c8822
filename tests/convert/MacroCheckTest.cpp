// The check reads as a conversion reads: the same faulty lines, numbered as the conversion numbers
// them, every one of them rather than the first, and nothing written.
#include "ConversionFixture.h"

#include "convert/MacroCheck.h"

using namespace std::string_literals;

namespace {

// One file's content and the faults a check should report for it. An empty fault list stands for a
// sound file, and the tests derive the expected return value from that.
struct CheckCase {
    const char* name;
    std::string content;
    std::vector<ConversionOutcome> faults;
};

void PrintTo(const CheckCase& checkCase, std::ostream* out) {
    *out << checkCase.name;
}

// The default sizes, and sizes so small that every line crosses the edges of the buffer and of a
// block.
const ConversionSizes sizesToCheckIn[] = {{}, {.inputBuffer = 1, .textBlock = 3, .workers = 0}};

class MacroCheckTest : public ConversionTest, public ::testing::WithParamInterface<CheckCase> {
protected:
    // Gathers the reported faults in the order the callback receives them. A wrong return value is
    // only recorded as a failure, so the caller still gets the list and can compare it too.
    static std::vector<ConversionOutcome> Check(const std::string& path, bool expectedSound,
                                                const ConversionSizes& sizes = {}) {
        std::vector<ConversionOutcome> faults;
        const bool sound = CheckMacroFile(
            path.c_str(), [&](const ConversionOutcome& fault) { faults.push_back(fault); }, sizes);
        EXPECT_EQ(sound, expectedSound);
        return faults;
    }
};

TEST_P(MacroCheckTest, ReportsEveryFaultyLineAndWritesNothing) {
    WriteFile("a.txt", GetParam().content);
    for (const ConversionSizes& sizes : sizesToCheckIn) {
        SCOPED_TRACE("text block " + std::to_string(sizes.textBlock));
        EXPECT_EQ(Check(PathOf("a.txt"), GetParam().faults.empty(), sizes), GetParam().faults);
    }
    // Compared after the checks in both sizes: the folder must hold a.txt alone, with its bytes
    // unchanged, so an extra file left by either run would show.
    EXPECT_TRUE(SameFolderContent(FolderContent(), {{"a.txt", GetParam().content}}));
}

// Where a conversion of the same file stops is the check's first fault, to the line number.
TEST_P(MacroCheckTest, FirstFaultIsWhereTheConversionStops) {
    WriteFile("a.txt", GetParam().content);
    for (const ConversionSizes& sizes : sizesToCheckIn) {
        SCOPED_TRACE("text block " + std::to_string(sizes.textBlock));
        // When the file is sound, the second round finds the first round's "out" in place, so it
        // also covers replacing a destination.
        const ConversionOutcome converted = Convert(PathOf("a.txt"), PathOf("out"), sizes);
        const std::vector<ConversionOutcome> faults =
            Check(PathOf("a.txt"), GetParam().faults.empty(), sizes);
        if (faults.empty())
            EXPECT_TRUE(converted.Succeeded()) << ::testing::PrintToString(converted);
        else
            EXPECT_EQ(converted, faults.front());
    }
}

// The zeros alone would make a valid number of 3,145,728 digits. The closing x makes the field
// faulty, so the whole line has to be read and then reported in full.
const std::string LongLine = "P 1 " + std::string(3 << 20, '0') + "x";

INSTANTIATE_TEST_SUITE_P(
    Files, MacroCheckTest,
    ::testing::Values(
        CheckCase{"EmptyFile", "", {}},
        CheckCase{"SoundText", "P 5 7\r\nR 255 65535\nT 250\r\n  P 007 300\r\n", {}},
        CheckCase{"EveryFaultyLineByNumber",
                  "P 5 7\r\nP x\r\nT 1\r\nbogus\r\nT\r\np 5 7\r\nT 2\r\n",
                  {SyntaxError("P x", 2), SyntaxError("bogus", 4), SyntaxError("T", 5),
                   SyntaxError("p 5 7", 6)}},
        CheckCase{"NothingAfterTheFirstEmptyLine",
                  "bad\r\nT 1\r\n\r\nworse\r\n",
                  {SyntaxError("bad", 1)}},
        CheckCase{"CarriageReturnsOnlyEndTheText", "T 1\r\n\r\r\r\nbad\r\n", {}},
        CheckCase{
            "LoneCarriageReturnsJoinLines", "T 1\rT 2\r\nT 3\r\n", {SyntaxError("T 1T 2", 1)}},
        CheckCase{"LastLineWithoutLineEnd", "T 1\r\nP 5", {SyntaxError("P 5", 2)}},
        CheckCase{"LineShownUpToItsNul",
                  "T 1\r\nX\0hidden\r\n\0\0\r\n"s,
                  {SyntaxError("X\0"s, 2), SyntaxError("\0"s, 3)}},
        CheckCase{"LineLongerThanTheBuffer",
                  "T 1\r\n" + LongLine + "\r\nQ\r\n",
                  {SyntaxError(LongLine, 2), SyntaxError("Q", 3)}},
        CheckCase{"ShortSignatureIsText", "Zyl-KeyMacr\r\n", {SyntaxError("Zyl-KeyMacr", 1)}},
        CheckCase{"SoundBinary", MacroFile({0x01050007, 0x800000FA}, "ext"), {}},
        CheckCase{"BinaryRecordsAreNeverFaulty", MacroFile({}) + "\xff\xff\xff", {}},
        CheckCase{"SignatureAlone", "Zyl-KeyMacro", {IllegalFormat()}},
        CheckCase{"ExtensionCutShort", "Zyl-KeyMacro\x08\0\0\0abc"s, {IllegalFormat()}}));

// A folder exists but cannot be read as a file, so it gives the same result as a missing path,
// with the path as it was passed.
TEST_F(MacroCheckTest, FileThatCannotBeReadIsNamed) {
    std::filesystem::create_directory(m_folder / "folder");
    for (const char* name : {"missing", "folder"})
        EXPECT_EQ(
            Check(PathOf(name), false),
            std::vector{FileFailure(ConversionOutcome::Result::SourceNotFound, PathOf(name))});
}

} // namespace
