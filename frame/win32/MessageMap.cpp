#include "frame/MessageMap.h"

#include <windows.h>

const MessageMap* CCmdTarget::GetThisMessageMap() {
    static const MessageMapEntry entries[] = {{0, 0, nullptr}};
    static const MessageMap map = {nullptr, entries};
    return &map;
}

BOOL CCmdTarget::OnCmdMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const UINT command = LOWORD(wParam);
    for (const MessageMap* map = GetMessageMap(); map;
         map = map->baseMap ? map->baseMap() : nullptr) {
        for (const MessageMapEntry* entry = map->entries; entry->message; ++entry) {
            if (entry->message == message &&
                (message != WM_COMMAND || entry->commandId == command)) {
                *result = entry->handler(this, wParam, lParam);
                return TRUE;
            }
        }
    }
    return FALSE;
}
