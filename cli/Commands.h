// The modes of vantrel-convert, one function each; each returns the exit code.
#pragma once

#include <string>
#include <vector>

// One conversion from `source` to `destination`; '-' names a standard stream. Unless `quiet`,
// a long conversion shows its progress on a terminal.
int ConvertCommand(const std::string& source, const std::string& destination, bool quiet);

// Reads each file as a conversion would and reports every fault; '-' is standard input.
int CheckCommand(const std::vector<std::string>& files);

// Converts each file beside itself, under the name the dialog proposes, several at once; unless
// `quiet`, a summary line ends it on a terminal.
int BesideCommand(const std::vector<std::string>& files, bool quiet);

// git's textconv filter: converts `source` to standard output, and where it cannot, writes
// there why, as the text git shows in the file's place, and succeeds all the same, so that one
// faulty file does not stop a whole `git log -p`. Fails only when standard output fails.
int TextconvCommand(const std::string& source);
