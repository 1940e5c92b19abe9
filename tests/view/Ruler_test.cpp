// The rulers: their scales at exact pixels in every unit and zoom, the labels across the origin,
// the second scale of a side-by-side split, the units menu and a guideline drag out of a ruler.

#include "application/Languages.h"
#include "styles/StyleRegistry.h"
#include "support/StyleGallery.h"
#include "support/ViewToolRecorder.h"
#include "view/ImageWindowFixture.h"
#include "view/ImageWindowLayout.h"
#include "view/Ruler.h"
#include "view/ViewOverlays.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

static void registerTranslations()
{
    Q_INIT_RESOURCE(translations);
}

namespace {

using Zenfa::DPoint;
using Zenfa::IPoint;
using Zenfa::ISize;
using Zenfa::DataView::Ruler;
using Zenfa::DataView::RulerScheme;
using Zenfa::DataView::ViewOverlays;

RulerScheme plainScheme(int units)
{
    RulerScheme s;
    s.background = QColor(255, 255, 255);
    s.marks = QColor(0, 0, 0);
    s.units = units;
    return s;
}

class RulerTest : public vftest::ImageWindowTest {
protected:
    ViewOverlays& overlays() const { return *window->GetOverlays(); }

    // An image larger than the 400 x 300 view, its top-left corner at the view's.
    void showFromCorner(double zoom)
    {
        showWithArea(400, 300);
        showImage(window->GetMasterViewport(), ISize(3000, 3000));
        window->SetImagePivotZoom(DPoint(200 / zoom, 150 / zoom), zoom, false);
        vftest::processEventsUntil(5000, [&] { return window->DeferredUpdateTimer() == 0; });
        ASSERT_EQ(window->GetMasterViewport()->ImageToViewport(DPoint(0, 0)), DPoint(0, 0));
    }

    // The scale painted on a strip 20 pixels across, so that the ticks' rows lie clear of the
    // labels' text.
    QImage paint(int orientation, const RulerScheme& scheme, double dpi = 72)
    {
        QPixmap strip(orientation == 1 ? QSize(400, 20) : QSize(20, 300));
        strip.fill(QColor(1, 2, 3));
        Ruler::PaintScale(strip, orientation, window->GetMasterViewport(), 0, &overlays(), scheme, dpi, dpi);
        return strip.toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The positions along the strip where the row `across` pixels from the ticks' edge has marks.
    static std::set<int> marksAt(const QImage& image, int orientation, int across)
    {
        std::set<int> out;
        const bool h = orientation == 1;
        const int length = h ? image.width() : image.height();
        for (int i = 1; i < length; ++i) {
            const QRgb p =
                h ? image.pixel(i, image.height() - 1 - across) : image.pixel(image.width() - 1 - across, i);
            if (qGray(p) < 64)
                out.insert(i);
        }
        return out;
    }
};

// A scale from the image's edge at 0: u pixels per unit, a label every `step` units, `a`
// medium ticks per label (the label's own included) and `b` small ticks per medium interval.
struct Scale {
    double u, step;
    int a, b;
};

// The positions of the label lines (level 5), with the medium ticks (3) and with the small ones
// (2), each taken as the painter takes them: truncated, ticks after adding a half.
std::set<int> expected(const Scale& s, int length, int level)
{
    std::set<int> out;
    const double d = s.u * s.step;
    const double d1 = d / s.a;
    const double d2 = d1 / s.b;
    const bool small = d2 > 3.5 && s.b >= 2;
    auto keep = [&](int x) {
        if (x > 0 && x < length)
            out.insert(x);
    };
    for (double q = -s.step * s.u + 1; q < length + 1; q += d) {
        const int t = int(q);
        keep(t);
        for (int i = 0; i < s.a; ++i) {
            const double c = i * d1 + t;
            if (i > 0 && level <= 3)
                keep(int(c + 0.5));
            if (small && level <= 2)
                for (int j = 1; j < s.b; ++j)
                    keep(int(j * d2 + c + 0.5));
        }
    }
    return out;
}

TEST_F(RulerTest, ScalesHaveTheirLinesAndTicksAtExactPixels)
{
    struct Case {
        const char* name;
        double zoom;
        int units;
        Scale scale;
    };
    // Label lines run across the strip, medium ticks are 4 and small ones 3 pixels long. Pixels
    // at zoom 1: labels every 50, ticks every 10 and 5; at zoom 2 every 20 units with ticks every
    // 10 and 2 units; inches every 72 pixels with ticks 18 and 4.5 apart; at zoom 64 a label per
    // pixel and no ticks; millimetres every 20 with ticks 5.67 pixels apart; points every 36 with
    // small ticks too close to draw.
    for (const Case& c :
         {Case{"pixels at 1", 1, 0, {1, 50, 5, 2}}, Case{"pixels at 2", 2, 0, {2, 20, 2, 5}},
          Case{"inches at 72 dpi", 1, 1, {72, 1, 4, 4}}, Case{"pixels at 64", 64, 0, {64, 1, 1, 1}},
          Case{"millimetres", 1, 2, {72 / 25.4, 20, 2, 5}}, Case{"points", 1, 4, {1, 36, 3, 4}}}) {
        SCOPED_TRACE(c.name);
        showFromCorner(c.zoom);
        for (int orientation : {1, 2}) {
            SCOPED_TRACE(orientation);
            const QImage strip = paint(orientation, plainScheme(c.units));
            const int length = orientation == 1 ? 400 : 300;
            EXPECT_EQ(marksAt(strip, orientation, 5), expected(c.scale, length, 5)) << "label lines";
            EXPECT_EQ(marksAt(strip, orientation, 3), expected(c.scale, length, 3)) << "and medium ticks";
            EXPECT_EQ(marksAt(strip, orientation, 2), expected(c.scale, length, 2)) << "and small ticks";
        }
    }
}

TEST_F(RulerTest, AResolutionOfZeroDrawsNothingAndATinyOneStillEnds)
{
    showFromCorner(1);
    QPixmap strip(400, 20);
    strip.fill(QColor(1, 2, 3));
    const QImage before = strip.toImage();
    Ruler::PaintScale(strip, 1, window->GetMasterViewport(), 0, &overlays(), plainScheme(1), 0, 0);
    EXPECT_EQ(strip.toImage(), before);
    Ruler::PaintScale(strip, 1, window->GetMasterViewport(), 0, &overlays(), plainScheme(1), std::nan(""),
                      72);
    EXPECT_EQ(strip.toImage(), before);
    // At 0.001 dpi an inch is 1/1000 of a pixel: 70 pixels span 70 000 units.
    const QImage tiny = paint(1, plainScheme(1), 0.001);
    EXPECT_FALSE(marksAt(tiny, 1, 5).empty());
}

TEST_F(RulerTest, LabelsReadAwayFromTheOriginOnBothSides)
{
    ASSERT_TRUE(vftest::useGoldenFont());
    showFromCorner(1);
    // The vertical strip on the left, the horizontal ones beside it: pixels around an origin at
    // 100 (100, 50, 0, 50, 100), then inches, points and percent from the corner.
    QImage picture(14 + 400, 300, QImage::Format_RGB32);
    picture.fill(QColor(200, 200, 200));
    QPainter painter(&picture);
    overlays().SetOrigin(IPoint(100, 100));
    QPixmap vertical(13, 300);
    vertical.fill(QColor(200, 200, 200));
    Ruler::PaintScale(vertical, 2, window->GetMasterViewport(), 0, &overlays(), plainScheme(0), 72, 72);
    painter.drawPixmap(0, 0, vertical);
    int y = 0;
    for (int units : {0, 1, 4, 6}) {
        QPixmap strip(400, 13);
        strip.fill(QColor(200, 200, 200));
        Ruler::PaintScale(strip, 1, window->GetMasterViewport(), 0, &overlays(), plainScheme(units), 72, 72);
        painter.drawPixmap(14, y, strip);
        y += 14;
        overlays().SetOrigin(IPoint(0, 0));
    }
    painter.end();
    EXPECT_TRUE(vftest::matchesGolden(picture, vftest::goldenPath("view", "Fusion-1-ruler-labels.png"), 0));
}

class RulerWindowTest : public RulerTest {
protected:
    void SetUp() override
    {
        RulerTest::SetUp();
        if (HasFatalFailure())
            return;
        registerTranslations();
        ASSERT_TRUE(translator.load(Zenfa::libraryTranslationPath(QStringLiteral("en"))));
        QCoreApplication::installTranslator(&translator);
        overlays().Retranslate();
    }
    void TearDown() override
    {
        window->SetTemporaryTool(nullptr);
        QCoreApplication::removeTranslator(&translator);
        RulerTest::TearDown();
    }
    // The rulers shown around a 400 x 300 drawing area.
    void showRulers()
    {
        overlays().SetRulersShown(true);
        showWithArea(400, 300);
        showImage(window->GetMasterViewport(), ISize(3000, 3000));
        window->SetImagePivotZoom(DPoint(200, 150), 1, false);
        vftest::processEventsUntil(5000, [&] {
            return window->DeferredUpdateTimer() == 0 && !overlays().HorizontalRuler()->IsDirty() &&
                   !overlays().VerticalRuler()->IsDirty();
        });
        ASSERT_TRUE(overlays().HorizontalRuler()->isVisible());
    }
    QTranslator translator;
};

TEST_F(RulerWindowTest, ASideBySideSplitAddsASecondScaleAfterTheGap)
{
    overlays().SetRulersShown(true);
    showWithArea(400, 300);
    showImage(window->GetMasterViewport(), ISize(100, 100));
    window->SetSplitMode(3, 0);
    showImage(window->GetSlaveViewport(), ISize(100, 100));
    window->SetImagePivotZoom(DPoint(50, 50), 1, false);
    Ruler& top = *overlays().HorizontalRuler();
    top.Invalidate();
    vftest::processEventsUntil(5000, [&] { return window->DeferredUpdateTimer() == 0 && !top.IsDirty(); });
    const int offset = window->GetSlaveViewport()->GetGeometry().width() + 3;
    ASSERT_GT(offset, 100);
    const QImage strip = top.Cache().toImage();
    const QColor background = overlays().GetRulerScheme().background;
    for (int x = offset - 2; x <= offset; ++x)
        for (int y = 0; y <= strip.height() - 2; ++y)
            ASSERT_EQ(QColor(strip.pixel(x, y)), background) << x << "," << y;
    // Each scale's zero lies one pixel after its own image's left edge.
    auto zero = [](Zenfa::GPU::FastViewport* v) {
        return v->ImageRectToViewport(Zenfa::IRect(0, 0, 1, 1)).left + 1;
    };
    const QColor marks = overlays().GetRulerScheme().marks;
    EXPECT_EQ(QColor(strip.pixel(zero(window->GetSlaveViewport()), strip.height() / 2)), marks);
    EXPECT_EQ(QColor(strip.pixel(offset + zero(window->GetMasterViewport()), strip.height() / 2)), marks);
}

TEST_F(RulerWindowTest, TheUnitsMenuListsTheSevenUnitsAndEscapeChangesNothing)
{
    showRulers();
    overlays().SetRulerUnits(2);
    Ruler& top = *overlays().HorizontalRuler();
    QStringList texts;
    QStringList checked;
    bool closed = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction* a : menu->actions()) {
            texts << a->text();
            if (a->isChecked())
                checked << a->text();
        }
        QTest::keyClick(menu, Qt::Key_Escape);
        closed = true;
    });
    poll.start();
    // A guard that ends the menu should the poll never find it.
    QTimer::singleShot(5000, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    top.showContextMenu(QPoint(30, 5));
    EXPECT_TRUE(closed);
    EXPECT_EQ(texts, QStringList({"pixels", "inches", "mm", "cm", "points", "picas", "percent"}));
    EXPECT_EQ(checked, QStringList({"mm"}));
    EXPECT_EQ(overlays().GetRulerScheme().units, 2);
}

TEST_F(RulerWindowTest, ChoosingAUnitRepaintsAndTheCurrentOneNothing)
{
    showRulers();
    Ruler& top = *overlays().HorizontalRuler();
    QSignalSpy told(window.get(), &Zenfa::DataView::ImageWindow::InternalAssistantChanged);
    const int paints = top.ScalePaints();
    top.UnitAction(0)->trigger();
    vftest::processEventsUntil(200);
    EXPECT_EQ(top.ScalePaints(), paints);
    EXPECT_EQ(told.count(), 0);
    top.UnitAction(1)->trigger();
    EXPECT_EQ(overlays().GetRulerScheme().units, 1);
    EXPECT_EQ(told.count(), 1);
    vftest::processEventsUntil(5000, [&] { return !top.IsDirty(); });
    EXPECT_EQ(top.ScalePaints(), paints + 1);
    EXPECT_FALSE(overlays().VerticalRuler()->IsDirty());
}

TEST_F(RulerWindowTest, AVerticalRulerPressStartsTheGuideToolAndLeavingEndsItOnce)
{
    showRulers();
    vftest::ViewToolRecorder guide;
    overlays().SetRulerTool(&guide);
    Ruler& left = *overlays().VerticalRuler();
    // Switched off, a press does nothing.
    QTest::mousePress(&left, Qt::LeftButton, Qt::NoModifier, QPoint(6, 100));
    EXPECT_FALSE(left.IsDragging());
    EXPECT_EQ(window->GetTemporaryTool(), nullptr);
    QTest::mouseRelease(&left, Qt::LeftButton, Qt::NoModifier, QPoint(6, 100));

    overlays().SetRulerGuidesEnabled(true);
    guide.take();
    QTest::mousePress(&left, Qt::LeftButton, Qt::NoModifier, QPoint(6, 100));
    EXPECT_TRUE(left.IsDragging());
    EXPECT_EQ(overlays().GetRulerDragOrientation(), 1);
    EXPECT_EQ(window->GetTemporaryTool(), &guide);
    QStringList calls = guide.take();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.front(), "Activate");
    EXPECT_EQ(calls.filter("MousePress").size(), 1) << calls.join("; ").toStdString();

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&left, &leave);
    EXPECT_FALSE(left.IsDragging());
    QApplication::sendEvent(&left, &leave);
    calls = guide.take();
    EXPECT_EQ(calls.filter("MouseRelease").size(), 1) << calls.join("; ").toStdString();

    // The horizontal ruler makes a horizontal guideline.
    QTest::mousePress(overlays().HorizontalRuler(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 6));
    EXPECT_EQ(overlays().GetRulerDragOrientation(), 0);
    QTest::mouseRelease(overlays().HorizontalRuler(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 6));
    window->SetTemporaryTool(nullptr);
}

TEST_F(RulerWindowTest, RulersMarkThePointer)
{
    showRulers();
    Ruler& top = *overlays().HorizontalRuler();
    const QPoint global = top.mapToGlobal(QPoint(77, 3));
    overlays().SetMouseMark(IPoint(global.x(), global.y()));
    vftest::processEventsUntil(300);
    const QImage shown = top.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(77, 4)), overlays().GetRulerScheme().mouseMark);
    overlays().SetMouseMark(IPoint(0, 0));
    vftest::processEventsUntil(300);
    EXPECT_NE(QColor(top.grab().toImage().pixel(77, 4)), overlays().GetRulerScheme().mouseMark);
}

} // namespace

namespace {

TEST_F(RulerWindowTest, TheWindowShowsRulersGridAndGuidelines)
{
    ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(QStringLiteral("ZenfaStyle"))));
    window = std::make_unique<Zenfa::DataView::ImageWindow>();
    overlays().SetGridShown(true);
    overlays().SetGuidesShown(true);
    overlays().SetGuides(
        std::vector<Zenfa::DataView::GuideLine>{{300, 0, 90.0f}, {0, 260, 0.0f}, {250, 250, 30.0f}});
    overlays().SetOrigin(IPoint(20, 10));
    showRulers();
    vftest::processEventsUntil(300);
    const QImage picture = vftest::pictureOf(*window, {window->GetGPUWidget()});
    EXPECT_TRUE(
        vftest::matchesGolden(picture, vftest::goldenPath("view", "ZenfaStyle-1-window-rulers.png"), 2));
    QApplication::setStyle(QStringLiteral("Fusion"));
}

} // namespace

namespace {

TEST_F(RulerTest, TheDragCursorsAreOurPicturesAtTheInterfaceScale)
{
    Ruler& top = *overlays().HorizontalRuler();
    for (const QCursor* c : {&top.HorizontalSplitCursor(), &top.VerticalSplitCursor()}) {
        EXPECT_EQ(c->shape(), Qt::BitmapCursor) << "loaded, not the arrow of a missing file";
        EXPECT_EQ(c->pixmap().size(), QSize(32, 32));
    }
    EXPECT_NE(top.HorizontalSplitCursor().pixmap().toImage(), top.VerticalSplitCursor().pixmap().toImage());
    ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(QStringLiteral("ZenfaStyle")), 2.0));
    top.Rescale();
    EXPECT_EQ(top.HorizontalSplitCursor().pixmap().size(), QSize(64, 64));
    EXPECT_EQ(top.VerticalSplitCursor().pixmap().size(), QSize(64, 64));
    QApplication::setStyle(QStringLiteral("Fusion"));
}

} // namespace
