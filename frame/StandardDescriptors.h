// Standard input, output and error as every program of ours starts: open. A program started
// with one of them closed would otherwise give that number to the first file it opens, and a
// message meant for standard error would land in the user's file.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that reading or writing
// it fails as before; the first thing a program does. A program that cannot even do that ends at
// once, with exit status 1, before it opens anything of the user's. On Windows a program's files
// never take the place of its standard handles, but under Wine its own may: there, a standard
// output or error that stands for a closed one is replaced by NUL, which cannot be written.
void OpenStandardDescriptors();
