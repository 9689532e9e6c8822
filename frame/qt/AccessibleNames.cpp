#include "frame/qt/AccessibleNames.h"

#include "frame/WindowStyles.h"
#include "frame/qt/ResourceTable.h"
#include "frame/qt/Text.h"

#include <QLabel>
#include <QWidget>

#include <cstring>

namespace {

bool isTextLabel(const ControlTemplate& control) {
    return std::strcmp(control.className, "Static") == 0 && (control.style & 0x1F) != SS_ICON;
}

// A progress bar's template text is its name, which it does not show.
bool hasTextOfItsOwn(const ControlTemplate& control) {
    return std::strcmp(control.className, "Static") == 0 ||
           std::strcmp(control.className, "Button") == 0 || *control.text.text != '\0';
}

// "&&" stands for one "&"; any other "&" marks the next letter as the mnemonic.
QString withoutMnemonic(const QString& text) {
    QString plain;
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index] == u'&' && index + 1 < text.size())
            ++index;
        plain.append(text[index]);
    }
    return plain;
}

bool isButton(const ControlTemplate& control) {
    return std::strcmp(control.className, "Button") == 0;
}

bool isEdit(const ControlTemplate& control) {
    return std::strcmp(control.className, "Edit") == 0;
}

// Whether another button of the template reads the same as button `index`.
bool soundsLikeAnother(const DialogTemplate& dialogTemplate, int index) {
    const QString text = withoutMnemonic(toQString(dialogTemplate.controls[index].text.text));
    for (int other = 0; other < dialogTemplate.controlCount; ++other) {
        const ControlTemplate& control = dialogTemplate.controls[other];
        if (other != index && isButton(control) &&
            withoutMnemonic(toQString(control.text.text)) == text)
            return true;
    }
    return false;
}

} // namespace

QString accessibleNameFromLabel(const ControlTemplate& label) {
    const QString text = toQString(label.text.text);
    QString name = label.style & SS_NOPREFIX ? text : withoutMnemonic(text);
    if (name.endsWith(u':'))
        name.chop(1);
    return name;
}

void nameForAccessibility(QWidget* dialog, const DialogTemplate& dialogTemplate,
                          const QList<QWidget*>& controls) {
    dialog->setAccessibleName(toQString(dialogTemplate.caption));
    for (int index = 1; index < dialogTemplate.controlCount; ++index) {
        const ControlTemplate& control = dialogTemplate.controls[index];
        const ControlTemplate& before = dialogTemplate.controls[index - 1];
        if (isButton(control) && isEdit(before) && soundsLikeAnother(dialogTemplate, index))
            controls[index]->setAccessibleDescription(
                QObject::tr("Chooses the %1 path").arg(controls[index - 1]->accessibleName()));
        if (hasTextOfItsOwn(control) || !isTextLabel(before))
            continue;
        controls[index]->setAccessibleName(accessibleNameFromLabel(before));
        // A label that shows "&" as it stands has no mnemonic for its field to take.
        if (auto* label = qobject_cast<QLabel*>(controls[index - 1]);
            label && !(before.style & SS_NOPREFIX))
            label->setBuddy(controls[index]);
    }
}
