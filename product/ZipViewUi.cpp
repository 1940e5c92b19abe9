/*
 * Offers textures from two sources in one list view: the archive, with its folder tree, and a
 * folder of the user's own. Switching the source exchanges the list's model and delegate, and
 * libraryMode reads the current source back from the list's model instead of keeping a flag.
 * Choices and the two button requests leave through the one signal frameSelected, told apart by a
 * number. openLibrary must succeed before the methods that select or load archive entries can find
 * anything, since the models come into being there.
 */
#include "product/ZipViewUi.h"

#include "application/ZenfaApplication.h"
#include "platform/Alert.h"
#include "product/TFolderIconDelegate.h"
#include "product/TFolderIconModel.h"
#include "product/ZipViewUiClass.h"
#include "product/cListDelegate.h"
#include "product/cListModel.h"
#include "product/cTreeStyle.h"
#include "stylecolors/CustomColor.h"
#include "styles/StyleIcons.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

namespace Zenfa::GUI {

namespace {

// One replacement dialog shared by all instances. As a function-local static it is built on first
// use, so it can be set before any widget exists.
ZipViewUi::FolderDialog& folderDialog()
{
    static ZipViewUi::FolderDialog dialog;
    return dialog;
}

QString askForFolder(QWidget* parent, const QString& caption, const QString& start)
{
    if (folderDialog())
        return folderDialog()(parent, caption, start);
    return QFileDialog::getExistingDirectory(parent, caption, start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

// Null when the running application is of another class; callers then do without settings and
// language changes.
ZenfaApplication* zenfaApplication()
{
    return qobject_cast<ZenfaApplication*>(QCoreApplication::instance());
}

constexpr int entryRole = Qt::UserRole;     // the entry's path inside the archive
constexpr int imageRole = Qt::UserRole + 1; // the entry's full image
// The same number as imageRole, but asked of folder items, where it must equal
// ZipLibrary::NameRole.
constexpr int folderNameRole = Qt::UserRole + 1;

} // namespace

// An empty function brings back Qt's own folder dialog.
void ZipViewUi::setFolderDialog(FolderDialog dialog)
{
    folderDialog() = std::move(dialog);
}

ZipViewUi::ZipViewUi(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::ZipViewUiClass>())
{
    folderIconModel = new Zenfa::TFolderIconModel(this);
    folderIconDelegate = new Zenfa::TFolderIconDelegate(this);

    ui->setupUi(this);
    if (ZenfaApplication* application = zenfaApplication())
        connect(application, &ZenfaApplication::languageChanged, this, &ZipViewUi::Retranslate);

    for (QToolButton* button : {ui->btnLibLoad, ui->btnLibExit, ui->btnRescan})
        button->setAutoRaise(true);
    Zenfa::Style::setShapeIcon(ui->btnLibLoad, "std/new_folder", "None", QSize(-1, -1));
    Zenfa::Style::setShapeIcon(ui->btnLibExit, "std/to_parent", "None", QSize(-1, -1));
    Zenfa::Style::setShapeIcon(ui->btnRescan, "tools/rotate_crop", "None", QSize(-1, -1));

    ui->libTree->setFrameShape(QFrame::StyledPanel);
    ui->libTree->setFrameShadow(QFrame::Sunken);
    ui->libList->setFrameShape(QFrame::StyledPanel);
    ui->libList->setFrameShadow(QFrame::Sunken);
    applyPalette(ui->libTree->palette());

    QTreeView* tree = ui->libTree;
    tree->setHeaderHidden(true);
    tree->setItemsExpandable(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSortingEnabled(true);
    // The library's model sorts by the stored folder name, so the order stays the same in each
    // language.
    tree->sortByColumn(0, Qt::AscendingOrder);

    QListView* list = ui->libList;
    list->setViewMode(QListView::IconMode);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setDragEnabled(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setUniformItemSizes(true);
    list->setSelectionRectVisible(false);
    list->setIconSize(QSize(112, 112));

    connect(ui->btnLibLoad, &QToolButton::clicked, this, &ZipViewUi::my_btnLibLoad_clicked);
    connect(ui->btnLibExit, &QToolButton::clicked, this, &ZipViewUi::my_btnLibExit_clicked);
    // The tree answers a single click, while the list waits for activation, which is a
    // double-click or Enter on many platforms.
    connect(tree, &QTreeView::clicked, this, &ZipViewUi::my_libTree_activated);
    connect(list, &QListView::activated, this, &ZipViewUi::my_libList_activated);
    // activated fires for a user's choice only, not for setCurrentIndex, so code that sets the box
    // must run the switch itself.
    connect(ui->comboLibrary, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { my_comboLibrary_activated(index); });
    connect(ui->btnFolder, &QToolButton::clicked, this, &ZipViewUi::my_btnFolder_clicked);
    connect(ui->btnRescan, &QToolButton::clicked, this, &ZipViewUi::my_btnRescan_clicked);

    if (ZenfaApplication* application = zenfaApplication())
        userTexturePath =
            application->settings(QString()).value(QStringLiteral("UserTexturePath"), QString()).toString();
    ui->editFolder->setText(userTexturePath);
    ui->btnRescan->setEnabled(!userTexturePath.isEmpty());

    // The order is fixed: index 0 stands for the archive and 1 for the user's folder in
    // showSource, my_comboLibrary_activated and Retranslate.
    ui->comboLibrary->addItem(QCoreApplication::translate("ZipViewUiClass", "Library"));
    ui->comboLibrary->addItem(QCoreApplication::translate("ZipViewUiClass", "My textures"));
    ui->comboLibrary->setCurrentIndex(0);
    ui->frameMyTexture->hide();
    ui->libTree->setVisible(treeVisible);
}

ZipViewUi::~ZipViewUi()
{
    // The views must let go of the archive's models before the library closes them.
    ui->libList->setModel(nullptr);
    ui->libTree->setModel(nullptr);
    library.close();
}

bool ZipViewUi::libraryMode() const
{
    // The first test matters before a library is open: a list without a model would otherwise
    // equal a null listModel and count as library mode.
    return library.listModel && ui->libList->model() == library.listModel;
}

void ZipViewUi::setTreeVisible(bool visible)
{
    treeVisible = visible;
    ui->libTree->setVisible(visible);
}

void ZipViewUi::applyPalette(const QPalette& palette)
{
    setPalette(palette);
    // The colours are changed in a copy, so only the list and the tree get them and the widget
    // keeps the palette as passed.
    QPalette views = palette;
    views.setColor(QPalette::All, QPalette::Base, Zenfa::Style::customColor(34, QColor(225, 225, 225)));
    views.setColor(QPalette::All, QPalette::Highlight, Zenfa::Style::customColor(35, QColor(176, 176, 176)));
    views.setColor(QPalette::All, QPalette::WindowText, Zenfa::Style::customColor(36, QColor(112, 112, 112)));
    ui->libList->setPalette(views);
    ui->libTree->setPalette(views);
}

bool ZipViewUi::openLibrary(const QString& path)
{
    // readDir creates the models, style and delegate, so the views can be given them only after it
    // succeeds.
    if (!library.open(path) || !library.readDir())
        return false;
    ui->libTree->setStyle(library.treeStyle);
    ui->libTree->setModel(library.folderModel);
    ui->libTree->setColumnWidth(0, 300);
    ui->libList->setItemDelegate(library.listDelegate);
    ui->libList->setModel(library.listModel);
    return true;
}

// Goes down through the first child of each level and does not try siblings, so it can miss
// pictures in a second subfolder. On success the list model is left on the returned folder.
// Without a valid start it begins at the top row, or gives up if fromTop is false.
QModelIndex ZipViewUi::firstFolderWithEntries(QModelIndex start, bool fromTop)
{
    if (!library.folderModel || !library.listModel)
        return QModelIndex();
    QModelIndex folder = start;
    if (!folder.isValid() && fromTop)
        folder = library.folderModel->index(0, 0);
    while (folder.isValid()) {
        if (library.listModel->setFolder(folder) && library.listModel->rowCount() > 0)
            return folder;
        folder = library.folderModel->index(0, 0, folder);
    }
    return QModelIndex();
}

// folderPath decides which part of the tree is shown, and entryPath which picture is made current.
// An entry that isn't found gives way to the first picture of its folder.
bool ZipViewUi::selectLibraryTexture(const QString& folderPath, const QString& entryPath)
{
    if (!library.folderModel || !library.listModel)
        return false;
    const QModelIndex f = library.findFolder(folderPath);
    QModelIndex e = library.findEntryFolder(entryPath);
    // Without a usable entry folder the search starts at the wanted folder, or at the top of the
    // tree if that is unknown too.
    if (entryPath.isEmpty() || !e.isValid())
        e = firstFolderWithEntries(f, true);

    QModelIndex entry;
    if (e.isValid() && library.listModel->setFolder(e)) {
        if (!entryPath.isEmpty())
            entry = library.findEntry(e, entryPath);
        if (!entry.isValid())
            entry = library.listModel->index(0);
    }

    QTreeView* tree = ui->libTree;
    QListView* list = ui->libList;
    tree->reset();
    list->reset();
    QStandardItemModel* folders = library.folderModel;
    // Rows hidden by an earlier call show again first.
    std::function<void(const QModelIndex&)> unhide = [&](const QModelIndex& parent) {
        for (int row = 0; row < folders->rowCount(parent); ++row) {
            tree->setRowHidden(row, parent, false);
            unhide(folders->index(row, 0, parent));
        }
    };
    // The root goes back to the whole tree first, so that an unknown folder path ends up showing
    // everything.
    tree->setRootIndex(QModelIndex());
    unhide(QModelIndex());
    // A folder with subfolders becomes the root, and only what is below it shows.
    if (f.isValid() && folders->rowCount(f) > 0) {
        tree->setRootIndex(f);
    } else if (f.isValid()) {
        // A folder without subfolders would make an empty tree as root. Its parent becomes the
        // root instead and the siblings are hidden: for "Stone" beside "Metal" and "Wood", only
        // the "Stone" row stays.
        const QModelIndex parent = f.parent();
        tree->setRootIndex(parent);
        for (int row = 0; row < folders->rowCount(parent); ++row)
            tree->setRowHidden(row, parent, row != f.row());
    }
    tree->expandAll();

    // The tree has been narrowed by now even when there is no picture to select.
    if (!e.isValid() || !entry.isValid())
        return false;
    tree->setCurrentIndex(e);
    list->setCurrentIndex(entry);
    tree->scrollTo(e);
    list->scrollTo(entry);
    return true;
}

// Fetches a picture without touching the views' selection, though it does move the shared list
// model to the picture's folder.
bool ZipViewUi::loadLibraryTexture(const QString& folderPath, const QString& entryPath, QImage& image,
                                   QString& name)
{
    if (!library.listModel)
        return false;
    QModelIndex e = library.findEntryFolder(entryPath);
    // Unlike selectLibraryTexture, an unknown folder does not fall back to the top of the tree, so
    // the load fails rather than bring a picture from elsewhere.
    if (entryPath.isEmpty() || !e.isValid())
        e = firstFolderWithEntries(library.findFolder(folderPath), false);
    if (!e.isValid() || !library.listModel->setFolder(e))
        return false;
    QModelIndex entry = entryPath.isEmpty() ? QModelIndex() : library.findEntry(e, entryPath);
    if (!entry.isValid())
        entry = library.listModel->index(0);
    if (!entry.isValid())
        return false;
    // True means that an entry was found; whether image holds pixels is for the caller to test.
    image = entry.data(imageRole).value<QImage>();
    name = entry.data(entryRole).toString();
    return true;
}

bool ZipViewUi::textureForIndex(const QModelIndex& index, QImage& image, QString& name)
{
    if (!index.isValid())
        return false;
    if (libraryMode()) {
        image = index.data(imageRole).value<QImage>();
        name = index.data(entryRole).toString();
    } else {
        // For the user's folder only the file's path is returned and image is left as it was.
        name = index.data(Zenfa::TFolderIconModel::PathRole).toString();
    }
    return true;
}

bool ZipViewUi::showSource(bool fromLibrary, const QString& path)
{
    // path counts only when the source changes; if the wanted one is already showing, the current
    // selection stays.
    if (fromLibrary == libraryMode())
        return true;
    ui->comboLibrary->setCurrentIndex(fromLibrary ? 0 : 1);
    // Setting the combo box does not emit activated, so the switch is called directly. It is told
    // not to restore the saved item because path chooses one below.
    my_comboLibrary_activated(fromLibrary ? 0 : 1, false);

    if (fromLibrary) {
        const QModelIndex e = library.findEntryFolder(path);
        // findEntry rejects an invalid folder, so both results can be tested together. It also
        // makes the folder current in the list model, which gives the entry's row its meaning.
        const QModelIndex entry = library.findEntry(e, path);
        if (!e.isValid() || !entry.isValid())
            return false;
        ui->libTree->expandAll();
        ui->libTree->setCurrentIndex(e);
        ui->libList->setCurrentIndex(entry);
        ui->libTree->scrollTo(e);
        ui->libList->scrollTo(entry);
        return true;
    }
    // The search below needs rows, and a folder set a moment ago may still be being scanned.
    if (!userTexturePath.isEmpty() && folderIconModel->rowCount() == 0)
        folderIconModel->waitScan();
    if (folderIconModel->rowCount() == 0)
        return true;
    // "C:/pics/oak.png" becomes "oak.png".
    const QString name = path.section(QLatin1Char('/'), -1);
    // Starting at row 0 covers the whole list. MatchFixedString without the case flag ignores
    // case, so "Oak.PNG" is found too.
    const QModelIndexList found = folderIconModel->match(
        folderIconModel->index(0), Zenfa::TFolderIconModel::NameRole, name, 1, Qt::MatchFixedString);
    if (!found.isEmpty()) {
        ui->libList->setCurrentIndex(found.front());
        ui->libList->scrollTo(found.front());
    }
    // A file that isn't in the folder still counts as success, since the source itself is showing.
    return true;
}

void ZipViewUi::showUserFolder()
{
    const QStringList wanted{userTexturePath};
    // Setting the folder only when it differs keeps the rows already there when the user switches
    // back and forth.
    if (folderIconModel->folders() != wanted)
        folderIconModel->setFolders(wanted);
}

void ZipViewUi::my_comboLibrary_activated(int index, bool restoreCurrent)
{
    const bool toLibrary = index == 0;
    // The model test covers a list that has no model yet: libraryMode is false then, and choosing
    // the user's folder would otherwise look as if it were already showing.
    if (toLibrary == libraryMode() && ui->libList->model() != nullptr)
        return;
    QListView* list = ui->libList;
    // Taken before the reset and the model change, both of which clear the list's current item.
    const QModelIndex leaving = list->currentIndex();
    ui->frameMyTexture->setVisible(!toLibrary);
    ui->libTree->setVisible(toLibrary && treeVisible);
    list->reset();

    if (toLibrary) {
        list->setIconSize(QSize(112, 112));
        list->setModel(library.listModel);
        list->setItemDelegate(library.listDelegate);
    } else {
        list->setModel(folderIconModel);
        list->setItemDelegate(folderIconDelegate);
        cellSizeChanged();
        if (!userTexturePath.isEmpty())
            showUserFolder();
    }
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectItems);

    // The saved index belongs to the source left at the previous switch. Leaving the archive at
    // row 5 saves that row; coming back finds the same model and selects row 5 again. An index of
    // another model is ignored.
    if (restoreCurrent && savedListIndex.isValid() && savedListIndex.model() == list->model()) {
        list->setCurrentIndex(savedListIndex);
        list->scrollTo(savedListIndex);
    }
    // Replaced only after its old value has been used above.
    savedListIndex = leaving;
}

void ZipViewUi::my_libTree_activated(const QModelIndex& index)
{
    if (!index.isValid() || !library.listModel)
        return;
    if (ui->libTree->currentIndex() != index)
        ui->libTree->setCurrentIndex(index);
    bool changed = false;
    // A click on the folder already shown leaves changed false, so the list keeps its selection
    // and scroll position.
    if (library.listModel->setFolder(index, &changed) && changed) {
        ui->libList->reset();
        ui->libList->scrollToTop();
        ui->libList->setCurrentIndex(library.listModel->index(0));
    }
}

void ZipViewUi::my_libList_activated(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    if (ui->libList->currentIndex() != index)
        ui->libList->setCurrentIndex(index);
    // 3 marks an archive entry and 4 a file of the user's folder; textureForIndex turns the index
    // into a picture or a path while that source is showing.
    emit frameSelected(index, libraryMode() ? 3 : 4);
}

void ZipViewUi::my_btnLibExit_clicked()
{
    // The buttons concern no entry, so they send an invalid index, with 1 here and 2 for the other
    // button.
    emit frameSelected(QModelIndex(), 1);
}

void ZipViewUi::my_btnLibLoad_clicked()
{
    emit frameSelected(QModelIndex(), 2);
}

void ZipViewUi::my_btnFolder_clicked()
{
    const QString folder = askForFolder(this, ui->labelFolder->text(), ui->editFolder->text());
    // An empty answer means that the dialog was cancelled, and the old folder stays.
    if (folder.isEmpty())
        return;
    userTexturePath = folder;
    // Stored under the key that the constructor reads, so the next widget starts with this folder.
    if (ZenfaApplication* application = zenfaApplication())
        application->settings(QString()).setValue(QStringLiteral("UserTexturePath"), userTexturePath);
    ui->editFolder->setText(userTexturePath);
    ui->btnRescan->setEnabled(true);
    showUserFolder();
}

void ZipViewUi::my_btnRescan_clicked()
{
    if (userTexturePath.isEmpty())
        return;
    // The folder may have vanished since it was chosen. The list keeps its rows in that case.
    if (!QFileInfo(userTexturePath).isDir()) {
        Zenfa::Platform::showAlert(
            Zenfa::Platform::AlertIcon::Critical, QCoreApplication::translate("FileFormat", "Error"),
            QCoreApplication::translate("ZipViewUiClass",
                                        "Folder not found. Perhaps it was deleted or renamed."));
        return;
    }
    // Set without the comparison in showUserFolder, which would skip a folder that is already set.
    folderIconModel->setFolders({userTexturePath});
}

void ZipViewUi::cellSizeChanged()
{
    // Two cells to a row with at least a pixel to spare: a viewport 401 wide gives cells of 200.
    const int side = (ui->libList->viewport()->width() - 1) / 2;
    const QSize size(side, side);
    if (folderIconDelegate->getItemSize() == size)
        return;
    folderIconDelegate->setItemSize(size);
    ui->libList->setIconSize(size);
    // New cell sizes move the rows, so the current item is brought back into view.
    if (ui->libList->currentIndex().isValid())
        ui->libList->scrollTo(ui->libList->currentIndex());
}

void ZipViewUi::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the user's folder fits its cells to the width; archive icons keep their fixed 112
    // pixels.
    if (ui->libList->itemDelegate() == folderIconDelegate)
        cellSizeChanged();
}

void ZipViewUi::retranslateFolders(const QModelIndex& parent)
{
    QStandardItemModel* folders = library.folderModel;
    for (int row = 0; row < folders->rowCount(parent); ++row) {
        const QModelIndex folder = folders->index(row, 0, parent);
        const QString name = folder.data(folderNameRole).toString();
        // Translates from the stored name, because the displayed text is already in the previous
        // language and would not be found as a source text. A name without a translation shows as
        // stored.
        folders->setData(folder, QCoreApplication::translate("ZipLibrary", name.toLocal8Bit().constData()),
                         Qt::DisplayRole);
        retranslateFolders(folder);
    }
}

void ZipViewUi::Retranslate()
{
    ui->retranslateUi(this);
    // Folder names and combo box entries are set in code, so retranslateUi does not cover them.
    // Changing the item texts in place keeps the chosen source.
    if (ui->libTree->model() && library.folderModel)
        retranslateFolders(QModelIndex());
    ui->comboLibrary->setItemText(0, QCoreApplication::translate("ZipViewUiClass", "Library"));
    ui->comboLibrary->setItemText(1, QCoreApplication::translate("ZipViewUiClass", "My textures"));
}

} // namespace Zenfa::GUI
