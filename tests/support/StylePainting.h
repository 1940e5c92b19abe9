#pragma once
// Small tools of the style drawing tests: a canvas to paint one element on, pixel counts, and
// snapshots of the parts of an option and of a painter that a style might change, to prove it left
// them alone.

#include "styles/ZenfaStyle.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPen>
#include <QPixmapCache>
#include <QRect>
#include <QStyle>
#include <QStyleOption>
#include <QTransform>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace vftest {

// An opaque canvas in 32-bit ARGB.
inline QImage styleCanvas(QSize size, QColor ground = Qt::white)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(ground);
    return image;
}

// A palette whose roles are far apart, so that each drawn colour can be told from the others.
inline QPalette distinctPalette()
{
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(200, 200, 200));
    pal.setColor(QPalette::Midlight, QColor(0, 0, 255));
    pal.setColor(QPalette::Active, QPalette::BrightText, QColor(255, 0, 0));
    pal.setColor(QPalette::Inactive, QPalette::BrightText, QColor(255, 0, 0));
    pal.setColor(QPalette::Disabled, QPalette::BrightText, QColor(0, 160, 0));
    pal.setColor(QPalette::Shadow, QColor(60, 60, 60));
    pal.setColor(QPalette::Base, QColor(255, 255, 200));
    pal.setColor(QPalette::Button, QColor(120, 160, 120));
    pal.setColor(QPalette::Light, QColor(250, 250, 250));
    pal.setColor(QPalette::Dark, QColor(20, 20, 20));
    return pal;
}

// The colour as the painter stores it in a 32-bit image: colours computed by lighter() and darker()
// carry 16 bits a channel, which the painter rounds where QColor's 8-bit view truncates.
inline QColor painted(const QColor& colour)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(image.rect(), colour);
    painter.end();
    return image.pixelColor(0, 0);
}

// A probe of the robustness tests: a copy of option at a version, enabled and hovered, in a small
// rectangle, held as Base (the toolkit's option class the drawing call takes).
template <class Base, class T> std::shared_ptr<Base> probeOption(T option, int version)
{
    auto o = std::make_shared<T>(option);
    o->rect = QRect(2, 3, 30, 20);
    o->version = version;
    o->state = QStyle::State_Enabled | QStyle::State_MouseOver;
    if constexpr (std::is_base_of_v<QStyleOptionComplex, T>)
        o->subControls = QStyle::SC_All;
    return o;
}

// Pixels of exactly that colour inside area (the whole image when area is null).
inline int countColour(const QImage& image, QColor colour, QRect area = QRect())
{
    const QRect r = area.isNull() ? image.rect() : area & image.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixel(x, y) == colour.rgba();
    return n;
}

// Pixels that differ from colour inside area.
inline int countOther(const QImage& image, QColor colour, QRect area = QRect())
{
    const QRect r = area.isNull() ? image.rect() : area & image.rect();
    return r.width() * r.height() - countColour(image, colour, r);
}

// What a drawing call may change in its caller's option.
struct OptionSnapshot {
    explicit OptionSnapshot(const QStyleOption& o)
        : state(o.state), group(o.palette.currentColorGroup()), palette(o.palette), rect(o.rect)
    {
    }
    ::testing::AssertionResult sameAs(const QStyleOption& o) const
    {
        if (o.state != state)
            return ::testing::AssertionFailure()
                   << "state changed from " << int(state) << " to " << int(o.state);
        if (o.palette.currentColorGroup() != group)
            return ::testing::AssertionFailure() << "colour group changed from " << int(group) << " to "
                                                 << int(o.palette.currentColorGroup());
        if (!(o.palette == palette) || o.rect != rect)
            return ::testing::AssertionFailure() << "palette or rectangle changed";
        return ::testing::AssertionSuccess();
    }
    QStyle::State state;
    QPalette::ColorGroup group;
    QPalette palette;
    QRect rect;
};

// The painter's state that a drawing call must give back as it found it.
struct PainterSnapshot {
    explicit PainterSnapshot(const QPainter& p)
        : pen(p.pen()), brush(p.brush()), background(p.background()), font(p.font()),
          transform(p.worldTransform()), brushOrigin(p.brushOrigin()), clip(p.clipPath()),
          clipping(p.hasClipping()), opacity(p.opacity()), mode(p.compositionMode()), hints(p.renderHints()),
          backgroundMode(p.backgroundMode())
    {
    }
    ::testing::AssertionResult sameAs(const QPainter& p) const
    {
        if (p.pen() != pen || p.brush() != brush || p.background() != background)
            return ::testing::AssertionFailure() << "pen, brush or background changed";
        if (p.font() != font)
            return ::testing::AssertionFailure() << "font changed";
        if (p.worldTransform() != transform || p.brushOrigin() != brushOrigin)
            return ::testing::AssertionFailure() << "transform or brush origin changed";
        if (p.hasClipping() != clipping || (clipping && p.clipPath() != clip))
            return ::testing::AssertionFailure() << "clip changed";
        if (p.opacity() != opacity || p.compositionMode() != mode || p.renderHints() != hints ||
            p.backgroundMode() != backgroundMode)
            return ::testing::AssertionFailure() << "opacity, composition, hints or background mode changed";
        return ::testing::AssertionSuccess();
    }
    QPen pen;
    QBrush brush, background;
    QFont font;
    QTransform transform;
    QPointF brushOrigin;
    QPainterPath clip;
    bool clipping;
    qreal opacity;
    QPainter::CompositionMode mode;
    QPainter::RenderHints hints;
    Qt::BGMode backgroundMode;
};

// Paints with draw on a white canvas of size, through a painter moved by (3, 2), and fails the
// test when the painter's state came back changed (its font aside when the drawing is documented
// to keep its own font on the painter: then the font it left is returned in *font).
template <class Draw> QImage paintKeepingPainter(QSize size, Draw draw, QFont* font = nullptr)
{
    QImage image = styleCanvas(size);
    QPainter painter(&image);
    painter.translate(3, 2);
    const PainterSnapshot before(painter);
    draw(painter);
    if (font) {
        *font = painter.font();
        painter.setFont(before.font);
    }
    EXPECT_TRUE(before.sameAs(painter));
    painter.end();
    return image;
}

// A ZenfaStyle as the application style at scale s. Skins are scaled by the application style's
// scale, and the pixmap cache would keep those of another scale, so it is emptied.
inline Zenfa::Style::ZenfaStyle* installZenfaStyle(double s)
{
    auto* style = new Zenfa::Style::ZenfaStyle;
    style->setScaleFactor(s);
    QApplication::setStyle(style);
    QPixmapCache::clear();
    return style;
}

// Paints with draw on a white canvas of size and fails the test when the option, which the drawing
// receives as const, came back changed.
template <class Draw> QImage paintKeepingOption(const QStyleOption& option, QSize size, Draw draw)
{
    const OptionSnapshot before(option);
    QImage image = styleCanvas(size);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    EXPECT_TRUE(before.sameAs(option));
    return image;
}

} // namespace vftest
