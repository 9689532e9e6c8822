// Standard input, output and error as every program of ours starts: open. A program started
// with one of them closed would otherwise give that number to the first file it opens, and a
// message meant for standard error would land in the user's file.
#pragma once

#ifdef _WIN32
// A Windows program's files never take the place of its standard handles.
inline void OpenStandardDescriptors() {}
#else
// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that reading or writing
// it fails as before; the first thing a program does. A program that cannot even do that ends at
// once, with exit status 1, before it opens anything of the user's.
void OpenStandardDescriptors();
#endif
