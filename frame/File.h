// CFile: unbuffered access to one file through the system's handle.
//   Open   returns FALSE on failure and never raises; `error`, when given, receives the reason.
//   Read   returns the number of bytes read: fewer than asked only at the end of the file.
//   Write  writes every byte or raises CFileException.
//   Seek   moves the position; it raises CFileException when the file cannot seek (a pipe).
//   GetLength  the file's size in bytes; 0 for a stream that has none (a pipe, a terminal).
// Read and Seek raise CFileException on any other error. An open file closes on destruction.
// On POSIX, where nothing keeps another program from writing a file that this one reads, Read
// also raises it for a regular file that shrinks, grows or is replaced while it is read ("the
// source changed while it was being read"): its end must be where it was when it was opened, at
// the same size and change time.
//
// A path opened for reading must name a regular file: a FIFO or a device is refused, since one
// may never end or, without a writer, look empty. A stream to read is handed over by a name
// that frame/StandardStreamNames.h maps (on POSIX also any path that leads to a descriptor the
// program holds, such as /dev/stdin, /dev/fd/N or /proc/self/fd/N, which is shared, not reopened).
//
// Share modes: a file opened with shareCompat or shareExclusive admits no second opener in this
// program while it stays open, whatever path names it (the same path, a hard link, a symbolic
// link); on Windows the system enforces this for every process. On POSIX this guards regular
// files only: a terminal or a pipe has no content to protect and may be both input and output.
#pragma once

#include "frame/FileException.h"
#include "frame/String.h"

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        modeCreate = 0x1000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    virtual ~CFile() { Close(); }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
    UINT Read(void* buffer, UINT count);
    // Virtual, so that a file that stages its writes (CSaveFile) gets every write made through
    // a CFile& too.
    virtual void Write(const void* buffer, UINT count);
    ULONGLONG Seek(LONGLONG offset, UINT from);
    ULONGLONG GetLength() const;
    void Close();

    BOOL IsOpen() const { return m_hFile != hFileNull; }
    const CString& GetFilePath() const { return m_strFileName; }

protected:
    static constexpr std::intptr_t hFileNull = -1;

    // The system's handle: a descriptor on POSIX, a HANDLE on Windows.
    std::intptr_t m_hFile = hFileNull;
    CString m_strFileName;

private:
    void RememberOpenedVersion();
    void CheckUnchanged(bool atEnd) const;

    // What reads are checked against where the backend checks them (POSIX).
    LONGLONG m_nOpenedSize = -1;  // a regular file's size when opened; -1 for a stream
    LONGLONG m_nOpenedChange = 0; // and its change time then, in nanoseconds
};
