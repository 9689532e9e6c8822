// Names and lines come from the user's files, and an attacker may choose them: what vantrel-convert
// prints of them reaches a terminal with every control character escaped, in every mode.
#include "tests/support/ChildProcess.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Sets the terminal's title, clears the screen, turns the text red (by an 8-bit CSI and by one
// in UTF-8), then a DEL, a tab, and letters that stay as they are: UTF-8 é and р, Latin-1 é.
const std::string hostile = "\x1b]0;owned\x07\x1b[2J\x9b"
                            "31m\xc2\x9b"
                            "1m\x7f\tcaf\xc3\xa9 \xd1\x80\xe9";
const std::string shown =
    "\\x1b]0;owned\\x07\\x1b[2J\\x9b31m\\xc2\\x9b1m\\x7f\\tcaf\xc3\xa9 \xd1\x80\xe9";

// The terminal turns each line feed into CR LF.
std::string OnScreen(std::string lines) {
    for (std::size_t at = 0; (at = lines.find('\n', at)) != std::string::npos; at += 2)
        lines.insert(at, 1, '\r');
    return lines;
}

TEST(TerminalSafety, ControlCharactersInNamesAndLinesAreEscaped) {
    TempFolder folder;
    const std::string named = folder / (hostile + ".txt");
    const std::string shownName = folder / (shown + ".txt");
    WriteBytes(named, "P 1 2\r\nP " + hostile + "\r\n");
    const std::string faultyLine = ":2: Syntax error in line \"P " + shown + "\" !\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string lines; // the first lines shown on the terminal
    };
    const Case cases[] = {
        {{folder / (hostile + ".mac"), folder / "out"},
         "Error: Source File " + folder / (shown + ".mac") + " not found !\n"},
        {{named, folder / "out"}, shownName + faultyLine},
        {{"--check", named}, shownName + faultyLine},
        {{"--beside", named},
         shownName + faultyLine + "vantrel-convert: 0 of 1 files converted, 1 failed\n"},
        {{"--quiet", "-" + hostile}, "vantrel-convert: unknown option -" + shown + "\n"},
    };
    for (const Case& each : cases) {
        PseudoTerminal terminal;
        ConverterProcess converter(each.arguments, {.errorDescriptor = terminal.Terminal()});
        terminal.CloseTerminal();
        const std::string screen = terminal.ReadToEnd();
        converter.Wait();
        EXPECT_EQ(screen.substr(0, OnScreen(each.lines).size()), OnScreen(each.lines));
        EXPECT_EQ(screen.find_first_of("\x1b\x07\x7f\x9b\t"), std::string::npos) << screen;
    }
    EXPECT_EQ(folder.Names(), std::set<std::string>{hostile + ".txt"});
}

} // namespace
