#pragma once
// The modern family of the program's looks; ModernGray, the default style, derives from it.

#include "styles/ZenfaStyle.h"

#include <QRegion>

class QBrush;
class QStyleOptionButton;
class QStyleOptionFrame;
class QStyleOptionMenuItem;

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

    // Metrics, control and complex elements
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    // The tab elements, the push-button label and the program's own control elements.
    void drawTabShape(const QStyleOptionTab* tab, QPainter* painter, const QWidget* widget) const;
    void drawTabLabel(const QStyleOptionTab* tab, QPainter* painter, const QWidget* widget) const;
    void drawPushButtonLabel(const QStyleOptionButton* button, QPainter* painter,
                             const QWidget* widget) const;
    void drawCustomControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const;
    // Menus, headers, the scroll-bar slider, the combo-box label and frames; fakeEnabled tells that
    // the option is being drawn as enabled.
    void drawBarElement(ControlElement element, const QStyleOption* option, QPainter* painter,
                        const QWidget* widget, bool fakeEnabled) const;
    void drawMenuItem(const QStyleOptionMenuItem* item, QPainter* painter, const QWidget* widget) const;
    void drawShapedFrame(const QStyleOptionFrame* frame, QPainter* painter, const QWidget* widget) const;
    // The tool button of one of the program's shapes.
    void drawModernToolButton(const QStyleOptionToolButton* tool, QPainter* painter, const QWidget* widget,
                              const QString& shape) const;
    // CC_CustomBase + 2 to + 10.
    void drawCustomComplex(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                           const QWidget* widget) const;
};

// Metrics, control and complex elements

// The window with its four corners cut at 45 degrees, round(8 x the interface scale) deep, in
// coordinates from the origin; empty for an invalid rectangle.
QRegion windowFrameMask(const QRect& rect);

// The text rectangle of one tab and, for a tab with an icon, its icon rectangle (iconRect is left
// alone otherwise). A vertical tab is laid out at the origin with width and height swapped, for a
// painter turned to the tab.
void modernTabLayout(const QStyle* style, const QStyleOptionTab* option, const QWidget* widget,
                     QRect* textRect, QRect* iconRect);

// The keyboard-focus ring of the modern controls; nothing without State_HasFocus. The painter is
// left as it was.
void drawFocusRing(const ZenfaStyle* style, const QStyleOption* option, QPainter* painter);

// One half of a disk over rect, cut along the vertical through its centre: the slider handle of
// the dual slider.
void drawHalfDiskHandle(QPainter* painter, const QRect& rect, bool leftHalf);

} // namespace Zenfa::Style
