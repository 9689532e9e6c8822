/*
 * Runs the converter as a child and gathers how it ended and what it wrote to standard error. The
 * constructor spawns it with that stream on a temporary file. HasEnded reaps it without blocking,
 * and Signal, Kill and Wait ask it before they use the process id. Wait polls, then reads the
 * error file back; the destructor kills a child that is still running.
 */
#include "tests/faults/ConverterProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

ConverterProcess::ConverterProcess(const std::vector<std::string>& arguments, int input,
                                   const std::vector<std::string>& launcher) {
    char errorsName[] = "/tmp/vantrel-errors-XXXXXX";
    // Unlinked at once, the file lives only through its descriptors. Unlike a pipe, it cannot fill
    // up and block a child that nobody reads from yet.
    m_errors = ::mkostemp(errorsName, O_CLOEXEC);
    ::unlink(errorsName);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates at 0 and 2 lose the close-on-exec flag, while the originals opened here keep
    // it and close in the child.
    posix_spawn_file_actions_adddup2(&actions, input >= 0 ? input : nothing, 0);
    posix_spawn_file_actions_adddup2(&actions, m_errors, 2);
    std::vector<char*> argv;
    for (const std::string& word : launcher)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(const_cast<char*>(VANTREL_CONVERT_PATH));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    EXPECT_EQ(::posix_spawnp(&m_child, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(nothing);
}

ConverterProcess::~ConverterProcess() {
    Kill();
    ::close(m_errors);
}

bool ConverterProcess::HasEnded() {
    // Once reaped, the id may pass to another process, so -1 replaces it; the status stays for
    // Wait.
    if (m_child > 0 && ::waitpid(m_child, &m_nStatus, WNOHANG) == m_child)
        m_child = -1;
    return m_child <= 0;
}

void ConverterProcess::Signal(int signal) {
    if (!HasEnded())
        ::kill(m_child, signal);
}

std::intmax_t ConverterProcess::WrittenFileSize(const std::string& folder) const {
    const std::string process = "/proc/" + std::to_string(m_child);
    std::error_code ignored; // the descriptors come and go while we look
    for (const auto& entry : std::filesystem::directory_iterator(process + "/fd", ignored)) {
        if (!std::filesystem::read_symlink(entry.path(), ignored)
                 .string()
                 .starts_with(folder + "/"))
            continue;
        std::ifstream info(process + "/fdinfo/" + entry.path().filename().string());
        // Stays read-only, and so is skipped, if the descriptor closes before its fdinfo is read.
        // The flags are octal: 0100001 masked with O_ACCMODE gives 1, O_WRONLY.
        unsigned flags = O_RDONLY;
        for (std::string key; info >> key;)
            if (key == "flags:")
                info >> std::oct >> flags;
        struct stat status;
        // stat follows the /proc link to the open file itself, so even an unlinked file gives its
        // size.
        if ((flags & O_ACCMODE) != O_RDONLY && ::stat(entry.path().c_str(), &status) == 0)
            return status.st_size;
    }
    return -1;
}

void ConverterProcess::Kill() {
    if (HasEnded())
        return;
    ::kill(m_child, SIGKILL);
    ::waitpid(m_child, &m_nStatus, 0);
    m_child = -1;
}

ConverterProcess::Outcome ConverterProcess::Wait() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!HasEnded() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asked before Kill, which ends a hung child too.
    const bool hung = !HasEnded();
    Kill();
    Outcome outcome{WIFEXITED(m_nStatus) ? WEXITSTATUS(m_nStatus) : -1, "",
                    WIFSIGNALED(m_nStatus) ? WTERMSIG(m_nStatus) : 0};
    char buffer[4096];
    // The child's writes moved the shared file offset, so pread takes its own: the bytes gathered
    // so far.
    for (ssize_t got; (got = ::pread(m_errors, buffer, sizeof buffer,
                                     static_cast<off_t>(outcome.errors.size()))) > 0;)
        outcome.errors.append(buffer, static_cast<size_t>(got));
    if (hung)
        outcome = {-1, "did not end within a minute"};
    return outcome;
}

ConverterProcess::Outcome RunConverter(const std::vector<std::string>& arguments, int input,
                                       const std::vector<std::string>& launcher) {
    return ConverterProcess(arguments, input, launcher).Wait();
}
