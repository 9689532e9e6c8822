// What vantrel-convert's command line asks for: one mode and its operands, read the GNU way
// (options anywhere before `--`, `-` an operand). Wrong usage is told on standard error here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
    enum class Mode {
        convert,  // SOURCE [DESTINATION]: one conversion, to standard output without DESTINATION
        check,    // --check FILE...
        beside,   // --beside FILE...
        textconv, // --textconv FILE: to standard output, a failure told there too
        help,
        version,
    };

    Mode mode = Mode::convert;
    bool quiet = false; // --quiet: no progress line, no summary line
    std::vector<std::string> operands{};
};

// The command line of `arguments` (without the program's name); nothing after printing the
// usage error, when the caller exits with exitUsage.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments);

// What --help prints: the usage and what the modes do.
std::string HelpText();

// The name the converter opens for an operand once the stream names are mapped: '-' names the
// standard stream `stream`; an operand that happens to spell a stream's name is a file in the
// current folder.
std::string OperandPath(std::string_view operand, std::string_view stream);
