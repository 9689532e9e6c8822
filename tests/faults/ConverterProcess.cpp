#include "tests/faults/ConverterProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

ConverterProcess::ConverterProcess(const std::vector<std::string>& arguments, int input) {
    char errorsName[] = "/tmp/vantrel-errors-XXXXXX";
    m_errors = ::mkostemp(errorsName, O_CLOEXEC);
    ::unlink(errorsName);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input >= 0 ? input : nothing, 0);
    posix_spawn_file_actions_adddup2(&actions, m_errors, 2);
    std::vector<char*> argv{const_cast<char*>(VANTREL_CONVERT_PATH)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    EXPECT_EQ(
        ::posix_spawn(&m_child, VANTREL_CONVERT_PATH, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(nothing);
}

ConverterProcess::~ConverterProcess() {
    Kill();
    ::close(m_errors);
}

bool ConverterProcess::HasEnded() {
    if (m_child > 0 && ::waitpid(m_child, &m_nStatus, WNOHANG) == m_child)
        m_child = -1;
    return m_child <= 0;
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
    const bool hung = !HasEnded();
    Kill();
    Outcome outcome{WIFEXITED(m_nStatus) ? WEXITSTATUS(m_nStatus) : -1, ""};
    char buffer[4096];
    for (ssize_t got; (got = ::pread(m_errors, buffer, sizeof buffer,
                                     static_cast<off_t>(outcome.errors.size()))) > 0;)
        outcome.errors.append(buffer, static_cast<size_t>(got));
    if (hung)
        outcome = {-1, "did not end within a minute"};
    return outcome;
}

ConverterProcess::Outcome RunConverter(const std::vector<std::string>& arguments, int input) {
    return ConverterProcess(arguments, input).Wait();
}
