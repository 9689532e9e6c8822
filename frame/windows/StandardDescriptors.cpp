// Wine started from a Unix shell with descriptors closed (`>&- 2>&-`) gives their numbers to
// files of its own, lowest first: its current folder, then its connection to the Wine server.
// They become the program's standard handles, and a message written to the server's connection
// ends the program with status 0, whatever went wrong. Windows never gives a folder as a
// standard stream: one that is a folder stands for a closed descriptor, and after it a standard
// stream that is a pipe may be the server's connection (which looks like any other pipe), so
// neither is written; a message to a real pipe after a closed descriptor is lost with it, the
// exit status is not.
#include "frame/StandardDescriptors.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdint>

namespace {
bool IsFolder(HANDLE handle) {
    FILE_STANDARD_INFO information{};
    return GetFileInformationByHandleEx(handle, FileStandardInfo, &information,
                                        sizeof information) &&
           information.Directory;
}

// NUL, opened only for reading, in the place of C runtime descriptor `descriptor` and of the
// standard handle `stream`: writing there then fails as writing a closed stream does.
void PutUnwritableInPlace(int descriptor, DWORD stream) {
    const HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
    if (nul == INVALID_HANDLE_VALUE)
        return;
    const int opened = _open_osfhandle(reinterpret_cast<std::intptr_t>(nul), _O_RDONLY);
    if (opened < 0) {
        CloseHandle(nul);
        return;
    }
    _dup2(opened, descriptor);
    _close(opened);
    SetStdHandle(stream, reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)));
}
} // namespace

void OpenStandardDescriptors() {
    // In the order of the descriptors, which is the order Wine fills them in.
    const DWORD streams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    bool afterFolder = false;
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        const HANDLE handle = GetStdHandle(streams[descriptor]);
        const bool folder = IsFolder(handle);
        const bool standIn = folder || (afterFolder && GetFileType(handle) == FILE_TYPE_PIPE);
        afterFolder = afterFolder || folder;
        // Standard input that is a folder cannot be read already.
        if (standIn && descriptor > 0)
            PutUnwritableInPlace(descriptor, streams[descriptor]);
    }
}
