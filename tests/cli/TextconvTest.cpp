// git shows the changes of a macro as text through vantrel-convert, set up as the README, the
// manual page and --help tell: `*.mac diff=macro` in .gitattributes, `vantrel-convert
// --textconv --` as the textconv command. Real git runs here, with a home and configuration of
// its own.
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
        std::vector<std::string> words = {"git"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return InRepository(words);
    }

    // The command line `words` in the repository, with git's setting and vantrel-convert.
    ChildProcess::Outcome InRepository(const std::vector<std::string>& arguments) {
        const std::string tools =
            std::filesystem::path(VANTREL_CONVERT_PATH).parent_path().string();
        std::vector<std::string> words = {"HOME=" + m_home.Path().string(),
                                          "GIT_CONFIG_NOSYSTEM=1",
                                          "GIT_AUTHOR_NAME=Test",
                                          "GIT_AUTHOR_EMAIL=test@example.org",
                                          "GIT_COMMITTER_NAME=Test",
                                          "GIT_COMMITTER_EMAIL=test@example.org",
                                          "PATH=" + tools + ":" + std::getenv("PATH")};
        words.insert(words.end(), arguments.begin(), arguments.end());
        const ChildProcess::Outcome outcome =
            ChildProcess("env", words, {.folder = m_repository.Path()}).Wait();
        EXPECT_EQ(outcome.exitCode, 0) << arguments[1] << ": " << outcome.errors;
        return outcome;
    }

    void Commit(const std::vector<MacroRecord>& records, const std::string& message) {
        CommitBytes(MacroFile(records), message);
    }
    void CommitBytes(const std::string& bytes, const std::string& message,
                     const std::string& name = "recorded.mac") {
        WriteBytes(m_repository / name, bytes);
        Git({"add", "."});
        Git({"commit", "-q", "-m", message});
    }

    // The repository set up as --help tells: its own two command lines, run by a shell.
    void SetUpAsTheHelpTells() {
        const std::string help = RunConverter({"--help"}).output;
        const std::size_t at = help.find("\n  git config diff.macro.textconv ");
        ASSERT_NE(at, std::string::npos) << help;
        const std::size_t end = help.find('\n', at + 1);
        Git({"init", "-q"});
        WriteBytes(m_repository / ".gitattributes", "*.mac diff=macro\n");
        InRepository({"sh", "-c", help.substr(at + 3, end - at - 3)});
    }

    TempFolder m_home;
    TempFolder m_repository;
};

TEST_F(Textconv, DiffAndLogShowTheChangedLines) {
    SetUpAsTheHelpTells();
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

// A file whose name starts with '-' is a name, not an option; a faulty macro anywhere in the
// history stops neither `git log -p` nor `git diff`: the reason stands in its place.
TEST_F(Textconv, EveryNameAndEveryFaultyFileIsShown) {
    SetUpAsTheHelpTells();
    CommitBytes(MacroFile({0x01050007}), "dash", "-x.mac");
    const std::string illegal = std::string("Zyl-KeyMacro\x08\0\0\0abc", 19);
    CommitBytes(illegal, "faulty");
    // A line that would set the reader's title and clear the screen is shown, not obeyed.
    CommitBytes("P 1 2\r\nP \x1b]0;owned\x07\x1b[2J\r\n", "hostile", "hostile.mac");
    Commit({0x800000FA}, "mended");
    WriteBytes(m_repository / "-x.mac", MacroFile({0x01050008}));

    const ChildProcess::Outcome diff = Git({"diff"});
    EXPECT_NE(diff.output.find("-P 5 7\r\n+P 5 8\r\n"), std::string::npos) << diff.output;
    const ChildProcess::Outcome log = Git({"log", "-p"});
    const std::string told = ": Illegal Macro Format File !\n";
    EXPECT_NE(log.output.find("-vantrel-convert: "), std::string::npos) << log.output;
    EXPECT_NE(log.output.find(told + "+T 250\r\n"), std::string::npos) << log.output;
    EXPECT_NE(log.output.find("+P 5 7\r\n"), std::string::npos) << log.output;
    EXPECT_EQ(log.errors, "");
    EXPECT_NE(log.output.find(":2: Syntax error in line \"P \\x1b]0;owned\\x07\\x1b[2J\" !\n"),
              std::string::npos)
        << log.output;
    EXPECT_EQ(log.output.find_first_of("\x1b\x07"), std::string::npos);
    EXPECT_NE(Git({"diff", "HEAD~3", "HEAD~2"}).output.find(told), std::string::npos);

    // A script's conversion of the same file still fails.
    WriteBytes(m_repository / "recorded.mac", illegal);
    const ChildProcess::Outcome failed = RunConverter({m_repository / "recorded.mac"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.errors, "Error: Illegal Macro Format File !\n");
}

} // namespace
