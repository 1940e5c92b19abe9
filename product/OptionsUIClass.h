#pragma once
// The widget tree of the preferences dialog, built in code: the language, scale and theme rows,
// the initial zoom, the selection display (marching ants or a coloured fill with its opacity),
// the hint pane's place, the top panel's lock, and the OK, Cancel and Default buttons.

#include <QCoreApplication>

class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;
class ZenfaParam;

namespace Zenfa::GUI {
class colorButton;
}

namespace Ui {

class OptionsUIClass {
    Q_DECLARE_TR_FUNCTIONS(OptionsUIClass)

public:
    QVBoxLayout* verticalLayout_2 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* hboxLayout_2 = nullptr;
    QLabel* langLabel = nullptr;
    QComboBox* langCombo = nullptr;
    QHBoxLayout* hboxLayout_4 = nullptr;
    QLabel* scaleLabel = nullptr;
    QComboBox* scaleCombo = nullptr;
    QHBoxLayout* hboxLayout_3 = nullptr;
    QLabel* themeLabel = nullptr;
    QComboBox* styleCombo = nullptr;
    QWidget* widgetZoom = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* labelZoom = nullptr;
    QSpacerItem* horizontalSpacer_2 = nullptr;
    QRadioButton* btnZoomFit = nullptr;
    QRadioButton* btnZoom100 = nullptr;
    QWidget* widgetSelection = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QWidget* widgetRecent = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    ZenfaParam* recentParam = nullptr;
    QGroupBox* grpSelect = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QRadioButton* btnMarchAnts = nullptr;
    QGridLayout* gridLayout = nullptr;
    QRadioButton* btnFilledRed = nullptr;
    QFrame* colorFrame = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    Zenfa::GUI::colorButton* strokeColor = nullptr;
    ZenfaParam* sliderOpacity = nullptr;
    QSpacerItem* verticalSpacer_2 = nullptr;
    QHBoxLayout* hboxLayout_5 = nullptr;
    QLabel* themeLabel_2 = nullptr;
    QComboBox* hintsCombo = nullptr;
    QCheckBox* chkLockTopPanel = nullptr;
    QSpacerItem* verticalSpacer = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QSpacerItem* spacerItem = nullptr;
    QPushButton* btnReset = nullptr;

    // Builds the tree on dialog and connects its on_<object>_<signal> slots by name.
    void setupUi(QDialog* dialog);
    // The form's texts in the current language; the hint places' items are the dialog's to set.
    void retranslateUi(QDialog* dialog);
};

} // namespace Ui
