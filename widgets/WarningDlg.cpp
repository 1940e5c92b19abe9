/*
 * Asks a modal question and returns the code of the button that closed it. The static ask builds
 * the dialog on the stack, fills in buttons, title and text, and blocks in exec until
 * clickedButton or a rejection ends it. The nested Form creates the widgets but only points to
 * them: they are children of the dialog, which deletes them.
 */
#include "widgets/WarningDlg.h"

#include "styles/StyleRegistry.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

#include <algorithm>

struct WarningDlg::Form {
    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* msgLabel = nullptr;
    QFrame* line = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("WarningDlgClass"));
        // Only a starting size; the constructor resizes again from the size hint.
        dialog->resize(200, 100);
        QSizePolicy policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        dialog->setSizePolicy(policy);

        // Passing the dialog installs the grid as its layout. Rows 0 to 4 hold the message, the
        // line, a gap, the buttons and a gap.
        gridLayout = new QGridLayout(dialog);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setSpacing(0);
        gridLayout->setContentsMargins(0, 0, 0, 0);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        msgLabel = new QLabel(dialog);
        msgLabel->setObjectName(QStringLiteral("msgLabel"));
        msgLabel->setSizePolicy(QSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding));
        msgLabel->setAlignment(Qt::AlignCenter);
        msgLabel->setWordWrap(true);
        horizontalLayout->addWidget(msgLabel);
        horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        gridLayout->addLayout(horizontalLayout, 0, 0);

        line = new QFrame(dialog);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        gridLayout->addWidget(line, 1, 0);

        gridLayout->addItem(new QSpacerItem(6, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);

        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred));
        buttonBox->setMinimumHeight(24);
        gridLayout->addWidget(buttonBox, 3, 0);

        gridLayout->addItem(new QSpacerItem(6, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 0);

        // Both texts are placeholders that ask replaces.
        dialog->setWindowTitle(QCoreApplication::translate("WarningDlgClass", "WarningDlg"));
        msgLabel->setText(QCoreApplication::translate("WarningDlgClass", "Question, Warning or Message"));
    }
};

WarningDlg::WarningDlg(QWidget* parent)
    : QDialog(parent, Zenfa::Style::dialogWindowFlags()), form(std::make_unique<Form>())
{
    form->setupUi(this);
    form->buttonBox->setContentsMargins(6, 0, 6, 0);
    // The box's accepted and rejected signals stay unconnected, so a click ends the dialog with a
    // button code and not with Accepted or Rejected.
    connect(form->buttonBox, &QDialogButtonBox::clicked, this, &WarningDlg::clickedButton);
    adjustSize();
    const QSize hint = sizeHint();
    // The floor applies to the width alone: a hint of 220 by 90 gives 300 by 90.
    resize(std::max(hint.width(), 300), hint.height());
}

// Defaulted here, where Form is complete, because unique_ptr needs the full type to delete it.
WarningDlg::~WarningDlg() = default;

void WarningDlg::clickedButton(QAbstractButton* button)
{
    // A button that is not a standard one gives NoButton, which is 0, the same result as Escape.
    done(form->buttonBox->standardButton(button));
}

int WarningDlg::ask(QWidget* parent, const QString& message, const QString& title)
{
    WarningDlg dialog(parent);
    dialog.form->buttonBox->setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No);
    dialog.form->buttonBox->setCenterButtons(true);
    dialog.setWindowTitle(title);
    dialog.form->msgLabel->setText(message);
    // No is a non-zero code as well, so the result has to be compared with QDialogButtonBox::Yes,
    // not tested for truth.
    return dialog.exec();
}
