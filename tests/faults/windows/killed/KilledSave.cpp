// A save that ends as a kill ends it, at a chosen point of its commit:
//     vantrel_killed_save DESTINATION N [without-links]
// writes "new content" to DESTINATION through CSaveFile and ends the process, without another
// instruction of its own, just after the Nth system call the save file makes through the seam.
// It exits 0 when the save was complete before that call, and 9 when it ended itself. With
// "without-links" the system makes no hard link and takes no file's mark off, as on FAT under
// Wine or before Windows 10 1809.
#include "frame/SaveFile.h"
#include "frame/windows/SystemCalls.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {
int s_nCallsLeft = 0;
SystemCalls s_system = g_systemCalls;

BOOL WINAPI RefuseLink(HANDLE, LPVOID, DWORD) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

BOOL WINAPI RefuseUnmarking(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information,
                            DWORD size) {
    if (kind == static_cast<FILE_INFO_BY_HANDLE_CLASS>(21)) { // FileDispositionInfoEx
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return SetFileInformationByHandle(file, kind, information, size);
}

void CallMade() {
    if (--s_nCallsLeft == 0)
        TerminateProcess(GetCurrentProcess(), 9);
}

template <typename Pointer>
struct Counted;
template <typename Result, typename... Arguments>
struct Counted<Result(WINAPI*)(Arguments...)> {
    template <auto member>
    static Result WINAPI Call(Arguments... arguments) {
        const Result result = (s_system.*member)(arguments...);
        const DWORD error = GetLastError();
        CallMade();
        SetLastError(error);
        return result;
    }
};

template <auto member>
void Count() {
    using Pointer = std::remove_reference_t<decltype(g_systemCalls.*member)>;
    g_systemCalls.*member = &Counted<Pointer>::template Call<member>;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "without-links") == 0))
        return 2;
    s_nCallsLeft = std::atoi(argv[2]);
    if (argc == 4) {
        s_system.setFileLinkInformation = RefuseLink;
        s_system.setFileInformationByHandle = RefuseUnmarking;
    }
    Count<&SystemCalls::createFileW>();
    Count<&SystemCalls::readFile>();
    Count<&SystemCalls::writeFile>();
    Count<&SystemCalls::flushFileBuffers>();
    Count<&SystemCalls::setFileInformationByHandle>();
    Count<&SystemCalls::setEndOfFile>();
    Count<&SystemCalls::setFileLinkInformation>();
    Count<&SystemCalls::setFileRenameInformation>();
    CSaveFile file;
    if (!file.Open(argv[1]))
        return 1;
    file.Write("new content", 11);
    try {
        file.Commit();
    } catch (const CFileException&) {
        return 1;
    }
    return 0;
}
