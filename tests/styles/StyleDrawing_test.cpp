// The styles' small drawing helpers: colour mixing, arrow triangles and the painter-state keeper.

#include "styles/StyleDrawing.h"

#include "styles/PainterStateSaver.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace Style = Zenfa::Style;

// The third argument is the percentage taken from the first colour. Alpha is not mixed: the result
// keeps the first colour's 70 throughout, even at 0 percent, where the other channels all come
// from the second.
TEST(StyleDrawing, MergedColors)
{
    const QColor a(200, 100, 50, 70);
    const QColor b(10, 20, 30, 255);
    EXPECT_EQ(Style::mergedColors(a, b, 100), a);
    EXPECT_EQ(Style::mergedColors(a, b, 0), QColor(10, 20, 30, 70));
    // (200 x 85 + 10 x 15) / 100 = 171.5, truncated.
    EXPECT_EQ(Style::mergedColors(a, b, 85), QColor(171, 88, 47, 70));
    // Red is (200 x 50 + 10 x 50) / 100 = 105.
    EXPECT_EQ(Style::mergedColors(a, b, 50), QColor(105, 60, 40, 70));
}

namespace {

// The set pixels of an arrow drawn into a clear image, as (x, y) pairs.
std::vector<QPoint> arrow(QPoint point, int count, int offset, int direction)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Clearing it to transparent is what lets the alpha test
    // below tell drawn pixels from untouched ones.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::black);
    Style::drawArrowLines(&p, point, count, offset, direction);
    p.end();
    std::vector<QPoint> set;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (qAlpha(image.pixel(x, y)))
                set.push_back(QPoint(x, y));
    return set;
}

} // namespace

TEST(StyleDrawing, ArrowLines)
{
    // With offset 0 the tip is the given point itself, and a count of 1 draws only the tip.
    EXPECT_EQ(arrow({20, 20}, 1, 0, 3), std::vector<QPoint>({{20, 20}}));
    EXPECT_TRUE(arrow({20, 20}, 0, 0, 3).empty());
    EXPECT_TRUE(arrow({20, 20}, -2, 0, 3).empty());
    // Directions run from 0 to 3; 4 draws nothing, just as a zero or negative count does.
    EXPECT_TRUE(arrow({20, 20}, 3, 0, 4).empty());

    // Down, count 4: the tip at (20, 22); the last line 7 pixels wide, 3 above the tip.
    const std::vector<QPoint> down = arrow({20, 20}, 4, 2, 3);
    // Each line is two pixels wider than the one before, so a count of n sets n x n pixels, here
    // 16.
    EXPECT_EQ(down.size(), 1u + 3u + 5u + 7u);
    for (const QPoint& p : down) {
        // Distance from the tip's row. A pixel may lie at most that far to either side of the
        // centre column, which bounds the triangle's slopes.
        const int back = 22 - p.y();
        ASSERT_GE(back, 0);
        ASSERT_LE(back, 3);
        EXPECT_LE(std::abs(p.x() - 20), back) << p.x() << "," << p.y();
    }
    int widest = 0;
    for (const QPoint& p : down)
        widest += p.y() == 19;
    EXPECT_EQ(widest, 7);

    struct Case {
        int direction;
        QPoint tip;
    };
    // Directions are left, up, right and down in that order. The offset of 3 moves the tip that
    // far from (20, 20) along the direction, and three lines give 1 + 3 + 5 = 9 pixels.
    for (const Case& c : {Case{0, {17, 20}}, Case{1, {20, 17}}, Case{2, {23, 20}}, Case{3, {20, 23}}}) {
        SCOPED_TRACE(c.direction);
        const std::vector<QPoint> set = arrow({20, 20}, 3, 3, c.direction);
        EXPECT_EQ(set.size(), 9u);
        EXPECT_NE(std::find(set.begin(), set.end(), c.tip), set.end());
    }
}

TEST(PainterStateSaver, BothFormsRestoreWhatTheyKeep)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setPen(QPen(Qt::red, 2));
    p.setBrush(Qt::blue);
    p.setClipRect(QRect(1, 1, 10, 10));
    {
        // False selects the light form, which puts back pen, brush and clip when the block ends.
        Style::PainterStateSaver keep(&p, false);
        p.setPen(Qt::green);
        p.setBrush(Qt::yellow);
        p.setClipRect(QRect(0, 0, 3, 3));
    }
    EXPECT_EQ(p.pen(), QPen(Qt::red, 2));
    EXPECT_EQ(p.brush(), QBrush(Qt::blue));
    EXPECT_EQ(p.clipBoundingRect(), QRectF(1, 1, 10, 10));
    {
        Style::PainterStateSaver keep(&p, false);
        p.translate(5, 5);
    }
    // The light form leaves the transform alone.
    EXPECT_EQ(p.transform(), QTransform::fromTranslate(5, 5));
    // The translation survived the block above, so it is removed here; the full form's check below
    // expects an identity transform.
    p.resetTransform();

    p.setClipping(false);
    {
        // Setting a clip rectangle also turns clipping on, so restoring the region alone would not
        // be enough: the switched-off state has to come back as well.
        Style::PainterStateSaver keep(&p, false);
        p.setClipRect(QRect(0, 0, 3, 3));
    }
    EXPECT_FALSE(p.hasClipping());

    {
        // True selects the full form, which also brings back the transform and the opacity.
        Style::PainterStateSaver keep(&p, true);
        p.translate(5, 5);
        p.setOpacity(0.2);
    }
    EXPECT_EQ(p.transform(), QTransform());
    EXPECT_EQ(p.opacity(), 1.0);
    p.end();
    // A null painter is accepted. The check is that construction and destruction both get through
    // without touching it.
    Style::PainterStateSaver none(nullptr, true);
}
