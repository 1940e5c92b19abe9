#pragma once
// A modern style that notes the primitives it draws and the texts it writes, whether the drawing
// asks itself or its proxy: the modern drawing calls some of its own operations directly, which a
// proxy style could not see.

#include "styles/ModernGray.h"
#include "styles/ModernStyle.h"
#include "support/StyleFixture.h"
#include "support/StylePainting.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>

#include <vector>

namespace vftest {

template <class Base> class ModernProbe : public Base {
public:
    struct Primitive {
        QStyle::PrimitiveElement element;
        QRect rect;
        QStyle::State state;
    };
    struct Text {
        QRect rect;
        int flags;
        QString text;
        QPalette::ColorRole role;
        bool enabled;
        QFont font;
        QColor pen;
    };
    mutable std::vector<Primitive> primitives;
    mutable std::vector<Text> texts;

    void clear()
    {
        primitives.clear();
        texts.clear();
    }
    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override
    {
        primitives.push_back(
            {element, option ? option->rect : QRect(), option ? option->state : QStyle::State()});
        Base::drawPrimitive(element, option, painter, widget);
    }
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role = QPalette::NoRole) const override
    {
        texts.push_back({rect, flags, text, role, enabled, painter->font(), painter->pen().color()});
        Base::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }
};

using ModernGrayProbe = ModernProbe<Zenfa::Style::ModernGray>;

// A probe of ModernGray installed as the application style at scale s; the application owns it.
inline ModernGrayProbe* installModernProbe(double s)
{
    auto* style = new ModernGrayProbe;
    style->setScaleFactor(s);
    QApplication::setStyle(style);
    QPixmapCache::clear();
    return style;
}

// The fixture of the modern drawing tests: a ModernGray probe installed at scale 1, and drawing
// calls that fail the test when the option comes back changed.
class ModernDrawingTest : public StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        style = installModernProbe(1.0);
    }
    QImage draw(QStyle::ControlElement element, const QStyleOption& option, const QWidget* widget = nullptr,
                QSize size = QSize(120, 40))
    {
        return paintKeepingOption(
            option, size, [&](QPainter& painter) { style->drawControl(element, &option, &painter, widget); });
    }
    QImage draw(QStyle::ComplexControl control, const QStyleOptionComplex& option,
                const QWidget* widget = nullptr, QSize size = QSize(120, 40))
    {
        return paintKeepingOption(option, size, [&](QPainter& painter) {
            style->drawComplexControl(control, &option, &painter, widget);
        });
    }
    // The custom role's colour of the style as a painted pixel.
    QColor role(int r) const { return painted(style->customRoleColor(r)); }

    ModernGrayProbe* style = nullptr;
};

} // namespace vftest
