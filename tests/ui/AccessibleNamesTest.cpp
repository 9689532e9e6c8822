// The accessible names and labels that a dialog's controls get from its template, by the rules
// of the Windows dialog manager.
#include "frame/qt/AccessibleNames.h"
#include "frame/WindowStyles.h"
#include "frame/qt/ResourceTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ControlTemplate Static(const char* text, UINT style = SS_LEFT) {
    return {text, -1, "Static", style, 0, 0, 40, 8};
}

ControlTemplate Icon() {
    return {128, -1, "Static", SS_ICON, 0, 0, 21, 20};
}

ControlTemplate Edit() {
    return {"", 1000, "Edit", WS_TABSTOP, 0, 0, 40, 12};
}

ControlTemplate Button(const char* text) {
    return {text, 1001, "Button", WS_TABSTOP, 0, 0, 40, 14};
}

} // namespace

TEST(AccessibleNamesTest, ALabelNamesItsFieldWithoutMnemonicAndTrailingColon) {
    struct Case {
        ControlTemplate label;
        std::string name;
    } const cases[] = {
        {Static("Source:"), "Source"},
        {Static("&Destination:"), "Destination"},
        {Static("Save &as"), "Save as"},
        {Static("Tom && Jerry:"), "Tom & Jerry"},
        {Static("A&B:", SS_LEFT | SS_NOPREFIX), "A&B"},
        {Static(""), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(accessibleNameFromLabel(c.label).toStdString(), c.name) << c.label.text.text;
}

// Only a control without text of its own takes the name of a text just before it, and the text
// becomes its label, unless it shows "&" as it stands and so has no mnemonic to give.
TEST(AccessibleNamesTest, OnlyAFieldAfterAStaticTextTakesItsNameAndLabel) {
    struct Row {
        ControlTemplate control;
        QString name;
        bool bLabelsTheNext = false;
    } const rows[] = {
        {Static("&Name:"), "", true},
        {Edit(), "Name"},
        {Icon(), ""},
        {Edit(), ""},
        {Button("&Go"), ""},
        {Edit(), ""},
        {Static("Size:"), ""},
        {Button("&Pick"), ""},
        {Static("R&&D:", SS_LEFT | SS_NOPREFIX), ""},
        {Edit(), "R&&D"},
    };
    QWidget dialog;
    std::vector<ControlTemplate> controls;
    QList<QWidget*> widgets;
    for (const Row& row : rows) {
        controls.push_back(row.control);
        const std::string className = row.control.className;
        if (className == "Edit")
            widgets.append(new QLineEdit(&dialog));
        else if (className == "Button")
            widgets.append(new QPushButton(row.control.text.text, &dialog));
        else
            widgets.append(new QLabel(row.control.text.text, &dialog));
    }
    DialogTemplate dialogTemplate{};
    dialogTemplate.caption = "Find";
    dialogTemplate.controls = controls.data();
    dialogTemplate.controlCount = static_cast<int>(controls.size());

    nameForAccessibility(&dialog, dialogTemplate, widgets);

    EXPECT_EQ(dialog.accessibleName(), "Find");
    for (int index = 0; index < widgets.size(); ++index) {
        EXPECT_EQ(widgets[index]->accessibleName(), rows[index].name) << index;
        if (auto* label = qobject_cast<QLabel*>(widgets[index])) {
            EXPECT_EQ(label->buddy(), rows[index].bLabelsTheNext ? widgets[index + 1] : nullptr)
                << index;
        }
    }
}
