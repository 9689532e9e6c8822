// The stack protector's guard value and its failure calls, in place of those of GCC's libssp,
// which the linker then leaves out. libssp draws the guard from the old CryptoAPI, whose provider
// loads crypt32 and with it user32 and gdi32: under Wine that was most of the start of
// vantrel-convert.exe, a Windows process that needs no window. Here the guard comes from
// RtlGenRandom, the system's generator that the C runtime's rand_s draws from too. It is in
// advapi32, which the program loads anyway; bcrypt would be one library more to load at every
// start.
#include <windows.h>

#include <ntsecapi.h>

#include <cstdint>

extern "C" {

void* __stack_chk_guard = nullptr;

// Before any other constructor of ours; compiled without the protector, since it changes the
// guard that its own return would check.
__attribute__((constructor(101), no_stack_protector)) static void SetStackGuard() {
    std::uintptr_t guard = 0;
    if (!RtlGenRandom(&guard, sizeof guard) || guard == 0)
        guard = 0xFF0A0D00u; // as libssp falls back: bytes that end the string functions' copies
    __stack_chk_guard = reinterpret_cast<void*>(guard);
}

// A smashed stack or a buffer overrun FORTIFY found: the process ends at once, past every
// handler, as Windows' own stack cookies end it.
[[noreturn]] void __stack_chk_fail() {
    RaiseFailFastException(nullptr, nullptr, 0);
    for (;;) {
    }
}

[[noreturn]] void __chk_fail() {
    RaiseFailFastException(nullptr, nullptr, 0);
    for (;;) {
    }
}
}
