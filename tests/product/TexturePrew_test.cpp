// The texture preview: panning limits and dragging, the cursor, mirroring, and loading a texture
// file by path or through the dialog with its size check and conversions.

#include "formats/LoadFileDialog.h"
#include "product/TexturePrew.h"

#include "support/QtApplication.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vftest;
using Zenfa::Document::FileFormat::LoadFileDialog;

namespace {

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        preview.resize(100, 80);
        preview.setAttribute(Qt::WA_DontShowOnScreen);
        preview.show();
    }
    void TearDown() override { LoadFileDialog::SetNativeDialog({}); }

    // The dialog answers with path (none: cancelled) and records where it started.
    void answerDialog(const QString& path)
    {
        LoadFileDialog::SetNativeDialog(
            [this, path](QWidget*, const QString&, const QString& start, const QString&, bool) {
                dialogStart = start;
                return path.isEmpty() ? QStringList() : QStringList{path};
            });
    }
    // A pointer move with the left button held (the test library's own move does not reach a
    // widget on the offscreen platform).
    void moveTo(const QPoint& point)
    {
        QMouseEvent move(QEvent::MouseMove, point, preview.mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&preview, &move);
    }
    QString save(const QImage& image, const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        return path;
    }
    QImage solid(int width, int height, QRgb colour = qRgb(10, 200, 30))
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // Before any widget.
    QApplication& application = offscreenApplication<QApplication>();
    QTemporaryDir dir;
    TexturePrew preview;
    QString dialogStart;
};

} // namespace

TEST_F(PreviewTest, DraggingPansWithinTheOverhang)
{
    // 300 x 100 at 100 % overhangs the 100 x 80 widget by 100 and 10 on each side.
    preview.setTexture(solid(300, 100), "zipframe://Fabrics/Denim.png");
    ASSERT_TRUE(preview.canPanHorizontally());
    ASSERT_TRUE(preview.canPanVertically());
    EXPECT_EQ(preview.cursor().shape(), Qt::PointingHandCursor);

    QTest::mousePress(&preview, Qt::LeftButton, {}, QPoint(50, 40));
    EXPECT_EQ(preview.cursor().shape(), Qt::ClosedHandCursor);
    moveTo(QPoint(80, 45));
    EXPECT_EQ(preview.panOffset(), QPointF(30, 5));
    moveTo(QPoint(300, -200));
    EXPECT_EQ(preview.panOffset(), QPointF(100, -10));
    QTest::mouseRelease(&preview, Qt::LeftButton, {}, QPoint(300, -200));
    EXPECT_EQ(preview.cursor().shape(), Qt::PointingHandCursor);

    // Shrinking the texture's overhang clamps the offset or drops it.
    preview.setScale(50);
    EXPECT_FALSE(preview.canPanVertically());
    EXPECT_EQ(preview.panOffset(), QPointF(25, 0));
    // At 90 degrees the extents swap: 100 wide, 300 high at 100 %.
    preview.setScale(100);
    preview.setAngle(90);
    EXPECT_FALSE(preview.canPanHorizontally());
    EXPECT_TRUE(preview.canPanVertically());
    EXPECT_EQ(preview.panOffset(), QPointF(0, 0));
}

TEST_F(PreviewTest, ATextureThatBarelyFitsDoesNotPan)
{
    // Half a pixel over on each side is not enough.
    preview.setTexture(solid(101, 81), "zipframe://x.png");
    EXPECT_FALSE(preview.canPanHorizontally());
    EXPECT_FALSE(preview.canPanVertically());
    EXPECT_FALSE(preview.testAttribute(Qt::WA_SetCursor));
    QTest::mousePress(&preview, Qt::LeftButton, {}, QPoint(50, 40));
    moveTo(QPoint(70, 60));
    QTest::mouseRelease(&preview, Qt::LeftButton, {}, QPoint(70, 60));
    EXPECT_EQ(preview.panOffset(), QPointF(0, 0));
    EXPECT_FALSE(preview.testAttribute(Qt::WA_SetCursor));
}

TEST_F(PreviewTest, MirrorBothWaysIsAHalfTurn)
{
    // Four quadrants of different colours, smaller than the widget.
    QImage texture(40, 30, QImage::Format_RGB32);
    texture.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            texture.setPixel(x, y, qRgb(x < 20 ? 250 : 0, y < 15 ? 250 : 0, x * 5));
    preview.setTexture(texture, "zipframe://q.png");
    const QImage plain = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
    preview.setMirror(3);
    EXPECT_EQ(preview.mirrorValue(), 3);
    const QImage mirrored = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(plain, mirrored);
    // The texture's 40 x 30 area around the centre (50, 40) turned by 180 degrees; smooth
    // sampling may differ by a step.
    for (int y = 25; y < 55; ++y)
        for (int x = 30; x < 70; ++x) {
            const QRgb a = mirrored.pixel(x, y), b = plain.pixel(99 - x, 79 - y);
            ASSERT_NEAR(qRed(a), qRed(b), 2) << x << "," << y;
            ASSERT_NEAR(qGreen(a), qGreen(b), 2) << x << "," << y;
            ASSERT_NEAR(qBlue(a), qBlue(b), 2) << x << "," << y;
        }
    // Not a mere copy: the top-left corner of the texture went to the bottom right.
    EXPECT_EQ(qGreen(plain.pixel(31, 26)), 250);
    EXPECT_EQ(qGreen(mirrored.pixel(31, 26)), 0);
}

TEST_F(PreviewTest, LoadingByPathTakesAnySizeAndSetsTheUrl)
{
    QSignalSpy changed(&preview, &TexturePrew::imageChanged);
    const QString path = save(solid(49, 200), "narrow.png");
    EXPECT_TRUE(preview.loadTexture(path));
    EXPECT_EQ(preview.textureImage().size(), QSize(49, 200));
    EXPECT_EQ(preview.textureUrl(), "osfile://" + path);
    EXPECT_EQ(preview.textureImage().text("Url"), "osfile://" + path);
    EXPECT_EQ(preview.lastFileName(), path);
    EXPECT_EQ(changed.count(), 1);

    EXPECT_FALSE(preview.loadTexture(dir.filePath("missing.png")));
    EXPECT_EQ(preview.textureUrl(), "osfile://" + path);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PreviewTest, TheDialogRoadChecksTheSizeAndStartsAtTheCurrentFile)
{
    QSignalSpy changed(&preview, &TexturePrew::imageChanged);
    const QString small = save(solid(49, 200), "small.png");
    const QString exact = save(solid(50, 50), "exact.png");

    preview.setTexture(solid(60, 60), "zipframe://Fabrics/Denim.png");
    ASSERT_EQ(changed.count(), 1);
    answerDialog(QString());
    EXPECT_FALSE(preview.loadTexture(QString()));
    EXPECT_EQ(changed.count(), 1);

    answerDialog(small);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(preview.loadTexture(QString()));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("ZENFA Vestiform v.9.0"), std::string::npos) << said;
    EXPECT_NE(said.find("Image size must be not less 50x50 px."), std::string::npos) << said;
    EXPECT_EQ(preview.textureUrl(), "zipframe://Fabrics/Denim.png");
    EXPECT_EQ(changed.count(), 1);

    answerDialog(exact);
    EXPECT_TRUE(preview.loadTexture(QString()));
    EXPECT_EQ(preview.textureUrl(), "osfile://" + exact);
    EXPECT_EQ(changed.count(), 2);

    // An osfile address starts the dialog at its file; an archive address at the last file.
    answerDialog(QString());
    preview.loadTexture(QString());
    EXPECT_EQ(QFileInfo(dialogStart).fileName(), "exact.png") << dialogStart.toStdString();
    preview.setTexture(solid(60, 60), "zipframe://Stone/Slate.png");
    answerDialog(QString());
    preview.loadTexture(QString());
    EXPECT_EQ(QFileInfo(dialogStart).fileName(), "exact.png") << dialogStart.toStdString();
}

TEST_F(PreviewTest, GreyIndexedAndTranslucentFilesArriveAsOpaqueColour)
{
    QImage grey(60, 60, QImage::Format_Grayscale8);
    grey.fill(90);
    QImage indexed(60, 60, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(200, 10, 20), qRgb(5, 6, 250)});
    indexed.fill(1);
    QImage translucent(60, 60, QImage::Format_ARGB32);
    translucent.fill(qRgba(0, 0, 0, 128));
    const struct {
        QString path;
        QRgb expected;
        int tolerance;
        bool converted;
    } cases[] = {
        // Grey is gamma 2.2; the same light in sRGB is 99.
        {save(grey, "grey.png"), qRgb(99, 99, 99), 2, true},
        {save(indexed, "indexed.png"), qRgb(5, 6, 250), 2, true},
        {save(translucent, "translucent.png"), qRgb(127, 127, 127), 2, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(preview.loadTexture(c.path)) << c.path.toStdString();
        const QImage& image = preview.textureImage();
        EXPECT_NE(image.format(), QImage::Format_Indexed8) << c.path.toStdString();
        EXPECT_NE(image.format(), QImage::Format_Grayscale8) << c.path.toStdString();
        // Grey and indexed planes become 8-bit blue, green, red and alpha, which shows as the
        // toolkit's 32-bit image with alpha (an RGB32 one would mean the alpha was dropped).
        if (c.converted) {
            EXPECT_EQ(image.format(), QImage::Format_ARGB32) << c.path.toStdString();
            EXPECT_EQ(image.depth(), 32) << c.path.toStdString();
        }
        const QRgb pixel = image.pixel(30, 30);
        EXPECT_EQ(qAlpha(pixel), 255) << c.path.toStdString();
        EXPECT_NEAR(qRed(pixel), qRed(c.expected), c.tolerance) << c.path.toStdString();
        EXPECT_NEAR(qGreen(pixel), qGreen(c.expected), c.tolerance) << c.path.toStdString();
        EXPECT_NEAR(qBlue(pixel), qBlue(c.expected), c.tolerance) << c.path.toStdString();
    }
}

TEST_F(PreviewTest, ADoubleClickAsksForTheLibraryOrTheDialog)
{
    QSignalSpy library(&preview, &TexturePrew::mouseDblClickEvent);
    preview.pickFromLibrary = true;
    QTest::mouseDClick(&preview, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(library.count(), 1);

    preview.pickFromLibrary = false;
    const QString file = save(solid(64, 64), "picked.png");
    answerDialog(file);
    QTest::mouseDClick(&preview, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(library.count(), 1);
    EXPECT_EQ(preview.textureUrl(), "osfile://" + file);
}

TEST_F(PreviewTest, SetTextureTakesTheUrlFromTheImageWhenNoneIsGiven)
{
    QImage tagged = solid(10, 10);
    tagged.setText("Url", "zipframe://Stone/Slate.png");
    preview.setTexture(tagged, QString());
    EXPECT_EQ(preview.textureUrl(), "zipframe://Stone/Slate.png");
    preview.setTexture(solid(10, 10), QString());
    EXPECT_TRUE(preview.textureUrl().isEmpty());
}
