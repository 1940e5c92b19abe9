#pragma once
// The question asked when a window with pending changes closes: apply (or save), discard, or
// stay. The answer is a message-box button code: QMessageBox::Save, Discard or Cancel; closing
// the dialog without a button counts as Cancel.

#include <QString>

class QWidget;

int QuitDialog(QWidget* parent, const QString& documentName);

// The same question for a given product kind: 2 asks to save, any other kind to apply.
// QuitDialog passes productType().
int QuitDialogForKind(QWidget* parent, const QString& documentName, int productKind);
