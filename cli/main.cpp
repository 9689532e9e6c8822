// vantrel-convert: one conversion from the command line, exactly as the dialog's "&Src -> Dest"
// runs it, with the failure messages on standard error instead of in message boxes.
#include "convert/MacroConverter.h"
#include "frame/WinThread.h"
#include "frame/Wnd.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

enum ExitCode { exitSuccess = 0, exitFailure = 1, exitUsage = 2 };

constexpr std::string_view usage =
    "Usage: vantrel-convert [--help] [--version] SOURCE DESTINATION\n";

constexpr std::string_view help =
    "Converts a keyboard-macro file between its binary and its text form; SOURCE's content\n"
    "chooses the direction, and DESTINATION is replaced only when the conversion succeeds.\n"
    "  binary: the 12 bytes \"Zyl-KeyMacro\", a header extension, then 4-byte records.\n"
    "  text:   one record a line, such as 'P 5 7' or 'T 250', up to the first empty line.\n"
    "'-' as SOURCE reads standard input; '-' as DESTINATION writes standard output.\n";

// The names by which the converter, which takes only paths, reaches the standard streams.
constexpr const char* standardInput = "/dev/stdin";
constexpr const char* standardOutput = "/dev/stdout";

void Print(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

// The owner of the converter's message boxes: each message becomes one line on standard error.
class CConsoleWindow : public CWnd {
public:
    int MessageBoxA(const char* text, const char*, UINT) override {
        Print(stderr, "Error: ");
        Print(stderr, text); // a path or a line may hold '%': never a format
        Print(stderr, "\n");
        m_bFailureShown = TRUE;
        return IDOK;
    }

    BOOL m_bFailureShown = FALSE;
};

int UsageError(std::string_view problem, std::string_view argument) {
    Print(stderr, "vantrel-convert: ");
    Print(stderr, problem);
    Print(stderr, argument);
    Print(stderr, "\n");
    Print(stderr, usage);
    Print(stderr, "Try 'vantrel-convert --help' for more information.\n");
    return exitUsage;
}

const char* PathFor(const char* operand, const char* stream) {
    return std::strcmp(operand, "-") == 0 ? stream : operand;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<const char*> operands;
    bool optionsEnded = false;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            operands.push_back(argv[index]);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help") {
            Print(stdout, usage);
            Print(stdout, help);
            return exitSuccess;
        } else if (argument == "--version") {
            Print(stdout, "vantrel-convert " VANTREL_VERSION "\n");
            return exitSuccess;
        } else {
            return UsageError("unknown option ", argument);
        }
    }
    if (operands.empty())
        return UsageError("missing SOURCE and DESTINATION", "");
    if (operands.size() == 1)
        return UsageError("missing DESTINATION", "");
    if (operands.size() > 2)
        return UsageError("extra argument ", operands[2]);

    CWinThread thread;
    CConsoleWindow console;
    thread.m_pMainWnd = &console;
    CMacroConverter(PathFor(operands[0], standardInput), PathFor(operands[1], standardOutput))
        .Convert();
    return console.m_bFailureShown ? exitFailure : exitSuccess;
}
