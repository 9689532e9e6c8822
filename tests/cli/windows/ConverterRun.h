// vantrel-convert.exe run as a child process with its standard handles on pipes, and what it
// wrote and returned.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct Outcome {
    DWORD exitCode;
    std::string output;
    std::string errors;
};

// Runs the tool with `arguments` (UTF-8, each quoted) and `input` waiting on its standard input,
// and reads its two outputs back; when `readerGone`, its standard output is a pipe whose reading
// end is already closed.
Outcome RunConverter(const std::vector<std::string>& arguments, const std::string& input = "",
                     bool readerGone = false);

// Runs `program` with the wide `arguments` as they stand on its command line, as the system
// hands a name over that no 8-bit string can carry (a lone surrogate).
Outcome RunProgram(const std::string& program, const std::wstring& arguments,
                   const std::string& input = "", bool readerGone = false);
