#pragma once
// The program's small modal yes/no question: a centred, word-wrapped message over a thin line and
// a centred row of buttons, under a title bar without system buttons. The result is the standard
// button code of the clicked button; Escape rejects with 0, which callers read as No.

#include <QDialog>

#include <memory>

class QAbstractButton;

class WarningDlg : public QDialog {
    Q_OBJECT

public:
    explicit WarningDlg(QWidget* parent = nullptr);
    ~WarningDlg() override;

    // Asks a Yes/No question modally; QDialogButtonBox::Yes, QDialogButtonBox::No or 0.
    static int ask(QWidget* parent, const QString& message, const QString& title);

private slots:
    void clickedButton(QAbstractButton* button);

private:
    struct Form;
    std::unique_ptr<Form> form;
};
