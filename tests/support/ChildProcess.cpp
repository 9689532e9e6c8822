/*
 * Spawns a child with its three standard streams redirected, then collects how it ended. The
 * constructor prepares the streams before the spawn; m_child holds the process until waitpid has
 * reaped it, then becomes -1 while m_nStatus keeps the status. HasEnded reaps without blocking and
 * Kill by force, and Signal and Wait go through them. Wait drains the output while the child runs,
 * then builds the outcome from the status and both texts.
 */
#include "tests/support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const ChildStreams& streams) {
    // Unlinked at once, the file lives on only through its descriptors, so no name is left behind
    // in /tmp. Unlike a pipe, it does not make the child block on its errors while nobody reads
    // them.
    char errorsName[] = "/tmp/vantrel-errors-XXXXXX";
    m_errors = ::mkostemp(errorsName, O_CLOEXEC);
    ::unlink(errorsName);
    int input[2], output[2] = {-1, -1};
    EXPECT_EQ(::pipe2(input, O_CLOEXEC), 0);
    // Written before the child exists, so more than the pipe holds would block here for ever.
    // Closing the write end next gives the child its end of input right after these bytes.
    EXPECT_EQ(::write(input[1], streams.input.data(), streams.input.size()),
              ssize_t(streams.input.size()));
    ::close(input[1]);
    if (streams.outputDescriptor < 0 && !streams.outputClosed) {
        EXPECT_EQ(::pipe2(output, O_CLOEXEC), 0);
        m_output = output[0];
        ::fcntl(m_output, F_SETFL, O_NONBLOCK);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made as 0, 1 and 2 stay open across exec, while the descriptors opened above
    // close there through O_CLOEXEC.
    posix_spawn_file_actions_adddup2(
        &actions, streams.inputDescriptor >= 0 ? streams.inputDescriptor : input[0], 0);
    if (streams.outputClosed)
        posix_spawn_file_actions_addclose(&actions, 1);
    else
        posix_spawn_file_actions_adddup2(
            &actions, streams.outputDescriptor >= 0 ? streams.outputDescriptor : output[1], 1);
    posix_spawn_file_actions_adddup2(
        &actions, streams.errorDescriptor >= 0 ? streams.errorDescriptor : m_errors, 2);
    if (!streams.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, streams.folder.c_str());
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    EXPECT_EQ(::posix_spawnp(&m_child, program.c_str(), &actions, nullptr, argv.data(), environ),
              0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    if (output[1] >= 0)
        ::close(output[1]);
}

ChildProcess::~ChildProcess() {
    Kill();
    ::close(m_errors);
    if (m_output >= 0)
        ::close(m_output);
}

bool ChildProcess::HasEnded() {
    // With WNOHANG, waitpid returns 0 while the child runs. Once it is reaped, its number may go
    // to another process, so m_child is dropped to keep later calls from signalling that one.
    if (m_child > 0 && ::waitpid(m_child, &m_nStatus, WNOHANG) == m_child)
        m_child = -1;
    return m_child <= 0;
}

void ChildProcess::Signal(int signal) {
    if (!HasEnded())
        ::kill(m_child, signal);
}

std::intmax_t ChildProcess::WrittenFileSize(const std::string& folder) const {
    const std::string process = "/proc/" + std::to_string(m_child);
    std::error_code ignored; // the descriptors come and go while we look
    for (const auto& entry : std::filesystem::directory_iterator(process + "/fd", ignored)) {
        // The added slash keeps /tmp/a from matching /tmp/ab.
        if (!std::filesystem::read_symlink(entry.path(), ignored)
                 .string()
                 .starts_with(folder + "/"))
            continue;
        std::ifstream info(process + "/fdinfo/" + entry.path().filename().string());
        // fdinfo gives the open flags in octal: 0100002 masked with O_ACCMODE leaves 2, which is
        // O_RDWR. If the descriptor has gone meanwhile, O_RDONLY stays and the entry is passed
        // over.
        unsigned flags = O_RDONLY;
        for (std::string key; info >> key;)
            if (key == "flags:")
                info >> std::oct >> flags;
        struct stat status;
        if ((flags & O_ACCMODE) != O_RDONLY && ::stat(entry.path().c_str(), &status) == 0)
            return status.st_size;
    }
    return -1;
}

// Leaves the status of a child that has already ended as it is. SIGKILL cannot be caught, so the
// blocking waitpid does not wait on the child's goodwill.
void ChildProcess::Kill() {
    if (HasEnded())
        return;
    ::kill(m_child, SIGKILL);
    ::waitpid(m_child, &m_nStatus, 0);
    m_child = -1;
}

// Takes what the pipe holds now, so that a child writing more than the pipe takes goes on.
void ChildProcess::ReadWaitingOutput() {
    char buffer[4096];
    // The descriptor is non-blocking: read gives -1 when the pipe is empty and 0 when its writers
    // are gone, and both end the loop.
    for (ssize_t got; m_output >= 0 && (got = ::read(m_output, buffer, sizeof buffer)) > 0;)
        m_strOutput.append(buffer, static_cast<size_t>(got));
}

ChildProcess::Outcome ChildProcess::Wait() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!HasEnded() && std::chrono::steady_clock::now() < deadline) {
        ReadWaitingOutput();
        // Output wakes poll early; otherwise it serves as a pause of a millisecond, even with no
        // descriptor to watch.
        pollfd waiting{m_output, POLLIN, 0};
        ::poll(&waiting, m_output >= 0 ? 1 : 0, 1);
    }
    // Asked before Kill, after which a hung child would look like one that a signal ended. The
    // read that follows takes what arrived since the last round.
    const bool hung = !HasEnded();
    Kill();
    ReadWaitingOutput();
    Outcome outcome{WIFEXITED(m_nStatus) ? WEXITSTATUS(m_nStatus) : -1, m_strOutput, "",
                    WIFSIGNALED(m_nStatus) ? WTERMSIG(m_nStatus) : 0};
    char buffer[4096];
    // The child wrote through the same open file, so the shared position stands after its text;
    // pread starts from 0 regardless.
    for (ssize_t got; (got = ::pread(m_errors, buffer, sizeof buffer,
                                     static_cast<off_t>(outcome.errors.size()))) > 0;)
        outcome.errors.append(buffer, static_cast<size_t>(got));
    if (hung)
        outcome = {-1, m_strOutput, "did not end within a minute"};
    return outcome;
}

std::vector<std::string> PreloadSettings(const std::string& library) {
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    // Inherited options are kept: detect_leaks=0 becomes detect_leaks=0:verify_asan_link_order=0.
    return {"LD_PRELOAD=" + library,
            "ASAN_OPTIONS=" + std::string(sanitizerOptions ? sanitizerOptions : "") +
                ":verify_asan_link_order=0"};
}
