// Names handed over as wide text reach the program's 8-bit strings unchanged, or as a name that
// every open refuses: never as a look-alike that names another file or climbs a folder. The
// tests run in the code page 1252, as Wine's prefix is set up.
#include "frame/windows/CodePageName.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {
TEST(CodePageName, ANameOutsideTheCodePageBecomesOneNoFileHas) {
    ASSERT_EQ(GetACP(), 1252u);
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"C:\\macros\\a b.txt", "C:\\macros\\a b.txt"},
        {L"caf\u00e9.txt", "caf\xe9.txt"},                     // in the code page
        {L"\u0100bc.txt", "?bc.txt"},                          // not "Abc.txt"
        {L"\u03a9mega.txt", "?mega.txt"},                      // not "Omega.txt"
        {L"dir\uff0f..\uff0fvictim.txt", "dir?..?victim.txt"}, // not "dir/../victim.txt"
        {L"dir\uff3c..\uff3cvictim.txt", "dir?..?victim.txt"}, // nor with backslashes
        {L"b\xd800.txt", "b?.txt"},                            // a lone surrogate
        {L"\U0001f600.txt", "?.txt"},                          // one '?' a character
        // A stand-in would complete the long-form prefix and name C:\x itself.
        {L"\\\\\u03a9\\C:\\x", "?\\\\?\\C:\\x"},
        {L"\\\u03a9\u03a9\\C:\\x", "?\\??\\C:\\x"},
    };
    for (const auto& [wide, narrow] : cases)
        EXPECT_STREQ(CodePageName(wide), narrow);
}

// Each refused name fails to open, so that the conversion reports it.
TEST(CodePageName, TheOpensRefuseWhatItGivesForALookAlike) {
    for (const wchar_t* wide :
         {L"\u0100bc.txt", L"dir\uff0f..\uff0fvictim.txt", L"\\\\\u03a9\\C:\\x"}) {
        const HANDLE file = CreateFileA(CodePageName(wide), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
    }
}
} // namespace
