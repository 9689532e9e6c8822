// Loaded into vantrel-convert (LD_PRELOAD) to send it a signal at the moment it first reads or
// first writes one file, given as VANTREL_SIGNAL_AT="SIGNAL INODE CALL": the signal's number,
// the file's inode, and read or write. The signal comes to the thread that makes the call, just
// before it is made; every call is the system's own.
// read is defined here as a symbol of its own, which FORTIFY's inline wrapper in the headers
// would take the name of.
#undef _FORTIFY_SOURCE
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct SignalPoint {
    int signal = 0;
    unsigned long long inode = 0;
    char call[8] = "";
};

SignalPoint ReadSignalPoint() {
    SignalPoint point;
    const char* text = std::getenv("VANTREL_SIGNAL_AT");
    if (!text || std::sscanf(text, "%d %llu %7s", &point.signal, &point.inode, point.call) != 3)
        point.signal = 0;
    return point;
}

const SignalPoint& Point() {
    static const SignalPoint point = ReadSignalPoint();
    return point;
}

std::atomic_flag g_sent;

void SignalAt(const char* call, int descriptor) {
    struct stat status;
    if (Point().signal != 0 && std::strcmp(Point().call, call) == 0 &&
        ::fstat(descriptor, &status) == 0 && status.st_ino == Point().inode &&
        !g_sent.test_and_set())
        ::raise(Point().signal);
}

template <class Function>
Function* Real(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

ssize_t read(int descriptor, void* buffer, size_t count) {
    static const auto real = Real<ssize_t(int, void*, size_t)>("read");
    SignalAt("read", descriptor);
    return real(descriptor, buffer, count);
}

ssize_t write(int descriptor, const void* buffer, size_t count) {
    static const auto real = Real<ssize_t(int, const void*, size_t)>("write");
    SignalAt("write", descriptor);
    return real(descriptor, buffer, count);
}
}
