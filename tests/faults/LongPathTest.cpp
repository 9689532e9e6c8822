// Source and Destination in a folder whose path is longer than the 4,095 bytes a system call
// takes: the shell makes files there, and so does the tool, whether it creates the destination,
// replaces it through a hidden name (where the file system has no unnamed files) or writes it in
// place; nothing is left beside it.
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const std::string text = "P 5 7\r\n";
const std::string binary("Zyl-KeyMacro\0\0\0\0\x07\x00\x05\x01", 20);

// Folders in folders, made and read relative to the deepest, held open.
class DeepFolder {
public:
    explicit DeepFolder(const TempFolder& base) : m_strPath(base.Path().string()) {
        const std::string name(200, 'd');
        m_folder = ::open(m_strPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        while (m_strPath.size() <= PATH_MAX && m_folder >= 0) {
            ::mkdirat(m_folder, name.c_str(), 0755);
            const int inner = ::openat(m_folder, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            ::close(m_folder);
            m_folder = inner;
            m_strPath += "/" + name;
        }
        m_strTop = base / name;
    }
    ~DeepFolder() {
        ::close(m_folder);
        // rm walks from folder to folder, as a path this long needs.
        ChildProcess("rm", {"-rf", m_strTop}).Wait();
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    bool IsMade() const { return m_folder >= 0; }
    std::string operator/(const std::string& name) const { return m_strPath + "/" + name; }

    void Write(const std::string& name, const std::string& bytes) const {
        const int file = ::openat(m_folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_EQ(::write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(file);
    }
    std::string Read(const std::string& name) const {
        const int file = ::openat(m_folder, name.c_str(), O_RDONLY | O_CLOEXEC);
        char bytes[256];
        const ssize_t got = file >= 0 ? ::read(file, bytes, sizeof bytes) : -1;
        ::close(file);
        return got > 0 ? std::string(bytes, static_cast<size_t>(got)) : "";
    }
    int Link(const std::string& from, const std::string& to) const {
        return ::linkat(m_folder, from.c_str(), m_folder, to.c_str(), 0);
    }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        const int listed = ::openat(m_folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (DIR* folder = ::fdopendir(listed)) {
            while (const dirent* entry = ::readdir(folder))
                names.insert(entry->d_name);
            ::closedir(folder);
        }
        names.erase(".");
        names.erase("..");
        return names;
    }

private:
    std::string m_strPath; // longer than a system call takes
    std::string m_strTop;  // the outermost of the folders
    int m_folder = -1;     // the deepest (O_PATH)
};

TEST(LongPathTest, ConvertsWhereThePathIsLongerThanTheSystemTakes) {
    TempFolder folder;
    TempFolder temporaries;
    const DeepFolder deep(folder);
    ASSERT_TRUE(deep.IsMade());
    deep.Write("a.txt", text);
    deep.Write("o.txt", "old");
    deep.Write("linked.txt", "old");
    ASSERT_EQ(deep.Link("linked.txt", "second name"), 0);
    const std::vector<std::string> tmpdir{"env", "TMPDIR=" + temporaries.Path().string()};
    std::vector<std::string> withoutUnnamedFiles = tmpdir;
    for (const std::string& setting : PreloadSettings(VANTREL_WITHOUT_UNNAMED_FILES))
        withoutUnnamedFiles.push_back(setting);
    const struct {
        const char* destination;
        const std::vector<std::string>& launcher;
    } cases[] = {{"o.mac", tmpdir}, {"o.txt", withoutUnnamedFiles}, {"linked.txt", tmpdir}};
    for (const auto& [destination, launcher] : cases) {
        const ChildProcess::Outcome created =
            RunConverter({deep / "a.txt", deep / destination}, {}, launcher);
        EXPECT_EQ(created.exitCode, 0) << destination << ": " << created.errors;
        EXPECT_EQ(deep.Read(destination), binary) << destination;
    }
    EXPECT_EQ(deep.Read("second name"), binary);
    EXPECT_EQ(deep.Names(),
              (std::set<std::string>{"a.txt", "linked.txt", "o.mac", "o.txt", "second name"}));
    EXPECT_EQ(temporaries.Names(), std::set<std::string>{});
}

} // namespace
