// The system calls that the Windows file classes make to move a file's content and to put a
// save file in place, reached through one table so that a test can make any of them fail on
// purpose (a device error on read, a full disk on write, a flush, a seek or a replace that fails)
// and check what the user is told and that nothing is lost.
#pragma once

#include <windows.h>

struct SystemCalls {
    HANDLE(WINAPI* createFileW)
    (LPCWSTR path, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security, DWORD creation,
     DWORD flags, HANDLE templateFile);
    BOOL(WINAPI* readFile)
    (HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped);
    BOOL(WINAPI* writeFile)
    (HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped);
    BOOL(WINAPI* flushFileBuffers)(HANDLE file);
    BOOL(WINAPI* setFileInformationByHandle)
    (HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information, DWORD size);
    BOOL(WINAPI* setEndOfFile)(HANDLE file);
    BOOL(WINAPI* setFilePointerEx)
    (HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER position, DWORD from);
    BOOL(WINAPI* getFileSizeEx)(HANDLE file, PLARGE_INTEGER size);
    BOOL(WINAPI* getFileInformationByHandleEx)
    (HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information, DWORD size);
    // A further hard link for the file, in place of any file of that name, as the Win32 calls do
    // not offer it: NtSetInformationFile's FileLinkInformation with the last error set as theirs.
    BOOL(WINAPI* setFileLinkInformation)(HANDLE file, LPVOID information, DWORD size);
    // A new name for the file, in place of any file of that name: FileRenameInformation, for the
    // same layout as the link's. (Wine's FileRenameInfo takes a name in a folder for a path.)
    BOOL(WINAPI* setFileRenameInformation)(HANDLE file, LPVOID information, DWORD size);
};

// The calls in use: the system's own until a test puts others in their place.
extern SystemCalls g_systemCalls;
