/*
 * Draws one image about the widget's middle and lets the left button drag it where it overhangs.
 * Both ways in, setTexture and loadTexture, end in textureReplaced, which centres the picture,
 * renews the pan limits and announces the change. Pan flags and offsets follow from image, angle,
 * scale and widget size, so a change to one of these runs updatePanLimits. A file load swaps the
 * image in only after decoding and conversion have succeeded, so a failed or cancelled load leaves
 * the old texture in place.
 */
#include "product/TexturePrew.h"

#include "config/ProductInfo.h"
#include "formats/FileFormatManager.h"
#include "frame/Locations.h"
#include "imagebridge/PlaneImageConversion.h"
#include "pixels/ColorConversion.h"
#include "pixels/ColorExchange.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "platform/Alert.h"
#include "workimages/DataUtils.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::FileFormat::FileFormatManager;

namespace {

// Least width and height, in pixels, of a picture chosen in the dialog. The alert text spells out
// the same number, so change both together.
constexpr int minimumSide = 50;

// A plane whose colour part is not exactly red, green and blue (gray, CMYK, Lab, indexed) becomes
// 8-bit blue, green, red, alpha, converted through the colour engine.
void toRgb(PixelPlane& plane)
{
    namespace DS = Zenfa::DataStorage;
    if (plane.channels(DS::ColorChannelsSet) == DS::RgbSet)
        return;
    const int rgb = DS::colorKindOfChannels(DS::RgbSet);
    PixelPlane converted(DS::PixelFormat::bgra8(), plane.size(), DS::defaultProfileOfKind(rgb));
    const Zenfa::IRect whole(0, 0, plane.width(), plane.height());
    // The new plane has alpha even if the source has none; filling it with the maximum makes such
    // a picture opaque.
    if (!plane.hasChannel(DS::ChannelAlpha))
        converted.channelForWrite(DS::ChannelAlpha)->fillRectMax(whole);
    DS::copyRectConverted(converted, plane, whole, Zenfa::IPoint{0, 0});
    plane = std::move(converted);
}

} // namespace

TexturePrew::TexturePrew(QWidget* parent) : QWidget(parent) {}

TexturePrew::~TexturePrew() = default;

void TexturePrew::setMirror(int value)
{
    if (value == mirror)
        return;
    // Mirroring about the centre keeps the extent, so the pan limits stay valid.
    mirror = value;
    if (!image.isNull())
        update();
}

void TexturePrew::setAngle(int degrees)
{
    if (degrees == angle)
        return;
    angle = degrees;
    if (!image.isNull()) {
        updatePanLimits();
        update();
    }
}

void TexturePrew::setScale(int percent)
{
    if (percent == scale)
        return;
    scale = percent;
    if (!image.isNull()) {
        updatePanLimits();
        update();
    }
}

// A negative limit means that the texture is smaller than the widget. A 400x200 image at 100
// percent in a 200x200 widget gives (100, 0) at angle 0 and about (0, 100) at 90 degrees.
QPointF TexturePrew::panLimits() const
{
    const double s = scale / 100.0;
    const double c = std::fabs(std::cos(angle * 0.017453292519943295));
    // The rotated extent, estimated as a blend of the two sides.
    const float extentX = float(image.width() * c + image.height() * (1 - c));
    const float extentY = float(image.height() * c + image.width() * (1 - c));
    return QPointF((s * extentX - width()) * 0.5, (s * extentY - height()) * 0.5);
}

void TexturePrew::updatePanLimits()
{
    const QPointF limit = panLimits();
    // Besides ignoring overhangs below one pixel, this test keeps the clamp bounds in order, as
    // std::clamp needs low <= high.
    canPanX = limit.x() >= 1;
    canPanY = limit.y() >= 1;
    offsetX = canPanX ? std::clamp(offsetX, -limit.x(), limit.x()) : 0.0;
    offsetY = canPanY ? std::clamp(offsetY, -limit.y(), limit.y()) : 0.0;
    if (canPanX || canPanY)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TexturePrew::textureReplaced()
{
    offsetX = 0;
    offsetY = 0;
    updatePanLimits();
    update();
    // Emitted last, so receivers already see the new image, url and offsets.
    emit imageChanged();
}

void TexturePrew::setTexture(const QImage& texture, const QString& textureUrl)
{
    image = texture;
    if (!textureUrl.isEmpty()) {
        url = textureUrl;
        image.setText(QStringLiteral("Url"), url);
    } else {
        url = image.text(QStringLiteral("Url"));
    }
    textureReplaced();
}

bool TexturePrew::loadTexture(const QString& path)
{
    FileFormatManager formats;
    PixelPlane plane;
    Zenfa::Document::MetaData::ptr_t metadata;
    if (!path.isEmpty()) {
        if (!formats.LoadImage(path, &plane, &metadata))
            return false;
    } else {
        const QStringList parts = url.split(QStringLiteral("://"));
        const QString start =
            parts.size() == 2 && parts.front() == QLatin1String("osfile") ? parts.back() : lastFile;
        if (!formats.OpenImage(this, start, &plane, &metadata))
            return false;
        if (plane.width() < minimumSide || plane.height() < minimumSide) {
            Zenfa::Platform::showAlert(
                Zenfa::Platform::AlertIcon::Critical,
                QStringLiteral("%1 %2 v.%3").arg(Zenfa::makerName(), productName(), productVersion()),
                QCoreApplication::translate("TexturePrew", "Image size must be not less 50x50 px."));
            return false;
        }
    }
    // Runs before flattening, so the white background is blended into RGB channels.
    toRgb(plane);
    if (Zenfa::hasTransparency(plane))
        Zenfa::flattenOntoColor(plane, Zenfa::DataStorage::ColorExchange(QColor(Qt::white)));
    QImage loaded;
    if (!qimageFromPixelPlane(loaded, plane, false) || loaded.isNull())
        return false;
    image = loaded;
    // Asked of the manager because path is empty when the dialog chose the file.
    lastFile = formats.GetLastFileName();
    url = QStringLiteral("osfile://%1").arg(lastFile);
    image.setText(QStringLiteral("Url"), url);
    textureReplaced();
    return true;
}

void TexturePrew::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (!canPanX && !canPanY)
        return;
    if (event->button() == Qt::LeftButton) {
        dragging = true;
        pressPoint = event->localPos().toPoint();
        // Moves are measured from the press, not from the previous event, so a drag pushed past
        // the limit doesn't lose its relation to the pointer.
        offsetAtPress = QPointF(offsetX, offsetY);
        setCursor(Qt::ClosedHandCursor);
    }
}

void TexturePrew::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if ((!canPanX && !canPanY) || !dragging)
        return;
    const QPointF limit = panLimits();
    const QPoint moved = event->localPos().toPoint() - pressPoint;
    double x = offsetX, y = offsetY;
    if (canPanX)
        x = std::clamp(offsetAtPress.x() + moved.x(), -limit.x(), limit.x());
    if (canPanY)
        y = std::clamp(offsetAtPress.y() + moved.y(), -limit.y(), limit.y());
    // Nothing to repaint while the texture is held at its limit.
    if (std::fabs(x - offsetX) <= 1e-12 && std::fabs(y - offsetY) <= 1e-12)
        return;
    offsetX = x;
    offsetY = y;
    update();
}

void TexturePrew::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if ((canPanX || canPanY) && dragging && event->button() == Qt::LeftButton) {
        dragging = false;
        setCursor(Qt::PointingHandCursor);
    }
}

void TexturePrew::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (pickFromLibrary)
        emit mouseDblClickEvent();
    else
        loadTexture(QString());
}

void TexturePrew::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    if (image.isNull())
        return;
    const double s = scale / 100.0;
    QTransform transform;
    // Points pass through these steps from last to first: image centre to origin, scale and
    // mirror, rotate, move to the widget's centre, pan. The pan therefore stays in widget pixels
    // at any scale or angle.
    transform.translate(offsetX, offsetY);
    transform.translate(width() / 2, height() / 2);
    transform.rotate(angle);
    // Bit 1 flips left to right and bit 2 top to bottom, so 3 does both.
    transform.scale(mirror & 1 ? -s : s, mirror & 2 ? -s : s);
    transform.translate(-image.width() / 2, -image.height() / 2);
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setTransform(transform);
    painter.drawImage(QPointF(0, 0), image);
}

void TexturePrew::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // An offset allowed at the old size may now be out of range; an axis that fits again returns
    // to 0.
    updatePanLimits();
}
