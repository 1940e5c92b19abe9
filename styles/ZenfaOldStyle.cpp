/*
 * Draws horizontal sliders from skin images and leaves other controls to the QProxyStyle base. The
 * skins also set the geometry: pixelMetric reports the image sizes, the base uses them to compute
 * the groove and handle rectangles, and drawComplexControl paints into those rectangles. Painting
 * fetches its images through loadPixmap and the application-wide pixmap cache, while the metrics
 * read them through skinFromFile. Both build paths from the "ResourcePath" property set in the
 * constructor.
 */
#include "styles/ZenfaOldStyle.h"

#include "resources/styles/StyleResources.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QVariant>

namespace Zenfa::Style {

namespace {

// Paths relative to "ResourcePath", so the handle is read from ":/OldStyle/skin/slider_brush.png".
// The same strings serve as keys in the pixmap cache.
const char* const handleSkin = "skin/slider_brush.png";
const char* const leftBandSkin = "skin/slider_blue_brush.png";
const char* const rightBandSkin = "skin/slider_grey_brush.png";
const char* const leftCapSkin = "skin/slider_left_brush.png";
const char* const rightCapSkin = "skin/slider_right_brush.png";

} // namespace

ZenfaOldStyle::ZenfaOldStyle()
{
    // Registration makes the ":/OldStyle/" files readable. The object name and "ResourcePath" are
    // what the icon lookup reads from the installed style, and the path needs its trailing slash
    // because names are appended directly.
    registerStyleResources();
    setObjectName(QStringLiteral("ZenfaOldStyle"));
    setProperty("ResourcePath", QStringLiteral(":/OldStyle/"));
}

ZenfaOldStyle::~ZenfaOldStyle() = default;

QString ZenfaOldStyle::resourcePath() const
{
    return property("ResourcePath").toString();
}

// Returns true only with a usable pixmap, so callers draw nothing for a missing skin. The cache
// key leaves out the folder, so a cached image stays in use after "ResourcePath" changes until the
// cache is cleared, as applyStyle does when it installs a style.
bool ZenfaOldStyle::loadPixmap(const char* name, QPixmap* pixmap) const
{
    if (!name || !pixmap)
        return false;
    const QString key = QString::fromUtf8(name);
    if (QPixmapCache::find(key, pixmap))
        return true;
    if (!pixmap->load(resourcePath() + key) && !pixmap->load(property("ResourcePath").toString() + key))
        return false;
    QPixmapCache::insert(key, *pixmap);
    return true;
}

// A missing file gives a null pixmap of size 0 x 0, so the metrics taken from it become 0 rather
// than falling back to the base style.
QPixmap ZenfaOldStyle::skinFromFile(const char* name) const
{
    return QPixmap(resourcePath() + QString::fromUtf8(name));
}

void ZenfaOldStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const
{
    const auto* slider =
        control == CC_Slider ? qstyleoption_cast<const QStyleOptionSlider*>(option) : nullptr;
    if (!slider) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    if (!painter)
        return;

    const QRect groove = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
    const QRect handle = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
    const bool horizontal = slider->orientation == Qt::Horizontal;
    QPixmap pixmap;

    // QRect::right() is the last column inside, hence the + 1 for the right band. For a groove at
    // 0 of width 100 and a handle at 40, the left band covers columns 0 to 39 and the right band
    // 40 to 99, which is 60 wide. The bands are stretched to their rectangles; the caps follow at
    // their own size so that they lie on top.
    if ((slider->subControls & SC_SliderGroove) && groove.isValid() && horizontal) {
        // Both bands lie in the groove's rows and the right one ends at the groove's right edge,
        // wherever the groove starts and however tall the handle is.
        if (loadPixmap(leftBandSkin, &pixmap))
            painter->drawPixmap(
                QRect(groove.left(), groove.top(), handle.left() - groove.left(), groove.height()), pixmap);
        if (loadPixmap(rightBandSkin, &pixmap))
            painter->drawPixmap(
                QRect(handle.left(), groove.top(), groove.right() - handle.left() + 1, groove.height()),
                pixmap);
        if (loadPixmap(leftCapSkin, &pixmap))
            painter->drawPixmap(groove.topLeft(), pixmap);
        if (loadPixmap(rightCapSkin, &pixmap))
            painter->drawPixmap(QPoint(groove.right() - 1, groove.top()), pixmap);
    }

    if ((slider->subControls & SC_SliderTickmarks) && slider->tickPosition != QSlider::NoTicks) {
        // The copy asks the base for tick marks alone; passing the original option would let it
        // paint its own groove and handle over the skins.
        QStyleOptionSlider ticks = *slider;
        ticks.subControls = SC_SliderTickmarks;
        QProxyStyle::drawComplexControl(CC_Slider, &ticks, painter, widget);
    }

    // Drawn last so that the handle covers the bands and ticks. It needs no scaling because the
    // handle's metrics come from this same image.
    if ((slider->subControls & SC_SliderHandle) && handle.isValid() && horizontal &&
        loadPixmap(handleSkin, &pixmap))
        painter->drawPixmap(handle.topLeft(), pixmap);
}

QStyle::SubControl ZenfaOldStyle::hitTestComplexControl(ComplexControl control,
                                                        const QStyleOptionComplex* option, const QPoint& pos,
                                                        const QWidget* widget) const
{
    return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
}

// The base asks back through the proxy for pixelMetric while computing these rectangles, so the
// skin sizes apply here without extra work.
QRect ZenfaOldStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sc,
                                    const QWidget* widget) const
{
    return QProxyStyle::subControlRect(control, option, sc, widget);
}

int ZenfaOldStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // -1 marks a metric not handled here and sends it to the base at the end.
    int value = -1;
    switch (metric) {
    case PM_SliderThickness:
        value = skinFromFile(handleSkin).height();
        break;
    case PM_SliderControlThickness:
        value = skinFromFile(rightBandSkin).height();
        break;
    case PM_SliderLength:
        value = skinFromFile(handleSkin).width();
        break;
    case PM_SliderTickmarkOffset:
        value = slider ? QProxyStyle::pixelMetric(metric, option, widget) : 0;
        break;
    case PM_SliderSpaceAvailable:
        if (slider) {
            const int length =
                slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height();
            // The room the handle can travel: a horizontal slider 200 wide with a handle 12 wide
            // leaves 188.
            value = length - skinFromFile(handleSkin).width();
        } else {
            value = 0;
        }
        break;
    default:
        break;
    }
    return value == -1 ? QProxyStyle::pixelMetric(metric, option, widget) : value;
}

QSize ZenfaOldStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                      const QWidget* widget) const
{
    if (type != CT_Slider)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return size;
    int thickness = pixelMetric(PM_SliderThickness, slider, widget);
    const int tickOffset = pixelMetric(PM_SliderTickmarkOffset, slider, widget);
    // The tick positions are bit flags, and both sides together set both bits. A thickness of 20
    // with an offset of 4 gives 24 for one side and 28 for two. Only the size across the slider is
    // replaced; its length stays as passed in.
    if (slider->tickPosition & QSlider::TicksAbove)
        thickness += tickOffset;
    if (slider->tickPosition & QSlider::TicksBelow)
        thickness += tickOffset;
    return slider->orientation == Qt::Horizontal ? QSize(size.width(), thickness)
                                                 : QSize(thickness, size.height());
}

int ZenfaOldStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    // A left press on the groove moves the handle straight to the pointer instead of by a page
    // step.
    if (hint == SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace Zenfa::Style
