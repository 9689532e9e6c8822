// Destinations whose name no rename may take: one in a folder that takes new names but lets none
// go (chattr +a), and one with a file mounted on it (a bind mount). Each is written in place,
// keeping its inode, and nothing is left beside it.
#include "tests/support/ChildProcess.h"
#include "tests/support/FirstDifference.h"
#include "tests/support/Inode.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const std::string text = "P 5 7\r\n";
const std::string binary("Zyl-KeyMacro\0\0\0\0\x07\x00\x05\x01", 20);

// A folder made append-only for the span of a test, and made plain again for its removal.
class AppendOnlyFolder {
public:
    explicit AppendOnlyFolder(const std::string& path) : m_strPath(path) {}
    ~AppendOnlyFolder() { ChildProcess("chattr", {"-a", m_strPath}).Wait(); }
    AppendOnlyFolder(const AppendOnlyFolder&) = delete;
    AppendOnlyFolder& operator=(const AppendOnlyFolder&) = delete;

    // Why the flag could not be set, for a skipped test; empty once it is set.
    std::string WhyNot() const {
        const ChildProcess::Outcome outcome = ChildProcess("chattr", {"+a", m_strPath}).Wait();
        return outcome.exitCode == 0 ? "" : "chattr +a " + m_strPath + ": " + outcome.errors;
    }

private:
    std::string m_strPath;
};

TEST(KeptNameTest, DestinationInAnAppendOnlyFolderIsWrittenInPlace) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may make a folder append-only";
    TempFolder folder;
    const std::string destination = folder / "d.mac";
    WriteBytes(folder / "a.txt", text);
    WriteBytes(destination, "old");
    const ino_t inode = Inode(destination);
    const AppendOnlyFolder appendOnly(folder.Path());
    if (const std::string why = appendOnly.WhyNot(); !why.empty())
        GTEST_SKIP() << "the file system takes no append-only folder: " << why;

    const ChildProcess::Outcome outcome = RunConverter({folder / "a.txt", destination});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_TRUE(FileHolds(destination, binary));
    EXPECT_EQ(Inode(destination), inode);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.txt", "d.mac"}));
}

// The mount lives in a mount namespace of the converter's own, so it ends with it.
TEST(KeptNameTest, BindMountedDestinationIsWrittenInPlace) {
    TempFolder folder;
    const std::string mounted = folder / "mounted.mac";
    const std::string destination = folder / "d.mac";
    WriteBytes(folder / "a.txt", text);
    WriteBytes(mounted, "old");
    WriteBytes(destination, "under the mount");
    const ChildProcess::Outcome tried =
        ChildProcess("unshare", {"--mount", "mount", "--bind", mounted, destination}).Wait();
    if (tried.exitCode != 0)
        GTEST_SKIP() << "no mount namespace with a bind mount here: " << tried.errors;

    const ChildProcess::Outcome outcome =
        ChildProcess("unshare", {"--mount", "sh", "-c",
                                 "mount --bind \"$1\" \"$2\" && exec \"$0\" \"$3\" \"$2\"",
                                 VANTREL_CONVERT_PATH, mounted, destination, folder / "a.txt"})
            .Wait();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_TRUE(FileHolds(mounted, binary));
    EXPECT_TRUE(FileHolds(destination, "under the mount"));
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.txt", "d.mac", "mounted.mac"}));
}

} // namespace
