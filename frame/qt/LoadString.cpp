#include "frame/String.h"

#include "frame/qt/ResourceTable.h"

BOOL CString::LoadStringA(UINT id) {
    const char* text = FindString(id);
    *this = text;
    return text != nullptr;
}
