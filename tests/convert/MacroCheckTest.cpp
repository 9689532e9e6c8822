// The check reads as a conversion reads: the same faulty lines, numbered as the file numbers
// them, every one of them rather than the first, and nothing written.
#include "ConversionFixture.h"

#include "convert/MacroCheck.h"
#include "tests/support/FirstDifference.h"

using namespace std::string_literals;

namespace {

// A fault as the tests spell it: "3: P x" for a syntax error in line 3, or the result's name.
std::string Spelled(const ConversionOutcome& fault) {
    switch (fault.result) {
    case ConversionOutcome::Result::SyntaxError:
        return std::to_string(fault.lineNumber) + ": " + static_cast<const char*>(fault.line);
    case ConversionOutcome::Result::IllegalFormat:
        return "illegal format";
    case ConversionOutcome::Result::SourceNotFound:
        return "not found: "s + static_cast<const char*>(fault.file);
    case ConversionOutcome::Result::ReadError:
        return "read error: "s + static_cast<const char*>(fault.file);
    default:
        return "unexpected";
    }
}

struct CheckCase {
    const char* name;
    std::string content;
    std::vector<std::string> faults;
};

void PrintTo(const CheckCase& checkCase, std::ostream* out) {
    *out << checkCase.name;
}

class MacroCheckTest : public ConversionTest, public ::testing::WithParamInterface<CheckCase> {
protected:
    std::vector<std::string> Check(const std::string& path, bool expectedSound) {
        std::vector<std::string> faults;
        const bool sound = CheckMacroFile(path.c_str(), [&](const ConversionOutcome& fault) {
            faults.push_back(Spelled(fault));
        });
        EXPECT_EQ(sound, expectedSound);
        return faults;
    }
};

TEST_P(MacroCheckTest, ReportsEveryFaultyLineAndWritesNothing) {
    WriteFile("a.txt", GetParam().content);
    const std::vector<std::string> faults = Check(PathOf("a.txt"), GetParam().faults.empty());
    ASSERT_EQ(faults.size(), GetParam().faults.size());
    for (std::size_t fault = 0; fault < faults.size(); ++fault)
        EXPECT_TRUE(SameBytes(faults[fault], GetParam().faults[fault])) << "fault " << fault;
    EXPECT_TRUE(SameFolderContent(FolderContent(), {{"a.txt", GetParam().content}}));
}

// Where a conversion of the same file stops is the check's first fault.
TEST_P(MacroCheckTest, FirstFaultIsWhereTheConversionStops) {
    WriteFile("a.txt", GetParam().content);
    const std::vector<ShownMessage> shown = Convert(PathOf("a.txt"), PathOf("out"));
    const std::vector<std::string> faults = Check(PathOf("a.txt"), GetParam().faults.empty());
    ASSERT_EQ(shown.size(), faults.empty() ? 0u : 1u);
    if (faults.empty())
        return;
    const std::string& first = faults.front();
    const std::string expected =
        first == "illegal format"
            ? "Illegal Macro Format File !"
            : "Syntax error in line \"" + first.substr(first.find(": ") + 2) + "\" !";
    EXPECT_TRUE(SameBytes(shown.front().text, expected));
}

const std::string LongLine = "P 1 " + std::string(3 << 20, '0') + "x";

INSTANTIATE_TEST_SUITE_P(
    Files, MacroCheckTest,
    ::testing::Values(
        CheckCase{"EmptyFile", "", {}},
        CheckCase{"SoundText", "P 5 7\r\nR 255 65535\nT 250\r\n  P 007 300\r\n", {}},
        CheckCase{"EveryFaultyLineByNumber",
                  "P 5 7\r\nP x\r\nT 1\r\nbogus\r\nT\r\np 5 7\r\nT 2\r\n",
                  {"2: P x", "4: bogus", "5: T", "6: p 5 7"}},
        CheckCase{"NothingAfterTheFirstEmptyLine", "bad\r\nT 1\r\n\r\nworse\r\n", {"1: bad"}},
        CheckCase{"CarriageReturnsOnlyEndTheText", "T 1\r\n\r\r\r\nbad\r\n", {}},
        CheckCase{"LoneCarriageReturnsJoinLines", "T 1\rT 2\r\nT 3\r\n", {"1: T 1T 2"}},
        CheckCase{"LastLineWithoutLineEnd", "T 1\r\nP 5", {"2: P 5"}},
        CheckCase{"LineShownUpToItsNul", "T 1\r\nX\0hidden\r\n\0\0\r\n"s, {"2: X", "3: "}},
        CheckCase{"LineLongerThanTheBuffer",
                  "T 1\r\n" + LongLine + "\r\nQ\r\n",
                  {"2: " + LongLine, "3: Q"}},
        CheckCase{"ShortSignatureIsText", "Zyl-KeyMacr\r\n", {"1: Zyl-KeyMacr"}},
        CheckCase{"SoundBinary", MacroFile({0x01050007, 0x800000FA}, "ext"), {}},
        CheckCase{"BinaryRecordsAreNeverFaulty", MacroFile({}) + "\xff\xff\xff", {}},
        CheckCase{"SignatureAlone", "Zyl-KeyMacro", {"illegal format"}},
        CheckCase{"ExtensionCutShort", "Zyl-KeyMacro\x08\0\0\0abc"s, {"illegal format"}}));

TEST_F(MacroCheckTest, FileThatCannotBeReadIsNamed) {
    std::filesystem::create_directory(m_folder / "folder");
    EXPECT_EQ(Check(PathOf("missing"), false),
              std::vector<std::string>{"not found: " + PathOf("missing")});
    EXPECT_EQ(Check(PathOf("folder"), false),
              std::vector<std::string>{"not found: " + PathOf("folder")});
}

} // namespace
