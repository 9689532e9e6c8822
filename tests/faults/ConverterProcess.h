// vantrel-convert started as a child process: the crash and signal tests stop it part-way, the
// other tests wait for its outcome, but never for ever, so a conversion that hangs fails instead
// of stalling the whole run. A launcher (`env`, `prlimit`, `setpriv`) may start it in a changed
// setting: it replaces itself with the tool, so the child is the tool all the same.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

class ConverterProcess {
public:
    struct Outcome {
        int exitCode; // -1 when a signal ended it or it did not end
        std::string errors;
        int signal = 0; // the signal that ended it
    };

    // Starts the tool on `arguments` through the command `launcher` (its program and options) if
    // given; its standard input is `input` when given, else /dev/null.
    explicit ConverterProcess(const std::vector<std::string>& arguments, int input = -1,
                              const std::vector<std::string>& launcher = {});
    ~ConverterProcess();
    ConverterProcess(const ConverterProcess&) = delete;
    ConverterProcess& operator=(const ConverterProcess&) = delete;

    bool HasEnded();
    void Kill();
    void Signal(int signal);

    // The size of the file that the tool holds open for writing in `folder` (its temporary file,
    // named or not), or -1 while there is none.
    std::intmax_t WrittenFileSize(const std::string& folder) const;

    // Waits for the end; after a minute the child counts as hung and is killed.
    Outcome Wait();

private:
    pid_t m_child = -1;
    int m_nStatus = 0;
    int m_errors = -1; // a temporary file that receives the child's standard error
};

// One run to its end.
ConverterProcess::Outcome RunConverter(const std::vector<std::string>& arguments, int input = -1,
                                       const std::vector<std::string>& launcher = {});
