// The text glow against the literal rule (every pixel searches its whole square window), on text
// and on scattered ink, and its alpha curve at a few distances.

#include "styles/TextGlow.h"
#include "support/LiteralTextGlow.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

QImage textPicture()
{
    QImage image(120 + 20, 32 + 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Glow text"));
    return image;
}

TEST(TextGlow, MatchesTheLiteralRuleOnText)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QGuiApplication app(argc, argv);
    const QImage text = textPicture();
    for (int radius : {0, 1, 5, 10, 15})
        EXPECT_EQ(Zenfa::Style::textGlow(text, radius, QColor(255, 200, 0)),
                  vftest::literalGlow(text, radius, QColor(255, 200, 0)))
            << radius;
}

TEST(TextGlow, MatchesTheLiteralRuleOnScatteredInk)
{
    std::mt19937 random(7);
    QImage text(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x)
            text.setPixel(x, y, qRgba(0, 0, 0, random() % 100 < 3 ? 20 + int(random() % 3) : 0));
    for (int radius : {1, 4, 9})
        EXPECT_EQ(Zenfa::Style::textGlow(text, radius, Qt::white),
                  vftest::literalGlow(text, radius, Qt::white))
            << radius;
    // No ink at all: no glow; a negative radius: no picture.
    QImage empty(10, 10, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    EXPECT_EQ(Zenfa::Style::textGlow(empty, 5, Qt::white), empty);
    EXPECT_TRUE(Zenfa::Style::textGlow(empty, -1, Qt::white).isNull());
}

TEST(TextGlow, StrongestHalfWayOut)
{
    // R = 5: (R + 1)^2 = 36; half-way out is dd = 9.
    EXPECT_EQ(Zenfa::Style::glowAlpha(9, 5), 128);
    EXPECT_EQ(Zenfa::Style::glowAlpha(0, 5), 0);
    EXPECT_EQ(Zenfa::Style::glowAlpha(36, 5), 0);
    EXPECT_EQ(Zenfa::Style::glowAlpha(1, 5), 14); // (1 - 2 x |0.5 - 1/6|)^2 x 128 = 14.2
}

} // namespace
