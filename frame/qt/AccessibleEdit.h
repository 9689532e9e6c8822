// What assistive technology reads of our edit fields: their text by character, word, sentence
// and line, the caret, the selection and one attribute run, each answered at once for any text
// and offset. Qt 6.4's own interface for a line edit never returns from some word and sentence
// questions (one at the offset of a leading "/", as in every absolute path), which hangs the
// program for good under a screen reader that moves by word; and its empty attribute runs cost
// the last character of what Orca speaks.
#pragma once

// Makes our dialogs' edit fields answer through this interface; once per application, before
// the first field is read.
void installAccessibleEdits();

class QLineEdit;

// Selects all of `edit` without telling assistive technology, for a field that is taking the
// focus, whose announcement says what is selected.
void selectAllUnannounced(QLineEdit* edit);
