// The image window's overlays: the grid and its subdivisions over the zoom range, the pixel grid,
// the guidelines, the rulers' places, snapping to every kind of target, and the colours the
// decorations put on the screen.

#include "display/DecoShapes.h"
#include "display/Decoration.h"
#include "styles/StyleRegistry.h"
#include "support/StyleGallery.h"
#include "support/ViewToolRecorder.h"
#include "view/CornerWidget.h"
#include "view/ImageWindowFixture.h"
#include "view/ImageWindowLayout.h"
#include "view/Ruler.h"
#include "view/ViewOverlays.h"

#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using Zenfa::DPoint;
using Zenfa::DRect;
using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataView::GuideLine;
using Zenfa::DataView::GuideLineItem;
using Zenfa::DataView::ViewOverlays;
using Zenfa::GPU::Decoration;

// Returns the points of the first shape with this id. The shared static empty vector lets a
// missing shape yield a valid reference, which the tests then see as "no lines". The cast is
// unchecked, so the id has to belong to a cShapePoints shape.
const std::vector<DPoint>& linesOf(Decoration& d, int id)
{
    static const std::vector<DPoint> none;
    for (const auto& s : d.Shapes())
        if (s->id == id)
            return static_cast<Zenfa::GPU::cShapePoints&>(*s).points;
    return none;
}

// A missing shape gives -1, which no expected opacity can equal, so a comparison fails instead of
// passing on a default of 0.
float opacityOf(Decoration& d, int id)
{
    for (const auto& s : d.Shapes())
        if (s->id == id)
            return s->opacity;
    return -1.0f;
}

// Reads the Visible flag alone. A decoration can be flagged visible and still hold no points, so
// tests that care about both also look at linesOf.
bool isShown(const Decoration& d)
{
    return (d.Flags() & Decoration::Visible) != 0;
}

// The y of the horizontal segments (both ends at one y) and the x of the vertical ones, sorted.
std::vector<double> rows(const std::vector<DPoint>& lines)
{
    std::vector<double> out;
    // Points are taken two at a time as the ends of a segment. The i + 1 bound drops an unpaired
    // last point, and a segment of zero length counts neither as a row nor as a column.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        if (lines[i].y == lines[i + 1].y && lines[i].x != lines[i + 1].x)
            out.push_back(lines[i].y);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<double> columns(const std::vector<DPoint>& lines)
{
    std::vector<double> out;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        if (lines[i].x == lines[i + 1].x && lines[i].y != lines[i + 1].y)
            out.push_back(lines[i].x);
    // Sorted because the callers compare neighbours and take the first and last entries as the
    // outermost lines, whatever order they were drawn in.
    std::sort(out.begin(), out.end());
    return out;
}

// Compares channel by channel and leaves alpha out. The default tolerance of 2 absorbs the
// rounding of blended colours.
bool near(QRgb a, int r, int g, int b, int tolerance = 2)
{
    return std::abs(qRed(a) - r) <= tolerance && std::abs(qGreen(a) - g) <= tolerance &&
           std::abs(qBlue(a) - b) <= tolerance;
}

class OverlaysTest : public vftest::ImageWindowTest {
protected:
    // Both accessors dereference what the window returns at the time of the call, so nothing is
    // cached between steps of a test.
    ViewOverlays& overlays() const { return *window->GetOverlays(); }
    Zenfa::GPU::FastViewport& master() const { return *window->GetMasterViewport(); }

    // A 400 x 300 view of an image of the size, the image point pivot at the centre.
    void showAt(ISize image, double zoom, DPoint pivot)
    {
        // Showing the window and loading the image are each skipped once done, so a loop over
        // zooms can call this again and again. When pyramids already has an entry the size
        // argument loads nothing, and just the pivot and zoom change.
        if (!window->GetGPUWidget()->isVisible())
            showWithArea(400, 300);
        if (pyramids.empty())
            showImage(window->GetMasterViewport(), image);
        window->SetImagePivotZoom(pivot, zoom, false);
        // Waits until the timer id is back to 0, so that what a test measures next is not followed
        // by a postponed view update.
        vftest::processEventsUntil(5000, [&] { return window->DeferredUpdateTimer() == 0; });
    }
    // Centres the image. Here the size matters on later calls too, because the pivot is computed
    // from it.
    void showAt(ISize image, double zoom)
    {
        showAt(image, zoom, DPoint(image.width / 2.0, image.height / 2.0));
    }

    // For tests that read pixels back: the plane's contents are known, so the expected colour at
    // each checked position can be worked out. The plane is taken by value and moved on, and the
    // window and image are set up on each call.
    void showPlaneAt(Zenfa::DataStorage::PixelPlane plane, double zoom, DPoint pivot)
    {
        showWithArea(400, 300);
        showPlane(&master(), std::move(plane));
        window->SetImagePivotZoom(pivot, zoom, false);
        vftest::processEventsUntil(5000, [&] { return window->DeferredUpdateTimer() == 0; });
    }

    // The whole image's rectangle in viewport pixels, not clipped to the view: at high zoom its
    // edges lie far outside the 400 x 300 area.
    IRect imageOnScreen() const
    {
        const ISize s = master().GetBaseImageSize();
        return master().ImageRectToViewport(IRect(0, 0, s.width, s.height));
    }

    // In the grid decoration, shape 1 holds the main lines and shape 2 the subdivisions. Each
    // holds horizontal and vertical segments together, so rows and columns have to separate them.
    std::vector<double> mainRows() { return rows(linesOf(overlays().GridDecoration(0), 1)); }
    std::vector<double> minorRows() { return rows(linesOf(overlays().GridDecoration(0), 2)); }
    std::vector<double> mainColumns() { return columns(linesOf(overlays().GridDecoration(0), 1)); }
};

// ---- grid

TEST_F(OverlaysTest, GridStepAndSubdivisionsFollowTheZoom)
{
    // step is the expected distance of two main lines in viewport pixels, and minorPerStep the
    // number of subdivision lines strictly between them.
    struct Case {
        double zoom;
        int subdivisions;
        double step;
        int minorPerStep;
    };
    // No two lines may be closer than 5 pixels. At 0.16 the spacing of 100 is 16 pixels; quarters
    // would be 4 apart, so halves at 8 remain, one line per step. At 0.04 the 4 pixels are doubled
    // to 8 and halves no longer fit. At 0.12 thirds would be 4 apart, so none are drawn. At 0.2
    // sixths would be 3.3 apart, and thirds at 6.7 give two lines.
    for (const Case& c : {Case{0.16, 4, 16, 1}, Case{0.04, 4, 8, 0}, Case{0.12, 3, 12, 0},
                          Case{1.0, 4, 100, 3}, Case{0.3, 4, 30, 3}, Case{0.2, 6, 20, 2}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", " << c.subdivisions << " parts");
        showAt(ISize(4000, 4000), c.zoom);
        overlays().SetGridStyle(100, c.subdivisions, 0);
        overlays().SetGridShown(true);
        overlays().RebuildGrid(0);
        EXPECT_TRUE(isShown(overlays().GridDecoration(0)));
        const std::vector<double> main = mainRows();
        // Three lines give two gaps to compare and guarantee that main[0] and main[1], used below,
        // exist.
        ASSERT_GE(main.size(), 3u);
        for (std::size_t i = 1; i < main.size(); ++i)
            EXPECT_NEAR(main[i] - main[i - 1], c.step, 1e-9);
        const std::vector<double> minor = minorRows();
        int between = 0;
        // Strict comparisons keep a subdivision that coincided with a main line out of the count.
        for (double y : minor)
            between += y > main[0] && y < main[1];
        EXPECT_EQ(between, c.minorPerStep);
    }
}

TEST_F(OverlaysTest, MainLinesSitOnePixelBeforeTheUnitsAndNeverCloserThanFive)
{
    // The second origin has a positive and a negative part, so the grid is shifted in opposite
    // directions on the two axes.
    for (IPoint origin : {IPoint(0, 0), IPoint(37, -12)}) {
        for (double zoom : {0.01, 0.013, 0.04, 0.1, 0.16, 0.33, 1.0, 2.5, 6.0, 13.7, 64.0}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", origin " << origin.x << "," << origin.y);
            // The zooms range from an image of 30 x 20 viewport pixels, with empty view around it,
            // to one where a few image pixels fill the view. The pivot is off the centre, so the
            // two sides are cut differently.
            showAt(ISize(3000, 2000), zoom, DPoint(1000, 700));
            overlays().SetOrigin(origin);
            overlays().SetGridStyle(100, 4, 0);
            overlays().SetGridShown(true);
            overlays().RebuildGrid(0);
            const IRect img = imageOnScreen();
            // The visible part of the image, clipped to the image and mapped back to fractional
            // viewport coordinates. Lines are expected inside it, not in the empty view around a
            // small image.
            const DRect vis =
                master().ImageRectToViewportF(master().ViewportRectToImageClipped(nullptr, true));
            for (bool vertical : {false, true}) {
                const std::vector<double> main = vertical ? mainColumns() : mainRows();
                std::vector<double> all = main;
                const std::vector<double> minor =
                    vertical ? columns(linesOf(overlays().GridDecoration(0), 2)) : minorRows();
                all.insert(all.end(), minor.begin(), minor.end());
                std::sort(all.begin(), all.end());
                const double edge = vertical ? img.left : img.top;
                const double far =
                    std::min(vertical ? vis.x2 : vis.y2, double(vertical ? img.right : img.bottom));
                const double unit = 100 * zoom;
                // Repeats the rule for the main step: double until it is at least 5 pixels. At
                // zoom 0.013 the unit is 1.3 pixels, which becomes 2.6 and then 5.2.
                double step = unit;
                while (step < 5)
                    step *= 2;
                const double nearEdge = std::max(edge, vertical ? vis.x1 : vis.y1);
                // A line is demanded only where more than two steps are visible. At zoom 64 one
                // step is 6400 pixels, far wider than the view, so an empty list is correct there.
                if (far - nearEdge > 2 * step) {
                    ASSERT_FALSE(main.empty());
                }
                for (double at : main) {
                    // With origin 0 the line of unit 0 would sit one pixel before the image's
                    // edge, which is outside the image, hence the strict comparison.
                    EXPECT_GT(at, edge) << "no line on the image's edge";
                    EXPECT_LT(at, far);
                    const double units = (at + 1 - edge - (vertical ? origin.x : origin.y) * zoom) / unit;
                    EXPECT_NEAR(units, std::round(units), 1e-6) << at;
                }
                // Main lines and subdivisions are merged before this check, because the five-pixel
                // minimum holds between neighbours of either kind.
                for (std::size_t i = 1; i < all.size(); ++i)
                    EXPECT_GE(all[i] - all[i - 1], 5.0 - 1e-9);
                // Every step of the visible part has its line.
                if (!main.empty()) {
                    // These two bounds catch a grid that starts late or stops early: the first
                    // line lies within one step of the near edge, the last within one step of the
                    // far edge, plus the pixel by which lines are moved forward.
                    EXPECT_LE(main.front(), nearEdge + step);
                    EXPECT_GE(main.back(), far - step - 1);
                }
            }
        }
    }
}

TEST_F(OverlaysTest, PercentGridFollowsTheImageOnScreenWhateverTheResolution)
{
    showAt(ISize(300, 200), 1.0);
    // Units 6 makes the spacing a percentage of the image on each axis: 25 % of 300 x 200 is 75
    // pixels across and 50 down, so the steps differ by axis.
    overlays().SetGridStyle(25, 1, 6);
    overlays().SetGridShown(true);
    for (double dpi : {72.0, 300.0}) {
        // The two axes get unequal resolutions on purpose. A grid that used them would change
        // between the rounds, while the expected lists stay the same.
        overlays().SetResolution({dpi, dpi / 2});
        overlays().RebuildGrid(0);
        const IRect img = imageOnScreen();
        // The -1 is the pixel by which lines precede their unit. It also explains why the 100 %
        // line is present: at l + 300 it covers the image's last column instead of falling
        // outside.
        const double l = img.left - 1, t = img.top - 1;
        EXPECT_EQ(mainColumns(), (std::vector<double>{l + 75, l + 150, l + 225, l + 300}));
        EXPECT_EQ(mainRows(), (std::vector<double>{t + 50, t + 100, t + 150, t + 200}));
    }
}

TEST_F(OverlaysTest, AGridWithoutAStepDrawsAndOffersNothing)
{
    showAt(ISize(300, 200), 1.0);
    overlays().SetGridShown(true);
    struct Case {
        double spacing;
        int subdivisions;
        int units;
        std::pair<double, double> resolution;
    };
    // Each case takes the step away in one manner: spacing zero, resolution zero under units 1, no
    // subdivisions, negative spacing, a spacing that is not a number, and an infinite resolution
    // under units 2. Each must end in an empty grid, not in an endless or invalid one.
    for (const Case& c : {Case{0, 4, 0, {72, 72}}, Case{100, 4, 1, {0, 0}}, Case{100, 0, 0, {72, 72}},
                          Case{-50, 4, 0, {72, 72}}, Case{std::nan(""), 4, 0, {72, 72}},
                          Case{100, 4, 2, {INFINITY, INFINITY}}}) {
        SCOPED_TRACE(testing::Message() << c.spacing << " " << c.subdivisions << " " << c.resolution.first);
        overlays().SetResolution(c.resolution);
        overlays().SetGridStyle(c.spacing, c.subdivisions, c.units);
        overlays().RebuildGrid(0);
        EXPECT_TRUE(linesOf(overlays().GridDecoration(0), 1).empty());
        EXPECT_TRUE(linesOf(overlays().GridDecoration(0), 2).empty());
        // The flags start at 7 so that the zeros checked below must have been written by
        // SnapPoint.
        std::int32_t flags[2] = {7, 7};
        // With a valid spacing of 100 this point would be 0.3 from the line at y 100, well within
        // reach. A zero offset therefore shows that the grid offered no target.
        const DPoint offset = overlays().SnapPoint(DPoint(150.4, 99.7), flags, 2);
        EXPECT_EQ(offset, DPoint(0, 0));
        EXPECT_EQ(flags[0], 0);
        EXPECT_EQ(flags[1], 0);
    }
}

// ---- pixel grid

TEST_F(OverlaysTest, PixelGridStartsAtSixHundredPercentAndStrengthensToDouble)
{
    struct Case {
        double zoom;
        bool shown;
        float opacity;
    };
    // The opacity grows in proportion to the zoom, 0.25 x zoom / 12, and stops at 0.25 from zoom
    // 12 on: 6 gives 0.125 and 9 gives 0.1875. At 5.99 the decoration is hidden and has no
    // segments either.
    for (const Case& c : {Case{5.99, false, 0.0f}, Case{6.0, true, 0.125f}, Case{9.0, true, 0.1875f},
                          Case{12.0, true, 0.25f}, Case{40.0, true, 0.25f}}) {
        SCOPED_TRACE(c.zoom);
        showAt(ISize(300, 200), c.zoom);
        overlays().SetPixelGridShown(true);
        overlays().RebuildPixelGrid(0);
        Decoration& d = overlays().PixelGridDecoration(0);
        EXPECT_EQ(isShown(d), c.shown);
        EXPECT_EQ(linesOf(d, 1).empty(), !c.shown);
        if (c.shown) {
            EXPECT_FLOAT_EQ(opacityOf(d, 1), c.opacity);
        }
    }
}

TEST_F(OverlaysTest, PixelGridLinesFallOnImagePixelBorders)
{
    // A checkerboard of image pixels, black and white, at 800 %.
    showPlaneAt(vftest::planeOf(ISize(64, 64), [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; }),
                8.0, DPoint(32, 32));
    overlays().SetPixelGridShown(true);
    overlays().RebuildPixelGrid(0);
    vftest::processEventsUntil(300);
    const QImage drawing = vftest::readDrawing(*window->GetGPUWidget());
    // Where the image's corner falls in the viewport. It is negative here, since 64 pixels at zoom
    // 8 are 512 wide and the view is 400, so positions left of or above the drawing have to be
    // expected.
    const DPoint o = master().ImageToViewport(DPoint(0, 0));
    // 0.25 x (8 x 0.5 / 6) of white over black.
    const int grey = int(std::lround(255 * 0.25 * (8 * 0.5 / 6)));
    // Counts the columns really compared. The bounds test below may skip some, and the final check
    // on this number keeps the test from passing with nothing examined.
    int checked = 0;
    for (int px = 10; px < 30; ++px) {
        // At zoom 8 each image pixel covers 8 viewport columns. x0 is the first, the one that
        // carries the grid line, and the seven after it must show the image unchanged.
        const int x0 = int(std::lround(o.x)) + 8 * px;
        // A row inside a black pixel of the checkerboard, away from the horizontal lines.
        const int py = px % 2 ? 21 : 20;
        // The added 4 is the middle of the 8-pixel cell. The row choice above keeps px + py even,
        // for example 11 + 21 or 12 + 20, and even sums are the black cells of the checkerboard.
        const int y = int(std::lround(o.y)) + 8 * py + 4;
        if (x0 < 0 || x0 + 8 > drawing.width() || y >= drawing.height())
            continue;
        EXPECT_TRUE(near(drawing.pixel(x0, y), grey, grey, grey)) << x0 << "," << y;
        for (int k = 1; k < 8; ++k)
            EXPECT_TRUE(near(drawing.pixel(x0 + k, y), 0, 0, 0)) << x0 + k << "," << y;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

// ---- guidelines

TEST_F(OverlaysTest, GuidelinesSkipPlaceholdersAndLinesOutsideTheView)
{
    showAt(ISize(300, 200), 1.0);
    // Four items, of which two can be drawn: the angle 777 marks a placeholder, and the horizontal
    // line at y 5000 lies far below the 200-pixel-high image.
    overlays().SetGuides(std::vector<GuideLineItem>{{GuideLine{100, 0, 90.0f}, {}},
                                                    {GuideLine{120, 0, 777.0f}, {}},
                                                    {GuideLine{0, 5000, 0.0f}, {}},
                                                    {GuideLine{0, 50, 0.0f}, {}}});
    overlays().SetGuidesShown(true);
    const std::vector<DPoint>& lines = linesOf(overlays().GuideDecoration(), 1);
    // Two drawn lines of two points each, kept in the order of the list: the vertical one at x 100
    // first, then the horizontal one at y 50.
    ASSERT_EQ(lines.size(), 4u);
    const DPoint at = master().ImageToViewport(DPoint(100, 50));
    EXPECT_EQ(lines[0].x, at.x);
    EXPECT_EQ(lines[1].x, at.x);
    EXPECT_EQ(lines[2].y, at.y);
    EXPECT_TRUE(isShown(overlays().GuideDecoration()));

    // The workspace's plain form leaves the placeholder out.
    const std::vector<GuideLine> plain = overlays().GetGuides();
    // Being outside the view does not remove a line from this list, it just isn't drawn. With the
    // placeholder gone, the line at 5000 moves up to index 1.
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[1].y, 5000);
    overlays().SetGuidesShown(false);
    EXPECT_FALSE(isShown(overlays().GuideDecoration()));
}

TEST_F(OverlaysTest, SegmentsAreRecomputedOnlyWhenTheVisibleAreaChanges)
{
    showAt(ISize(300, 200), 1.0);
    overlays().SetGuidesShown(true);
    overlays().SetGuides(std::vector<GuideLine>{GuideLine{100, 0, 90.0f}});
    // A copy, not a reference, so that it still holds the old values after the guideline's own
    // segment is recomputed.
    const Zenfa::DataView::GuideSegment first = overlays().Guides()[0].segment;
    EXPECT_FALSE(first.isNone());
    // Moving the line in place without a reset keeps the cached segment.
    overlays().Guides()[0].line.x = 150;
    // false keeps segments that were computed for the same visible area, so the edit of x stays
    // unseen. Code that changes a line in place has to pass true, as below.
    overlays().RefreshGuides(false);
    EXPECT_EQ(overlays().Guides()[0].segment.x0, first.x0);
    overlays().RefreshGuides(true);
    // The segment's x equals the line's own x, so segments are kept in image coordinates and
    // moving the line to 150 shows up as exactly 150.
    EXPECT_EQ(overlays().Guides()[0].segment.x0, 150);
}

// ---- rulers' places

TEST_F(OverlaysTest, LayoutRulersLeavesTheAreaAloneWhileHidden)
{
    showAt(ISize(300, 200), 1.0);
    // LayoutRulers takes the four sides by reference and would shrink them for the strips. Hidden
    // rulers take no space, so the numbers must come back untouched.
    int l = 10, t = 20, r = 300, b = 200;
    overlays().LayoutRulers(l, t, r, b);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({10, 20, 300, 200}));
    EXPECT_TRUE(overlays().HorizontalRuler()->isHidden());
    EXPECT_TRUE(overlays().Corner()->isHidden());
}

TEST_F(OverlaysTest, LayoutRulersPlacesCornerAndStripsAtScaleOneAndAHalf)
{
    // The expected numbers below hold for this style at this scale, so the test stops here if the
    // style can't be put in place.
    ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(QStringLiteral("ZenfaStyle")), 1.5));
    showAt(ISize(300, 200), 1.0);
    overlays().SetRulersShown(true);
    EXPECT_EQ(overlays().RulerThickness(), 19);
    // Showing the strips lets the window's layout place them once; the second call is ours.
    int l = 10, t = 20, r = 300, b = 200;
    overlays().LayoutRulers(l, t, r, b);
    // The previous call moved l and t inwards by the thickness. Without this reset the strips
    // would be placed a second time inside the already reduced area.
    l = 10, t = 20, r = 300, b = 200;
    overlays().LayoutRulers(l, t, r, b);
    // QRect built from two points includes both corners: 10 to 27 is 18 pixels, one less than the
    // ruler thickness of 19.
    EXPECT_EQ(overlays().Corner()->geometry(), QRect(QPoint(10, 20), QPoint(27, 37)));
    EXPECT_EQ(overlays().Corner()->width(), 18);
    // The strip starts at 28, directly right of the corner's last column 27, and its rows 20 to 38
    // are the 19 pixels of the thickness.
    EXPECT_EQ(overlays().HorizontalRuler()->geometry(), QRect(QPoint(28, 20), QPoint(298, 38)));
    EXPECT_EQ(overlays().VerticalRuler()->geometry(), QRect(QPoint(10, 38), QPoint(28, 198)));
    // Left and top move by the thickness, 10 + 19 and 20 + 19, while right and bottom stay. What
    // remains is the space for the image view.
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({29, 39, 300, 200}));
    EXPECT_FALSE(overlays().HorizontalRuler()->isHidden());
    // The style belongs to the whole application, so it is set back for the tests that run
    // afterwards.
    QApplication::setStyle(QStringLiteral("Fusion"));
}

TEST_F(OverlaysTest, InTheModernStyleTheScrollBarsStartBesideTheStrips)
{
    ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(QStringLiteral("ModernStyle"))));
    showAt(ISize(3000, 2000), 1.0);
    QScrollBar* vertical = window->GetLayout()->VerticalScrollBar();
    QScrollBar* horizontal = window->GetLayout()->HorizontalScrollBar();
    // Maps to window coordinates, because a widget's own geometry is relative to its parent and
    // would not show a move of that parent.
    auto left = [](QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)).x(); };
    // The places without rulers are recorded first; the checks below compare against them and so
    // don't depend on the style's own margins.
    const QRect bare = vertical->geometry();
    const int bareLeft = left(horizontal);
    overlays().SetRulersShown(true);
    // Runs the layout at once, so that the geometries read below already include the strips.
    window->GetLayout()->setGeometry(window->rect());
    const int t = overlays().RulerThickness();
    // The top moves down by the thickness while the bottom stays, so the bar gets shorter instead
    // of being pushed out of the window.
    EXPECT_EQ(vertical->geometry().top(), bare.top() + t);
    EXPECT_EQ(vertical->geometry().bottom(), bare.bottom());
    EXPECT_EQ(left(horizontal), bareLeft + t);
    const QRect strip = overlays().VerticalRuler()->geometry();
    // right() is the last column inside the strip, so + 1 means that the image view touches it
    // with neither gap nor overlap.
    EXPECT_EQ(window->GetGPUWidget()->geometry().left(), strip.right() + 1);
    EXPECT_EQ(window->GetGPUWidget()->geometry().top(),
              overlays().HorizontalRuler()->geometry().bottom() + 1);
    QApplication::setStyle(QStringLiteral("Fusion"));
}

TEST_F(OverlaysTest, SettingTheCurrentResolutionRepaintsNothing)
{
    showAt(ISize(300, 200), 1.0);
    const int before = overlays().RulerRepaints();
    // 72 x 72 is already in force at this point, so setting it again must not count as a change.
    // Below, a change of one axis alone counts as exactly one repaint.
    overlays().SetResolution({72, 72});
    EXPECT_EQ(overlays().RulerRepaints(), before);
    overlays().SetResolution({72, 144});
    EXPECT_EQ(overlays().RulerRepaints(), before + 1);
}

// ---- snapping

class SnapTest : public OverlaysTest {
protected:
    // Mask bits as these tests use them: 1 canvas edges, 2 grid, 8 guidelines, 32 rectangles, 64
    // points, 128 centre lines as well, 256 no snapping in x, 512 none in y. flags[0] and flags[1]
    // report whether x and y snapped, and the result is the offset to add to the point.
    DPoint snap(DPoint p, std::uint32_t mask, std::int32_t flags[2])
    {
        return overlays().SnapPoint(p, flags, mask);
    }
    DPoint snap(DPoint p, std::uint32_t mask = 15)
    {
        std::int32_t flags[2];
        return snap(p, mask, flags);
    }
};

TEST_F(SnapTest, TheCanvasEdgeIsWithinFiveViewportPixels)
{
    struct Case {
        double zoom;
        double distance;
        bool snaps;
    };
    // The reach is fixed on screen, so in image pixels it is 5 / zoom: 1.25 at zoom 4 and 10 at
    // zoom 0.5. The limit itself still snaps, as 5.0 against 5.01 shows.
    for (const Case& c : {Case{1, 5.0, true}, Case{1, 5.01, false}, Case{4, 1.25, true}, Case{4, 1.26, false},
                          Case{0.5, 10.0, true}}) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.distance);
        showAt(ISize(300, 200), c.zoom);
        std::int32_t flags[2];
        const DPoint offset = snap(DPoint(300 + c.distance, 100), 1, flags);
        EXPECT_EQ(flags[0], c.snaps ? 1 : 0);
        // y 100 is the middle of the 200-pixel height, 100 away from both edges, so the axes are
        // seen to be judged separately.
        EXPECT_EQ(flags[1], 0);
        EXPECT_DOUBLE_EQ(offset.x, c.snaps ? -c.distance : 0.0);
        EXPECT_EQ(offset.y, 0.0);
    }
}

TEST_F(SnapTest, GridLinesAndTheirSubdivisionsPullWithTheLaterOfTwoEquals)
{
    showAt(ISize(1000, 1000), 1.0);
    overlays().SetGridShown(true);
    // Lines stand every 25 image pixels, and the subdivisions attract just as the main lines do. y
    // 613 is 12 and 13 away from its neighbours 625 and 600, so it never snaps and x is tested
    // alone.
    overlays().SetGridStyle(100, 4, 0);
    struct Case {
        double x;
        double expected;
    };
    // 37 is 12 and 13 pixels from 25 and 50.
    for (const Case& c : {Case{527, 525}, Case{537, 537}, Case{548, 550}, Case{-3, -0.0}}) {
        // The expected -0.0 compares equal to 0.0 here; that case shows that the line at the
        // image's edge also attracts a point outside the image.
        std::int32_t flags[2];
        const DPoint offset = snap(DPoint(c.x, 613), 2, flags);
        EXPECT_DOUBLE_EQ(c.x + offset.x, c.expected) << c.x;
    }
    // With a step of 8, the point 508 is 4 from both 504 and 512. Both are within reach, and the
    // candidate offered later replaces an equally near one.
    overlays().SetGridStyle(8, 1, 0);
    std::int32_t flags[2];
    EXPECT_DOUBLE_EQ(508 + snap(DPoint(508, 1), 2, flags).x, 512.0) << "midway: the higher line wins";
}

TEST_F(SnapTest, AxisLocksGuidesAndSlantedLines)
{
    showAt(ISize(300, 200), 1.0);
    overlays().SetGuidesShown(true);
    overlays().SetGuides(std::vector<GuideLine>{GuideLine{150, 0, 90.0f}, GuideLine{0, 80, 0.0f}});
    std::int32_t flags[2];
    // The point is 2 pixels from both guidelines, so without the lock in bit 256 both axes would
    // snap, as the next call shows.
    DPoint offset = snap(DPoint(152, 82), 8 | 256, flags);
    EXPECT_EQ(offset, DPoint(0, -2)) << "no x snapping: the vertical guideline offers nothing";
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 1);
    offset = snap(DPoint(152, 82), 8, flags);
    EXPECT_EQ(offset, DPoint(-2, -2));

    // A 45 degree line through (100, 100): the foot of (103, 101) is (102, 102).
    overlays().SetGuides(std::vector<GuideLine>{GuideLine{100, 100, 45.0f}});
    offset = snap(DPoint(103, 101), 8, flags);
    EXPECT_NEAR(103 + offset.x, 102, 1e-9);
    EXPECT_NEAR(101 + offset.y, 102, 1e-9);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 1);
    // A slanted line moves a point in x and y together. With both axes locked nothing of that
    // movement is left.
    offset = snap(DPoint(103, 101), 8 | 256 | 512, flags);
    EXPECT_EQ(offset, DPoint(0, 0));
}

TEST_F(SnapTest, FourPointsFormingARectangleActAsOne)
{
    showAt(ISize(300, 200), 1.0);
    // As a rectangle with centre lines, (62, 41) goes to the centre (60, 40).
    overlays().SetSnapPoints({DPoint(20, 20), DPoint(100, 20), DPoint(100, 60), DPoint(20, 60)});
    EXPECT_EQ(snap(DPoint(62, 41), 64 | 128), DPoint(-2, -1));
    // Without bit 128 just the edges count, and the nearest, y 20 and y 60, are 21 and 19 away,
    // far beyond the reach of 5.
    EXPECT_EQ(snap(DPoint(62, 41), 64), DPoint(0, 0));
    EXPECT_EQ(snap(DPoint(98, 42), 64), DPoint(2, 0)) << "an edge between the corners";
    // The same four points in another order are four separate points, without centre lines.
    overlays().SetSnapPoints({DPoint(20, 20), DPoint(100, 60), DPoint(100, 20), DPoint(20, 60)});
    // In this order the first two points no longer share a y, so the four are not taken as a
    // rectangle and have no centre to offer.
    EXPECT_EQ(snap(DPoint(62, 41), 64 | 128), DPoint(0, 0));
    // A point offers its x and its y independently. The corner (100, 60) is 18 pixels away in y
    // and still attracts x from 98 to 100.
    EXPECT_EQ(snap(DPoint(98, 42), 64), DPoint(2, 0)) << "x of a point";
}

TEST_F(SnapTest, ARectangleMovesByItsNearestEdge)
{
    showAt(ISize(1000, 1000), 1.0);
    overlays().SetGridShown(true);
    overlays().SetGridStyle(100, 1, 0);
    std::int32_t flags[2];
    // Left edge 3 px right of 200, right edge 2 px left of 400.
    const DPoint offset = overlays().SnapRect(DRect(203, 550, 398, 575), flags, 2);
    // Moving the left edge to 200 would take -3, moving the right edge to 400 takes +2, and the
    // smaller movement wins for the whole rectangle. Its size is kept, so the left edge ends at
    // 205.
    EXPECT_EQ(offset.x, 2.0);
    EXPECT_EQ(flags[0], 1);
}

TEST_F(SnapTest, SnappingSwitchedOffFindsNothingAndShowsNoFeedback)
{
    showAt(ISize(300, 200), 1.0);
    EXPECT_TRUE(overlays().CanSnap(1, &master()));
    overlays().SetSnappingEnabled(false);
    EXPECT_FALSE(overlays().CanSnap(1, &master()));
    // Hidden first, so that a feedback still hidden after the next call shows that this call
    // displayed nothing.
    overlays().HideSnapFeedback();
    snap(DPoint(2, 2), 1);
    EXPECT_FALSE(isShown(overlays().SnapFeedback()));
    overlays().SetSnappingEnabled(true);
    // (2, 2) is within reach of the left and the top canvas edge, so both axes snap and the
    // feedback has two lines, four points.
    snap(DPoint(2, 2), 1);
    EXPECT_TRUE(isShown(overlays().SnapFeedback()));
    EXPECT_EQ(linesOf(overlays().SnapFeedback(), 1).size(), 4u);
}

TEST_F(SnapTest, CanSnapAsksForAnAvailableTargetOfTheMask)
{
    showAt(ISize(300, 200), 1.0);
    // Turns on all the kinds this test asks about, so the refusals that follow come from missing
    // targets and not from a disabled kind.
    overlays().SetSnapKinds(0xFF);
    EXPECT_FALSE(overlays().CanSnap(2, &master())) << "grid hidden";
    EXPECT_FALSE(overlays().CanSnap(8 | 32 | 64 | 4, &master()));
    overlays().SetGuidesShown(true);
    // Shown guidelines are not enough: with an empty list there is still nothing to snap to.
    EXPECT_FALSE(overlays().CanSnap(8, &master())) << "no guidelines";
    overlays().SetGuides(std::vector<GuideLine>{GuideLine{1, 1, 0.0f}});
    EXPECT_TRUE(overlays().CanSnap(8, &master()));
    overlays().SetSnapRects({DRect(1, 1, 5, 5)});
    EXPECT_TRUE(overlays().CanSnap(32, &master()));
    // Clears bit 32 alone. The rectangle set above is still there, so the refusal comes from the
    // kind.
    overlays().SetSnapKinds(0xFF & ~32u);
    EXPECT_FALSE(overlays().CanSnap(32, &master())) << "a kind switched off";
}

// The tool's side: stored offsets survive only on the axis that snapped.
class OffsetTool : public vftest::ViewToolRecorder {
public:
    // Limits the tool to the canvas edges, so the test needs no grid or guidelines and the
    // expected target is the right edge at 300.
    std::uint32_t GetSnapMask() const override { return 1; }
};

TEST_F(SnapTest, StoredOffsetsBecomeFlagTimesOffset)
{
    showAt(ISize(300, 200), 1.0);
    OffsetTool tool;
    window->SetTool(&tool);
    // Pretends that an earlier snap left offsets on both axes. The new point snaps in x only, so
    // the 3 stored for y has to disappear.
    tool.SetSnapState(1, 1, DPoint(2, 3));
    const DPoint correction = tool.SnapPoint(DPoint(298, 100));
    EXPECT_EQ(tool.SnappedX(), 1);
    EXPECT_EQ(tool.SnappedY(), 0);
    EXPECT_EQ(tool.SnapOffset(), DPoint(2, 0));
    // The new snap in x asks for the 2 pixels that were already stored, so nothing remains to be
    // corrected; y did not snap and is not corrected either.
    EXPECT_EQ(correction, DPoint(2 - 2, 0));
    // The tool lives on this function's stack and the window outlives it, so the window has to let
    // go of it first.
    window->SetTool(nullptr);
}

// The candidates in the documented order and the tie rule, written out plainly.
struct Oracle {
    // One reach per axis, in image pixels. Each accepted candidate narrows it to its own distance,
    // so x and y can end on different targets.
    double tolerance[2];
    double best[2];
    double snapped[2];
    bool found[2] = {false, false};

    explicit Oracle(double reach) : tolerance{reach, reach}, best{0, 0}, snapped{0, 0} {}
    // Rejecting only larger distances makes the last of several equally near candidates win. The
    // order of the calls is therefore part of the expected result, and reordering them in the test
    // below would change it.
    void offer(int axis, double c, double p)
    {
        const double d = std::fabs(c - p);
        if (d > tolerance[axis])
            return;
        snapped[axis] = c;
        found[axis] = true;
        tolerance[axis] = d;
    }
};

TEST_F(SnapTest, RandomTargetsMatchTheCandidateOrderAndTieRule)
{
    showAt(ISize(400, 300), 2.0);
    // A fixed seed repeats the same sequence on each run with the same library, so the round
    // number printed on a mismatch is enough to find the case again.
    std::mt19937 random(20261219);
    std::uniform_int_distribution<int> coordinate(0, 80);
    std::uniform_int_distribution<int> small(0, 3);
    for (int round = 0; round < 300; ++round) {
        // Half-pixel coordinates make ties frequent.
        const auto pick = [&] { return coordinate(random) * 0.5 + 100; };
        // Coordinates come from 100 to 140 in half steps, so targets crowd around the point.
        // Rectangles are 10 to 50 wide and high, since 90 is taken off a picked value.
        std::vector<DRect> rects;
        for (int i = small(random); i > 0; --i) {
            const double l = pick(), t = pick();
            rects.emplace_back(l, t, l + pick() - 90, t + pick() - 90);
        }
        std::vector<DPoint> points;
        // One to four points, never none. Four are needed for the rectangle case, which then also
        // depends on their coordinates matching.
        for (int i = small(random) + 1; i > 0; --i)
            points.emplace_back(pick(), pick());
        std::vector<GuideLine> guides;
        // Guidelines are vertical or horizontal only, which lets the oracle treat each as a single
        // value on one axis.
        for (int i = small(random); i > 0; --i)
            guides.push_back(small(random) % 2 ? GuideLine{pick(), 0, 90.0f} : GuideLine{0, pick(), 0.0f});
        const bool grid = small(random) == 0;
        const std::uint32_t mask = 1 | 2 | 8 | 32 | 64 | (small(random) == 0 ? 128u : 0u);
        overlays().SetSnapRects(rects);
        overlays().SetSnapPoints(points);
        overlays().SetGuides(guides);
        overlays().SetGuidesShown(true);
        overlays().SetGridShown(grid);
        overlays().SetGridStyle(10, 2, 0);
        // The extra quarters in x give points that lie off the half-pixel raster, besides the many
        // that lie on it and cause ties.
        const DPoint p(pick() + 0.25 * small(random), pick());

        // Five viewport pixels at zoom 2 are 2.5 image pixels.
        Oracle o(5.0 / 2.0);
        // Offers a rectangle's near edge, far edge and, with bit 128, its centre. Keep this order:
        // the centre comes last and so wins a tie against an edge.
        auto edges = [&](const DRect& r) {
            o.offer(0, r.x1, p.x);
            o.offer(0, r.x2, p.x);
            if (mask & 128)
                o.offer(0, (r.x1 + r.x2) / 2, p.x);
            o.offer(1, r.y1, p.y);
            o.offer(1, r.y2, p.y);
            if (mask & 128)
                o.offer(1, (r.y1 + r.y2) / 2, p.y);
        };
        // The canvas comes first in the order, though with points between 100 and 141 its edges
        // and centre are all out of reach.
        edges(DRect(0, 0, 400, 300));
        if (grid)
            for (int axis = 0; axis < 2; ++axis) {
                const double v = axis == 0 ? p.x : p.y;
                // The line before the value and the one after it. For 112.5, k is 22 and the lines
                // are 110 and 115, both 2.5 away, so the later one, 115, is kept. The values are
                // positive, so trunc rounds down.
                const double k = std::trunc(v / 5);
                o.offer(axis, k * 5, v);
                o.offer(axis, (k + 1) * 5, v);
            }
        for (const DRect& r : rects)
            edges(r);
        // The points must run around the rectangle, the first two sharing one y and the last two
        // the other. Any other order counts as separate points.
        const bool rectangle = points.size() == 4 && points[0].y == points[1].y &&
                               points[2].y == points[3].y && points[0].x == points[3].x &&
                               points[1].x == points[2].x;
        if (rectangle)
            edges(DRect(points[0].x, points[0].y, points[2].x, points[2].y));
        else
            for (const DPoint& q : points) {
                o.offer(0, q.x, p.x);
                o.offer(1, q.y, p.y);
            }
        // Guidelines are offered last and so win a tie against each of the other targets.
        for (const GuideLine& g : guides) {
            if (g.angle == 90.0f)
                o.offer(0, g.x, p.x);
            else if (g.y >= 0 && g.y <= 300)
                o.offer(1, g.y, p.y);
        }
        std::int32_t flags[2];
        const DPoint offset = snap(p, mask, flags);
        SCOPED_TRACE(round);
        EXPECT_EQ(flags[0], o.found[0] ? 1 : 0);
        EXPECT_EQ(flags[1], o.found[1] ? 1 : 0);
        // On an axis without a target the point must stay exactly where it was, so the offset
        // there has to be 0.
        EXPECT_DOUBLE_EQ(p.x + offset.x, o.found[0] ? o.snapped[0] : p.x);
        EXPECT_DOUBLE_EQ(p.y + offset.y, o.found[1] ? o.snapped[1] : p.y);
    }
}

// ---- on the screen

TEST_F(OverlaysTest, DecorationsShowTheirColoursOverAKnownBackground)
{
    showPlaneAt(vftest::planeOf(ISize(200, 150), [](int, int) { return 0u; }), 1.0, DPoint(100, 75));
    overlays().SetGridStyle(50, 2, 0);
    overlays().SetGridShown(true);
    overlays().RebuildGrid(0);
    overlays().SetGuides(std::vector<GuideLine>{GuideLine{0, 120, 0.0f}});
    overlays().SetGuidesShown(true);
    std::int32_t flags[2];
    // The point is 3 pixels from the right edge at 200 and 10 from the bottom, so it snaps in x
    // alone. The returned offset is not needed; the call is made to bring up the feedback line
    // that is looked for below.
    overlays().SnapPoint(DPoint(197, 140), flags, 1);
    vftest::processEventsUntil(300);
    const QImage drawing = vftest::readDrawing(*window->GetGPUWidget());
    const DPoint o = master().ImageToViewport(DPoint(0, 0));
    const int ox = int(std::lround(o.x)), oy = int(std::lround(o.y));

    // Counts matching pixels instead of testing single ones, since a dashed line has gaps at
    // places the test should not depend on.
    auto countOnRow = [&](int y, int x0, int x1, int r, int g, int b) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            n += near(drawing.pixel(x, y), r, g, b);
        return n;
    };
    // Main line at image y 50 (one pixel before), subdivision at 25: dashed, 160/160/164 at 0.8 and 0.4.
    EXPECT_GT(countOnRow(oy + 49, ox + 5, ox + 45, 128, 128, 131), 20);
    // The blend over black is the colour times its opacity: 160 x 0.4 = 64 and 164 x 0.4 = 65.6,
    // about 66. Row 24 is again the pixel before the unit at 25.
    EXPECT_GT(countOnRow(oy + 24, ox + 5, ox + 45, 64, 64, 66), 15);
    // Columns 5 to 19 lie between the vertical lines at -1 and 24, and row 35 between the
    // horizontal ones at 24 and 49, so here each pixel must be the image's black.
    EXPECT_EQ(countOnRow(oy + 35, ox + 5, ox + 20, 0, 0, 0), 15) << "between the lines the image shows";
    // The guideline, solid.
    EXPECT_EQ(countOnRow(oy + 120, ox + 60, ox + 90, 0, 255, 255), 30);
    // The feedback on the canvas's right edge, magenta.
    EXPECT_TRUE(near(drawing.pixel(ox + 200, oy + 140), 255, 0, 255));
}

} // namespace
