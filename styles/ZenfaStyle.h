#pragma once
// The skinned style every application style of the program derives from (the legacy proxy style
// aside). Each style keeps its skin images and its two palette files in a resource folder of its
// own, named by the dynamic property "ResourcePath" (ending in "/"), and carries the interface
// scale it was installed with. Main thread only.

#include "styles/BaseStyle.h"
#include "styles/PaletteFiles.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>

#include <memory>

class QProgressBar;
class QStyleOptionSlider;
class QStyleOptionTab;
class QStyleOptionToolButton;

namespace Zenfa::Style {

class ZenfaStyle : public BaseStyle {
    Q_OBJECT

public:
    ZenfaStyle();
    ~ZenfaStyle() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void polish(QApplication* application) override;
    void unpolish(QApplication* application) override;
    void polish(QPalette& palette) override;

    // A copy of the palette of the folder's "Standard.palette", read on the first call; the
    // toolkit's default palette when the file is missing or broken.
    QPalette standardPalette() const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option = nullptr,
                           const QWidget* widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode iconMode, const QPixmap& pixmap,
                                const QStyleOption* option) const override;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption* option = nullptr,
                      const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     const QPoint& point, const QWidget* widget = nullptr) const override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

    // Repeats the plain grip skin along rect: down it for any orientation but Vertical, across it
    // for Vertical, two pixels between copies. The grip's colours follow the corner colour of
    // option and widget; nothing without an option or when not one copy fits.
    void drawToolBarHandlePattern(QPainter* painter, const QStyleOption* option, const QRect& rect,
                                  Qt::Orientation orientation, const QWidget* widget) const;

    int styleKind() const override;
    // The custom colours of the folder's "Extended.palette", read on the first call and never
    // again; empty when the file is missing or broken.
    virtual const ExtendedPalette& extendedPalette() const;
    virtual QString resourcePath() const;
    // The named skin image (UTF-8, relative to the folder), scaled by the interface scale, through
    // the application pixmap cache under this style's folder. Skins missing here are taken from
    // the DarkStyle folder (when the application style is ModernGray or MidStyle), then from the
    // ZenfaStyle folder. False, with a null pixmap and nothing cached, when no folder has it.
    virtual bool loadPixmap(const char* name, QPixmap* pixmap) const;

    // The custom role's colour, or an invalid colour when the extended palette lacks it; what
    // customColor() asks the application style by name.
    Q_INVOKABLE QColor customRoleColor(int role) const;

    // The interface scale this style draws with; 1.0 until a style installation stores one.
    double scaleFactor() const { return uiScaleValue; }
    void setScaleFactor(double scale) { uiScaleValue = scale; }
    double scaled(double value) const { return value * uiScaleValue; }

    // Whole 40 ms periods since the busy-bar animation last started; the busy bars' chunk follows it.
    int animationStep() const { return step; }
    // True while the busy-bar timer runs.
    bool isAnimating() const { return animationTimer != 0; }

protected:
    // trunc(value x scale): the scaled lengths of the metrics and the geometry.
    int scaledInt(double value) const { return int(value * uiScaleValue); }
    // The first steps of a widget's polish: the top bar's own look, and the icon of a button that
    // names one by "zenfaIcon".
    void polishShapeAndIcon(QWidget* widget) const;
    // The last steps: the window background of menu and tool bars, the busy bars' animation
    // filter, and the interface scale of the widget alone.
    void polishBarsAndScale(QWidget* widget);
    // Undoes what polishBarsAndScale set, the scale aside.
    void unpolishBars(QWidget* widget);
    // The widgets that track hovering under the program's styles; withToolButton adds tool
    // buttons, which keep their hover tracking after an unpolish.
    static bool isHoverWidget(const QWidget* widget, bool withToolButton);
    // The check box and radio button skins of a state.
    static const char* checkBoxSkin(State state);
    static const char* radioButtonSkin(State state);
    // The object's "zenfaShape"; empty for a null object or a missing property.
    static QString shapeOf(const QObject* object);
    // The custom role's colour of this style's extended palette, or fallback.
    QColor ownColor(int role, const QColor& fallback) const;

    void timerEvent(QTimerEvent* event) override;
    // Puts the busy-bar animation at a step, as the timer would.
    void setAnimationStep(int value) { step = value; }

private:
    void stopAnimation();
    // The scroll-bar pieces, splitters, size grip, headers, tool bars, frames and the program's own
    // control elements; false for any other element. fakeDisabled tells that the option is being
    // drawn as enabled.
    bool drawBarControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                        const QWidget* widget, bool fakeDisabled) const;
    // A tool button of one of the program's shapes: panel or fill, icon, the glow of a hovered
    // text-only button, text and menu arrow.
    void drawShapedToolButton(QPainter* painter, const QStyleOptionToolButton* tool, const QWidget* widget,
                              const QString& shape) const;
    // The program's own complex controls (the news button, the dock layout's lines and title
    // strips, the colour swatches, the colour and dual sliders); false for any other control.
    bool drawCustomComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                  QPainter* painter, const QWidget* widget) const;
    // A slider's tick marks beside groove g, t pixels out at most.
    void drawSliderTicks(QPainter* painter, const QStyleOptionSlider* slider, const QRect& g, int t,
                         const QWidget* widget) const;

    mutable std::unique_ptr<QPalette> palette;
    mutable std::unique_ptr<ExtendedPalette> customColours;
    double uiScaleValue = 1.0;
    // Guarded: a bar destroyed without its Hide or Destroy reaching the filter (after an unpolish)
    // drops out instead of dangling.
    QList<QPointer<QProgressBar>> busyBars;
    int animationTimer = 0;
    QElapsedTimer clock;
    int step = 0;
};

// The text and icon rectangles of a tab, in the tab's own orientation: vertical tabs are laid out
// in a rectangle at the origin with width and height swapped, for a painter turned to the tab.
// iconRect stays untouched for a tab without an icon.
void tabLayout(const ZenfaStyle* style, const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
               QRect* iconRect);

} // namespace Zenfa::Style
