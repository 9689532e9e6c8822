// Paths that name no file to convert, or name it in an unusual way: a folder, a FIFO, a device,
// an unreadable file, bytes above 0x7F, names and paths longer than the system takes. Each gets
// a clear message at once, never a hang, and nothing that was there is lost.
#include "tests/support/ChildProcess.h"
#include "tests/support/FirstDifference.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string text = "P 5 7\r\nT 250\r\n";
const std::string binary =
    std::string("Zyl-KeyMacro\0\0\0\0", 16) + std::string("\x07\x00\x05\x01\xfa\x00\x00\x80", 8);

// A path of `depth` folder names of 200 bytes each under `folder`, ending in `name`.
std::string DeepPath(const TempFolder& folder, int depth, const std::string& name) {
    std::string path = folder / "";
    for (int level = 0; level < depth; ++level)
        path += std::string(200, 'd') + "/";
    return path + name;
}

class BadPathTest : public ::testing::Test {
protected:
    BadPathTest() {
        WriteBytes(m_folder / "a.txt", text);
        WriteBytes(m_folder / "old.mac", binary);
        std::filesystem::create_directory(m_folder / "folder");
        EXPECT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0600), 0);
    }

    // Runs the conversion, which must fail with `message` and leave the folder as it was.
    void ExpectRefused(const std::string& source, const std::string& destination,
                       const std::string& message) {
        const std::string before = ReadBytes(m_folder / "old.mac");
        const std::set<std::string> names = m_folder.Names();
        const ConverterProcess::Outcome outcome = RunConverter({source, destination});
        EXPECT_EQ(outcome.exitCode, 1) << outcome.errors;
        EXPECT_EQ(outcome.errors, "Error: " + message + "\n");
        EXPECT_TRUE(FileHolds(m_folder / "old.mac", before));
        EXPECT_EQ(m_folder.Names(), names);
    }

    TempFolder m_folder;
};

// What is not a regular file is not read: a FIFO without a writer would convert as an empty
// text, and /dev/zero would fill the memory with one endless line.
TEST_F(BadPathTest, SourceThatIsNoFileOrTooLongIsNotFound) {
    const std::string sources[] = {
        m_folder / "folder",
        m_folder / "fifo",
        "/dev/zero",
        m_folder / std::string(256, 'n'), // a name beyond NAME_MAX
        DeepPath(m_folder, 25, "a.txt"),  // a path beyond PATH_MAX
    };
    for (const std::string& source : sources)
        ExpectRefused(source, m_folder / "old.mac", "Source File " + source + " not found !");
}

TEST_F(BadPathTest, DestinationThatCannotBeWrittenIsRefused) {
    const std::string destinations[] = {
        m_folder / "fifo", // no reader: writing would wait for ever
        m_folder / std::string(256, 'n'),
        DeepPath(m_folder, 25, "old.mac"),
    };
    for (const std::string& destination : destinations)
        ExpectRefused(m_folder / "a.txt", destination,
                      "Couldn't open Source File " + destination + " !");
}

// A file that is there is not told as missing: the command line says why it could not be read.
// As root the permission bits do not stop a read, so there is nothing to see there.
TEST_F(BadPathTest, UnreadableSourceSaysAccessIsDenied) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file whatever its permission bits";
    const std::string source = m_folder / "a.txt";
    ASSERT_EQ(::chmod(source.c_str(), 0), 0);
    ExpectRefused(source, m_folder / "old.mac",
                  "Couldn't read File " + source + ": Permission denied !");
}

// Names are bytes: spaces, bytes above 0x7F, a name as long as the system takes, converted both
// ways in a folder whose name holds them too.
TEST_F(BadPathTest, UnusualNamesConvertBothWays) {
    const std::string folder = m_folder / "my macros \xe9\xff";
    std::filesystem::create_directory(folder);
    const std::string names[][2] = {
        {"caf\xe9 \x80.txt", "caf\xe9 \x80.mac"},
        {" leading and trailing .txt ", std::string(251, '\xe9') + ".mac"}, // NAME_MAX bytes
    };
    for (const auto& [textName, binaryName] : names) {
        const std::string textPath = folder + "/" + textName;
        const std::string binaryPath = folder + "/" + binaryName;
        WriteBytes(textPath, text);
        const ConverterProcess::Outcome toBinary = RunConverter({textPath, binaryPath});
        EXPECT_EQ(toBinary.exitCode, 0) << toBinary.errors;
        EXPECT_TRUE(FileHolds(binaryPath, binary));
        std::filesystem::remove(textPath);
        const ConverterProcess::Outcome toText = RunConverter({binaryPath, textPath});
        EXPECT_EQ(toText.exitCode, 0) << toText.errors;
        EXPECT_TRUE(FileHolds(textPath, text));
    }
}

// Streams are read through the descriptors the tool was given, a pipe on standard input here,
// whichever name reaches it.
TEST_F(BadPathTest, StandardInputIsStillReadFromAPipe) {
    for (const char* source : {"-", "/dev/stdin"}) {
        const std::string destination = m_folder / "new.mac";
        const ConverterProcess::Outcome outcome = RunConverter({source, destination}, {text});
        EXPECT_EQ(outcome.exitCode, 0) << source << ": " << outcome.errors;
        EXPECT_TRUE(FileHolds(destination, binary)) << source;
    }
}

} // namespace
