// A user who may write a destination but not replace it in its folder (a read-only folder, a
// sticky shared folder holding another user's file) still converts: the destination is written in
// place and keeps its owner. One who may not write it either is refused before any work.
#include "tests/support/ChildProcess.h"
#include "tests/support/FirstDifference.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;

struct SharedFolderCase {
    const char* name;
    mode_t folderMode; // a folder of root's
    uid_t owner;       // of the destination in it
    mode_t mode;       // of the destination
    bool converts;
};

void PrintTo(const SharedFolderCase& folderCase, std::ostream* out) {
    *out << folderCase.name;
}

// The words that start a program as that user, with the groups of none.
const std::vector<std::string> asNobody{"--reuid=65534", "--regid=65534", "--clear-groups"};

// The tool where that user may start it: the build's own may lie in a folder that only its owner
// may enter (a home of mode 0700), so it runs from a copy in a folder that everyone may enter.
class SharedFolderTest : public ::testing::TestWithParam<SharedFolderCase> {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root may act as another user";
        ASSERT_EQ(::chmod(m_tools.Path().c_str(), 0755), 0);
        std::filesystem::copy_file(VANTREL_CONVERT_PATH, m_tool);
    }

    // The tool as that user, converting `source` to `destination`.
    ChildProcess::Outcome ConvertAsNobody(const std::string& temporaries, const std::string& source,
                                          const std::string& destination) const {
        std::vector<std::string> words = asNobody;
        words.insert(words.end(), {"env", "TMPDIR=" + temporaries, m_tool, source, destination});
        return ChildProcess("setpriv", words).Wait();
    }

    // Whether that user may start the tool and read `source`; not when the temporary folder
    // itself lies where only its owner may enter.
    bool NobodyReaches(const std::string& source) const {
        std::vector<std::string> words = asNobody;
        words.insert(words.end(), {"test", "-x", m_tool, "-a", "-r", source});
        return ChildProcess("setpriv", words).Wait().exitCode == 0;
    }

    TempFolder m_tools;
    const std::string m_tool = m_tools / "vantrel-convert";
};

TEST_P(SharedFolderTest, WritesInPlaceWhatTheUserMayWrite) {
    const SharedFolderCase& folderCase = GetParam();
    TempFolder folder;
    TempFolder temporaries;
    ASSERT_EQ(::chmod(temporaries.Path().c_str(), 01777), 0);
    const std::string shared = folder / "shared";
    const std::string source = folder / "a.txt";
    const std::string destination = shared + "/a.mac";
    const std::string binary("Zyl-KeyMacro\0\0\0\0\x07\x00\x05\x01", 20);
    WriteBytes(source, "P 5 7\r\n");
    std::filesystem::create_directory(shared);
    WriteBytes(destination, "old");
    ASSERT_EQ(::chown(destination.c_str(), folderCase.owner, folderCase.owner), 0);
    ASSERT_EQ(::chmod(destination.c_str(), folderCase.mode), 0);
    ASSERT_EQ(::chmod(shared.c_str(), folderCase.folderMode), 0);

    if (!NobodyReaches(source))
        GTEST_SKIP() << "user 65534 may not reach " << m_tool << " or " << source
                     << ": a folder on the way lets only its owner in";

    const ChildProcess::Outcome outcome =
        ConvertAsNobody(temporaries.Path().string(), source, destination);
    struct stat status;
    ASSERT_EQ(::stat(destination.c_str(), &status), 0);
    if (folderCase.converts) {
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        EXPECT_TRUE(FileHolds(destination, binary));
    } else {
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.errors, "Error: Couldn't open Source File " + destination + " !\n");
        EXPECT_TRUE(FileHolds(destination, "old"));
    }
    EXPECT_EQ(status.st_uid, folderCase.owner);
    EXPECT_EQ(status.st_mode & 07777, folderCase.mode);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(shared))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"a.mac"});
    EXPECT_EQ(temporaries.Names(), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SharedFolderTest,
    ::testing::Values(SharedFolderCase{"OwnFileInAReadOnlyFolder", 0755, nobody, 0644, true},
                      SharedFolderCase{"WritableFileInAReadOnlyFolder", 0755, 0, 0666, true},
                      SharedFolderCase{"OthersWritableFileInAStickyFolder", 01777, 0, 0666, true},
                      SharedFolderCase{"ReadOnlyFileInAReadOnlyFolder", 0755, 0, 0644, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
