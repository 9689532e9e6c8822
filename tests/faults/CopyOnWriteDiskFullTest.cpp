// A nearly full btrfs, where even overwriting a file takes fresh blocks, so that reserving room
// promises nothing: a destination written in place (it has a second hard link) stays exactly as
// it was when the output does not fit, and takes the output when it does. The file system is made
// on a loop device; where that cannot be done (no root, no loop devices, no mkfs.btrfs) the test
// says why and is skipped.
#include "tests/support/ChildProcess.h"
#include "tests/support/FirstDifference.h"
#include "tests/support/MacroBuilders.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr size_t megabyte = 1 << 20;

class CopyOnWriteDiskFullTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root may mount a file system";
        if (std::system("command -v mkfs.btrfs >/dev/null") != 0)
            GTEST_SKIP() << "mkfs.btrfs is not installed (scripts/require.sh savefile)";
        const std::string image = m_folder / "disk.img";
        std::filesystem::create_directory(m_disk);
        std::filesystem::resize_file((WriteBytes(image, ""), image), 256 * megabyte);
        if (std::system(("mkfs.btrfs -q '" + image + "' >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << "mkfs.btrfs could not make a file system";
        m_bMounted =
            std::system(("mount -o loop -t btrfs '" + image + "' '" + m_disk + "' >/dev/null 2>&1")
                            .c_str()) == 0;
        if (!m_bMounted)
            GTEST_SKIP() << "no loop device could be set up, or btrfs cannot be mounted here";
    }
    void TearDown() override {
        if (m_bMounted) {
            EXPECT_EQ(std::system(("umount '" + m_disk + "'").c_str()), 0);
        }
    }

    // Fills the disk with files of a megabyte until it takes no more, then frees `room`
    // megabytes of them.
    void FillLeaving(int room) {
        int files = 0;
        const std::string block(megabyte, 'f');
        for (bool full = false; !full; ++files) {
            const std::string path = m_disk + "/filler" + std::to_string(files);
            const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            full =
                ::write(file, block.data(), block.size()) != static_cast<ssize_t>(block.size()) ||
                ::fsync(file) != 0;
            ::close(file);
        }
        ::sync();
        for (int freed = 0; freed < room + 1; ++freed)
            std::filesystem::remove(m_disk + "/filler" + std::to_string(--files));
        ::sync();
    }

    TempFolder m_folder;
    const std::string m_disk = m_folder / "disk";
    bool m_bMounted = false;
};

TEST_F(CopyOnWriteDiskFullTest, DestinationWrittenInPlaceStaysAsItWas) {
    const LargeMacro macro = MakeLargeMacro(2000000); // 8 MB binary
    const std::string source = m_folder / "large.txt";
    const std::string destination = m_disk + "/d.mac";
    const std::string old(24 * megabyte, 'o');
    WriteBytes(source, macro.text);
    WriteBytes(destination, old);
    std::filesystem::create_hard_link(destination, m_disk + "/link");
    FillLeaving(3);

    const ChildProcess::Outcome outcome = RunConverter({source, destination});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.errors,
              "Error: Couldn't write File " + destination + ": No space left on device !\n");
    EXPECT_TRUE(FileHolds(destination, old)) << "the destination changed";
    EXPECT_EQ(std::filesystem::hard_link_count(destination), 2u);

    // With room for the output beside it, the output's blocks become the destination's.
    for (int freed = 0; freed < 12; ++freed)
        std::filesystem::remove(m_disk + "/filler" + std::to_string(freed));
    ::sync();
    const ChildProcess::Outcome converted = RunConverter({source, destination});
    EXPECT_EQ(converted.exitCode, 0) << converted.errors;
    EXPECT_TRUE(FileHolds(destination, macro.binary));
    EXPECT_TRUE(FileHolds(m_disk + "/link", macro.binary));
}

} // namespace
