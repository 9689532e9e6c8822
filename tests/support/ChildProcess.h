// A program started as a child process, the way scripts start it: its standard input a pipe
// holding the bytes given (or a FedPipe), its standard output and error read back. The crash and
// signal tests end it part-way; the other tests wait for its outcome, but never for ever, so a
// program that hangs fails its test instead of stalling the whole run.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct ChildStreams {
    std::string input = "";    // what standard input holds, at most a pipe's capacity
    int outputDescriptor = -1; // standard output; else a pipe read into Outcome::output
    int inputDescriptor = -1;  // standard input instead of the pipe holding `input`
    int errorDescriptor = -1;  // standard error instead of the file read into Outcome::errors
    bool outputClosed = false; // started with no standard output at all
    std::string folder = "";   // the working folder; this process's when empty
};

class ChildProcess {
public:
    struct Outcome {
        int exitCode; // -1 when a signal ended it or it did not end
        std::string output;
        std::string errors;
        int signal = 0; // the signal that ended it
    };

    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const ChildStreams& streams = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool HasEnded();
    void Kill();
    void Signal(int signal);

    // The size of the file that the child holds open for writing in `folder` (a temporary file,
    // named or not), or -1 while there is none.
    std::intmax_t WrittenFileSize(const std::string& folder) const;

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

// The settings for `env` that load `library` into the program it starts ahead of all others,
// which the sanitizers' runtime would otherwise insist on for itself.
std::vector<std::string> PreloadSettings(const std::string& library);

// vantrel-convert, whose path the test program's build gives as VANTREL_CONVERT_PATH. A launcher
// (`env`, `prlimit`, `setpriv` with their options) may start it in a changed setting: it replaces
// itself with the tool, so the child is the tool all the same.
#ifdef VANTREL_CONVERT_PATH
class ConverterProcess : public ChildProcess {
public:
    explicit ConverterProcess(const std::vector<std::string>& arguments,
                              const ChildStreams& streams = {},
                              const std::vector<std::string>& launcher = {})
        : ChildProcess(launcher.empty() ? VANTREL_CONVERT_PATH : launcher.front(),
                       Launched(launcher, arguments), streams) {}

private:
    static std::vector<std::string> Launched(const std::vector<std::string>& launcher,
                                             const std::vector<std::string>& arguments) {
        if (launcher.empty())
            return arguments;
        std::vector<std::string> words(launcher.begin() + 1, launcher.end());
        words.push_back(VANTREL_CONVERT_PATH);
        words.insert(words.end(), arguments.begin(), arguments.end());
        return words;
    }
};

// One run of the tool to its end.
inline ChildProcess::Outcome RunConverter(const std::vector<std::string>& arguments,
                                          const ChildStreams& streams = {},
                                          const std::vector<std::string>& launcher = {}) {
    return ConverterProcess(arguments, streams, launcher).Wait();
}
#endif
