// An open that the system refuses: the dialog tells it in the converter's own words, "not
// found" for a source and "Couldn't open" for a destination, while the command line's message
// says the system's reason where the file is there but was refused (no descriptor left,
// access denied), since "not found" would send the user looking for a file that exists.
#ifndef _WIN32

#include "ConversionFixture.h"

#include "convert/MacroCheck.h"
#include "tests/support/SystemCallFaults.h"

#include <cerrno>

namespace {

class OpenRefusedTest : public ConversionTest, public FaultyCalls {
private:
    SavedSystemCalls m_saved;
};

TEST_F(OpenRefusedTest, TheCommandLineSaysWhyAFileThatIsThereWasRefused) {
    WriteFile("a.txt", "P 5 7\r\n");
    const std::string source = PathOf("a.txt"), destination = PathOf("a.mac");
    struct Case {
        int callsBefore; // the opens that succeed first: 0 fails the source's, 1 the destination's
        int error;
        const char* dialog;
        const char* commandLine; // "%s" stands for the file
    };
    const Case cases[] = {
        {0, ENOENT, "Source File %s not found !", "Source File %s not found !"},
        {0, EMFILE, "Source File %s not found !", "Couldn't read File %s: Too many open files !"},
        {0, ENFILE, "Source File %s not found !",
         "Couldn't read File %s: Too many open files in system !"},
        {0, EACCES, "Source File %s not found !", "Couldn't read File %s: Permission denied !"},
        {1, EMFILE, "Couldn't open Source File %s !",
         "Couldn't open Source File %s: Too many open files !"},
        {1, ENOENT, "Couldn't open Source File %s !", "Couldn't open Source File %s !"},
    };
    for (const Case& each : cases) {
        const std::string& file = each.callsBefore == 0 ? source : destination;
        const auto shown = [&](std::string text) { return text.replace(text.find("%s"), 2, file); };
        FailAfter<&SystemCalls::openat>(each.callsBefore, each.error);
        const ConversionOutcome converted = Convert(source, destination);
        g_systemCalls.openat = s_system.openat;
        SCOPED_TRACE(each.commandLine);
        EXPECT_EQ(static_cast<const char*>(MessageOf(converted)), shown(each.dialog));
        EXPECT_EQ(static_cast<const char*>(MessageWithReasonOf(converted)),
                  shown(each.commandLine));
        EXPECT_EQ(FolderContent().count("a.mac"), 0u);
    }
    // --check reads as a conversion does.
    FailAfter<&SystemCalls::openat>(0, EMFILE);
    std::vector<ConversionOutcome> faults;
    EXPECT_FALSE(CheckMacroFile(source.c_str(),
                                [&](const ConversionOutcome& fault) { faults.push_back(fault); }));
    g_systemCalls.openat = s_system.openat;
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(static_cast<const char*>(MessageWithReasonOf(faults[0])),
              "Couldn't read File " + source + ": Too many open files !");
}

} // namespace

#endif
