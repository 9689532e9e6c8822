// CString: an 8-bit string that holds any bytes, NUL included; its length counts them all, while
// its C-string view, like every C string, ends at the first NUL.
#pragma once

#include "frame/Types.h"

#include <cstddef>
#include <string>

class CString {
public:
    CString() = default;
    CString(const char* text);
    CString(const char* bytes, std::size_t length);

    std::size_t GetLength() const { return m_text.size(); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    operator const char*() const { return m_text.c_str(); }

    CString& operator=(const char* text);
    CString& operator+=(const CString& other);
    CString& operator+=(const char* text);
    CString& operator+=(char byte);
    void Append(const char* bytes, std::size_t length);

    // Replaces the content with printf-style formatting of the arguments. The format is always
    // a text of the program's own, never outside input.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Loads string resource `id` of the program; FALSE (and empty) when there is none.
    // Provided by the window backend.
    BOOL LoadStringA(UINT id);

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const char* b) { return a.m_text == b; }

private:
    std::string m_text;
};
