/*
 * Finds a message's handler by walking the object's own map and then its base classes' maps, so a
 * derived class's entry wins over its base's.
 */
#include "frame/MessageMap.h"

const MessageMap* CCmdTarget::GetThisMessageMap() {
    static const MessageMapEntry entries[] = {{0, 0, 0, nullptr}};
    // The null base map ends the walk in OnCmdMsg.
    static const MessageMap map = {nullptr, entries};
    return &map;
}

BOOL CCmdTarget::OnCmdMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const UINT commandId = static_cast<UINT>(wParam & 0xFFFF);
    const UINT notifyCode = lParam != 0 ? static_cast<UINT>((wParam >> 16) & 0xFFFF) : 0;
    for (const MessageMap* map = GetMessageMap(); map;
         map = map->baseMap ? map->baseMap() : nullptr) {
        for (const MessageMapEntry* entry = map->entries; entry->message != 0; ++entry) {
            // The id and code count only for WM_COMMAND; other messages match on the message
            // alone.
            if (entry->message == message &&
                (message != WM_COMMAND ||
                 (entry->commandId == commandId && entry->notifyCode == notifyCode))) {
                *result = entry->handler(this, wParam, lParam);
                return TRUE;
            }
        }
    }
    return FALSE;
}
