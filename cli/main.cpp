// vantrel-convert: one conversion from the command line, exactly as the dialog's "&Src -> Dest"
// runs it, with the failure messages on standard error instead of in message boxes.
#include "cli/ProgressLine.h"
#include "convert/MacroConversion.h"
#include "frame/StandardDescriptors.h"
#include "frame/StandardStreamNames.h"
#ifdef _WIN32
#include "frame/windows/CodePageName.h"
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum ExitCode { exitSuccess = 0, exitFailure = 1, exitUsage = 2 };

constexpr std::string_view usage =
    "Usage: vantrel-convert [--help] [--version] [--quiet] SOURCE DESTINATION\n";

constexpr std::string_view help =
    "Converts a keyboard-macro file between its binary and its text form; SOURCE's content\n"
    "chooses the direction.\n"
    "  binary: the 12 bytes \"Zyl-KeyMacro\", a header extension, then 4-byte records.\n"
    "  text:   one record a line, such as 'P 5 7' or 'T 250', up to the first empty line.\n"
    "DESTINATION is replaced only when the conversion succeeds; a failure leaves it as it was.\n"
    "'-' as SOURCE reads standard input. '-' as DESTINATION writes standard output as the\n"
    "conversion goes: what was written there stays written when a later line fails, and the\n"
    "exit status tells.\n"
    "A failure prints one line, 'Error: ' and the message, and exits 1; a line break in a\n"
    "path shows as \\n (a carriage return as \\r). Wrong usage exits 2.\n"
    "  -h, --help     this help"
#ifdef _WIN32
    " (also /?)"
#endif
    "\n"
    "  --version      the version\n"
    "  --quiet        no progress line: without it, a conversion that runs past a second\n"
    "                 shows its progress on standard error when that is a terminal\n"
    "  --             ends the options\n";

void Print(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

// A failure's message as one line on standard error, even when a path in it holds a line break.
void PrintFailure(const char* message) {
    std::string line = "Error: ";
    for (const char* at = message; *at; ++at) // a path or a line may hold '%': never a format
        line += *at == '\n' ? "\\n" : *at == '\r' ? "\\r" : std::string(1, *at);
    line += '\n';
    Print(stderr, line);
}

int UsageError(std::string_view problem, std::string_view argument) {
    Print(stderr, "vantrel-convert: ");
    Print(stderr, problem);
    Print(stderr, argument);
    Print(stderr, "\n");
    Print(stderr, usage);
    Print(stderr, "Try 'vantrel-convert --help' for more information.\n");
    return exitUsage;
}

// Help and version succeed only once they have reached standard output: a full disk or a
// closed output fails them.
int PrintInformation(std::string_view text) {
    Print(stdout, text);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return exitSuccess;
    const int reason = errno;
    Print(stderr, "vantrel-convert: Couldn't write standard output: ");
    Print(stderr, std::strerror(reason));
    Print(stderr, "\n");
    return exitFailure;
}

bool AsksForHelp(std::string_view argument) {
#ifdef _WIN32
    if (argument == "/?")
        return true;
#endif
    return argument == "-h" || argument == "--help";
}

// The name the converter opens for an operand: '-' names the standard stream; an operand that
// happens to spell that name is a file in the current folder.
std::string PathFor(std::string_view operand, std::string_view stream) {
    if (operand == "-")
        return std::string(stream);
    if (operand == standardInputName || operand == standardOutputName)
        return "./" + std::string(operand);
    return std::string(operand);
}

} // namespace

int main(int argc, char** argv) {
    OpenStandardDescriptors();
#ifdef _WIN32
    const CCodePageArguments codePageArguments(argc, argv); // no look-alikes for other names
#endif
#ifdef SIGPIPE
    // A reader that went away is a write error like any other: one message and exit 1.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::vector<std::string_view> operands;
    bool optionsEnded = false;
    bool quiet = false;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (!optionsEnded && AsksForHelp(argument)) {
            return PrintInformation(std::string(usage).append(help));
        } else if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--version") {
            return PrintInformation("vantrel-convert " VANTREL_VERSION "\n");
        } else if (argument == "--quiet") {
            quiet = true;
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

    MapStandardStreamNames();
    const std::string source = PathFor(operands[0], standardInputName);
    const std::string destination = PathFor(operands[1], standardOutputName);
    const auto convert = [&](const ProgressReport& progress) {
        return ConvertMacroFile(source.c_str(), destination.c_str(), {}, progress);
    };
    const ConversionOutcome outcome = quiet ? convert({}) : ConvertWithProgressLine(convert);
    if (outcome.Succeeded())
        return exitSuccess;
    PrintFailure(MessageOf(outcome));
    return exitFailure;
}
