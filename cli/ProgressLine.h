// The progress line of vantrel-convert: while a conversion runs past about a second, one line on
// standard error, when that is a terminal, tells how much of the source has been read (of how
// much), how fast, and the time left; it is redrawn in place a few times a second and cleared
// when the conversion ends, so that the terminal shows afterwards what it would without it.
#pragma once

#include "frame/TaskProgress.h"

#include <string>

// Runs `task` to its end, with the line on standard error if that is a terminal.
void RunWithProgressLine(const ProgressTask& task);

// The line for `progress` after `elapsedSeconds`, for example
// "12.0 MiB of 40.0 MiB read, 6.0 MiB/s, 0:05 left", or "12.0 MiB read, 6.0 MiB/s" when the
// source's size is not known.
std::string ProgressLineText(const TaskProgress& progress, double elapsedSeconds);
