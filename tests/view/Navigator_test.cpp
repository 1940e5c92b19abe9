// The navigator: its controls unlinked and linked, the zoom box, slider and buttons steering the
// window, the thumbnail's frame and shade (read back from the GPU widget) and the mouse on the
// thumbnail.

#include "application/Languages.h"
#include "display/DecoShapes.h"
#include "styles/StyleRegistry.h"
#include "support/QtPrint.h"
#include "support/StyleGallery.h"
#include "view/ImageWindowFixture.h"
#include "view/Navigator.h"
#include "widgets/ZenfaSlider.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_3>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

// Checks a navigator against a live image window, each test starting from a fresh, unlinked
// navigator with English texts installed. linkWithImage gives the window an image and links the
// two, and showThumbnail then puts a half-size copy in the navigator, so it has to come second.
// From there the tests drive one side, by typed text, slider, buttons or mouse events, and read
// the result from the other: the window's zoom and pivot, the controls' state, or pixels read back
// through OpenGL. Drawing and resizing settle with a delay, so the event loop runs before such
// results are read.
static void registerTranslations()
{
    Q_INIT_RESOURCE(translations);
}

namespace {

using Zenfa::DPoint;
using Zenfa::DRect;
using Zenfa::ISize;
using Zenfa::DataView::ImageWindow;
using Zenfa::DataView::Navigator;

// Adds an unlinked navigator and an English translator to the image window fixture, whose `window`
// the tests steer.
class NavigatorTest : public vftest::ImageWindowTest {
protected:
    void SetUp() override
    {
        vftest::ImageWindowTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        registerTranslations();
        // The translator is installed before the navigator is built, so that texts looked up
        // during construction are already the English ones the tests compare with, such as "Fit
        // Image".
        ASSERT_TRUE(translator.load(Zenfa::libraryTranslationPath(QStringLiteral("en"))));
        QCoreApplication::installTranslator(&translator);
        navigator = std::make_unique<Navigator>();
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp stopped early; resetting an empty pointer is harmless
        // then. The navigator goes before the base fixture is torn down.
        navigator.reset();
        QCoreApplication::removeTranslator(&translator);
        vftest::ImageWindowTest::TearDown();
    }

    // The window shows 1000 x 800 at zoom 1 in 400 x 300, linked to the navigator.
    void linkWithImage()
    {
        showWithArea(400, 300);
        // The image and its pivot are set before linking, so the navigator meets a window that
        // already has something to show. (500, 400) is the image's centre, which leaves 100 pixels
        // or more hidden on each side.
        showImage(window->GetMasterViewport(), ISize(1000, 800));
        window->SetImagePivotZoom(DPoint(500, 400), 1.0);
        window->SetNavigator(navigator.get());
    }

    // The navigator shown with its thumbnail showing the image at half size (ratio 2).
    void showThumbnail()
    {
        navigator->resize(300, 320);
        navigator->show();
        // Waits up to 5 s for the drawing widget to be visible before the thumbnail is handed
        // over, then gives the pair 300 ms to settle. 1000 / 500 and 800 / 400 give the ratio of
        // 2.
        vftest::processEventsUntil(5000, [&] { return navigator->GetGPUWidget()->isVisible(); });
        showImage(navigator->GetViewport(), ISize(500, 400));
        vftest::processEventsUntil(300);
    }

    // Stands in for typing and confirming: setEditText alone signals no finished edit, so the
    // handler is called directly. This also works while the box is disabled, which the unlinked
    // test relies on.
    void typeZoom(const QString& text)
    {
        navigator->ZoomCombo()->setEditText(text);
        navigator->OnZoomEdit();
    }

    QString zoomText() const { return navigator->ZoomCombo()->currentText(); }

    // 0xAARRGGBB of the navigator's drawing at (x, y), once its delayed repaint is done.
    std::uint32_t thumbnailPixel(int x, int y)
    {
        // The wait must come before the context is made current, as the events it processes may
        // draw and switch contexts.
        Zenfa::GPU::GPUWidget* gpu = navigator->GetGPUWidget();
        vftest::processEventsUntil(900);
        if (!gpu->MakeCurrent())
            return 0;
        auto* f = QOpenGLContext::currentContext()->versionFunctions<QOpenGLFunctions_1_3>();
        std::uint32_t value = 0;
        f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // OpenGL counts rows from the bottom, hence the flip: in a widget 200 high, y = 0 reads
        // row 199. BGRA with the reversed packed type puts alpha in the top byte and blue in the
        // lowest, on any byte order.
        f->glReadPixels(x, gpu->height() - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &value);
        gpu->DoneCurrent();
        return value;
    }

    // The frame's outline in thumbnail pixels (left, top, right, bottom) as the navigator draws it.
    DRect frameRect() const
    {
        // The window's visible rectangle is in full image pixels, so it is divided by the ratio
        // before the thumbnail's viewport maps it. At ratio 2, (300, 250)-(700, 550) becomes (150,
        // 125)-(350, 275). The outline lies one pixel outside the mapped rectangle.
        const DRect v = window->GetVisibleImageRect(true);
        const DPoint ratio = navigator->GetImageRatio();
        DRect r = navigator->GetViewport()->ImageRectToViewportF(
            DRect(v.x1 / ratio.x, v.y1 / ratio.y, v.x2 / ratio.x, v.y2 / ratio.y));
        return DRect(r.x1 - 1, r.y1 - 1, r.x2 + 1, r.y2 + 1);
    }

    QTranslator translator;
    std::unique_ptr<Navigator> navigator;
};

// Compares red, green and blue separately, with the tolerance included; alpha is ignored.
bool near(std::uint32_t argb, int r, int g, int b, int tolerance = 2)
{
    return std::abs(int((argb >> 16) & 255) - r) <= tolerance &&
           std::abs(int((argb >> 8) & 255) - g) <= tolerance && std::abs(int(argb & 255) - b) <= tolerance;
}

TEST_F(NavigatorTest, UnlinkedShowsOneHundredPercentDisabled)
{
    EXPECT_EQ(navigator->objectName(), QStringLiteral("Navigator"));
    EXPECT_EQ(zoomText(), QStringLiteral("100%"));
    EXPECT_EQ(navigator->ZoomSlider()->value(), 80000);
    EXPECT_FALSE(navigator->ZoomCombo()->isEnabled());
    EXPECT_FALSE(navigator->ZoomSlider()->isEnabled());
    EXPECT_FALSE(navigator->ZoomInButton()->isEnabled());
    QComboBox* box = navigator->ZoomCombo();
    // Later checks index up to item 8, so a wrong count ends the test here.
    ASSERT_EQ(box->count(), 9);
    EXPECT_EQ(box->itemText(0), QStringLiteral("Fit Image"));
    EXPECT_EQ(box->itemData(1, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
    EXPECT_EQ(box->itemText(8), QStringLiteral("400%"));
    EXPECT_EQ(navigator->Caption()->objectName(), QStringLiteral("Caption"));
    EXPECT_EQ(navigator->ZoomSlider()->objectName(), QStringLiteral("ZoomSlider"));
    EXPECT_EQ(navigator->GetViewport()->objectName(), QStringLiteral("NavigatorViewport"));

    // The zoom controls do nothing without a linked image.
    typeZoom(QStringLiteral("250"));
    // The window was never given this navigator, so its zoom has to stay at 1 although the edit
    // handler ran.
    EXPECT_EQ(window->GetImageZoom(), 1.0);
}

TEST_F(NavigatorTest, ModernStyleListsSixteenItemsAndHidesTheButtons)
{
    QStyle* previous = QApplication::style();
    (void)previous;
    // The style is set before a second navigator is built, because the fixture's own was
    // constructed under the earlier style.
    QApplication::setStyle(Zenfa::Style::createStyle(QStringLiteral("ModernStyle")));
    ASSERT_TRUE(Zenfa::Style::isModernStyle());
    Navigator modern;
    EXPECT_EQ(modern.ZoomCombo()->count(), 16);
    EXPECT_EQ(modern.ZoomCombo()->itemText(15), QStringLiteral("6400%"));
    EXPECT_TRUE(modern.ZoomInButton()->isHidden());
    EXPECT_TRUE(modern.ZoomOutButton()->isHidden());
    // The application style is shared by the whole process, so later tests need it put back.
    QApplication::setStyle(QStringLiteral("Fusion"));
}

TEST_F(NavigatorTest, TypedZoomsSetTheWindowsZoom)
{
    linkWithImage();
    EXPECT_TRUE(navigator->ZoomCombo()->isEnabled());
    EXPECT_EQ(zoomText(), QStringLiteral("100%"));
    for (const QString& text : {QStringLiteral("250"), QStringLiteral("250%")}) {
        // Back to 1 before each text, so that the second spelling has to change the zoom itself
        // instead of finding 2.5 already there.
        window->SetImageZoom(1.0);
        typeZoom(text);
        EXPECT_DOUBLE_EQ(window->GetImageZoom(), 2.5) << text.toStdString();
        EXPECT_EQ(zoomText(), QStringLiteral("250%"));
    }
    // The percentage is rounded to one decimal before it is applied: 33.34 becomes 33.3, so the
    // window gets 0.333 and not 0.3334.
    typeZoom(QStringLiteral("33.34"));
    EXPECT_NEAR(window->GetImageZoom(), 0.333, 1e-12);
    EXPECT_EQ(zoomText(), QStringLiteral("33.3%"));

    // Text that is no finite number is ignored; a huge one only reaches the zoom limit.
    for (const QString& text :
         {QStringLiteral("abc"), QStringLiteral("inf"), QStringLiteral("nan"), QStringLiteral("1e400")}) {
        typeZoom(text);
        // Still the zoom from 33.34, which shows that none of these texts changed it. 1e400
        // belongs here because it is beyond the range of a double.
        EXPECT_NEAR(window->GetImageZoom(), 0.333, 1e-12) << text.toStdString();
    }
    // 1e300 still fits a double, so it counts as a number and is limited to 64, that is 6400%.
    typeZoom(QStringLiteral("1e300"));
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 64.0);
}

TEST_F(NavigatorTest, TheCurrentPercentageStartsNoDeferredUpdate)
{
    linkWithImage();
    typeZoom(QStringLiteral("150"));
    // The resize of the shown window settles after 500 ms.
    vftest::processEventsUntil(5000, [&] { return window->DeferredUpdateTimer() == 0; });
    // The spy is attached only after the earlier update has settled, so anything it counts comes
    // from the next edit.
    QSignalSpy settled(window.get(), &ImageWindow::DefferedUpdate);
    // 150.04 rounds to 150.0, the percentage already in force, so the edit must leave both the
    // zoom and the timer alone.
    typeZoom(QStringLiteral("150.04%"));
    EXPECT_EQ(window->DeferredUpdateTimer(), 0);
    vftest::processEventsUntil(300);
    EXPECT_EQ(settled.count(), 0);
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 1.5);
}

TEST_F(NavigatorTest, FitSliderAndButtons)
{
    linkWithImage();
    // The first entry is taken by its text, as if chosen from the list. Fitting uses the smaller
    // of 400 / 1000 = 0.4 and 300 / 800 = 0.375, so that the whole image fits.
    typeZoom(navigator->ZoomCombo()->itemText(0));
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 0.375);
    EXPECT_EQ(zoomText(), QStringLiteral("37.5%"));

    navigator->ZoomSlider()->setValue(120000);
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 5.0);
    // The buttons move by whole steps here: 5 to 4, then 5 and 6.
    navigator->ZoomOutButton()->click();
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 4.0);
    navigator->ZoomInButton()->click();
    navigator->ZoomInButton()->click();
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 6.0);
    EXPECT_EQ(zoomText(), QStringLiteral("600%"));

    // Calls the navigator's handler directly with a zoom, to check how the controls follow one;
    // the window's own zoom is not looked at again.
    navigator->OnSyncImageZoomed(1.0 / 3.0);
    EXPECT_EQ(zoomText(), QStringLiteral("33.3%"));
    navigator->OnSyncImageZoomed(64.0);
    EXPECT_EQ(zoomText(), QStringLiteral("6400%"));
    EXPECT_EQ(navigator->ZoomSlider()->value(), 160000);
    // A NaN fails ordinary range comparisons, so it needs its own handling; the slider falls back
    // to its 100% position of 80000.
    navigator->OnSyncImageZoomed(std::nan(""));
    EXPECT_EQ(navigator->ZoomSlider()->value(), 80000) << "a NaN never reaches the slider's end";
}

TEST_F(NavigatorTest, PressOutsideTheFrameCentresAndADragMovesWithoutAJump)
{
    linkWithImage();
    showThumbnail();
    ASSERT_DOUBLE_EQ(navigator->GetImageRatio().x, 2.0);
    Zenfa::GPU::GPUWidget* gpu = navigator->GetGPUWidget();
    Zenfa::GPU::FastViewport* thumb = navigator->GetViewport();

    // The window shows (300, 250)-(700, 550) of its image; the thumbnail's (390, 310) is
    // (780, 620) there, outside the frame and far enough from the edges to be centred. The pair
    // keeps its pivot on whole viewport pixels, hence the tolerances.
    const DPoint outside = thumb->ImageToViewport(DPoint(390, 310));
    QTest::mousePress(gpu, Qt::LeftButton, Qt::NoModifier, QPoint(int(outside.x), int(outside.y)));
    // The mouse event carries whole pixels, so the expected pivot is worked out from the truncated
    // point and not from (390, 310) itself. The factor 2 below turns thumbnail image pixels into
    // window image pixels.
    const DPoint expected = thumb->ViewportToImageF(DPoint(int(outside.x), int(outside.y)));
    EXPECT_NEAR(window->GetImagePivot().x, expected.x * 2, 0.5);
    EXPECT_NEAR(window->GetImagePivot().y, expected.y * 2, 0.5);
    QTest::mouseRelease(gpu, Qt::LeftButton, Qt::NoModifier, QPoint(int(outside.x), int(outside.y)));
    EXPECT_FALSE(navigator->IsDragging());

    // A drag from inside the frame: no jump at the press, then twice the thumbnail distance.
    window->SetImagePivot(DPoint(500, 400));
    // With the pivot back at (500, 400), (250, 200) is the middle of the frame, so the press grabs
    // it without centring anything.
    const DPoint inside = thumb->ImageToViewport(DPoint(250, 200));
    const QPoint start(int(inside.x), int(inside.y));
    QTest::mousePress(gpu, Qt::LeftButton, Qt::NoModifier, start);
    EXPECT_TRUE(navigator->IsDragging());
    EXPECT_DOUBLE_EQ(window->GetImagePivot().x, 500.0);
    EXPECT_DOUBLE_EQ(window->GetImagePivot().y, 400.0);
    // A move event names no button of its own; the held left button is passed in the buttons
    // state, which marks it as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(10, 6)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(gpu, &move);
    // Widget pixels are divided by the thumbnail's zoom and multiplied by the ratio. At a
    // thumbnail zoom of 0.5, for example, 10 pixels would move the pivot by 2 * 10 / 0.5 = 40.
    const double scale = thumb->GetZoom();
    EXPECT_NEAR(window->GetImagePivot().x, 500.0 + 2 * 10 / scale, 0.1);
    EXPECT_NEAR(window->GetImagePivot().y, 400.0 + 2 * 6 / scale, 0.1);
    QTest::mouseRelease(gpu, Qt::LeftButton, Qt::NoModifier, start + QPoint(10, 6));
}

TEST_F(NavigatorTest, FrameAndShadeAsDrawn)
{
    linkWithImage();
    showThumbnail();
    Zenfa::GPU::GPUWidget* gpu = navigator->GetGPUWidget();
    const DRect frame = frameRect();
    // Halfway down the left edge, the sample stays clear of the frame's corners.
    const int midY = int((frame.y1 + frame.y2) / 2);
    const int left = int(std::lround(frame.x1));
    EXPECT_TRUE(near(thumbnailPixel(left, midY), 190, 60, 60)) << std::hex << thumbnailPixel(left, midY);

    // The shade: grey at alpha 90 over the image outside the frame, in four pieces here.
    int pieces = 0;
    for (const auto& shape : navigator->ShadeDecoration().Shapes())
        pieces += shape->visible ? 1 : 0;
    EXPECT_EQ(pieces, 4);
    // (20, 20) is (40, 40) in the window's image, well outside the visible part that starts at
    // (300, 250).
    const Zenfa::DPoint outside = navigator->GetViewport()->ImageToViewport(DPoint(20, 20));
    const std::uint32_t shaded = thumbnailPixel(int(outside.x), int(outside.y));
    // With alpha 5 the shade is nearly gone, and moving the pivot by one pixel changes the frame
    // so that the thumbnail is drawn anew. The faint rest shifts a channel by at most 128 * 5 /
    // 255, about 2.5, which blend reduces to about 1.6, within the tolerance of 3 used below.
    navigator->SetShadeColour(QColor(128, 128, 128, 5));
    window->SetImagePivot(DPoint(501, 400));
    const std::uint32_t plain = thumbnailPixel(int(outside.x), int(outside.y));
    // Mixes one channel with grey 128 at alpha 90. A value of 200 gives 200 * 165 / 255 + 128 * 90
    // / 255 = 174.6, rounded to 175.
    auto blend = [](std::uint32_t c, int shift) {
        const double a = 90 / 255.0;
        return int(std::lround(((c >> shift) & 255) * (1 - a) + 128 * a));
    };
    EXPECT_TRUE(near(shaded, blend(plain, 16), blend(plain, 8), blend(plain, 0), 3))
        << std::hex << shaded << " over " << plain;
    navigator->SetShadeColour(QColor(128, 128, 128, 90));

    // While dragging the frame turns green.
    const DPoint inside = navigator->GetViewport()->ImageToViewport(DPoint(250, 200));
    QTest::mousePress(gpu, Qt::LeftButton, Qt::NoModifier, QPoint(int(inside.x), int(inside.y)));
    // Read while the button is still down, since the green lasts only as long as the drag.
    EXPECT_TRUE(near(thumbnailPixel(left, midY), 0, 255, 0)) << std::hex << thumbnailPixel(left, midY);
    QTest::mouseRelease(gpu, Qt::LeftButton, Qt::NoModifier, QPoint(int(inside.x), int(inside.y)));

    // The whole image visible: no shade.
    window->Fit2Viewport();
    navigator->OnSyncVRect();
    // At 0.2 the image measures 200 x 160 in a 400 x 300 view, so nothing lies outside the frame
    // and no piece may stay visible.
    window->SetImageZoom(0.2);
    pieces = 0;
    for (const auto& shape : navigator->ShadeDecoration().Shapes())
        pieces += shape->visible ? 1 : 0;
    EXPECT_EQ(pieces, 0);
}

TEST_F(NavigatorTest, LinkingCopiesTheMastersDisplaySettingsButNotTheBackground)
{
    // The settings are made on the master before linking, as it is the linking that has to carry
    // them over.
    Zenfa::GPU::FastViewport* master = window->GetMasterViewport();
    master->SetOverlayColor(QColor(1, 2, 3, 4));
    master->SetEffectScheme(Zenfa::GPU::EffectScheme{QColor(10, 10, 10), QColor(20, 20, 20), 8});
    master->SetSecondEffectScheme(Zenfa::GPU::EffectScheme{QColor(30, 30, 30), QColor(40, 40, 40), 9});
    master->SetOutlineScheme(Zenfa::GPU::EffectScheme{QColor(50, 50, 50), QColor(60, 60, 60), 7});
    master->SetBackgroundColor(QColor(99, 99, 99));
    // Taken before linking, to compare with afterwards; the master's (99, 99, 99) must not replace
    // it.
    const QColor background = navigator->GetViewport()->GetBackgroundColor();
    window->SetNavigator(navigator.get());
    Zenfa::GPU::FastViewport* thumb = navigator->GetViewport();
    EXPECT_EQ(thumb->GetOverlayColor(), QColor(1, 2, 3, 4));
    // The colours arrive unchanged, but the last value of both effect schemes, 8 and 9 on the
    // master, is 4 in the thumbnail. The outline scheme keeps its 7.
    EXPECT_EQ(thumb->GetEffectScheme(),
              (Zenfa::GPU::EffectScheme{QColor(10, 10, 10), QColor(20, 20, 20), 4}));
    EXPECT_EQ(thumb->GetSecondEffectScheme(),
              (Zenfa::GPU::EffectScheme{QColor(30, 30, 30), QColor(40, 40, 40), 4}));
    EXPECT_EQ(thumb->GetOutlineScheme(),
              (Zenfa::GPU::EffectScheme{QColor(50, 50, 50), QColor(60, 60, 60), 7}));
    EXPECT_EQ(thumb->GetBackgroundColor(), background);
}

// The panel as a user sees it, linked to a window zoomed in on its image, in a classic and a
// modern style.
TEST_F(NavigatorTest, LooksLikeItsGoldens)
{
    for (const char* name : {"ZenfaStyle", "ModernStyle"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(QString::fromLatin1(name))));
        // Built anew for each style, since the style in force at construction decides the list's
        // entries and whether the zoom buttons are shown.
        navigator = std::make_unique<Navigator>();
        window->SetNavigator(nullptr);
        linkWithImage();
        showThumbnail();
        // Zoom 2 shows 200 x 150 image pixels around (600, 300), that is (500, 225)-(700, 375), so
        // the frame in the picture is small and off centre.
        window->SetImagePivotZoom(DPoint(600, 300), 2.0);
        navigator->OnSyncVRect();
        vftest::processEventsUntil(900);
        const QImage picture = vftest::pictureOf(*navigator, {navigator->GetGPUWidget()});
        EXPECT_TRUE(vftest::matchesGolden(
            picture,
            vftest::goldenPath("view", QStringLiteral("%1-1-navigator.png").arg(QString::fromLatin1(name))),
            2));
        // Unlinked before it is destroyed, so that the window keeps no pointer to it.
        window->SetNavigator(nullptr);
        navigator.reset();
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
}

// The zoom box grows with the interface scale as the other scaled widgets do, in every style, so
// that a zoom with a decimal and the widest entries of the list fit its text field.
TEST_F(NavigatorTest, TheZoomBoxFitsItsTextAtEveryScale)
{
    // Kept to be put back at the end with the style, as both apply to the whole application and
    // would carry over into later tests.
    const QFont font = QApplication::font();
    for (const QString& name : Zenfa::Style::availableStyleNames()) {
        for (double scale : {1.0, 1.25, 1.5, 2.0}) {
            SCOPED_TRACE(name.toStdString() + " at " + std::to_string(scale));
            ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(name), scale));
            window->SetNavigator(nullptr);
            navigator = std::make_unique<Navigator>();
            linkWithImage();
            navigator->resize(int(300 * scale), int(320 * scale));
            navigator->show();
            // Lets the pending layout work run, so that the widths read below are the final ones.
            QApplication::processEvents();
            QComboBox* box = navigator->ZoomCombo();
            // The box is 80 pixels wide at scale 1, and the product is truncated: 100 at 1.25, 120
            // at 1.5 and 160 at 2.
            EXPECT_EQ(box->width(), int(80 * scale));
            QLineEdit* edit = box->lineEdit();
            for (const char* text : {"39.7%", "1600%", "6400%"}) {
                box->setEditText(QString::fromLatin1(text));
                // QLineEdit keeps two pixels on each side of its text.
                const int room = edit->contentsRect().width() - edit->textMargins().left() -
                                 edit->textMargins().right() - 4;
                // Measured with the text field's own font, so both the room and the text follow
                // the current style and scale.
                EXPECT_GE(room, edit->fontMetrics().horizontalAdvance(QString::fromLatin1(text))) << text;
            }
            window->SetNavigator(nullptr);
            navigator.reset();
        }
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(font);
}

} // namespace
