#include "frame/Menu.h"

#include "frame/qt/Text.h"

#include <QMenu>

#include <map>
#include <memory>

CMenu* CMenu::FromHandle(HMENU menu) {
    static std::map<HMENU, std::unique_ptr<CMenu>> wrappers;
    if (!menu)
        return nullptr;
    std::unique_ptr<CMenu>& wrapper = wrappers[menu];
    if (!wrapper) {
        wrapper = std::make_unique<CMenu>();
        wrapper->m_hMenu = menu;
        QObject::connect(reinterpret_cast<QMenu*>(menu), &QObject::destroyed,
                         [menu] { wrappers.erase(menu); });
    }
    return wrapper.get();
}

BOOL CMenu::AppendMenuA(UINT flags, UINT id, const char* text) {
    auto* menu = reinterpret_cast<QMenu*>(m_hMenu);
    if (!menu)
        return FALSE;
    if (flags == MF_SEPARATOR)
        menu->addSeparator();
    else if (flags == MF_STRING)
        menu->addAction(toQString(text))->setData(id);
    else
        return FALSE;
    return TRUE;
}
