// vantrel-convert started as a child process: the crash test kills it part-way, the other tests
// wait for its outcome, but never for ever, so a conversion that hangs fails instead of stalling
// the whole run.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class ConverterProcess {
public:
    struct Outcome {
        int exitCode; // -1 when it was killed or did not end
        std::string errors;
    };

    // Starts the tool on `arguments`; its standard input is `input` when given, else /dev/null.
    explicit ConverterProcess(const std::vector<std::string>& arguments, int input = -1);
    ~ConverterProcess();
    ConverterProcess(const ConverterProcess&) = delete;
    ConverterProcess& operator=(const ConverterProcess&) = delete;

    bool HasEnded();
    void Kill();

    // Waits for the end; after a minute the child counts as hung and is killed.
    Outcome Wait();

private:
    pid_t m_child = -1;
    int m_nStatus = 0;
    int m_errors = -1; // a temporary file that receives the child's standard error
};

// One run to its end.
ConverterProcess::Outcome RunConverter(const std::vector<std::string>& arguments, int input = -1);
