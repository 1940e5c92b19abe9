#pragma once
// The widget tree of the texture library panel, built in code: a first row with the load button,
// the source combo and the return button; a second row with the user folder; the archive's
// folder tree; the thumbnail grid.

#include <QFrame>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class QWidget;

namespace Ui {

class ZipViewUiClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QFrame* frameTextureTree = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QToolButton* btnLibLoad = nullptr;
    QComboBox* comboLibrary = nullptr;
    QToolButton* btnLibExit = nullptr;
    QFrame* frameMyTexture = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* labelFolder = nullptr;
    QLineEdit* editFolder = nullptr;
    QToolButton* btnRescan = nullptr;
    QToolButton* btnFolder = nullptr;
    QTreeView* libTree = nullptr;
    QListView* libList = nullptr;

    void setupUi(QWidget* panel);
    // The form's texts in the current language; the combo's items are the panel's to set.
    void retranslateUi(QWidget* panel);
};

} // namespace Ui
