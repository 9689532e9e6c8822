// An open that the system refuses: the dialog tells it in the converter's own words, "not
// found" for a source and "Couldn't open" for a destination, while the command line's message
// says the system's reason where the file is there but was refused (no descriptor left,
// access denied), since "not found" would send the user looking for a file that exists.
#ifndef _WIN32

#include "ConversionFixture.h"

#include "convert/MacroCheck.h"
#include "tests/support/SystemCallFaults.h"

#include <cerrno>
#include <fcntl.h>

namespace {

class OpenRefusedTest : public ConversionTest, public FaultyCalls {
protected:
    // The opens of the source fail with `error`, however many calls finding and opening it
    // takes; or, with `ofSource` false, every open once the source is open: the destination's
    // folders and the file made in it, which has no name until the end.
    static void FailOpens(const std::string& source, bool ofSource, int error) {
        s_strSourceName = source.substr(source.rfind('/') + 1);
        s_bOfSource = ofSource;
        s_bSourceOpen = false;
        s_nFailedError = error;
        g_systemCalls.openat = [](int folder, const char* name, int flags, mode_t mode) {
            const bool ofTheSource = std::string_view(name).ends_with(s_strSourceName);
            if (s_bOfSource ? ofTheSource : s_bSourceOpen) {
                errno = s_nFailedError;
                return -1;
            }
            const int opened = s_system.openat(folder, name, flags, mode);
            s_bSourceOpen = s_bSourceOpen || (ofTheSource && !(flags & O_PATH) && opened >= 0);
            return opened;
        };
    }

private:
    static inline std::string s_strSourceName;
    static inline bool s_bOfSource = true;
    static inline bool s_bSourceOpen = false;
    static inline int s_nFailedError = 0;
    SavedSystemCalls m_saved;
};

TEST_F(OpenRefusedTest, TheCommandLineSaysWhyAFileThatIsThereWasRefused) {
    WriteFile("a.txt", "P 5 7\r\n");
    const std::string source = PathOf("a.txt"), destination = PathOf("a.mac");
    struct Case {
        bool ofSource; // the source's open fails, else the destination's
        int error;
        const char* dialog;
        const char* commandLine; // "%s" stands for the file
    };
    const Case cases[] = {
        {true, ENOENT, "Source File %s not found !", "Source File %s not found !"},
        {true, EMFILE, "Source File %s not found !",
         "Couldn't read File %s: Too many open files !"},
        {true, ENFILE, "Source File %s not found !",
         "Couldn't read File %s: Too many open files in system !"},
        {true, EACCES, "Source File %s not found !", "Couldn't read File %s: Permission denied !"},
        {false, EMFILE, "Couldn't open Source File %s !",
         "Couldn't open Source File %s: Too many open files !"},
        {false, ENOENT, "Couldn't open Source File %s !", "Couldn't open Source File %s !"},
    };
    for (const Case& each : cases) {
        const std::string& file = each.ofSource ? source : destination;
        const auto shown = [&](std::string text) { return text.replace(text.find("%s"), 2, file); };
        FailOpens(source, each.ofSource, each.error);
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
