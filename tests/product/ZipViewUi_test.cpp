// The texture library panel over a small archive and a user folder: the look-ups the window uses,
// switching sources, the signal for each choice, the keyboard, the cell size, the rescan of a
// vanished folder, and both modes as pictures.

#include "application/ZenfaApplication.h"
#include "product/TFolderIconDelegate.h"
#include "product/TFolderIconModel.h"
#include "product/ZipViewUi.h"
#include "product/ZipViewUiClass.h"
#include "product/cListModel.h"
#include "styles/StyleRegistry.h"
#include "styles/ZenfaStyle.h"

// The gallery helper names the program's style class without its namespace.
using Zenfa::Style::ZenfaStyle;

#include "support/AppEnvironment.h"
#include "support/EventWait.h"
#include "support/StyleGallery.h"
#include "support/ZipBuilder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

using namespace vftest;
using Zenfa::TFolderIconModel;
using Zenfa::GUI::ZipViewUi;

namespace {

// The seed goes to patternImage. The archive's entries all differ in size, so a test can tell from
// image.size() which entry was really decoded.
QByteArray png(int width, int height, int seed)
{
    return encodeImage(patternImage(width, height, seed), "png");
}

// Fabrics holds two entries; Stone holds one and a subfolder with one.
QByteArray archive()
{
    // The tests lean on this layout. Denim comes before Linen, so it is the entry a look-up in
    // Fabrics without a name must give. Stone has both an entry of its own and the subfolder
    // Marble, while Fabrics has no subfolder, and the tree shows these two cases differently.
    return buildZip({folderItem("Fabrics/"), fileItem("Fabrics/Denim.png", png(30, 20, 1)),
                     fileItem("Fabrics/Linen.png", png(24, 24, 2)), folderItem("Stone/"),
                     fileItem("Stone/Slate.png", png(16, 40, 3)), folderItem("Stone/Marble/"),
                     fileItem("Stone/Marble/White.png", png(20, 20, 4))});
}

// SetUp prepares settings and pictures but creates neither the application nor the panel. Each
// test calls build() itself, so it can first decide on the user folder.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written before build() creates the application, so that the settings are in place when
        // it starts.
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        env.setUserSetting(QStringLiteral("LangNo"), QStringLiteral("en"));
        ASSERT_TRUE(textures.isValid());
        // Saved out of order, and with names that tell number order from text order: the tests
        // expect tex1, tex2, tex10 in rows 0, 1, 2, where plain text sorting would put tex10 in
        // row 1.
        for (const char* name : {"tex2.png", "tex10.png", "tex1.png"})
            ASSERT_TRUE(patternImage(60, 40, 7).save(textures.filePath(name)));
    }
    void TearDown() override
    {
        // The dialog function is set through a static call and so outlives the panel. One test
        // installs a lambda that captures its own locals by reference, so it must be gone before
        // the next test runs.
        ZipViewUi::setFolderDialog({});
        // Widgets have to be destroyed while the application object still exists, hence the panel
        // first.
        panel.reset();
        app.reset();
    }

    // The application (with UserTexturePath set when given) and the panel over the archive.
    void build(const QString& userFolder = QString())
    {
        // With an empty argument the setting stays unset, which is the case of a user who has not
        // chosen a folder yet. It has to be written before the panel is constructed, because the
        // panel takes its starting folder from it.
        if (!userFolder.isEmpty())
            env.setUserSetting(QStringLiteral("UserTexturePath"), userFolder);
        app = std::make_unique<ZenfaApplication>();
        panel = std::make_unique<ZipViewUi>();
        const QString path = zipDir.filePath("TextureLibrary.zip");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(archive());
        // Closing flushes the buffered bytes, so openLibrary finds the whole archive on disk.
        file.close();
        // A failing ASSERT in a helper returns from the helper alone; the test that called build()
        // carries on.
        ASSERT_TRUE(panel->openLibrary(path));
    }
    Ui::ZipViewUiClass& ui() { return *panel->form(); }
    // As the combo does it when the user picks "My textures".
    void toUserFolder()
    {
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the slot
        // is called by hand afterwards. Index 0 is the library, index 1 the user folder.
        ui().comboLibrary->setCurrentIndex(1);
        panel->my_comboLibrary_activated(1);
    }
    void waitRows(int rows)
    {
        // Waits for the scan first, then runs the event loop until the model reports the rows. The
        // count must match exactly: a model that ends up with more rows than asked for fails here
        // too.
        auto* model = panel->userFolderModel();
        model->waitScan();
        ASSERT_TRUE(processEventsUntil(5000, [&] { return model->rowCount() == rows; }));
    }

    // Members are destroyed in reverse order, so the environment and the temporary folders
    // declared here outlive the application and the panel that use them.
    AppEnvironment env;
    QTemporaryDir textures;
    QTemporaryDir zipDir;
    std::unique_ptr<ZenfaApplication> app;
    std::unique_ptr<ZipViewUi> panel;
};

} // namespace

TEST_F(PanelTest, LooksUpArchiveEntriesAndUserFilesInBothModes)
{
    build(textures.path());
    QImage image;
    QString name;
    EXPECT_TRUE(panel->loadLibraryTexture("Stone", "Stone/Slate.png", image, name));
    EXPECT_EQ(name, "Stone/Slate.png");
    EXPECT_EQ(image.size(), QSize(16, 40));
    // Without an entry: the first entry of the first folder with entries below the folder.
    EXPECT_TRUE(panel->loadLibraryTexture("Fabrics", "", image, name));
    EXPECT_EQ(name, "Fabrics/Denim.png");
    // A name that is not in the folder falls back like an empty one. White.png is the one entry of
    // Marble, so that is what comes back.
    EXPECT_TRUE(panel->loadLibraryTexture("Stone/Marble", "Stone/Marble/Nothing.png", image, name));
    EXPECT_EQ(name, "Stone/Marble/White.png");
    // The fallback needs an existing folder; an unknown one gives false.
    EXPECT_FALSE(panel->loadLibraryTexture("Wood", "", image, name));

    ASSERT_TRUE(panel->libraryMode());
    EXPECT_TRUE(panel->selectLibraryTexture("Fabrics", "Fabrics/Linen.png"));
    const QModelIndex entry = ui().libList->currentIndex();
    // Cleared so that the size checked below can come from textureForIndex alone and not from the
    // look-ups above.
    image = QImage();
    EXPECT_TRUE(panel->textureForIndex(entry, image, name));
    EXPECT_EQ(name, "Fabrics/Linen.png");
    EXPECT_EQ(image.size(), QSize(24, 24));
    EXPECT_FALSE(panel->textureForIndex(QModelIndex(), image, name));

    toUserFolder();
    waitRows(3);
    // In user folder mode textureForIndex hands out the full path in name and leaves the picture
    // alone. Starting from a null image makes that visible.
    image = QImage();
    EXPECT_TRUE(panel->textureForIndex(panel->userFolderModel()->index(0), image, name));
    EXPECT_EQ(name, QDir(textures.path()).filePath("tex1.png"));
    EXPECT_TRUE(image.isNull());
}

TEST_F(PanelTest, SelectingAnArchiveTextureShowsItsFolderInTheTree)
{
    build();
    QTreeView* tree = ui().libTree;
    EXPECT_TRUE(panel->selectLibraryTexture("Stone", "Stone/Slate.png"));
    // A folder with subfolders becomes the tree's root.
    EXPECT_EQ(tree->rootIndex().data(ZipLibrary::NameRole).toString(), "Stone");
    EXPECT_EQ(tree->currentIndex().data(ZipLibrary::NameRole).toString(), "Stone");
    EXPECT_EQ(ui().libList->currentIndex().data(Zenfa::ZipViewer::cListModel::NameRole).toString(),
              "Stone/Slate.png");

    // A folder without subfolders shows alone among its siblings.
    EXPECT_TRUE(panel->selectLibraryTexture("Fabrics", ""));
    // An invalid root index means the tree shows its top level again, no longer the inside of
    // Stone.
    EXPECT_FALSE(tree->rootIndex().isValid());
    const QModelIndex fabrics = panel->library.findFolder("Fabrics");
    const QModelIndex stone = panel->library.findFolder("Stone");
    EXPECT_FALSE(tree->isRowHidden(fabrics.row(), QModelIndex()));
    EXPECT_TRUE(tree->isRowHidden(stone.row(), QModelIndex()));
    EXPECT_EQ(ui().libList->currentIndex().data(Zenfa::ZipViewer::cListModel::NameRole).toString(),
              "Fabrics/Denim.png");

    // Passes unless the call both reports success and leaves the list on the missing entry. The
    // call is needed for its effect as well: with an empty folder name the row of Stone, hidden
    // above, must be visible again.
    EXPECT_FALSE(panel->selectLibraryTexture("", "Wood/Oak.png") &&
                 ui().libList->currentIndex().data(Zenfa::ZipViewer::cListModel::NameRole) == "Wood/Oak.png");
    EXPECT_FALSE(tree->isRowHidden(stone.row(), QModelIndex()));
}

TEST_F(PanelTest, ClickingAFolderListsItsEntriesFromTheFirst)
{
    build();
    ASSERT_TRUE(panel->selectLibraryTexture("", "Fabrics/Linen.png"));
    const QModelIndex stone = panel->library.findFolder("Stone");
    // Created after the selection above, so it counts just what the click causes.
    QSignalSpy selected(panel.get(), &ZipViewUi::frameSelected);
    emit ui().libTree->clicked(stone);
    EXPECT_EQ(ui().libTree->currentIndex(), stone);
    // Slate.png alone: the entry in Stone/Marble is not listed with its parent folder.
    EXPECT_EQ(ui().libList->model()->rowCount(), 1);
    EXPECT_EQ(ui().libList->currentIndex().data(Zenfa::ZipViewer::cListModel::NameRole).toString(),
              "Stone/Slate.png");
    // The tree only browses; choosing is the list's.
    EXPECT_EQ(selected.count(), 0);
}

TEST_F(PanelTest, ShowSourceSwitchesAndSelects)
{
    build(textures.path());
    // A user file before its folder was ever scanned: the panel waits for the scan.
    EXPECT_TRUE(panel->showSource(false, textures.path() + "/TEX10.PNG"));
    EXPECT_FALSE(panel->libraryMode());
    EXPECT_EQ(ui().libList->currentIndex().data(TFolderIconModel::NameRole).toString(), "tex10.png");
    // The panel has not been shown in this test, so isVisible() would be false for every child.
    // isVisibleTo tells whether the child would appear if the panel did.
    EXPECT_TRUE(ui().frameMyTexture->isVisibleTo(panel.get()));
    EXPECT_FALSE(ui().libTree->isVisibleTo(panel.get()));

    // Already showing the user folder: nothing changes, even for another file.
    EXPECT_TRUE(panel->showSource(false, textures.path() + "/tex1.png"));
    EXPECT_EQ(ui().libList->currentIndex().data(TFolderIconModel::NameRole).toString(), "tex10.png");

    EXPECT_TRUE(panel->showSource(true, "Stone/Marble/White.png"));
    EXPECT_TRUE(panel->libraryMode());
    // showSource moves the combo box itself; the test did not touch it.
    EXPECT_EQ(ui().comboLibrary->currentIndex(), 0);
    EXPECT_EQ(ui().libList->currentIndex().data(Zenfa::ZipViewer::cListModel::NameRole).toString(),
              "Stone/Marble/White.png");
    EXPECT_EQ(ui().libTree->currentIndex().data(ZipLibrary::NameRole).toString(), "Marble");

    // The user folder's position survives the trip to the library and back.
    panel->my_comboLibrary_activated(1);
    EXPECT_EQ(ui().libList->currentIndex().data(TFolderIconModel::NameRole).toString(), "tex10.png");
    // Activating the user folder while it is already shown must not disturb the current item
    // either.
    panel->my_comboLibrary_activated(1);
    EXPECT_EQ(ui().libList->currentIndex().data(TFolderIconModel::NameRole).toString(), "tex10.png");

    EXPECT_FALSE(panel->showSource(true, "Wood/Oak.png"));
}

TEST_F(PanelTest, ChoosingTheShownSourceAgainChangesNothing)
{
    build(textures.path());
    ASSERT_TRUE(panel->selectLibraryTexture("Fabrics", "Fabrics/Linen.png"));
    QListView* list = ui().libList;
    const QModelIndex linen = list->currentIndex();
    ASSERT_TRUE(list->selectionModel()->isSelected(linen));
    toUserFolder();
    waitRows(3);
    // Row 2 is tex10.png, the position the user folder has to remember while the library is shown.
    list->setCurrentIndex(panel->userFolderModel()->index(2));
    panel->my_comboLibrary_activated(0);
    ASSERT_EQ(list->currentIndex(), linen);

    // "Library" again: no reset of the list, and the user folder's position is not replaced by
    // the library's.
    QAbstractItemModel* model = list->model();
    QAbstractItemDelegate* delegate = list->itemDelegate();
    panel->my_comboLibrary_activated(0);
    EXPECT_EQ(list->model(), model);
    EXPECT_EQ(list->itemDelegate(), delegate);
    EXPECT_EQ(list->currentIndex(), linen);
    EXPECT_TRUE(list->selectionModel()->isSelected(linen));
    EXPECT_EQ(list->iconSize(), QSize(112, 112));
    // Linen is row 1 of its folder. Had the repeated choice stored the library's row as the user
    // folder's position, the list would come back on row 1, tex2.png, and not on tex10.png.
    panel->my_comboLibrary_activated(1);
    EXPECT_EQ(list->currentIndex().data(TFolderIconModel::NameRole).toString(), "tex10.png");
}

TEST_F(PanelTest, FolderNamesFollowTheLanguageInTheirUntranslatedOrder)
{
    build();
    // A language in which the two top folders would sort the other way round.
    class Folders : public QTranslator {
    public:
        // No translation file is loaded, so the base class would call this translator empty, and
        // installTranslator would then return false.
        bool isEmpty() const override { return false; }
        QString translate(const char* context, const char* source, const char*, int) const override
        {
            // A null string means that this translator has no text, so Qt goes on to other
            // translators and finally to the source text. Names missing from the table below end
            // the same way.
            if (qstrcmp(context, "ZipLibrary") != 0)
                return QString();
            static const QHash<QString, QString> names{
                {"Fabrics", "Zeug"}, {"Stone", "Achat"}, {"Marble", "Marmor"}};
            return names.value(QString::fromUtf8(source));
        }
    } folders;
    ASSERT_TRUE(QCoreApplication::installTranslator(&folders));
    // Emitted by hand because no real language is switched; the panel renames its folders on this
    // signal.
    emit app->languageChanged(QStringLiteral("xx"));
    QTreeView* tree = ui().libTree;
    // As a click on the (hidden) header would sort again.
    tree->sortByColumn(0, Qt::AscendingOrder);
    QAbstractItemModel* model = tree->model();
    ASSERT_EQ(model->rowCount(), 2);
    const QModelIndex first = model->index(0, 0);
    const QModelIndex second = model->index(1, 0);
    EXPECT_EQ(first.data().toString(), "Zeug");
    EXPECT_EQ(first.data(ZipLibrary::NameRole).toString(), "Fabrics");
    EXPECT_EQ(second.data().toString(), "Achat");
    EXPECT_EQ(model->index(0, 0, second).data().toString(), "Marmor") << "folders below are visited too";
    // The positions on screen show the sorted order. Fabrics stays above Stone although Zeug would
    // sort after Achat.
    EXPECT_LT(tree->visualRect(first).top(), tree->visualRect(second).top());

    // Removed before the signal, so that the names looked up in response to it are the
    // untranslated ones.
    QCoreApplication::removeTranslator(&folders);
    emit app->languageChanged(QStringLiteral("en"));
    EXPECT_EQ(model->index(0, 0).data().toString(), "Fabrics");
    EXPECT_EQ(model->index(1, 0).data().toString(), "Stone");
}

TEST_F(PanelTest, EachChoiceIsSignalledWithItsType)
{
    build(textures.path());
    QSignalSpy selected(panel.get(), &ZipViewUi::frameSelected);
    ui().btnLibExit->click();
    ui().btnLibLoad->click();
    ASSERT_TRUE(panel->selectLibraryTexture("Fabrics", "Fabrics/Linen.png"));
    // Emitted directly. The same signal of the list serves both sources, and the mode shown at
    // that moment decides between type 3 and type 4.
    emit ui().libList->activated(ui().libList->currentIndex());
    toUserFolder();
    waitRows(3);
    emit ui().libList->activated(panel->userFolderModel()->index(2));
    // An ASSERT, since the at() calls below need four recorded signals.
    ASSERT_EQ(selected.count(), 4);
    const int types[] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(selected.at(i).at(1).toInt(), types[i]);
    // The two buttons have no item to pass on, so their signals carry an invalid index.
    EXPECT_FALSE(selected.at(0).at(0).toModelIndex().isValid());
    EXPECT_FALSE(selected.at(1).at(0).toModelIndex().isValid());
    EXPECT_EQ(selected.at(2).at(0).toModelIndex().data(Zenfa::ZipViewer::cListModel::NameRole).toString(),
              "Fabrics/Linen.png");
    EXPECT_EQ(selected.at(3).at(0).toModelIndex().data(TFolderIconModel::NameRole).toString(), "tex10.png");
    // The test did not set a current item in the user folder; the panel made the activated one
    // current.
    EXPECT_EQ(ui().libList->currentIndex().row(), 2);
}

TEST_F(PanelTest, TabWalksTheControlsAndReturnChoosesTheItem)
{
    build(textures.path());
    panel->show();
    // Keyboard focus needs a window that is really on screen, so the test waits before it sets
    // any.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    panel->activateWindow();
    ui().libTree->setFocus();
    const QWidget* order[] = {ui().libTree, ui().libList, ui().btnLibLoad, ui().btnLibExit};
    // Three Tab presses lead through four controls. Each control is checked before the key that
    // leaves it, and the last one after the loop.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(order[i]->hasFocus()) << i;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(order[3]->hasFocus());

    QSignalSpy selected(panel.get(), &ZipViewUi::frameSelected);
    ASSERT_TRUE(panel->selectLibraryTexture("Fabrics", "Fabrics/Denim.png"));
    ui().libList->setFocus();
    QTest::keyClick(ui().libList, Qt::Key_Return);
    toUserFolder();
    waitRows(3);
    ui().libList->setCurrentIndex(panel->userFolderModel()->index(1));
    ui().libList->setFocus();
    QTest::keyClick(ui().libList, Qt::Key_Return);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(0).at(1).toInt(), 3);
    EXPECT_EQ(selected.at(1).at(1).toInt(), 4);
}

TEST_F(PanelTest, UserFolderCellsAreHalfTheViewportWide)
{
    build(textures.path());
    panel->show();
    toUserFolder();
    panel->resize(520, 452);
    // Lets the layout carry out the resize, so that the viewport is measured at its new width.
    QApplication::processEvents();
    const int side = (ui().libList->viewport()->width() - 1) / 2;
    EXPECT_EQ(panel->userFolderDelegate()->getItemSize(), QSize(side, side));
    EXPECT_EQ(ui().libList->iconSize(), QSize(side, side));
    // Gives the viewport a known width without going through the layout: (500 - 1) / 2 is 249 in
    // whole numbers. The height of 300 plays no part in the cell size.
    ui().libList->viewport()->resize(500, 300);
    panel->cellSizeChanged();
    EXPECT_EQ(panel->userFolderDelegate()->getItemSize(), QSize(249, 249));
}

TEST_F(PanelTest, TheFolderDialogStoresTheFolderAndScansIt)
{
    build();
    EXPECT_FALSE(ui().btnRescan->isEnabled());
    toUserFolder();
    EXPECT_EQ(panel->userFolderModel()->rowCount(), 0);

    // An empty string from the dialog stands for no choice and must leave the folder line as it
    // was.
    ZipViewUi::setFolderDialog([](QWidget*, const QString&, const QString&) { return QString(); });
    ui().btnFolder->click();
    EXPECT_TRUE(ui().editFolder->text().isEmpty());

    QString caption, start;
    ZipViewUi::setFolderDialog([&](QWidget*, const QString& c, const QString& s) {
        caption = c;
        start = s;
        return textures.path();
    });
    ui().btnFolder->click();
    EXPECT_EQ(caption, "Folder");
    EXPECT_EQ(ui().editFolder->text(), textures.path());
    EXPECT_TRUE(ui().btnRescan->isEnabled());
    waitRows(3);
    EXPECT_EQ(app->settings(QString()).value("UserTexturePath").toString(), textures.path());

    // A second panel starts with the stored folder.
    ZipViewUi again;
    EXPECT_EQ(again.form()->editFolder->text(), textures.path());
    EXPECT_TRUE(again.form()->btnRescan->isEnabled());
}

TEST_F(PanelTest, RescanningAVanishedFolderReportsItAndKeepsTheList)
{
    // A folder of its own, because the test deletes it while the panel still shows it.
    QTemporaryDir gone;
    ASSERT_TRUE(patternImage(10, 10, 1).save(gone.filePath("a.png")));
    build(gone.path());
    toUserFolder();
    waitRows(1);
    ASSERT_TRUE(QDir(gone.path()).removeRecursively());
    // The report arrives on stderr in the tests, so the capture has to surround the click.
    testing::internal::CaptureStderr();
    ui().btnRescan->click();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Error"), std::string::npos) << said;
    EXPECT_NE(said.find("Folder not found. Perhaps it was deleted or renamed."), std::string::npos) << said;
    // The file behind this row no longer exists; the failed rescan still leaves the list as it
    // was.
    EXPECT_EQ(panel->userFolderModel()->rowCount(), 1);
}

TEST_F(PanelTest, BothModesAsTheUserSeesThem)
{
    // A folder named relative to the working folder: the folder line then shows the same text
    // whatever the temporary folder is called.
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(textures.path()));
    const QString folder = QStringLiteral("Wood and stone");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"tex2.png", "tex10.png", "tex1.png"})
        ASSERT_TRUE(QFile::copy(textures.filePath(name), folder + "/" + name));
    build(folder);
    // Needs the application that build() creates, and has to come before the first picture is
    // taken.
    ASSERT_TRUE(useGalleryStyle(Zenfa::Style::createStyle("ModernGray")));
    panel->applyPalette(ui().libTree->palette());
    // A fixed size, so that both pictures have the same dimensions as their stored counterparts.
    panel->resize(235, 452);
    ASSERT_TRUE(panel->selectLibraryTexture("Fabrics", "Fabrics/Linen.png"));
    EXPECT_TRUE(matchesGolden(grabPage(*panel), goldenPath("product", "ZipViewUi-library.png"), 2));

    toUserFolder();
    waitRows(3);
    ui().libList->setCurrentIndex(panel->userFolderModel()->index(0));
    // Paint once so that the visible cells ask for their thumbnails, then wait for them.
    grabPage(*panel);
    auto* model = panel->userFolderModel();
    // The lambda holds back until every row reports state 2; one row in another state is enough to
    // keep waiting.
    ASSERT_TRUE(processEventsUntil(5000, [&] {
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->data(model->index(row), TFolderIconModel::StateRole).toInt() != 2)
                return false;
        return true;
    }));
    // Taken while the working folder is still the temporary one, since the panel's relative folder
    // resolves against it.
    const QImage user = grabPage(*panel);
    QDir::setCurrent(working);
    EXPECT_TRUE(matchesGolden(user, goldenPath("product", "ZipViewUi-user.png"), 2));
}
