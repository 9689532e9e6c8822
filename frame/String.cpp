#include "frame/String.h"

#include <cstdarg>
#include <cstdio>

CString::CString(const char* text) : m_text(text ? text : "") {}

CString::CString(const char* bytes, std::size_t length) : m_text(bytes, length) {}

CString& CString::operator=(const char* text) {
    m_text = text ? text : "";
    return *this;
}

CString& CString::operator+=(const CString& other) {
    m_text += other.m_text;
    return *this;
}

CString& CString::operator+=(const char* text) {
    m_text += text;
    return *this;
}

CString& CString::operator+=(char byte) {
    m_text += byte;
    return *this;
}

void CString::Append(const char* bytes, std::size_t length) {
    m_text.append(bytes, length);
}

void CString::Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    m_text.assign(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        std::vsnprintf(m_text.data(), m_text.size() + 1, format, arguments);
    va_end(arguments);
}
