// The frameless windows' drop shadow drawn into a transparent image: where the five pieces begin
// and end, what a radius puts inside the rectangle, and the painter left as it was found.

#include "windowshadow/WindowShadow.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The rectangle (10, 10)-(49, 39) inclusive; shadow 8 deep, so h = 8 / 2 + 2 = 6.
const QRect box(10, 10, 40, 30);

QImage shadowImage(int radius, double opacity = 0.3)
{
    QImage image(80, 70, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    Zenfa::GUI::drawWindowShadow(&p, box, 8, radius, opacity);
    p.end();
    return image;
}

int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

} // namespace

TEST(WindowShadow, PiecesBeginAndEndWhereTheyShould)
{
    const QImage image = shadowImage(0);
    // 0.3 at the rectangle's edge is alpha 76.5.
    struct Pixel {
        const char* what;
        int x, y;
        int low, high;
    };
    const Pixel pixels[] = {
        {"right edge at the rectangle", 50, 30, 70, 78},
        {"right edge, last column", 58, 30, 0, 0},
        {"right edge, beyond", 59, 30, 0, 0},
        {"right edge's first row", 50, 24, 70, 78},
        {"bottom edge at the rectangle", 30, 40, 70, 78},
        {"bottom edge, next to last row", 30, 47, 1, 4},
        {"bottom edge, beyond", 30, 49, 0, 0},
        {"bottom edge's first column", 24, 40, 70, 78},
        {"top-right corner at its centre", 50, 23, 70, 78},
        {"top-right corner's first row", 50, 16, 1, 20},
        {"above the shadow's start", 50, 15, 0, 0},
        {"bottom-right corner at its centre", 50, 40, 70, 78},
        {"bottom-right corner's far end", 57, 47, 0, 0},
        {"bottom-left corner at its centre", 23, 40, 70, 78},
        {"bottom-left corner's first column", 16, 40, 1, 20},
        {"left of the shadow's start", 15, 40, 0, 0},
        {"left of the rectangle", 9, 40, 0, 0},
    };
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(p.what);
        const int a = alphaAt(image, p.x, p.y);
        EXPECT_GE(a, p.low);
        EXPECT_LE(a, p.high);
        // Black only.
        EXPECT_EQ(image.pixel(p.x, p.y) & 0xffffff, 0u);
    }
    // Nothing inside the rectangle with radius 0.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ASSERT_EQ(alphaAt(image, x, y), 0) << x << "," << y;
    // The opacity scales the whole shadow.
    EXPECT_NEAR(alphaAt(shadowImage(0, 0.6), 50, 30), 2 * alphaAt(image, 50, 30), 3);
}

TEST(WindowShadow, ARadiusPaintsOnlyTheCornerSquaresInside)
{
    const int radius = 6;
    const QImage image = shadowImage(radius);
    const int n = 8 + radius;
    const int h = 6;
    // The three corner squares, inclusive edges.
    const QRect corners[] = {
        QRect(QPoint(49 + 1 - radius, 10 + h), QPoint(49 - radius + n, 10 + h + n - 1)),
        QRect(QPoint(49 + 1 - radius, 39 + 1 - radius), QPoint(49 - radius + n, 39 - radius + n)),
        QRect(QPoint(10 + h, 39 + 1 - radius), QPoint(10 + h + n - 1, 39 - radius + n)),
    };
    int paintedInside = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (alphaAt(image, x, y) == 0)
                continue;
            ++paintedInside;
            bool inCorner = false;
            for (const QRect& c : corners)
                inCorner |= c.contains(x, y);
            EXPECT_TRUE(inCorner) << x << "," << y;
        }
    }
    EXPECT_GT(paintedInside, 0);
    // Within the radius of a corner's centre the shadow is at full strength.
    EXPECT_NEAR(alphaAt(image, 46, 36), 76, 3);
}

TEST(WindowShadow, LeavesThePainterAsItFoundIt)
{
    QImage image(80, 70, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QPen pen(Qt::red, 3);
    const QBrush brush(Qt::green, Qt::Dense4Pattern);
    p.setPen(pen);
    p.setBrush(brush);
    p.setOpacity(0.7);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(2, 3);
    p.setClipRect(QRect(0, 0, 60, 60));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    Zenfa::GUI::drawWindowShadow(&p, box, 8, 4, 0.3);
    EXPECT_EQ(p.pen(), pen);
    EXPECT_EQ(p.brush(), brush);
    EXPECT_EQ(p.opacity(), 0.7);
    EXPECT_TRUE(p.testRenderHint(QPainter::Antialiasing));
    EXPECT_EQ(p.transform(), QTransform::fromTranslate(2, 3));
    EXPECT_TRUE(p.hasClipping());
    EXPECT_EQ(p.clipBoundingRect(), QRectF(0, 0, 60, 60));
    p.end();
    Zenfa::GUI::drawWindowShadow(nullptr, box, 8, 4, 0.3);
}
