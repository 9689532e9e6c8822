// Signals that end the program while a save file is open, met in a child process of the test (a
// death test): a named temporary file goes whichever thread the signal reaches, and a signal
// during the write in place waits until the destination is complete. The handlers that do this
// are there only while a save file is open.
#include "frame/SaveFile.h"

#include "tests/frame/Save.h"
#include "tests/support/SystemCallFaults.h"
#include "tests/support/TempFolder.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

class SaveFileSignal : public SystemCallFaults {
protected:
    SaveFileSignal() {
        WriteBytes(m_path, "old");
        g_systemCalls.openat = OpenWithoutUnnamedFiles; // so there is a file to remove
    }

    TempFolder m_folder;
    TempFolder m_temporaries;
    const std::string m_path = m_folder / "out";
};

TEST_F(SaveFileSignal, NamedTemporaryFileGoesWhicheverThreadTheSignalReaches) {
    EXPECT_EXIT(
        {
            CSaveFile file;
            if (!file.Open(m_path.c_str()))
                std::_Exit(1);
            file.Write("new", 3);
            std::thread([] { ::raise(SIGTERM); }).join();
            std::_Exit(2);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(ReadBytes(m_path), "old");
    EXPECT_EQ(m_folder.Names(), std::set<std::string>{"out"});
}

// The signal comes while room is reserved on the destination, the first step of the write in
// place (the second hard link asks for one).
TEST_F(SaveFileSignal, SignalDuringTheWriteInPlaceWaitsForItsEnd) {
    std::filesystem::create_hard_link(m_path, m_folder / "link");
    ::setenv("TMPDIR", m_temporaries.Path().c_str(), 1);
    g_systemCalls.fallocate = [](int descriptor, int mode, off_t offset, off_t length) {
        ::raise(SIGINT);
        return ::fallocate(descriptor, mode, offset, length);
    };
    EXPECT_EXIT(
        {
            Save(m_path, "new content");
            std::_Exit(2);
        },
        ::testing::KilledBySignal(SIGINT), "");
    ::unsetenv("TMPDIR");
    EXPECT_EQ(ReadBytes(m_path), "new content");
    EXPECT_EQ(ReadBytes(m_folder / "link"), "new content");
    EXPECT_EQ(m_folder.Names(), (std::set<std::string>{"link", "out"}));
    EXPECT_EQ(m_temporaries.Names(), std::set<std::string>{});
}

void ProgramsOwnHandler(int) {}

// The handlers are there only while a save file is open; a signal the program ignores stays
// ignored, and the program's own handlers are back afterwards.
TEST_F(SaveFileSignal, HandlersAreTheProgramsOwnAgainAfterwards) {
    struct sigaction own = {}, ignored = {}, savedTerm, savedHup;
    own.sa_handler = ProgramsOwnHandler;
    ignored.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGTERM, &own, &savedTerm), 0);
    ASSERT_EQ(::sigaction(SIGHUP, &ignored, &savedHup), 0);
    auto handler = [](int signal) {
        struct sigaction current;
        ::sigaction(signal, nullptr, &current);
        return current.sa_handler;
    };
    {
        CSaveFile file;
        ASSERT_TRUE(file.Open(m_path.c_str()));
        EXPECT_NE(handler(SIGTERM), ProgramsOwnHandler);
        EXPECT_EQ(handler(SIGHUP), SIG_IGN);
    }
    EXPECT_EQ(handler(SIGTERM), ProgramsOwnHandler);
    EXPECT_EQ(handler(SIGHUP), SIG_IGN);
    ::sigaction(SIGTERM, &savedTerm, nullptr);
    ::sigaction(SIGHUP, &savedHup, nullptr);
}

} // namespace
