/*
 * Builds the panel's controls and hands them out as plain pointers in public fields. setupUi()
 * creates each control with a Qt parent, so the parents delete them and this class frees nothing.
 * It hooks up no signals, fills no combo items and sets no models; that is left to the code which
 * owns the form. The texts that depend on the language are set in retranslateUi(), which setupUi()
 * calls at its end and which can be called again after a language change.
 */
#include "product/ZipViewUiClass.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace Ui {

namespace {

// Gives the buttons made here one common icon size; the icon itself is not set, so the caller has
// to supply it.
QToolButton* iconButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIconSize(QSize(20, 20));
    return button;
}

} // namespace

void ZipViewUiClass::setupUi(QWidget* panel)
{
    // A name the caller has already given the panel is kept, since style sheets and child look-ups
    // may depend on it.
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("ZipViewUiClass"));
    panel->resize(235, 452);

    verticalLayout = new QVBoxLayout(panel);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(2);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    frameTextureTree = new QFrame(panel);
    frameTextureTree->setObjectName(QStringLiteral("frameTextureTree"));
    horizontalLayout = new QHBoxLayout(frameTextureTree);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(8);
    horizontalLayout->setContentsMargins(2, 2, 2, 2);
    btnLibLoad = iconButton(frameTextureTree, "btnLibLoad");
    horizontalLayout->addWidget(btnLibLoad);
    comboLibrary = new QComboBox(frameTextureTree);
    comboLibrary->setObjectName(QStringLiteral("comboLibrary"));
    comboLibrary->setIconSize(QSize(0, 0));
    horizontalLayout->addWidget(comboLibrary, 0, Qt::AlignVCenter);
    btnLibExit = iconButton(frameTextureTree, "btnLibExit");
    horizontalLayout->addWidget(btnLibExit);
    verticalLayout->addWidget(frameTextureTree);

    frameMyTexture = new QFrame(panel);
    frameMyTexture->setObjectName(QStringLiteral("frameMyTexture"));
    horizontalLayout_2 = new QHBoxLayout(frameMyTexture);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(4);
    // With no top margin, the gap between the two rows is 4 pixels: 2 from the first row's bottom
    // margin and 2 from the outer layout's spacing.
    horizontalLayout_2->setContentsMargins(2, 0, 2, 2);
    labelFolder = new QLabel(frameMyTexture);
    labelFolder->setObjectName(QStringLiteral("labelFolder"));
    // Starting from the label's own font changes the weight alone and keeps family and size.
    QFont bold = labelFolder->font();
    bold.setWeight(QFont::Bold);
    labelFolder->setFont(bold);
    horizontalLayout_2->addWidget(labelFolder);
    editFolder = new QLineEdit(frameMyTexture);
    editFolder->setObjectName(QStringLiteral("editFolder"));
    editFolder->setReadOnly(true);
    horizontalLayout_2->addWidget(editFolder);
    btnRescan = iconButton(frameMyTexture, "btnRescan");
    horizontalLayout_2->addWidget(btnRescan);
    // Made without iconButton() because it shows a text, which is the same in every language and
    // so is absent from retranslateUi().
    btnFolder = new QToolButton(frameMyTexture);
    btnFolder->setObjectName(QStringLiteral("btnFolder"));
    btnFolder->setText(QStringLiteral("..."));
    horizontalLayout_2->addWidget(btnFolder);
    verticalLayout->addWidget(frameMyTexture);

    libTree = new QTreeView(panel);
    libTree->setObjectName(QStringLiteral("libTree"));
    // The fixed policy and equal minimum and maximum pin the tree at 150 pixels, so extra panel
    // height goes to the grid below.
    libTree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    libTree->setMinimumHeight(150);
    libTree->setMaximumHeight(150);
    libTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    libTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row and reuse its height, which holds only while all rows are
    // equally high.
    libTree->setUniformRowHeights(true);
    verticalLayout->addWidget(libTree);

    libList = new QListView(panel);
    libList->setObjectName(QStringLiteral("libList"));
    libList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    libList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    libList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Cells fill a row from left to right and wrap into the next, so the grid grows downward and
    // needs only the vertical scroll bar.
    libList->setFlow(QListView::LeftToRight);
    libList->setWrapping(true);
    libList->setViewMode(QListView::IconMode);
    verticalLayout->addWidget(libList);

    QWidget::setTabOrder(libTree, libList);
    QWidget::setTabOrder(libList, btnLibLoad);
    QWidget::setTabOrder(btnLibLoad, btnLibExit);

    // Has to come after the controls exist, because retranslateUi() dereferences them unchecked.
    retranslateUi(panel);
}

void ZipViewUiClass::retranslateUi(QWidget* panel)
{
    Q_UNUSED(panel);
    btnLibLoad->setToolTip(QCoreApplication::translate("ZipViewUiClass", "Load user texture"));
    btnLibExit->setToolTip(QCoreApplication::translate("ZipViewUiClass", "Return to parameter panel"));
    labelFolder->setText(QCoreApplication::translate("ZipViewUiClass", "Folder"));
    btnRescan->setToolTip(QCoreApplication::translate("ZipViewUiClass", "Rescan the folder"));
}

} // namespace Ui
