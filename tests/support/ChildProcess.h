// A program started as a child process, the way scripts start it: its standard input a pipe
// holding the bytes given, its standard output and error read back. The crash test kills it
// part-way; the other tests wait for its outcome, but never for ever, so a program that hangs
// fails its test instead of stalling the whole run.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct ChildStreams {
    std::string input = "";    // what standard input holds, at most a pipe's capacity
    int outputDescriptor = -1; // standard output; else a pipe read into Outcome::output
    int inputDescriptor = -1;  // standard input instead of the pipe holding `input`
    bool outputClosed = false; // started with no standard output at all
    std::string folder = "";   // the working folder; this process's when empty
};

class ChildProcess {
public:
    struct Outcome {
        int exitCode; // -1 when it was killed or did not end
        std::string output;
        std::string errors;
    };

    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const ChildStreams& streams = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool HasEnded();
    void Kill();

    // Waits for the end; after a minute the child counts as hung and is killed.
    Outcome Wait();

private:
    void ReadWaitingOutput();

    pid_t m_child = -1;
    int m_nStatus = 0;
    int m_output = -1; // the pipe's read end, when standard output is ours to read
    int m_errors = -1; // a temporary file that receives the child's standard error
    std::string m_strOutput;
};

// vantrel-convert, whose path the test program's build gives as VANTREL_CONVERT_PATH.
#ifdef VANTREL_CONVERT_PATH
class ConverterProcess : public ChildProcess {
public:
    explicit ConverterProcess(const std::vector<std::string>& arguments,
                              const ChildStreams& streams = {})
        : ChildProcess(VANTREL_CONVERT_PATH, arguments, streams) {}
};

// One run of the tool to its end.
inline ChildProcess::Outcome RunConverter(const std::vector<std::string>& arguments,
                                          const ChildStreams& streams = {}) {
    return ConverterProcess(arguments, streams).Wait();
}
#endif
