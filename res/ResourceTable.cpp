// The program's resources for the Qt backend: the dialog templates and strings expanded from
// Resources.def, and the icon's files (embedded from icons.qrc).
#include "frame/qt/ResourceTable.h"

#include "frame/WindowStyles.h"
#include "res/resource.h"

#include <iterator>

namespace {

// Each dialog's controls, as an array named after the dialog.
#define DIALOG(id, x, y, width, height, caption, style, extendedStyle, pointSize, typeface)        \
    constexpr ControlTemplate controls_##id[] = {
// The comma after the braces makes each control one element of the array that DIALOG left open;
// END_DIALOG closes it.
#define CONTROL(text, id, className, style, x, y, width, height)                                   \
    {text, id, className, style, x, y, width, height},
#define END_DIALOG                                                                                 \
    }                                                                                              \
    ;
#define STRING(id, text)
#include "res/Resources.def"
#undef DIALOG
#undef CONTROL
#undef END_DIALOG
#undef STRING

// The second pass makes one row per dialog, pointing at the array from the first pass, which
// therefore has to come before it. The ## operator takes the id unexpanded, so a dialog listed as
// IDD_ABOUT finds controls_IDD_ABOUT, while the id field beside it becomes 100. The count is
// stored because the pointer no longer carries the array's length.
constexpr DialogTemplate dialogs[] = {
#define DIALOG(id, x, y, width, height, caption, style, extendedStyle, pointSize, typeface)        \
    {id,                                                                                           \
     x,                                                                                            \
     y,                                                                                            \
     width,                                                                                        \
     height,                                                                                       \
     caption,                                                                                      \
     style,                                                                                        \
     extendedStyle,                                                                                \
     pointSize,                                                                                    \
     typeface,                                                                                     \
     controls_##id,                                                                                \
     static_cast<int>(std::size(controls_##id))},
#define CONTROL(text, id, className, style, x, y, width, height)
#define END_DIALOG
#define STRING(id, text)
#include "res/Resources.def"
#undef DIALOG
#undef CONTROL
#undef END_DIALOG
#undef STRING
};

struct StringResource {
    UINT id;
    const char* text;
};

// The third pass keeps only the strings; dialogs and their controls expand to nothing.
constexpr StringResource strings[] = {
#define DIALOG(id, x, y, width, height, caption, style, extendedStyle, pointSize, typeface)
#define CONTROL(text, id, className, style, x, y, width, height)
#define END_DIALOG
#define STRING(id, text) {id, text},
#include "res/Resources.def"
#undef DIALOG
#undef CONTROL
#undef END_DIALOG
#undef STRING
};

// The closing null marks the end, since FindIconFiles hands out a bare pointer without a count.
constexpr const char* mainIconFiles[] = {
    ":/icons/vantrel-16.png",
    ":/icons/vantrel-32.png",
    ":/icons/vantrel-48.png",
    ":/icons/vantrel-64.png",
    ":/icons/vantrel-128.png",
    ":/icons/vantrel-256.png",
    nullptr,
};

} // namespace

// Searches in table order, so the first of two equal ids would win. The result points into a
// constant table that lasts as long as the program, so the caller frees nothing; an unknown id
// gives null.
const DialogTemplate* FindDialogTemplate(UINT id) {
    for (const DialogTemplate& dialog : dialogs)
        if (dialog.id == id)
            return &dialog;
    return nullptr;
}

// Works as FindDialogTemplate does, over the strings: null means that no string has this id, which
// differs from an empty text.
const char* FindString(UINT id) {
    for (const StringResource& string : strings)
        if (string.id == id)
            return string.text;
    return nullptr;
}

// There is a single icon, so any id other than IDI_MAIN gives null instead of a list.
const char* const* FindIconFiles(UINT id) {
    return id == IDI_MAIN ? mainIconFiles : nullptr;
}

const char* DesktopEntryName() {
    return "com.zyltools.vantrel";
}

const char* NoDisplayText() {
    return "the dialog needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set; "
           "vantrel-convert converts files without one";
}
