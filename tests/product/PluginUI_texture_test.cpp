// The product window's texture choice on the X display, with the archive the build generates:
// the automatic scale of a newly chosen texture, the texture restored at construction, the
// texture named by the host's parameters (only a regular file is ever opened), the choices of
// the library panel and the double click on the preview.

#include "application/ZenfaApplication.h"
#include "engine/FilterParams.h"
#include "formats/LoadFileDialog.h"
#include "frame/SettingsGroup.h"
#include "pixels/PixelPlane.h"
#include "product/PluginUI.h"
#include "product/TFolderIconModel.h"
#include "product/TexturePrew.h"
#include "product/ZipLibrary.h"
#include "product/ZipViewUi.h"
#include "product/ZipViewUiClass.h"
#include "widgets/ZenfaParam.h"
#include "widgets/colorButton.h"

#include "PluginUIFixture.h"

#include <QDir>
#include <QImage>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>

using namespace vftest;
using Zenfa::Document::FileFormat::LoadFileDialog;

namespace {

// Expected wherever neither the settings nor the host name a usable texture. A refused host URL
// leads here even when the settings remember another archive entry, whereas a refused file at
// construction falls back to that remembered entry.
const QString kDefaultUrl = QStringLiteral("zipframe://Animals/1.jpg");

// The longer side alone picks the percentage: below 750 gives 100, 750 to 1249 gives 50, 1250 to
// 1749 gives 30, 1750 to 2749 gives 20, and 2750 or more gives 10.
TEST(PluginUITexture, AutomaticScaleDropsWithTheLongerSide)
{
    // Both sides of each step are listed, so a shifted limit or a swapped comparison fails. 1 x
    // 1250 shows that the height counts too, and 1749 x 1749 that the sides are not added: 3498
    // would give 10, not 30. An empty 0 x 0 picture stays at 100.
    const struct {
        int width, height, percent;
    } cases[] = {
        {749, 1, 100},    {750, 1, 50},    {1249, 1, 50}, {1, 1250, 30},   {1749, 1749, 30},
        {1750, 10, 20},   {2749, 100, 20}, {2750, 1, 10}, {1000, 800, 50}, {749, 300, 100},
        {6000, 4000, 10}, {1, 1, 100},     {0, 0, 100},   {100000, 1, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PluginUI::autoTextureScale(c.width, c.height), c.percent) << c.width << " x " << c.height;
}

class PluginUITextureTest : public PluginUIFixture {
protected:
    void TearDown() override
    {
        // The replacement dialog is set through the class and would outlive the test, while some
        // of the lambdas refer to locals of the test body. It has to go before another test can
        // open a dialog.
        LoadFileDialog::SetNativeDialog({});
        PluginUIFixture::TearDown();
    }
    // A picture file of the given size in the private folder.
    QString picture(const char* name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        // The colour varies with the position, for example (40, 2) gives red 280 % 256 = 24, green
        // 10 and blue 42. The modulus keeps each channel within 0 to 255.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256));
        const QString path = env.path(QString::fromLatin1(name));
        // The format is given explicitly, so the name's ending plays no part in writing. The check
        // is an EXPECT because a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Nothing ever writes to this pipe, so code that opened it for reading in the usual way would
    // hang the test instead of failing an expectation.
    QString fifo(const char* name)
    {
        const QString path = env.path(QString::fromLatin1(name));
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }
    FilterParamRecord recordWithTexture(const QString& url)
    {
        ProcessParams p;
        p.texturePath = url;
        FilterParamRecord record;
        // Cleared first, so that bytes setUiFromParams does not write are zero and not leftovers
        // from the stack.
        std::memset(&record, 0, sizeof record);
        EXPECT_TRUE(setUiFromParams(record, p));
        return record;
    }
    // The window holds the texture in two planes, which must both be filled and agree in size.
    // Only sizes are compared here, not pixels.
    bool hasTexture() const
    {
        const auto& b = window->workingData().planeB();
        const auto& c = window->workingData().planeC();
        return b.width() > 0 && b.height() > 0 && c.width() == b.width() && c.height() == b.height();
    }
    QModelIndex archiveEntry(const QString& entry)
    {
        // The lookup takes two steps, first the entry's folder and then the entry inside it, both
        // with the full entry name.
        ZipLibrary& library = window->zipviewComponent->library;
        return library.findEntry(library.findEntryFolder(entry), entry);
    }
};

TEST_F(PluginUITextureTest, FreshSettingsGiveTheArchivesDefaultTexture)
{
    build();
    EXPECT_EQ(window->textureImage->textureUrl(), kDefaultUrl);
    EXPECT_TRUE(hasTexture());
    EXPECT_EQ(window->textureUrlFromSettings(), kDefaultUrl);
}

// The host's URL is outside input: only a regular file is opened (a FIFO would block the start
// call), anything else gives the archive's default texture.
TEST_F(PluginUITextureTest, HostTextureIsOpenedOnlyWhenItIsARegularFile)
{
    const QString file = picture("mine.png", 64, 48);
    const QString pipe = fifo("pipe.png");
    // A folder with a picture's name: the path exists and its ending fits, yet it is not a regular
    // file.
    QDir(env.path(QString())).mkdir(QStringLiteral("folder.png"));
    // Besides the real file come a missing one, the pipe, the folder and an empty path. The last
    // case shows that the scheme is accepted in mixed case and comes back in lower case.
    const struct {
        QString url;
        QString shown;
        bool fromZip;
    } cases[] = {
        {QStringLiteral("osfile://") + file, QStringLiteral("osfile://") + file, false},
        {QStringLiteral("osfile://") + env.path(QStringLiteral("gone.png")), kDefaultUrl, true},
        {QStringLiteral("osfile://") + pipe, kDefaultUrl, true},
        {QStringLiteral("osfile://") + env.path(QStringLiteral("folder.png")), kDefaultUrl, true},
        {QStringLiteral("osfile://"), kDefaultUrl, true},
        {QStringLiteral("ZipFrame://Stone/Slate.png"), QStringLiteral("zipframe://Stone/Slate.png"), true},
    };
    // One window serves all the cases. The second one therefore starts with the user's file on
    // show and must actually replace it.
    build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // No case expects Wood/Oak.jpg, so a refused file that fell back to the remembered entry
        // would be noticed.
        root().setValue(QStringLiteral("lastSelected"), QStringLiteral("Wood/Oak.jpg"));
        // Starts as the opposite of the expected value, so the check below passes only if applying
        // the parameters wrote the setting.
        root().setValue(QStringLiteral("lastFromZip"), !c.fromZip);
        window->applyHostParams(recordWithTexture(c.url));
        EXPECT_EQ(window->textureImage->textureUrl(), c.shown);
        EXPECT_EQ(root().value(QStringLiteral("lastFromZip")).toBool(), c.fromZip);
        EXPECT_TRUE(hasTexture());
        if (!c.fromZip) {
            EXPECT_EQ(setting("TextureDir"), file);
            EXPECT_EQ(window->workingData().planeB().width(), 64);
            EXPECT_EQ(window->textureUrlFromSettings(), QStringLiteral("osfile://") + file);
        } else {
            // The setting holds the entry without its scheme; after a refused file it must have
            // changed from Wood/Oak.jpg to Animals/1.jpg.
            EXPECT_EQ(QStringLiteral("zipframe://") + setting("lastSelected"), c.shown);
        }
    }
}

TEST_F(PluginUITextureTest, ConstructionRestoresTheLastUserFileOnlyWhenItIsARegularFile)
{
    const QString file = picture("last.png", 80, 60);
    // Here a refused file gives way to the remembered archive entry, Metal/GoldLeaf.jpg, and not
    // to the archive's default.
    const struct {
        QString textureDir;
        QString shown;
    } cases[] = {
        {file, QStringLiteral("osfile://") + file},
        {fifo("last-pipe"), QStringLiteral("zipframe://Metal/GoldLeaf.jpg")},
        {env.path(QStringLiteral("missing.png")), QStringLiteral("zipframe://Metal/GoldLeaf.jpg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textureDir.toStdString());
        // The settings must be in place before build(), since the window picks its texture while
        // it is constructed.
        root().setValue(QStringLiteral("lastFromZip"), false);
        root().setValue(QStringLiteral("TextureDir"), c.textureDir);
        root().setValue(QStringLiteral("lastSelected"), QStringLiteral("Metal/GoldLeaf.jpg"));
        build();
        EXPECT_EQ(window->textureImage->textureUrl(), c.shown);
        // The path is remembered even when it was refused and an archive texture is shown instead.
        EXPECT_EQ(window->textureImage->lastFileName(), c.textureDir);
        EXPECT_TRUE(hasTexture());
        // Ends this window so that the next round tests a new construction.
        window.reset();
    }
}

TEST_F(PluginUITextureTest, ChoosingAnArchiveEntryResetsAngleAndTintButKeepsTheTintColour)
{
    build();
    window->stackedWidget->setCurrentWidget(window->pageLibrary);
    // Reading the current values first leaves everything but the four changed fields as the window
    // had it. Angle, tint and scale all differ from what is expected after the choice, so each
    // reset is visible.
    ProcessParams p;
    window->getParams(p);
    p.TRotate = 90;
    p.useColor = 40;
    p.TScale = 0.5f;
    p.TMColor = QColor(Qt::red);
    window->setParams(p);

    const QModelIndex entry = archiveEntry(QStringLiteral("Stone/Slate.png"));
    ASSERT_TRUE(entry.isValid());
    // Type 3 takes the archive entry at the index. Further down, type 1 only returns to the option
    // page, even with an invalid index, and type 2 in the next test asks for a user's file.
    window->frameSelected(entry, 3);

    EXPECT_EQ(window->stackedWidget->currentWidget(), window->pageOption);
    EXPECT_EQ(window->textureImage->textureUrl(), QStringLiteral("zipframe://Stone/Slate.png"));
    EXPECT_EQ(setting("lastSelected"), QStringLiteral("Stone/Slate.png"));
    EXPECT_TRUE(root().value(QStringLiteral("lastFromZip")).toBool());
    ProcessParams q;
    window->getParams(q);
    EXPECT_EQ(q.TRotate, 0);
    EXPECT_EQ(q.useColor, 0);
    EXPECT_EQ(q.TScale, 1.0f) << "a 512-pixel texture keeps 100 %";
    EXPECT_EQ(q.TMColor, QColor(Qt::red));
    // The parameters kept for processing are checked apart from those read through getParams: both
    // must have taken the reset.
    EXPECT_EQ(window->processing().params.useColor, 0);
    EXPECT_EQ(window->processing().params.TScale, 1.0f);
    EXPECT_FALSE(window->isProcessed());
    EXPECT_TRUE(hasTexture());
    EXPECT_EQ(window->workingData().planeB().width(), window->textureImage->textureImage().width());

    // Types that name nothing change nothing.
    window->stackedWidget->setCurrentWidget(window->pageLibrary);
    window->frameSelected(QModelIndex(), 3);
    window->frameSelected(entry, 7);
    EXPECT_EQ(window->stackedWidget->currentWidget(), window->pageLibrary);
    window->frameSelected(QModelIndex(), 1);
    EXPECT_EQ(window->stackedWidget->currentWidget(), window->pageOption);
    EXPECT_EQ(window->textureImage->textureUrl(), QStringLiteral("zipframe://Stone/Slate.png"));
}

TEST_F(PluginUITextureTest, LoadingAUserTextureScalesItAndCancellingChangesNothing)
{
    const QString big = picture("big.png", 1000, 800);
    build();
    window->stackedWidget->setCurrentWidget(window->pageLibrary);

    // An empty list is how the dialog reports that the user cancelled.
    LoadFileDialog::SetNativeDialog(
        [](QWidget*, const QString&, const QString&, const QString&, bool) { return QStringList(); });
    window->frameSelected(QModelIndex(), 2);
    EXPECT_EQ(window->stackedWidget->currentWidget(), window->pageLibrary);
    EXPECT_EQ(window->textureImage->textureUrl(), kDefaultUrl);
    // Asks for the key itself, because a missing key would also read as false. Neither
    // construction nor the cancelled choice may write it.
    EXPECT_FALSE(root().contains(QStringLiteral("lastFromZip")));

    LoadFileDialog::SetNativeDialog(
        [&](QWidget*, const QString&, const QString&, const QString&, bool) { return QStringList{big}; });
    window->frameSelected(QModelIndex(), 2);
    EXPECT_EQ(window->stackedWidget->currentWidget(), window->pageOption);
    EXPECT_EQ(window->textureImage->textureUrl(), QStringLiteral("osfile://") + big);
    EXPECT_EQ(setting("TextureDir"), big);
    EXPECT_FALSE(root().value(QStringLiteral("lastFromZip")).toBool());
    // The longer side, 1000, lies between 750 and 1249, hence 50. The control holds the
    // percentage, the processing parameters the fraction 0.5.
    EXPECT_EQ(window->textureScaleParam->value(), 50);
    EXPECT_EQ(window->processing().params.TScale, 0.5f);
    EXPECT_TRUE(window->btnAllReset->isEnabled());
    // The planes keep the picture's full 1000 x 800; the 50 % is carried only as a parameter.
    EXPECT_EQ(window->workingData().planeB().width(), 1000);
    EXPECT_EQ(window->workingData().planeC().height(), 800);
    EXPECT_EQ(window->textureUrlFromSettings(), QStringLiteral("osfile://") + big);
}

TEST_F(PluginUITextureTest, DoubleClickOnThePreviewOpensTheLibraryAtTheTexture)
{
    root().setValue(QStringLiteral("lastSelected"), QStringLiteral("Wood/Pine.jpg"));
    build();
    ASSERT_TRUE(window->textureImage->pickFromLibrary);
    // Moves the panel away from the library first, so that the double click itself has to bring
    // library mode back.
    window->zipviewComponent->showSource(false, QString());
    ASSERT_FALSE(window->zipviewComponent->libraryMode());
    const QPoint centre = window->textureImage->rect().center();
    QTest::mouseDClick(window->textureImage, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(window->stackedWidget->currentWidget(), window->pageLibrary);
    EXPECT_TRUE(window->zipviewComponent->libraryMode());

    // Without the library the preview asks for a file itself; the window does nothing.
    int asked = 0;
    LoadFileDialog::SetNativeDialog([&](QWidget*, const QString&, const QString&, const QString&, bool) {
        ++asked;
        return QStringList();
    });
    // Back on the option page, so that a switch to the library would show.
    window->stackedWidget->setCurrentWidget(window->pageOption);
    window->textureImage->pickFromLibrary = false;
    QTest::mouseDClick(window->textureImage, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(window->stackedWidget->currentWidget(), window->pageOption);
    EXPECT_EQ(window->textureImage->textureUrl(), QStringLiteral("zipframe://Wood/Pine.jpg"));
}

TEST_F(PluginUITextureTest, DoubleClickOnAUserFileOpensTheUserFolderAtThatFile)
{
    // The folder must exist before the pictures are saved, as saving an image does not create
    // directories.
    QDir(env.path(QString())).mkdir(QStringLiteral("textures"));
    // A second picture in the folder: with mine.png alone, merely selecting the first row would
    // pass as well.
    picture("textures/a.png", 60, 60);
    const QString mine = picture("textures/mine.png", 64, 64);
    root().setValue(QStringLiteral("UserTexturePath"), env.path(QStringLiteral("textures")));
    build();
    window->applyHostParams(recordWithTexture(QStringLiteral("osfile://") + mine));
    ASSERT_EQ(window->textureImage->textureUrl(), QStringLiteral("osfile://") + mine);

    QTest::mouseDClick(window->textureImage, Qt::LeftButton, Qt::NoModifier,
                       window->textureImage->rect().center());
    EXPECT_EQ(window->stackedWidget->currentWidget(), window->pageLibrary);
    EXPECT_FALSE(window->zipviewComponent->libraryMode());
    const QModelIndex current = window->zipviewComponent->form()->libList->currentIndex();
    // An invalid index would give an empty name, so this also proves that the list has a current
    // entry.
    EXPECT_EQ(current.data(Zenfa::TFolderIconModel::NameRole).toString(), QStringLiteral("mine.png"));
}

} // namespace
