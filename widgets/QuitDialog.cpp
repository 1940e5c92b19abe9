/*
 * Builds a modal question with three buttons, runs it and returns the chosen button's message-box
 * code. QuitDialog() only supplies the product kind; QuitDialogForKind() picks the dialog class by
 * style and the wording by kind, then lets a signal mapper turn a click into the code passed to
 * done().
 */
#include "widgets/QuitDialog.h"

#include "config/ProductInfo.h"
#include "styles/StyleRegistry.h"
#include "widgets/RoundedShadowdedDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalMapper>
#include <QVBoxLayout>

#include <memory>

namespace {

struct QuitDialogText {
    // Gives free functions a tr() with the context "QuitDialog", the name under which translations
    // of these texts are looked up.
    Q_DECLARE_TR_FUNCTIONS(QuitDialog)
};

} // namespace

int QuitDialog(QWidget* parent, const QString& documentName)
{
    return QuitDialogForKind(parent, documentName, productType());
}

int QuitDialogForKind(QWidget* parent, const QString& documentName, int productKind)
{
    // Owned here although it has a parent, so the dialog and its children go away on return and do
    // not pile up under the parent.
    std::unique_ptr<QDialog> dialog;
    // Second, non-owning pointer, needed because setCentralLayout() is called through the derived
    // type; null means the plain dialog.
    Zenfa::GUI::RoundedShadowdedDialog* rounded = nullptr;
    if (Zenfa::Style::isModernStyle()) {
        rounded =
            new Zenfa::GUI::RoundedShadowdedDialog(parent, Zenfa::GUI::RoundedShadowdedDialog::CloseButton);
        dialog.reset(rounded);
    } else {
        dialog = std::make_unique<QDialog>(parent, Zenfa::Style::dialogWindowFlags());
    }
    dialog->setWindowTitle(QuitDialogText::tr("Attention"));

    const bool save = productKind == 2;
    // arg() applies only to the texts with a name, the ones that contain %1.
    const QString message = documentName.isEmpty()
                                ? (save ? QuitDialogText::tr("Do you want to save the changes?")
                                        : QuitDialogText::tr("Do you want to apply the changes?"))
                                : (save ? QuitDialogText::tr("Do you want to save the changes to %1?")
                                        : QuitDialogText::tr("Do you want to apply the changes to %1?"))
                                      .arg(documentName);
    auto* label = new QLabel(message);
    auto* discard =
        new QPushButton(save ? QuitDialogText::tr("&Don't save") : QuitDialogText::tr("&Don't apply"));
    auto* confirm = new QPushButton(save ? QuitDialogText::tr("&Save") : QuitDialogText::tr("&Apply"));
    auto* cancel = new QPushButton(QuitDialogText::tr("Cancel"));

    auto* row = new QHBoxLayout;
    row->addWidget(discard);
    row->addSpacing(20);
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(confirm);

    auto* column = new QVBoxLayout;
    column->addWidget(label);
    column->addSpacing(9);
    column->addLayout(row);
    if (rounded)
        rounded->setCentralLayout(column);
    else
        dialog->setLayout(column);

    // Return confirms, so the key pressed without thought keeps the changes.
    confirm->setFocus();
    confirm->setDefault(true);

    auto* mapper = new QSignalMapper(dialog.get());
    mapper->setMapping(discard, QMessageBox::Discard);
    mapper->setMapping(confirm, QMessageBox::Save);
    mapper->setMapping(cancel, QMessageBox::Cancel);
    // The overload without arguments finds the button through sender(), so each button must be
    // connected directly to the mapper.
    for (QPushButton* button : {discard, confirm, cancel})
        QObject::connect(button, &QPushButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
    QDialog* target = dialog.get();
    QObject::connect(mapper, &QSignalMapper::mappedInt, target, &QDialog::done);

    const int result = dialog->exec();
    // Escape or the window's close button ends exec() with 0. None of the mapped codes is 0, so
    // the two cases cannot be confused.
    return result == 0 ? int(QMessageBox::Cancel) : result;
}
