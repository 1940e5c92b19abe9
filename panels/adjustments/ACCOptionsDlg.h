#pragma once
// The options of the automatic levels: the algorithm and the two clip percentages, with "Save as
// defaults". Every change announces parametersChanged, so the panel that opened the dialog
// previews the correction while it is open; the panel reads params and saveAsDefaults after exec.

#include "document/adjustments/AutoColorCorrection.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class ZenfaSpinBoxDbl;

namespace Zenfa::Document {

class ACCOptionsDlg : public QDialog {
    Q_OBJECT
public:
    ACCOptionsDlg(const ACCParams& params, QWidget* parent, bool showAlgorithms);
    ~ACCOptionsDlg() override;

    ACCParams params;
    bool showAlgorithms = true;
    bool saveAsDefaults = false;

signals:
    void parametersChanged();

public slots:
    void OnParamChanged_Private();
    void OnRbAlgParamChanged(bool checked);
    void OnRestoreDefaults();
    void OnSaveAsDefaults();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QGroupBox* gbAlgorithms = nullptr;
    QRadioButton* rbMonochromatic = nullptr;
    QRadioButton* rbPerChannel = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QLabel* label_4 = nullptr;
    ZenfaSpinBoxDbl* dsbShadows = nullptr;
    QLabel* label_5 = nullptr;
    ZenfaSpinBoxDbl* dsbHighlights = nullptr;
    QCheckBox* cbSaveAsDefaults = nullptr;
    QPushButton* btnRestoreDefaults = nullptr;
    QDialogButtonBox* dlgButtons = nullptr;
};

} // namespace Zenfa::Document
