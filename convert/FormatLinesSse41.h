// FormatLines with the SSE4.1 instructions of x86-64 processors, four records at a time.
#pragma once

#include "convert/MacroText.h"

// A formatter with FormatLines's contract and bytes that runs on SSE4.1 vectors; null where this
// processor lacks SSE4.1 or the build is for another kind of processor.
LineFormatter Sse41LineFormatter();
