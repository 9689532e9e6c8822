#include "cli/CommandLine.h"

#include "cli/ConsoleOutput.h"
#include "cli/PrintableText.h"
#include "frame/Console.h"
#include "frame/StandardStreamNames.h"

namespace {

constexpr std::string_view usage =
    "Usage: vantrel-convert [--help] [--version] [--quiet] SOURCE [DESTINATION]\n"
    "       vantrel-convert --check FILE...\n"
    "       vantrel-convert [--quiet] --beside FILE...\n"
    "       vantrel-convert --textconv [--] FILE\n";

constexpr std::string_view description =
    "Converts a keyboard-macro file between its binary and its text form; SOURCE's content\n"
    "chooses the direction.\n"
    "  binary: the 12 bytes \"Zyl-KeyMacro\", a header extension, then 4-byte records.\n"
    "  text:   one record a line, such as 'P 5 7' or 'T 250', up to the first empty line.\n"
    "DESTINATION is replaced only when the conversion succeeds; a failure leaves it as it was.\n"
    "Without DESTINATION, or with '-', the converted form goes to standard output as the\n"
    "conversion goes: what was written there stays written when a later line fails, and the\n"
    "exit status tells. '-' as SOURCE reads standard input.\n"
    "A failure prints one line and exits 1: a faulty line of text as 'SOURCE:LINE: ' and the\n"
    "message, any other failure as 'Error: ' and the message; a control character in a path\n"
    "or a line shows escaped, a line break as \\n, an escape as \\x1b. Wrong usage exits 2.\n"
    "  --check        read each FILE as a conversion would and report every faulty line,\n"
    "                 writing nothing; exit 1 when any FILE has a fault\n"
    "  --beside       convert each FILE into its own folder, under its name with the other\n"
    "                 format's extension (.mac or .txt), several at once; a failure leaves\n"
    "                 that destination as it was and the others go on; exit 1 when any failed;\n"
    "                 on a terminal a summary line ends it\n"
    "  --quiet        no progress line: without it, a conversion that runs past a second\n"
    "                 shows its progress on standard error when that is a terminal; with\n"
    "                 --beside, no summary line either\n"
    "  --textconv     convert FILE to standard output for git; a failure is told there, as\n"
    "                 the text shown in FILE's place, and exits 0\n"
    "  -h, --help     this help";

// After the help option's line, which names /? too where the system's programs take it.
constexpr std::string_view descriptionAfterHelp =
    "\n"
    "  --version      the version\n"
    "  --             ends the options\n"
    "Git shows the changes of macro files as text after these two commands:\n"
    "  echo '*.mac diff=macro' >> .gitattributes\n"
    "  git config diff.macro.textconv 'vantrel-convert --textconv --'\n";

std::nullopt_t UsageError(std::string_view problem, std::string_view argument = {}) {
    std::string line = "vantrel-convert: ";
    line += problem;
    AppendPrintable(line, argument);
    line += '\n';
    Print(stderr, line);
    Print(stderr, usage);
    Print(stderr, "Try 'vantrel-convert --help' for more information.\n");
    return std::nullopt;
}

bool AsksForHelp(std::string_view argument) {
    return argument == "-h" || argument == "--help" ||
           (slashQuestionMarkAsksForHelp && argument == "/?");
}

std::optional<CommandLine::Mode> ModeOption(std::string_view argument) {
    if (argument == "--check")
        return CommandLine::Mode::check;
    if (argument == "--beside")
        return CommandLine::Mode::beside;
    if (argument == "--textconv")
        return CommandLine::Mode::textconv;
    return std::nullopt;
}

// The operands the mode takes, or the usage error.
std::optional<CommandLine> Checked(CommandLine command) {
    const std::vector<std::string>& operands = command.operands;
    if (command.mode != CommandLine::Mode::convert && command.mode != CommandLine::Mode::textconv) {
        if (operands.empty())
            return UsageError("missing FILE");
        for (const std::string& operand : operands)
            if (command.mode == CommandLine::Mode::beside && operand == "-")
                return UsageError("--beside needs the names of files: standard input has none");
        return command;
    }
    const std::size_t most = command.mode == CommandLine::Mode::textconv ? 1 : 2;
    if (operands.empty())
        return UsageError(most == 1 ? "missing FILE" : "missing SOURCE");
    if (operands.size() > most)
        return UsageError("extra argument ", operands[most]);
    return command;
}

} // namespace

std::string HelpText() {
    return std::string(usage)
        .append(description)
        .append(slashQuestionMarkAsksForHelp ? " (also /?)" : "")
        .append(descriptionAfterHelp);
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine command;
    bool modeChosen = false;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && AsksForHelp(argument)) {
            return CommandLine{.mode = CommandLine::Mode::help};
        } else if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            command.operands.push_back(argument);
        } else if (argument == "--version") {
            return CommandLine{.mode = CommandLine::Mode::version};
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--quiet") {
            command.quiet = true;
        } else if (const auto mode = ModeOption(argument)) {
            if (modeChosen && *mode != command.mode)
                return UsageError("--check, --beside and --textconv exclude each other");
            command.mode = *mode;
            modeChosen = true;
        } else {
            return UsageError("unknown option ", argument);
        }
    }
    return Checked(std::move(command));
}

std::string OperandPath(std::string_view operand, std::string_view stream) {
    if (operand == "-")
        return std::string(stream);
    if (operand == standardInputName || operand == standardOutputName)
        return "./" + std::string(operand);
    return std::string(operand);
}
