// The colour page's panels: the grid's cells as painted and picked, the palette's cells, bevels,
// drops and stored array, and the swatch's stored colour, drag, drops and signals.

#include "product/ColorPanels.h"

#include "support/AppEnvironment.h"
#include "support/EventCounter.h"
#include "support/QtApplication.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace vftest;

namespace {

// The standard HSL to RGB conversion in double precision, independent of the product's.
QColor hslOracle(double h, double s, double l)
{
    // Rounds half up by adding 0.5 before the cast truncates: 0.5 x 255 = 127.5 becomes 128.
    auto byte = [](double v) { return static_cast<int>(v * 255.0 + 0.5); };
    if (s <= 0)
        return QColor(byte(l), byte(l), byte(l));
    // q is the highest channel value and p the lowest; the piecewise function below ramps between
    // them. With l = 0.5 and s = 3/14, q = 0.607 and p = 0.393, so hue 0 gives red 155 and green
    // and blue 100.
    const double q = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    auto channel = [&](double t) {
        // The callers shift the hue by a third either way, so t can leave 0..1 by less than one
        // turn and a single step brings it back.
        if (t < 0)
            t += 1;
        if (t > 1)
            t -= 1;
        if (t < 1.0 / 6)
            return p + (q - p) * 6 * t;
        if (t < 0.5)
            return q;
        if (t < 2.0 / 3)
            return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    return QColor(byte(channel(h + 1.0 / 3)), byte(channel(h)), byte(channel(h - 1.0 / 3)));
}

QSettings store()
{
    // QSettings can be neither copied nor moved; this compiles because the returned temporary is
    // built directly in the caller's object. Each call opens the same store, so a test can seed or
    // read what the panels use.
    return QSettings(QStringLiteral("ZENFA"), QStringLiteral("Vestiform"));
}

int cellEdge(int k, int pixels, int cells)
{
    // Divides pixels - 1, not pixels, so that the edge after the last cell falls on the last
    // pixel: 181 pixels and 18 cells give steps of 10 and a final edge at 180. Other sizes give
    // uneven cells: with 200 pixels the step is 199 / 18, which puts edge 1 at 11 and edge 10 at
    // 111.
    return qRound(k * (static_cast<float>(pixels - 1) / cells));
}

// Shared base of the panel tests. Its static helpers send input straight to a widget and report
// what it accepted. The members are built in the order they are declared, so the environment
// exists before the application.
class PanelTest : public ::testing::Test {
protected:
    // The drag runner is static and outlives the test that set it. Clearing it here also covers a
    // test that stopped early at a failed ASSERT.
    void TearDown() override { ViewColor::setDragRunnerForTests(nullptr); }

    static QImage grab(QWidget& widget)
    {
        // RGB32 has no alpha of its own and reads back as opaque, so pixels compare directly with
        // qRgb values.
        return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static void press(QWidget& widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Sends both halves of a click, so a panel that reacted to press and release alike would
        // show up as two signals where a test expects one.
        QTest::mousePress(&widget, button, {}, at);
        QTest::mouseRelease(&widget, button, {}, at);
    }
    // Delivers a drop of mime at point as the toolkit does, after an accepted drag enter; answers
    // whether the widget accepted both.
    static bool drop(QWidget& widget, const QPoint& at, const QMimeData& mime)
    {
        // A refused enter ends the attempt, so false can mean either stage. The enter is sent at a
        // fixed point near the corner; the drop alone carries the position under test.
        if (!dragEnter(widget, mime))
            return false;
        QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Cleared first, so that a true answer comes from the handling of the event and not from
        // its initial state.
        event.setAccepted(false);
        QApplication::sendEvent(&widget, &event);
        return event.isAccepted();
    }
    static bool dragEnter(QWidget& widget, const QMimeData& mime)
    {
        QDragEnterEvent event(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QApplication::sendEvent(&widget, &event);
        return event.isAccepted();
    }
    static std::unique_ptr<QMimeData> colorData(const QColor& color)
    {
        // The drag and drop events keep a plain pointer to this object, so the caller must hold on
        // to the result until the drop has been delivered.
        auto mime = std::make_unique<QMimeData>();
        mime->setColorData(color);
        return mime;
    }

    // Before any settings object or widget.
    AppEnvironment environment;
    // A reference: the fixture uses the application but does not own it.
    QApplication& application = offscreenApplication<QApplication>();
};

TEST_F(PanelTest, GridCellsAreAGreyRampAndSeventeenHues)
{
    EXPECT_EQ(ViewGrid::cellColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(ViewGrid::cellColor(0, 11), QColor(0, 0, 0));
    EXPECT_EQ(ViewGrid::cellColor(1, 0), QColor(255, 0, 0));
    // Hue 0 at saturation 3/14: q = 0.5 x (1 + 3/14), p = 1 - q.
    EXPECT_EQ(ViewGrid::cellColor(1, 11), QColor(155, 100, 100));
    for (int r = 0; r < ViewGrid::rows; ++r) {
        for (int c = 0; c < ViewGrid::columns; ++c) {
            // Column 0 runs from white to black in elevenths. Columns 1 to 17 step the hue by
            // 1/17, so the last is 16/17 and red does not repeat. Saturation falls in fourteenths
            // and stops at 3/14 in row 11, which keeps the bottom row coloured.
            const QColor want =
                c == 0 ? hslOracle(0, 0, (11.0 - r) / 11) : hslOracle((c - 1) / 17.0, (14.0 - r) / 14, 0.5);
            const QColor got = ViewGrid::cellColor(c, r);
            // The differences of the three channels are summed, so at most one channel may be off,
            // and by one step: room for rounding and no more.
            EXPECT_LE(std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) +
                          std::abs(got.blue() - want.blue()),
                      1)
                << "cell " << c << "," << r << " " << got.name().toStdString() << " against "
                << want.name().toStdString();
            EXPECT_EQ(got.alpha(), 255);
        }
    }
}

TEST_F(PanelTest, GridPaintsEveryCellInsideItsBlackLines)
{
    // The first size divides evenly into cells of 10 x 10. The others leave fractions in at least
    // one direction, so cell widths or heights vary by a pixel and the painted edges must round as
    // cellEdge does.
    for (const QSize size : {QSize(181, 121), QSize(200, 97), QSize(150, 150)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ViewGrid grid;
        grid.resize(size);
        const QImage image = grab(grid);
        for (int r = 0; r < ViewGrid::rows; ++r) {
            for (int c = 0; c < ViewGrid::columns; ++c) {
                const int xl = cellEdge(c, size.width(), ViewGrid::columns);
                const int xr = cellEdge(c + 1, size.width(), ViewGrid::columns);
                const int yt = cellEdge(r, size.height(), ViewGrid::rows);
                const int yb = cellEdge(r + 1, size.height(), ViewGrid::rows);
                const QRgb want = ViewGrid::cellColor(c, r).rgb();
                // Both edges are left out because they belong to the grid lines: a cell from 0 to
                // 10 has its colour on pixels 1 to 9.
                for (int y = yt + 1; y < yb; ++y)
                    for (int x = xl + 1; x < xr; ++x)
                        ASSERT_EQ(image.pixel(x, y), want)
                            << "cell " << c << "," << r << " at " << x << "," << y;
                // One sample on the left line and one on the top line are enough per cell, since
                // its right and bottom lines are the next cell's left and top.
                EXPECT_EQ(image.pixel(xl, (yt + yb) / 2), qRgb(0, 0, 0));
                EXPECT_EQ(image.pixel((xl + xr) / 2, yt), qRgb(0, 0, 0));
            }
        }
        // The last lines lie on the right and bottom pixels.
        EXPECT_EQ(image.pixel(size.width() - 1, 5), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(5, size.height() - 1), qRgb(0, 0, 0));
    }
}

TEST_F(PanelTest, GridPicksTheCellUnderTheLeftButton)
{
    ViewGrid grid;
    grid.resize(181, 121); // cells of 10 x 10
    QSignalSpy picked(&grid, &ViewGrid::colorSelected);
    struct Case {
        QPoint at;
        int column, row;
    };
    // A point on a line belongs to the cell that starts there: 9 is still cell 0, 10 is cell 1.
    // The far corner (180, 120) would divide to column 18, row 12, and must be held to the last
    // cell, 17 and 11.
    const Case cases[] = {
        {QPoint(1, 1), 0, 0},     {QPoint(9, 9), 0, 0},       {QPoint(10, 10), 1, 1},
        {QPoint(25, 115), 2, 11}, {QPoint(180, 120), 17, 11}, {QPoint(179, 3), 17, 0},
    };
    for (const Case& cs : cases) {
        press(grid, cs.at);
        // Stops here when no signal came, because takeFirst needs a non-empty list. Taking the
        // entry also brings the count back to zero for the next case.
        ASSERT_EQ(picked.count(), 1) << cs.at.x() << "," << cs.at.y();
        EXPECT_EQ(picked.takeFirst().at(0).value<QColor>(), ViewGrid::cellColor(cs.column, cs.row))
            << cs.at.x() << "," << cs.at.y();
    }
    press(grid, QPoint(50, 50), Qt::RightButton);
    press(grid, QPoint(50, 50), Qt::MiddleButton);
    EXPECT_EQ(picked.count(), 0);
}

TEST_F(PanelTest, PanelsWithoutRoomForACellPickNothing)
{
    // With a side of one pixel, pixels - 1 is 0 and the cells have no extent, so turning a
    // position into a cell would divide by zero. The mixed sizes check each direction alone.
    for (const QSize size : {QSize(1, 1), QSize(1, 80), QSize(80, 1), QSize(0, 0)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ViewGrid grid;
        ViewProp palette;
        grid.resize(size);
        palette.resize(size);
        QSignalSpy fromGrid(&grid, &ViewGrid::colorSelected);
        QSignalSpy fromPalette(&palette, &ViewProp::colorSelected);
        const auto red = colorData(Qt::red);
        EXPECT_FALSE(drop(palette, QPoint(0, 0), *red));
        for (const QPoint& at : {QPoint(0, 0), QPoint(0, 40), QPoint(40, 0)}) {
            // Sent directly to both panels, so that points outside such small widgets are
            // delivered as well.
            QMouseEvent down(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&grid, &down);
            QApplication::sendEvent(&palette, &down);
        }
        // Nothing is expected of the images; painting just has to cope with cells that have no
        // size.
        grid.grab();
        palette.grab();
        EXPECT_EQ(fromGrid.count(), 0);
        EXPECT_EQ(fromPalette.count(), 0);
        EXPECT_EQ(palette.cellColors().count(QColor(Qt::transparent)), 25);
    }
}

TEST_F(PanelTest, PaletteCellsHaveASunkenBevel)
{
    {
        // The inner scope destroys the settings object, which writes out its changes before the
        // palette is built. endArray matters too, as it records the length of the array.
        auto settings = store();
        settings.beginWriteArray(QStringLiteral("color props"));
        settings.setArrayIndex(0);
        settings.setValue(QStringLiteral("userColor"), QStringLiteral("#2040c0"));
        settings.endArray();
    }
    ViewProp palette;
    palette.resize(61, 61); // cells of 12 x 12
    // Taken from the widget itself, because a transparent cell shows the window colour, which
    // depends on the style in use.
    const QColor background = palette.palette().color(QPalette::Window);
    const QImage image = grab(palette);
    const QRgb dark = QColor(Qt::darkGray).rgb();
    const QRgb white = qRgb(255, 255, 255);
    const QRgb black = qRgb(0, 0, 0);
    // Inside its grid lines cell (0, 0) has pixels 1 to 11: the bevel takes 1 and 11, the fill 2
    // to 10. White wins the two corners where the edges meet, (11, 1) and (1, 11), so the dark
    // edges share just the top-left one.
    struct Case {
        QPoint at;
        QRgb want;
        const char* what;
    };
    // Cell (0, 0) spans 0..12; cell (1, 0), transparent, 12..24.
    const Case cases[] = {
        {QPoint(5, 1), dark, "top edge"},
        {QPoint(1, 5), dark, "left edge"},
        {QPoint(1, 1), dark, "top-left corner"},
        {QPoint(11, 5), white, "right edge"},
        {QPoint(5, 11), white, "bottom edge"},
        {QPoint(11, 1), white, "top-right corner"},
        {QPoint(1, 11), white, "bottom-left corner"},
        {QPoint(2, 2), QColor(0x20, 0x40, 0xc0).rgb(), "fill"},
        {QPoint(10, 10), QColor(0x20, 0x40, 0xc0).rgb(), "fill"},
        {QPoint(0, 5), black, "grid"},
        {QPoint(12, 5), black, "grid"},
        {QPoint(5, 12), black, "grid"},
        {QPoint(60, 60), black, "grid"},
        {QPoint(18, 6), background.rgb(), "transparent cell"},
        {QPoint(13, 6), dark, "transparent cell's bevel"},
        {QPoint(23, 6), white, "transparent cell's bevel"},
    };
    for (const Case& cs : cases)
        EXPECT_EQ(QColor(image.pixel(cs.at)).name().toStdString(), QColor(cs.want).name().toStdString())
            << cs.what << " at " << cs.at.x() << "," << cs.at.y();
}

TEST_F(PanelTest, PaletteClicksPickOrClearOnlyColouredCells)
{
    ViewProp palette;
    palette.resize(61, 61);
    QSignalSpy picked(&palette, &ViewProp::colorSelected);
    const auto green = colorData(QColor(0, 200, 0));
    // With cells of 12 pixels, (30, 30) is column 2, row 2, and 2 x 5 + 2 = 12.
    ASSERT_TRUE(drop(palette, QPoint(30, 30), *green)); // cell 12
    EXPECT_EQ(palette.cellColors().at(12), QColor(0, 200, 0));

    press(palette, QPoint(5, 5), Qt::RightButton); // transparent: nothing
    press(palette, QPoint(5, 5));
    EXPECT_EQ(picked.count(), 0);
    press(palette, QPoint(30, 30));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.takeFirst().at(0).value<QColor>(), QColor(0, 200, 0));
    // The right button resets the cell to transparent, after which a left click there must stay
    // silent like one on a cell that was never filled.
    press(palette, QPoint(30, 30), Qt::RightButton);
    EXPECT_EQ(palette.cellColors().at(12), QColor(Qt::transparent));
    press(palette, QPoint(30, 30));
    EXPECT_EQ(picked.count(), 0);
}

TEST_F(PanelTest, PaletteDropsTakeColourDataOnly)
{
    ViewProp palette;
    palette.resize(61, 61);
    const auto blue = colorData(Qt::blue);
    // The text spells a valid colour, yet it must be refused: what counts is the colour format of
    // the data, not whether its content could be parsed.
    QMimeData text;
    text.setText(QStringLiteral("#ff0000"));
    EXPECT_TRUE(dragEnter(palette, *blue));
    EXPECT_FALSE(dragEnter(palette, text));

    // The drop point picks the cell; the last pixel is the last cell.
    EXPECT_TRUE(drop(palette, QPoint(60, 60), *blue));
    // 60 / 12 = 5 is one past the last column and row, so both are held to 4: 4 x 5 + 4 = 24.
    EXPECT_EQ(palette.cellColors().at(24), QColor(Qt::blue));
    EXPECT_TRUE(drop(palette, QPoint(13, 1), *blue));
    EXPECT_EQ(palette.cellColors().at(1), QColor(Qt::blue));
    // Colour data that does not convert to a colour gives an invalid colour.
    QMimeData odd;
    // The data still carries the colour format, so the enter and the drop are accepted, and the
    // blue stored in cell 24 above is replaced.
    odd.setColorData(QStringLiteral("no colour"));
    EXPECT_TRUE(drop(palette, QPoint(60, 60), odd));
    EXPECT_FALSE(palette.cellColors().at(24).isValid());
}

TEST_F(PanelTest, PaletteRoundTripsThroughTheStore)
{
    {
        // Seeds more entries than the 25 cells, each with its own colour, so that a shifted or
        // truncated read would be noticed.
        auto settings = store();
        settings.beginWriteArray(QStringLiteral("color props"));
        for (int i = 0; i < 30; ++i) {
            settings.setArrayIndex(i);
            settings.setValue(QStringLiteral("userColor"),
                              i == 0 ? QStringLiteral("transparent") : QColor(i * 8, 100, 255 - i).name());
        }
        settings.endArray();
    }
    {
        ViewProp palette;
        palette.resize(61, 61);
        // All 30 kept, 25 shown.
        ASSERT_EQ(palette.cellColors().size(), 30);
        EXPECT_EQ(palette.cellColors().at(0), QColor(Qt::transparent));
        EXPECT_EQ(palette.cellColors().at(29), QColor(29 * 8, 100, 255 - 29));
        QSignalSpy picked(&palette, &ViewProp::colorSelected);
        // Picks cell 24, the last one shown, although five more colours follow it in the list.
        press(palette, QPoint(60, 60));
        ASSERT_EQ(picked.count(), 1);
        EXPECT_EQ(picked.at(0).at(0).value<QColor>(), QColor(24 * 8, 100, 255 - 24));

        // Two kinds of alpha that are stored differently: a partly opaque colour keeps its RGB as
        // a plain name, while a fully clear one becomes the word transparent and loses its red.
        const auto half = colorData(QColor(10, 20, 30, 128));
        const auto clear = colorData(QColor(255, 0, 0, 0));
        ASSERT_TRUE(drop(palette, QPoint(5, 5), *half));
        ASSERT_TRUE(drop(palette, QPoint(17, 5), *clear));
    }
    {
        // Opened after the palette is gone, so the array is read as it stands once the palette has
        // finished with it.
        auto settings = store();
        const int count = settings.beginReadArray(QStringLiteral("color props"));
        EXPECT_EQ(count, 25);
        QStringList names;
        // Reads beyond the recorded length on purpose. A shorter array written over a longer one
        // could leave entries 25 to 29 behind, and the count alone would not show that.
        for (int i = 0; i < 30; ++i) {
            settings.setArrayIndex(i);
            names << settings.value(QStringLiteral("userColor")).toString();
        }
        settings.endArray();
        EXPECT_EQ(names.at(0), QStringLiteral("#0a141e")); // alpha dropped
        EXPECT_EQ(names.at(1), QStringLiteral("transparent"));
        EXPECT_EQ(names.at(24), QColor(24 * 8, 100, 255 - 24).name());
        for (int i = 25; i < 30; ++i)
            EXPECT_TRUE(names.at(i).isEmpty()) << i;
    }
    ViewProp again;
    ASSERT_EQ(again.cellColors().size(), 25);
    EXPECT_EQ(again.cellColors().at(0), QColor(10, 20, 30));
    // Not the red that was dropped: a name of transparent reads back as black with zero alpha.
    EXPECT_EQ(again.cellColors().at(1), QColor(0, 0, 0, 0));
}

TEST_F(PanelTest, AnEmptyStoreGivesATransparentPalette)
{
    // Relies on the store being empty at the start, whatever the other tests have written.
    ViewProp palette;
    ASSERT_EQ(palette.cellColors().size(), 25);
    EXPECT_EQ(palette.cellColors().count(QColor(Qt::transparent)), 25);
}

TEST_F(PanelTest, SwatchRoundTripsTheLastColourWithoutAlpha)
{
    {
        ViewColor swatch;
        // The default colour, used while the store holds no last colour.
        EXPECT_EQ(swatch.curColor(), QColor(192, 220, 192));
        swatch.setCurColor(QColor(1, 2, 3, 77));
    }
    EXPECT_EQ(store().value(QStringLiteral("lastMonoColor")).toString(), QStringLiteral("#010203"));
    // The temporary settings object is destroyed at the end of the statement and writes the value
    // out before the next swatch reads it.
    store().setValue(QStringLiteral("lastMonoColor"), QStringLiteral("#fedcba"));
    ViewColor swatch;
    EXPECT_EQ(swatch.curColor(), QColor(0xfe, 0xdc, 0xba));
}

TEST_F(PanelTest, SwatchPaintsItsColourInABlackFrame)
{
    ViewColor swatch;
    swatch.resize(20, 10);
    swatch.setCurColor(QColor(30, 160, 90));
    const QImage image = grab(swatch);
    // At 20 x 10 the frame lies on columns 0 and 19 and rows 0 and 9, so the fill reaches from (1,
    // 1) to (18, 8). Samples on all four sides catch a frame drawn one pixel too large or too
    // small.
    for (const QPoint& edge :
         {QPoint(0, 0), QPoint(19, 9), QPoint(19, 4), QPoint(7, 9), QPoint(0, 5), QPoint(7, 0)})
        EXPECT_EQ(image.pixel(edge), qRgb(0, 0, 0)) << edge.x() << "," << edge.y();
    for (const QPoint& inside : {QPoint(1, 1), QPoint(18, 8), QPoint(10, 5)})
        EXPECT_EQ(image.pixel(inside), qRgb(30, 160, 90)) << inside.x() << "," << inside.y();
}

TEST_F(PanelTest, SwatchRepaintsAtOnceOnlyForANewColour)
{
    ViewColor swatch;
    swatch.resize(20, 20);
    // A hidden widget gets no paint events. This attribute lets show() make the swatch visible to
    // Qt without putting a window on the screen.
    swatch.setAttribute(Qt::WA_DontShowOnScreen);
    swatch.show();
    // Uses up the paint caused by show(), so the counter created next starts from a settled
    // widget.
    QApplication::processEvents();
    EventCounter paints(&swatch, QEvent::Paint);
    swatch.setCurColor(Qt::red);
    EXPECT_EQ(paints.count, 1); // synchronous, before any event processing
    swatch.setCurColor(Qt::red);
    // Would deliver an update that the repeated colour had merely scheduled, so the unchanged
    // count rules out a delayed repaint as well.
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 1);
}

TEST_F(PanelTest, SwatchSignalsClicksAndDoubleClicks)
{
    ViewColor swatch;
    swatch.resize(20, 20);
    QSignalSpy clicked(&swatch, &ViewColor::clicked);
    QSignalSpy doubled(&swatch, &ViewColor::MouseDblClicked);
    press(swatch, QPoint(5, 5), Qt::RightButton);
    EXPECT_EQ(clicked.count(), 0);
    press(swatch, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
    // Either button counts for a double click, unlike a single one. The simulated sequence
    // contains presses of its own, so it comes after the checks on clicked.
    QTest::mouseDClick(&swatch, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseDClick(&swatch, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(doubled.count(), 2);
}

TEST_F(PanelTest, SwatchTakesDroppedColours)
{
    ViewColor swatch;
    swatch.resize(20, 20);
    const auto blue = colorData(Qt::blue);
    QMimeData text;
    text.setText(QStringLiteral("blue"));
    EXPECT_TRUE(dragEnter(swatch, *blue));
    EXPECT_FALSE(dragEnter(swatch, text));
    EXPECT_TRUE(drop(swatch, QPoint(5, 5), *blue));
    EXPECT_EQ(swatch.curColor(), QColor(Qt::blue));
}

// The palette the drag test drops onto, and the point it drops at.
ViewProp* s_dropTarget = nullptr;
// The runner lambda captures nothing and reaches the test's widgets through these statics. The
// pointers refer to locals, so they are valid just while that test runs.
ViewColor* s_dragSource = nullptr;
int s_drags = 0;

TEST_F(PanelTest, DraggingTheSwatchOntoThePaletteStoresItsColour)
{
    ViewColor swatch;
    swatch.resize(20, 20);
    swatch.setCurColor(QColor(200, 100, 50));
    ViewProp palette;
    palette.resize(61, 61);
    s_dropTarget = &palette;
    s_dragSource = &swatch;
    s_drags = 0;
    // Takes the place of the blocking drag loop: it performs the drop itself, while the QDrag and
    // its data still exist, and returns the action as the outcome.
    ViewColor::setDragRunnerForTests([](QDrag& drag) {
        ++s_drags;
        EXPECT_EQ(drag.source(), s_dragSource);
        EXPECT_FALSE(drag.dragCursor(Qt::CopyAction).isNull());
        EXPECT_FALSE(drag.dragCursor(Qt::MoveAction).isNull());
        // A move while the drag runs starts no second one.
        QMouseEvent again(QEvent::MouseMove, QPointF(9, 9), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        // If this started another drag, the runner would be entered again and s_drags would pass
        // the single drag expected below.
        QApplication::sendEvent(s_dragSource, &again);
        drop(*s_dropTarget, QPoint(40, 15), *drag.mimeData());
        return Qt::CopyAction;
    });
    // The first move with the left button held starts the drag; without it nothing does.
    QMouseEvent idle(QEvent::MouseMove, QPointF(6, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&swatch, &idle);
    EXPECT_EQ(s_drags, 0);
    // For a move, the held buttons are in the second button argument; the first stays NoButton
    // because no button changed.
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&swatch, &move);
    EXPECT_EQ(s_drags, 1);
    EXPECT_EQ(palette.cellColors().at(8), QColor(200, 100, 50)); // column 3, row 1
    // A later drag runs again.
    QApplication::sendEvent(&swatch, &move);
    // The guard against a second drag must be lifted once the runner returns, or this move would
    // be ignored.
    EXPECT_EQ(s_drags, 2);
}

} // namespace
