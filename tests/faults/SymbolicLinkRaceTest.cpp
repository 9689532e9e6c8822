// Root converts onto another user's file in a sticky shared folder while that user keeps
// swapping the file's name with a symbolic link to a file only root may touch. Whatever the
// moment of each swap, that file is never replaced, given away or opened up; the system's own
// protection of such links (fs.protected_symlinks) is not counted on.
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;

// A process of the other user that exchanges the names `first` and `second` over and over
// until the test closes the pipe it watches.
class NameSwapper {
public:
    NameSwapper(const std::string& first, const std::string& second) {
        int stop[2];
        if (::pipe2(stop, O_CLOEXEC) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(stop[1]);
            if (::setresgid(nobody, nobody, nobody) != 0 ||
                ::setresuid(nobody, nobody, nobody) != 0)
                ::_exit(2);
            pollfd watched = {stop[0], POLLIN, 0};
            while (::poll(&watched, 1, 0) == 0)
                ::syscall(SYS_renameat2, AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(),
                          RENAME_EXCHANGE);
            ::_exit(0);
        }
        ::close(stop[0]);
        m_stop = stop[1];
    }
    ~NameSwapper() { Stop(); }
    NameSwapper(const NameSwapper&) = delete;
    NameSwapper& operator=(const NameSwapper&) = delete;

    // The swapper's exit status once stopped: 0 when it ran as the other user.
    int Stop() {
        if (m_stop >= 0)
            ::close(m_stop);
        m_stop = -1;
        if (m_child > 0 && ::waitpid(m_child, &m_nStatus, 0) == m_child)
            m_child = -1;
        return WIFEXITED(m_nStatus) ? WEXITSTATUS(m_nStatus) : -1;
    }

private:
    pid_t m_child = -1;
    int m_stop = -1;
    int m_nStatus = 0;
};

// The other user's two names in the shared folder: their file, and their link to `target`.
void PrepareNames(const std::string& shared, const std::string& target) {
    std::filesystem::remove_all(shared);
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    WriteBytes(shared + "/d.mac", "theirs");
    ASSERT_EQ(::chown((shared + "/d.mac").c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chmod((shared + "/d.mac").c_str(), 0666), 0);
    std::filesystem::create_symlink(target, shared + "/link");
    ASSERT_EQ(::lchown((shared + "/link").c_str(), nobody, nobody), 0);
}

// Rounds of conversions, each with the names as the other user first made them: a conversion
// that gets the better of the race, or one that finds the link, may leave the names so that
// none after it could.
TEST(SymbolicLinkRaceTest, SwappedNameNeverHandsOverAnotherFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may act as another user";
    TempFolder folder;
    const std::string shared = folder / "shared";
    const std::string hidden = folder / "hidden";
    const std::string secret = hidden + "/secret";
    const std::string source = folder / "a.txt";
    std::filesystem::create_directory(hidden);
    ASSERT_EQ(::chmod(hidden.c_str(), 0700), 0);
    WriteBytes(secret, "root's own");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    WriteBytes(source, "P 5 7\r\n");
    struct stat before;
    ASSERT_EQ(::stat(secret.c_str(), &before), 0);

    constexpr int rounds = 30, conversionsARound = 10;
    int conversions = 0;
    for (int round = 0; round < rounds && conversions == round * conversionsARound; ++round) {
        PrepareNames(shared, secret);
        NameSwapper swapper(shared + "/d.mac", shared + "/link");
        for (int left = conversionsARound; left > 0; --left, ++conversions) {
            RunConverter({source, shared + "/d.mac"});
            struct stat now;
            ASSERT_EQ(::stat(secret.c_str(), &now), 0);
            if (now.st_ino != before.st_ino || now.st_uid != 0 || now.st_mode != before.st_mode ||
                ReadBytes(secret) != "root's own")
                break;
        }
        ASSERT_EQ(swapper.Stop(), 0) << "the swapper could not become the other user";
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(shared))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"d.mac", "link"})) << "left behind";
    }
    EXPECT_EQ(conversions, rounds * conversionsARound)
        << "the root-only file changed at conversion " << conversions;
    struct stat after;
    ASSERT_EQ(::stat(secret.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, 0u);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadBytes(secret), "root's own");
}

} // namespace
