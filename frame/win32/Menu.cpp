#include "frame/Menu.h"

#include <windows.h>

#include <map>

CMenu* CMenu::FromHandle(HMENU menu) {
    static std::map<HMENU, CMenu> wrappers;
    if (!menu)
        return nullptr;
    CMenu& wrapper = wrappers[menu];
    wrapper.m_hMenu = menu;
    return &wrapper;
}

BOOL CMenu::AppendMenuA(UINT flags, UINT id, const char* text) {
    return ::AppendMenuA(m_hMenu, flags, id, text);
}
