// The names under which a program hands its own standard streams to CFile and CSaveFile, which
// take only paths: "standard input" and "standard output", the names a message about them shows.
// They name the streams only once the program has mapped them (the command line does, for "-");
// until then, and so always in the dialog, every name is a plain path and none is reserved.
#pragma once

enum class StandardStream { none, input, output };

inline constexpr char standardInputName[] = "standard input";
inline constexpr char standardOutputName[] = "standard output";

// From now on the two names above name this process's standard input and output.
void MapStandardStreamNames();

// The stream that `path` names: none unless the names are mapped and `path` is one of them.
StandardStream MappedStandardStream(const char* path);
