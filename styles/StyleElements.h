#pragma once
// The program's own style elements and the options that carry their data. Widgets that paint
// through the application style and the styles that draw for them share this one declaration.
//
// Every option that adds fields has a type value of its own, so that qstyleoption_cast finds the
// fields only in an object that really carries them: a plain QStyleOption, or one of the other
// options, gives null. Two options keep a toolkit type on purpose: the news button's
// (SO_ComplexCustomBase + 1, as its producers have always sent it) and the slider option with its
// groove brush, which stays an SO_Slider so that the common style still draws it as a slider; for
// that one, version 2 is the mark of the brush.

#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QPalette>
#include <QPen>
#include <QPixmap>
#include <QPolygon>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStyle>
#include <QStyleOption>

class QLayoutItem;

namespace Zenfa::Style {

// Primitive elements.
constexpr QStyle::PrimitiveElement PE_ZenfaItemBackground =
    QStyle::PrimitiveElement(QStyle::PE_CustomBase + 1);
constexpr QStyle::PrimitiveElement PE_ZenfaNewsItemFrame =
    QStyle::PrimitiveElement(QStyle::PE_CustomBase + 2);
constexpr QStyle::PrimitiveElement PE_ZenfaToolOutline = QStyle::PrimitiveElement(QStyle::PE_CustomBase + 3);
constexpr QStyle::PrimitiveElement PE_ZenfaToolHighlight =
    QStyle::PrimitiveElement(QStyle::PE_CustomBase + 4);
constexpr QStyle::PrimitiveElement PE_ZenfaPolygonArrow = QStyle::PrimitiveElement(QStyle::PE_CustomBase + 5);
constexpr QStyle::PrimitiveElement PE_ZenfaFloatingFrame =
    QStyle::PrimitiveElement(QStyle::PE_CustomBase + 6);

// Control elements.
constexpr QStyle::ControlElement CE_ZenfaToolPaletteBackground =
    QStyle::ControlElement(QStyle::CE_CustomBase + 1);
constexpr QStyle::ControlElement CE_ZenfaPanelFrame = QStyle::ControlElement(QStyle::CE_CustomBase + 2);
constexpr QStyle::ControlElement CE_ZenfaColorButton = QStyle::ControlElement(QStyle::CE_CustomBase + 3);
constexpr QStyle::ControlElement CE_ZenfaTabButton = QStyle::ControlElement(QStyle::CE_CustomBase + 4);
constexpr QStyle::ControlElement CE_ZenfaColorWidget = QStyle::ControlElement(QStyle::CE_CustomBase + 5);
constexpr QStyle::ControlElement CE_ZenfaCustom6 = QStyle::ControlElement(QStyle::CE_CustomBase + 6);

// Complex controls. CC_CustomBase + 1 is not the program's: the common style draws it.
constexpr QStyle::ComplexControl CC_ZenfaNewsButton = QStyle::ComplexControl(QStyle::CC_CustomBase + 2);
constexpr QStyle::ComplexControl CC_ZenfaDockSeparators = QStyle::ComplexControl(QStyle::CC_CustomBase + 3);
constexpr QStyle::ComplexControl CC_ZenfaDockAreaFrame = QStyle::ComplexControl(QStyle::CC_CustomBase + 4);
constexpr QStyle::ComplexControl CC_ZenfaCutCornerFrame = QStyle::ComplexControl(QStyle::CC_CustomBase + 5);
constexpr QStyle::ComplexControl CC_ZenfaTitleStrip = QStyle::ComplexControl(QStyle::CC_CustomBase + 6);
constexpr QStyle::ComplexControl CC_ZenfaColorSwatches = QStyle::ComplexControl(QStyle::CC_CustomBase + 7);
constexpr QStyle::ComplexControl CC_ZenfaCompactColorSwatches =
    QStyle::ComplexControl(QStyle::CC_CustomBase + 8);
constexpr QStyle::ComplexControl CC_ZenfaColorSlider = QStyle::ComplexControl(QStyle::CC_CustomBase + 9);
constexpr QStyle::ComplexControl CC_ZenfaDualSlider = QStyle::ComplexControl(QStyle::CC_CustomBase + 10);

// Sub-elements: the rectangles of the two colour-swatch layouts, in widget coordinates.
constexpr QStyle::SubElement SE_ZenfaSwatchForeground = QStyle::SubElement(QStyle::SE_CustomBase + 1);
constexpr QStyle::SubElement SE_ZenfaSwatchBackground = QStyle::SubElement(QStyle::SE_CustomBase + 2);
constexpr QStyle::SubElement SE_ZenfaSwatchBlackBox = QStyle::SubElement(QStyle::SE_CustomBase + 3);
constexpr QStyle::SubElement SE_ZenfaSwatchWhiteBox = QStyle::SubElement(QStyle::SE_CustomBase + 4);
constexpr QStyle::SubElement SE_ZenfaSwatchTopRight = QStyle::SubElement(QStyle::SE_CustomBase + 5);
constexpr QStyle::SubElement SE_ZenfaCompactSwatchForeground = QStyle::SubElement(QStyle::SE_CustomBase + 6);
constexpr QStyle::SubElement SE_ZenfaCompactSwatchBackground = QStyle::SubElement(QStyle::SE_CustomBase + 7);
constexpr QStyle::SubElement SE_ZenfaCompactSwatchBlackBox = QStyle::SubElement(QStyle::SE_CustomBase + 8);
constexpr QStyle::SubElement SE_ZenfaCompactSwatchWhiteBox = QStyle::SubElement(QStyle::SE_CustomBase + 9);
constexpr QStyle::SubElement SE_ZenfaCompactSwatchTopRight = QStyle::SubElement(QStyle::SE_CustomBase + 10);

// Pixel metrics. Where no widget of the program is known to ask, the name is the number.
constexpr QStyle::PixelMetric PM_ZenfaMetric1 = QStyle::PixelMetric(QStyle::PM_CustomBase + 1);
constexpr QStyle::PixelMetric PM_ZenfaMetric2 = QStyle::PixelMetric(QStyle::PM_CustomBase + 2);
constexpr QStyle::PixelMetric PM_ZenfaMetric3 = QStyle::PixelMetric(QStyle::PM_CustomBase + 3);
constexpr QStyle::PixelMetric PM_ZenfaMetric4 = QStyle::PixelMetric(QStyle::PM_CustomBase + 4);
constexpr QStyle::PixelMetric PM_ZenfaMetric5 = QStyle::PixelMetric(QStyle::PM_CustomBase + 5);
constexpr QStyle::PixelMetric PM_ZenfaMetric6 = QStyle::PixelMetric(QStyle::PM_CustomBase + 6);
constexpr QStyle::PixelMetric PM_ZenfaMetric7 = QStyle::PixelMetric(QStyle::PM_CustomBase + 7);
constexpr QStyle::PixelMetric PM_ZenfaMetric8 = QStyle::PixelMetric(QStyle::PM_CustomBase + 8);
constexpr QStyle::PixelMetric PM_ZenfaMetric9 = QStyle::PixelMetric(QStyle::PM_CustomBase + 9);
constexpr QStyle::PixelMetric PM_ZenfaMetric10 = QStyle::PixelMetric(QStyle::PM_CustomBase + 10);
constexpr QStyle::PixelMetric PM_ZenfaMetric11 = QStyle::PixelMetric(QStyle::PM_CustomBase + 11);
constexpr QStyle::PixelMetric PM_ZenfaMetric12 = QStyle::PixelMetric(QStyle::PM_CustomBase + 12);
constexpr QStyle::PixelMetric PM_ZenfaMetric13 = QStyle::PixelMetric(QStyle::PM_CustomBase + 13);
constexpr QStyle::PixelMetric PM_ZenfaMetric14 = QStyle::PixelMetric(QStyle::PM_CustomBase + 14);
constexpr QStyle::PixelMetric PM_ZenfaMetric15 = QStyle::PixelMetric(QStyle::PM_CustomBase + 15);
// The largest width of the navigator's zoom slider.
constexpr QStyle::PixelMetric PM_ZenfaNavigatorSliderWidth = QStyle::PixelMetric(QStyle::PM_CustomBase + 16);
constexpr QStyle::PixelMetric PM_ZenfaMetric17 = QStyle::PixelMetric(QStyle::PM_CustomBase + 17);
constexpr QStyle::PixelMetric PM_ZenfaMetric18 = QStyle::PixelMetric(QStyle::PM_CustomBase + 18);
// The height of the product window's top bar.
constexpr QStyle::PixelMetric PM_ZenfaTopBarHeight = QStyle::PixelMetric(QStyle::PM_CustomBase + 19);
constexpr QStyle::PixelMetric PM_ZenfaMetric20 = QStyle::PixelMetric(QStyle::PM_CustomBase + 20);
constexpr QStyle::PixelMetric PM_ZenfaMetric21 = QStyle::PixelMetric(QStyle::PM_CustomBase + 21);
// Derived from + 20 and + 21 by the styles themselves.
constexpr QStyle::PixelMetric PM_ZenfaMetric22 = QStyle::PixelMetric(QStyle::PM_CustomBase + 22);
constexpr QStyle::PixelMetric PM_ZenfaMetric23 = QStyle::PixelMetric(QStyle::PM_CustomBase + 23);
// The least width of a parameter row's spin box.
constexpr QStyle::PixelMetric PM_ZenfaSpinBoxWidth = QStyle::PixelMetric(QStyle::PM_CustomBase + 24);
constexpr QStyle::PixelMetric PM_ZenfaMetric25 = QStyle::PixelMetric(QStyle::PM_CustomBase + 25);
constexpr QStyle::PixelMetric PM_ZenfaMetric26 = QStyle::PixelMetric(QStyle::PM_CustomBase + 26);
// The length of the block that runs through a busy progress bar.
constexpr QStyle::PixelMetric PM_ZenfaBusyBlockLength = QStyle::PixelMetric(QStyle::PM_CustomBase + 27);
// The groove thickness of the modern slider and of the dual slider, before the scale.
constexpr QStyle::PixelMetric PM_ZenfaSliderGrooveThickness = QStyle::PixelMetric(QStyle::PM_CustomBase + 28);

// The type values of the options below. The toolkit's tool-button option is a complex one, and so
// are the three options built on it.
enum ZenfaOptionType {
    SO_ZenfaColorSwatch = QStyleOption::SO_CustomBase + 1,
    SO_ZenfaToolPaletteBackground,
    SO_ZenfaCustom6,
    SO_ZenfaFloatingFrame,

    SO_ZenfaNewsButton = QStyleOption::SO_ComplexCustomBase + 1,
    SO_ZenfaPolygonTool,
    SO_ZenfaColorButton,
    SO_ZenfaTabButton,
    SO_ZenfaDockSeparators,
    SO_ZenfaDockAreaFrame,
    SO_ZenfaCutCornerFrame,
    SO_ZenfaTitleStrip,
    SO_ZenfaColorSwatches,
    SO_ZenfaColorSlider,
    SO_ZenfaDualSlider,
};

// The common part of the options: the type and version that qstyleoption_cast reads, set by the
// constructors, and a copy constructor that keeps them (the toolkit's copy assignment of an
// option leaves type and version alone). Every toolkit option base takes the version alone.
template <class Base, int OptionType, int OptionVersion = 1> struct ZenfaStyleOption : Base {
    enum StyleOptionType { Type = OptionType };
    enum StyleOptionVersion { Version = OptionVersion };
    ZenfaStyleOption() : Base(OptionVersion) { this->type = OptionType; }
    ZenfaStyleOption(const ZenfaStyleOption& other) : Base(OptionVersion)
    {
        this->type = OptionType;
        *this = other;
    }
    ZenfaStyleOption& operator=(const ZenfaStyleOption&) = default;
};

// PE_ZenfaPolygonArrow: the outline of an arrow, at least two points in widget coordinates.
struct ZenfaPolygonToolOption : ZenfaStyleOption<QStyleOptionToolButton, SO_ZenfaPolygonTool> {
    QPolygon polygon;
};

// CE_ZenfaColorButton.
struct ZenfaColorButtonOption : ZenfaStyleOption<QStyleOptionToolButton, SO_ZenfaColorButton> {
    QRect swatchRect;       // the button's contents rectangle
    bool animating = false; // the marching dashed frame runs
    bool squareLook = false;
    QColor color;
    QPixmap checker; // shown for a fully transparent colour
    int alpha = 0;   // the alpha of the button's colour; 0 is fully transparent
    QPen dashPen;
    int dashOffset = 0;
};

// CE_ZenfaTabButton.
struct ZenfaTabButtonOption : ZenfaStyleOption<QStyleOptionToolButton, SO_ZenfaTabButton> {
    bool dashedOutline = false;
    bool checked = false;
    bool enabled = false;
    QString text;
};

// CE_ZenfaColorWidget.
struct ZenfaColorSwatchOption : ZenfaStyleOption<QStyleOption, SO_ZenfaColorSwatch> {
    QColor color;
    bool colorEnabled = true; // false shows the colour in grey
    QColor borderColor;
    int borderWidth = 0;
    int radius = 0;
    bool raisedLook = false;
    bool innerFrame = false;
};

// CE_ZenfaToolPaletteBackground. No widget of the program draws the element; the styles read
// only the handle flag.
struct ZenfaToolPaletteBackgroundOption : ZenfaStyleOption<QStyleOption, SO_ZenfaToolPaletteBackground> {
    int reserved = 0;
    bool handle = false;
};

// CE_ZenfaCustom6: a rounded marker frame.
struct ZenfaCustom6Option : ZenfaStyleOption<QStyleOption, SO_ZenfaCustom6> {
    int inset = 0;
    int radius = 0;
};

// PE_ZenfaFloatingFrame.
struct ZenfaFloatingFrameOption : ZenfaStyleOption<QStyleOption, SO_ZenfaFloatingFrame> {
    QRectF frameRect; // its width and height size the frame
    QPalette framePalette;
};

// CC_ZenfaNewsButton.
struct ZenfaNewsButtonOption : ZenfaStyleOption<QStyleOptionComplex, SO_ZenfaNewsButton> {
    QIcon icon;
    bool highlighted = false;
    bool down = false;
};

// CC_ZenfaDockSeparators: four lists of equal length. The drawing reads only each item's geometry,
// whether it is empty and its widget's contents margins; null entries are skipped.
struct ZenfaDockSeparatorsOption : ZenfaStyleOption<QStyleOptionComplex, SO_ZenfaDockSeparators> {
    QList<QLayoutItem*> listA; // top and bottom edges drawn
    QList<QLayoutItem*> listB;
    QList<QLayoutItem*> listC; // left and right edges drawn
    QList<QLayoutItem*> listD;
};

// CC_ZenfaDockAreaFrame. An edge is drawn when its flag is above 0.
struct ZenfaDockAreaFrameOption : ZenfaStyleOption<QStyleOptionComplex, SO_ZenfaDockAreaFrame> {
    int dockArea = 0; // a Qt::DockWidgetArea value
    int leftEdge = 0;
    int topEdge = 0;
    int rightEdge = 0;
    int bottomEdge = 0;
    QRect tabArea;
};

// CC_ZenfaCutCornerFrame: nothing beyond the rectangle and the palette.
struct ZenfaCutCornerFrameOption : ZenfaStyleOption<QStyleOptionComplex, SO_ZenfaCutCornerFrame> {};

// CC_ZenfaTitleStrip.
struct ZenfaTitleStripOption : ZenfaStyleOption<QStyleOptionComplex, SO_ZenfaTitleStrip> {
    int headerHeight = 0;
    int showTitle = 0; // 1 draws the title
    bool noBottomLine = false;
    bool customBackground = false;
    bool roundedTop = false;
    bool bottomLine = false;
    QString title;
    QColor background;
};

// CC_ZenfaColorSwatches and CC_ZenfaCompactColorSwatches.
struct ZenfaColorSwatchesOption : ZenfaStyleOption<QStyleOptionComplex, SO_ZenfaColorSwatches> {
    QColor foreground;
    QColor background;
};

// CC_ZenfaColorSlider.
struct ColorSliderStyleOption : ZenfaStyleOption<QStyleOptionComplex, SO_ZenfaColorSlider> {
    int value = 0;      // the marker's x position
    int halfHandle = 0; // the marker's half width, also the groove's margin
    QBrush grooveBrush;
};

// CC_ZenfaDualSlider, in the order the dual slider fills it.
struct DualSliderStyleOption : ZenfaStyleOption<QStyleOptionComplex, SO_ZenfaDualSlider> {
    QBrush grooveBrush; // a transparent brush: the style's own colour
    QBrush lightGrooveBrush;
    int reserved = 3;
    QBrush handleBrush;
    QBrush rangeBrush;
    int halfHandle = 0; // the left handle's offset from its position
    int otherHalf = 0;  // the right handle's offset from its position
    int handleTop = 0;
    int leftPosition = 0; // pixels from the rectangle's left
    int rightPosition = 0;
    bool hovered = false; // some part
    bool pressed = false;
    bool rightHandleHovered = false;
    bool rightHandlePressed = false;
    bool leftHandleHovered = false;
    bool leftHandlePressed = false;
    int handleWidth = 0;
    int scale = 1; // the interface scale, truncated
};

// CC_Slider of the widget kit's slider: version 2 carries the groove brush. A solid transparent
// brush stands for none.
struct ZenfaSliderStyleOption : ZenfaStyleOption<QStyleOptionSlider, QStyleOption::SO_Slider, 2> {
    QBrush grooveBrush{Qt::transparent, Qt::SolidPattern};
};

} // namespace Zenfa::Style
