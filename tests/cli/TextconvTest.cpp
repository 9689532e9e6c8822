// git shows the changes of a macro as text through vantrel-convert, set up as the README and the
// manual page tell: `*.mac diff=macro` in .gitattributes, `vantrel-convert` as the textconv
// command. Real git runs here, with a home and configuration of its own.
#include "tests/support/ChildProcess.h"
#include "tests/support/MacroBuilders.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class Textconv : public ::testing::Test {
protected:
    // git in the repository, vantrel-convert on its PATH.
    ChildProcess::Outcome Git(const std::vector<std::string>& arguments) {
        const std::string tools =
            std::filesystem::path(VANTREL_CONVERT_PATH).parent_path().string();
        std::vector<std::string> words = {"HOME=" + m_home.Path().string(),
                                          "GIT_CONFIG_NOSYSTEM=1",
                                          "GIT_AUTHOR_NAME=Test",
                                          "GIT_AUTHOR_EMAIL=test@example.org",
                                          "GIT_COMMITTER_NAME=Test",
                                          "GIT_COMMITTER_EMAIL=test@example.org",
                                          "PATH=" + tools + ":" + std::getenv("PATH"),
                                          "git"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        const ChildProcess::Outcome outcome =
            ChildProcess("env", words, {.folder = m_repository.Path()}).Wait();
        EXPECT_EQ(outcome.exitCode, 0) << "git " << arguments.front() << ": " << outcome.errors;
        return outcome;
    }

    void Commit(const std::vector<MacroRecord>& records, const std::string& message) {
        WriteBytes(m_repository / "recorded.mac", MacroFile(records));
        Git({"add", "."});
        Git({"commit", "-q", "-m", message});
    }

    TempFolder m_home;
    TempFolder m_repository;
};

TEST_F(Textconv, DiffAndLogShowTheChangedLines) {
    Git({"init", "-q"});
    WriteBytes(m_repository / ".gitattributes", "*.mac diff=macro\n");
    Git({"config", "diff.macro.textconv", "vantrel-convert"});
    Commit({0x01050007, 0x800000FA}, "first");
    Commit({0x01050008, 0x800000FA, 0x00010002}, "second");

    const std::string changes = "-P 5 7\r\n+P 5 8\r\n T 250\r\n+R 1 2\r\n";
    const ChildProcess::Outcome diff = Git({"diff", "HEAD~1", "HEAD"});
    EXPECT_NE(diff.output.find(changes), std::string::npos) << diff.output;
    const ChildProcess::Outcome log = Git({"log", "-p"});
    EXPECT_NE(log.output.find(changes), std::string::npos) << log.output;
    EXPECT_NE(log.output.find("+P 5 7\r\n+T 250\r\n"), std::string::npos) << log.output;
    // Without the driver git sees only bytes.
    const ChildProcess::Outcome bytes = Git({"diff", "--no-textconv", "HEAD~1", "HEAD"});
    EXPECT_NE(bytes.output.find("Binary files a/recorded.mac and b/recorded.mac differ"),
              std::string::npos)
        << bytes.output;
}

} // namespace
