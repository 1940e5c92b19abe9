// The viewport's caption: its default look, rendering only when text or look change, placement by
// alignment and margins, and the shadow under the text. The caption's size comes from the
// rendering: the machine's fonts stand in for the one the style asks for.

#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "display/ViewportCaption.h"
#include "pixels/RecursiveGaussian.h"
#include "support/QtApplication.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::GPU;

namespace {

class FastViewportCaptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv("DISPLAY");
        vftest::offscreenApplication<QApplication>();
        viewport = std::make_unique<FastViewport>();
        viewport->SetGeometry(IRect(0, 0, 800, 600));
    }

    ISize captionSize() const
    {
        return ISize(viewport->CaptionPlane().width(), viewport->CaptionPlane().height());
    }
    DPoint placed()
    {
        const DAffineTransform& t = viewport->CaptionDecoration().Transform();
        return DPoint(t.m31, t.m32);
    }

    std::unique_ptr<FastViewport> viewport;
};

} // namespace

TEST_F(FastViewportCaptionTest, DefaultStyle)
{
    CaptionStyle style;
    viewport->GetCaptionStyle(style);
    EXPECT_EQ(style.alignment, 36);
    EXPECT_EQ(style.marginX, 10);
    EXPECT_EQ(style.marginY, 2);
    // No style of the program defines the caption's colour role yet.
    EXPECT_EQ(style.color, QColor(255, 255, 255, 160));
    EXPECT_EQ(style.font.family(), QStringLiteral("Verdana"));
    EXPECT_EQ(style.font.weight(), 75);
    EXPECT_EQ(style.font.pixelSize(), 30);
    EXPECT_EQ(int(style.font.styleStrategy()), 192);
    EXPECT_TRUE(viewport->GetCaption().isNull());
    EXPECT_FALSE(viewport->CaptionDecoration().Flags() & Decoration::Visible);
    EXPECT_EQ(viewport->CaptionDecoration().Layer(), 1);
    EXPECT_TRUE(viewport->Decorations().empty());
}

TEST_F(FastViewportCaptionTest, RendersOnlyWhenTextOrLookChange)
{
    viewport->SetCaption(QStringLiteral("Layer 1"));
    EXPECT_EQ(viewport->CaptionRenders(), 1);
    EXPECT_TRUE(viewport->CaptionDecoration().Flags() & Decoration::Visible);
    EXPECT_TRUE(viewport->IsConnected(&viewport->CaptionDecoration()));
    viewport->SetCaption(QStringLiteral("Layer 1"));
    EXPECT_EQ(viewport->CaptionRenders(), 1);

    // The alignment alone only moves the caption.
    CaptionStyle style;
    viewport->GetCaptionStyle(style);
    const DPoint before = placed();
    style.alignment = 0x42;
    viewport->SetCaptionStyle(style);
    EXPECT_EQ(viewport->CaptionRenders(), 1);
    EXPECT_NE(placed().x, before.x);
    viewport->SetCaptionStyle(style);
    EXPECT_EQ(viewport->CaptionRenders(), 1);

    style.color = QColor(255, 200, 0, 255);
    viewport->SetCaptionStyle(style);
    EXPECT_EQ(viewport->CaptionRenders(), 2);
    style.font.setPixelSize(12);
    viewport->SetCaptionStyle(style);
    EXPECT_EQ(viewport->CaptionRenders(), 3);

    viewport->SetCaption(QStringLiteral("Layer 2"));
    EXPECT_EQ(viewport->CaptionRenders(), 4);

    // A null text hides the caption; the look is kept for the next text.
    viewport->SetCaption(QString());
    EXPECT_FALSE(viewport->CaptionDecoration().Flags() & Decoration::Visible);
    EXPECT_EQ(viewport->CaptionRenders(), 4);
    style.marginX = 30;
    viewport->SetCaptionStyle(style);
    EXPECT_EQ(viewport->CaptionRenders(), 4);
}

TEST_F(FastViewportCaptionTest, AlignmentAndMarginsPlaceTheCaption)
{
    // A font size whose caption is 104 pixels high, when the machine's fonts give one.
    const QString text = QStringLiteral("Caption");
    CaptionStyle style;
    for (int px = 60; px < 140; ++px) {
        style.font.setPixelSize(px);
        if (QFontMetrics(style.font).size(0, text).height() + 4 == 104)
            break;
    }
    style.alignment = 0x41;
    viewport->SetCaptionStyle(style);
    viewport->SetCaption(text);
    const ISize size = captionSize();
    ASSERT_GT(size.height, 0);
    EXPECT_EQ(placed(), DPoint(10, 600 - 2 - size.height));
    if (size.height == 104) {
        EXPECT_EQ(placed(), DPoint(10, 494));
    }

    struct Case {
        int alignment;
        double x;
        double y;
    };
    const double w = size.width, h = size.height;
    const Case cases[] = {
        {0x42, 800 - 10 - w, 600 - 2 - h},
        {0x21, 10, 2},
        {0x24, 400 - w / 2, 2},
        {0x84, 400 - w / 2, 300 - h / 2},
    };
    for (const Case& c : cases) {
        style.alignment = c.alignment;
        viewport->SetCaptionStyle(style);
        EXPECT_EQ(placed(), DPoint(c.x, c.y)) << std::hex << c.alignment;
    }

    // A new viewport rectangle moves it; an odd width halves as an integer first.
    viewport->SetGeometry(IRect(100, 50, 100 + 501, 50 + 300));
    EXPECT_EQ(placed(), DPoint(250 - w / 2, 150 - h / 2));
    EXPECT_EQ(viewport->CaptionRenders(), 1);
}

TEST_F(FastViewportCaptionTest, ShadowIsTheBlurredTextAlphaUnderTheText)
{
    CaptionStyle style;
    style.color = QColor(255, 200, 40, 160);
    const QString text = QStringLiteral("Ag");
    const QImage image = RenderCaptionImage(text, style);
    ASSERT_FALSE(image.isNull());
    const QFontMetrics metrics(style.font);
    const QSize measured = metrics.size(0, text);
    ASSERT_EQ(image.size(), QSize(measured.width() + 4, measured.height() + 4));
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);

    // The text alone, as the caption draws it, and its blurred alpha.
    QImage plain(image.size(), QImage::Format_ARGB32);
    plain.fill(0);
    {
        QPainter p(&plain);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setFont(style.font);
        p.setPen(QColor(255, 200, 40));
        p.drawText(QPointF(2.0, metrics.ascent() + 2), text);
    }
    const int w = image.width(), h = image.height();
    std::vector<std::uint8_t> alpha(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[std::size_t(y) * w + x] = std::uint8_t(qAlpha(plain.pixel(x, y)));
    std::vector<std::uint8_t> blurred(alpha.size());
    const bool enable = true;
    DataStorage::separableGaussianBlur(w, h, alpha.data(), w, blurred.data(), w, 1.5f, enable, nullptr,
                                       nullptr);

    int shadowOnly = 0, solid = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t a = alpha[std::size_t(y) * w + x];
            const std::uint8_t s = blurred[std::size_t(y) * w + x];
            const QRgb v = image.pixel(x, y);
            ASSERT_GE(qAlpha(v), a) << x << "," << y;
            if (a == 0 && s != 0) {
                // Pure shadow: black at the blurred alpha.
                ++shadowOnly;
                EXPECT_EQ(v, qRgba(0, 0, 0, s)) << x << "," << y;
            } else if (a == 255) {
                // Opaque text: the caption colour, whatever the shadow below.
                ++solid;
                EXPECT_EQ(v, qRgba(255, 200, 40, 255)) << x << "," << y;
            } else if (a > 0 && s > 0) {
                // Text over shadow darkens and gains alpha.
                EXPECT_LE(qRed(v), 255);
                EXPECT_GE(qAlpha(v), std::max<int>(a, s) - 1) << x << "," << y;
            } else if (s == 0) {
                EXPECT_EQ(v, plain.pixel(x, y)) << x << "," << y;
            }
        }
    EXPECT_GT(shadowOnly, 20);
    EXPECT_GT(solid, 10);
    EXPECT_TRUE(RenderCaptionImage(QString(), style).isNull());
}
