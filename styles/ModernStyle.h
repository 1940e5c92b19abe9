#pragma once
// The modern family of the program's looks; ModernGray, the default style, derives from it.

#include "styles/ZenfaStyle.h"

class QBrush;

namespace Zenfa::Style {

class ModernStyle : public ZenfaStyle {
    Q_OBJECT

public:
    ModernStyle();
    ~ModernStyle() override;

    int styleKind() const override;

    // Polish and primitive elements
    using ZenfaStyle::polish;
    using ZenfaStyle::unpolish;
    // Prepares a widget without the classic style's widget polish: hover tracking, bold fonts,
    // centred spin boxes, flat group boxes, and the drop-down arrows cached ahead of use.
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    // A rounded panel: shadow is a QFrame shadow (Plain, Raised or Sunken); fill may be null. At
    // radius 0 it is the toolkit's plain or shaded panel. On a device with a pixel ratio the lines
    // are laid on device pixels.
    static void qDrawStylePanel(QPainter* painter, const QRect& rect, const QPalette& palette, int shadow,
                                int lineWidth, const QBrush* fill, double radius);
    // The resource's pixmap (through the application pixmap cache, at the interface scale)
    // centred on (cx, cy), each pixel lightened by factor as QColor::lighter does; nothing when the
    // file does not load.
    static void drawLightenedPixmap(QPainter* painter, const QString& path, int factor, double cx, double cy);
};

} // namespace Zenfa::Style
