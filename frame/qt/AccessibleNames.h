// The names that assistive technology reads for a dialog's controls, given as the Windows dialog
// manager gives them from the same template, so a screen reader says the same on both desktops.
#pragma once

#include <QList>
#include <QString>

class QWidget;
struct ControlTemplate;
struct DialogTemplate;

// Names `dialog` by its caption and each control without text of its own (an edit) after the
// static text just before it in tab order; that text becomes its label (the labelled-by relation,
// and the label's mnemonic moves the focus to it). Buttons and static texts already read as
// their own text; a button that reads as another one does (the two Browse buttons) and follows
// an edit field is described as choosing that field's path. `controls` are the widgets of the
// template's controls, in its order.
void nameForAccessibility(QWidget* dialog, const DialogTemplate& dialogTemplate,
                          const QList<QWidget*>& controls);

// What a static text names the control after it: its text without the mnemonic's `&` (unless
// it shows `&` as it stands) and without a trailing colon.
QString accessibleNameFromLabel(const ControlTemplate& label);
