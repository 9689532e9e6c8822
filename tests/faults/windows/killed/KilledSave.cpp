// A save that ends as a kill ends it, at a chosen point of its commit:
//     vantrel_killed_save DESTINATION N
// writes "new content" to DESTINATION through CSaveFile and ends the process, without another
// instruction of its own, just after the Nth system call the save file makes through the seam.
// It exits 0 when the save was complete before that call, and 9 when it ended itself.
#include "frame/SaveFile.h"
#include "frame/windows/SystemCalls.h"

#include <windows.h>

#include <cstdlib>
#include <type_traits>

namespace {
int s_nCallsLeft = 0;
const SystemCalls s_system = g_systemCalls;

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
    if (argc != 3)
        return 2;
    s_nCallsLeft = std::atoi(argv[2]);
    Count<&SystemCalls::createFileW>();
    Count<&SystemCalls::readFile>();
    Count<&SystemCalls::writeFile>();
    Count<&SystemCalls::flushFileBuffers>();
    Count<&SystemCalls::setFileInformationByHandle>();
    Count<&SystemCalls::setEndOfFile>();
    Count<&SystemCalls::setFileLinkInformation>();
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
