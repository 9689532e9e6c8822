// Loaded into vantrel-convert (LD_PRELOAD) to kill it (SIGKILL: not one more instruction runs) at
// one call of those that put a finished file in place, given as VANTREL_KILLED_AT="CALL N WHEN":
// the Nth call of fsync, linkat or renameat (the calls the tool makes), "before" it is made or
// "after" it returned. Every call is the system's own until then, so the tool goes as far as it
// would have; a tool that never makes that call ends as it would have, which the test refuses.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

struct KillPoint {
    char call[16] = "";
    int count = 0;
    bool bAfter = false;
};

KillPoint ReadKillPoint() {
    KillPoint point;
    char when[16] = "";
    const char* text = std::getenv("VANTREL_KILLED_AT");
    if (text && std::sscanf(text, "%15s %d %15s", point.call, &point.count, when) == 3)
        point.bAfter = std::strcmp(when, "after") == 0;
    return point;
}

const KillPoint& Point() {
    static const KillPoint point = ReadKillPoint();
    return point;
}

// Counts the calls of `call`: true for the one to kill at.
bool IsKillPoint(const char* call, std::atomic<int>& calls) {
    return std::strcmp(Point().call, call) == 0 && ++calls == Point().count;
}

void KillAt(bool here, bool bAfter) {
    if (here && Point().bAfter == bAfter)
        ::kill(::getpid(), SIGKILL);
}

template <class Function>
Function* Real(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

std::atomic<int> g_fsyncCalls;
std::atomic<int> g_linkatCalls;
std::atomic<int> g_renameatCalls;

} // namespace

extern "C" {

int fsync(int descriptor) {
    static const auto real = Real<int(int)>("fsync");
    const bool here = IsKillPoint("fsync", g_fsyncCalls);
    KillAt(here, false);
    const int result = real(descriptor);
    KillAt(here, true);
    return result;
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    static const auto real = Real<int(int, const char*, int, const char*, int)>("linkat");
    const bool here = IsKillPoint("linkat", g_linkatCalls);
    KillAt(here, false);
    const int result = real(fromFolder, from, toFolder, to, flags);
    KillAt(here, true);
    return result;
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static const auto real = Real<int(int, const char*, int, const char*)>("renameat");
    const bool here = IsKillPoint("renameat", g_renameatCalls);
    KillAt(here, false);
    const int result = real(fromFolder, from, toFolder, to);
    KillAt(here, true);
    return result;
}
}
