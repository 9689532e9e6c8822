// CSaveFile: the destination of a conversion, written so that it is never lost.
//
// Open checks that the destination could be written where it stands (its folder exists, it is
// not a folder or a read-only file, it is not a file this program holds open exclusively) and
// creates a temporary file with an unpredictable name beside it; the destination itself is not
// touched. Write goes to the temporary file. Commit flushes it to the disk and puts it in the
// destination's place in one step; a replaced file keeps its permission bits, and a symbolic link
// keeps pointing where it did, at the new content. Destroying a CSaveFile that was not committed
// removes the temporary file, so on every failure the destination stays exactly as it was, and a
// destination that did not exist is not created.
//
// A destination that is not a regular file (a terminal, a pipe, a device) cannot be replaced: it
// is opened without blocking and written straight through; Commit then only flushes. So is a
// name of a stream the program already holds (frame/StandardStreamNames.h; on POSIX also
// /dev/stdout or /dev/fd/N), even when that stream is a redirected regular file: it is written
// where it stands, never replaced.
//
// GetFilePath() is the destination: write errors, and Commit's, raise CFileException naming it,
// never the temporary file.
#pragma once

#include "frame/File.h"

class CSaveFile : public CFile {
public:
    CSaveFile() = default;
    ~CSaveFile() override;

    BOOL Open(const char* destination, CFileException* error = nullptr);
    void Commit();

private:
    void Discard();

    CString m_strTempPath;   // empty when writing straight through, and once committed
    CString m_strTargetPath; // the file replaced: the destination with its links followed
};
