#pragma once
// The product window's preferences: interface language, scale and theme, how the view opens, how
// the selection shows (marching ants or a coloured fill), where the hints sit and whether the top
// panel stays locked. It reads the settings when it opens and writes them only on OK, where a
// changed theme or scale is installed at once; the window applies the other values after the
// dialog closes. Cancel writes nothing; Default resets the controls only.

#include "product/OptionsUIClass.h"
#include "widgets/FileOptionsDialog.h"

#include <QString>

class OptionsUI : public Zenfa::GUI::FileOptionsDialog, public Ui::OptionsUIClass {
    Q_OBJECT

public:
    explicit OptionsUI(QWidget* parent);

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnReset_clicked();

private:
    // Selects the item whose data is value; none (index -1) when no item has it.
    static void selectData(QComboBox* combo, const QVariant& value);

    QString openedStyle;
    double openedScale = 0.0;
};
