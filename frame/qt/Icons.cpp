#include "frame/qt/Icons.h"

#include "frame/qt/ResourceTable.h"

#include <QCoreApplication>

#include <map>

HICON loadIcon(UINT id) {
    // Pixmaps must go before the application does, so the icons leave with it.
    static std::map<UINT, QIcon>* loaded = nullptr;
    if (!loaded) {
        loaded = new std::map<UINT, QIcon>;
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
            delete loaded;
            loaded = nullptr;
        });
    }
    auto found = loaded->find(id);
    if (found == loaded->end()) {
        const char* const* files = FindIconFiles(id);
        if (!files)
            return nullptr;
        QIcon icon;
        for (; *files; ++files)
            icon.addFile(QString::fromUtf8(*files));
        found = loaded->emplace(id, icon).first;
    }
    return reinterpret_cast<HICON>(&found->second);
}
