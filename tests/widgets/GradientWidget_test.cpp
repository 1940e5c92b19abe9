// The gradient strip painted at its sizes and read back as named pixels.

#include "support/QtApplication.h"
#include "widgets/GradientWidget.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Zenfa::GUI::GradientWidget;

class GradientWidgetTest : public ::testing::Test {
protected:
    GradientWidgetTest() { vftest::offscreenApplication<QApplication>(); }
};

int grey(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

QImage paint(int w, int h, bool inverted)
{
    GradientWidget strip;
    strip.SetInverted(inverted);
    strip.resize(w, h);
    return strip.grab().toImage();
}

TEST_F(GradientWidgetTest, StripsRunAlongTheirLongerSide)
{
    struct Case {
        const char* name;
        int w, h;
        bool inverted;
        // Grey at the start (top or left), the middle and the end of the strip's long side.
        int start, end;
    };
    const Case cases[] = {
        {"vertical, white at the top", 10, 200, false, 255, 0},
        {"vertical inverted, black at the top", 10, 200, true, 0, 255},
        {"horizontal, black on the left", 200, 10, false, 0, 255},
        {"horizontal inverted", 200, 10, true, 255, 0},
        {"a square is horizontal", 50, 50, false, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = paint(c.w, c.h, c.inverted);
        ASSERT_EQ(image.size(), QSize(c.w, c.h));
        const bool vertical = c.w < c.h;
        const int length = vertical ? c.h : c.w;
        const auto at = [&](int along, int across) {
            return vertical ? grey(image, across, along) : grey(image, along, across);
        };
        const int across = (vertical ? c.w : c.h) / 2;
        // The gradient runs from pixel 1 to pixel length - 2 of the long side: one step of it is
        // 255 / (length - 3) greys.
        const int step = 255 / (length - 3) + 1;
        EXPECT_NEAR(at(0, across), c.start, 1);
        EXPECT_NEAR(at(1, across), c.start, step);
        EXPECT_NEAR(at(length - 1, across), c.end, 1);
        EXPECT_NEAR(at(length / 2, across), 128, step);
        // Constant across the strip, monotonic along it.
        EXPECT_EQ(at(length / 3, 0), at(length / 3, across));
        for (int i = 1; i < length; ++i) {
            if (c.start < c.end)
                ASSERT_GE(at(i, across), at(i - 1, across)) << i;
            else
                ASSERT_LE(at(i, across), at(i - 1, across)) << i;
        }
    }
}

TEST_F(GradientWidgetTest, InversionWaitsForTheNextResize)
{
    GradientWidget strip;
    strip.resize(10, 200);
    // Shown, so that a grab sends no resize of its own.
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    const QImage before = strip.grab().toImage();
    strip.SetInverted(true);
    EXPECT_EQ(strip.grab().toImage(), before);
    strip.resize(10, 201);
    EXPECT_EQ(grey(strip.grab().toImage(), 5, 0), 0);
}

// A strip that no resize reaches: a grab sends one to a hidden widget, so it is held back.
class UnresizedStrip : public GradientWidget {
protected:
    void resizeEvent(QResizeEvent* event) override { QWidget::resizeEvent(event); }
};

TEST_F(GradientWidgetTest, BeforeItsFirstResizeOnlyTheFrameIsPainted)
{
    UnresizedStrip strip;
    strip.setFrameShape(QFrame::Box);
    strip.resize(10, 200);
    const QImage image = strip.grab().toImage();
    const QRgb ground = strip.palette().color(QPalette::Window).rgb();
    const QRect inside = strip.contentsRect();
    ASSERT_FALSE(inside.isEmpty());
    for (const QPoint p : {inside.topLeft(), inside.center(), inside.bottomRight()})
        EXPECT_EQ(image.pixel(p) & 0xFFFFFF, ground & 0xFFFFFF) << p.x() << "," << p.y();
    EXPECT_NE(image.pixel(0, 0) & 0xFFFFFF, ground & 0xFFFFFF);
}

} // namespace
