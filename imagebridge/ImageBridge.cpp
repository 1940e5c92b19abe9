#include "imagebridge/ImageBridge.h"

#include "frame/RoundHalfAway.h"
#include "imagebridge/PlaneImageConversion.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/NearestRescale.h"
#include "pixels/PixelPlane.h"
#include "resources/cursors/CursorResources.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Zenfa::DataStorage {

namespace {

// The size whose larger side is maxSize, keeping the aspect; no side below 1.
ISize targetSize(ISize size, int maxSize)
{
    const double aspect = double(size.width) / double(size.height);
    ISize t = aspect >= 1.0 ? ISize{maxSize, roundHalfAway<int>(maxSize / aspect)}
                            : ISize{roundHalfAway<int>(aspect * maxSize), maxSize};
    t.width = std::max(t.width, 1);
    t.height = std::max(t.height, 1);
    return t;
}

ISize doubled(ISize s)
{
    return {2 * s.width, 2 * s.height};
}

// The 256 ramp colours; entry 0 is `from`, entry 255 `to`.
void rampTable(QRgb table[256], const QColor& from, const QColor& to)
{
    const int f[3] = {from.red(), from.green(), from.blue()};
    const int t[3] = {to.red(), to.green(), to.blue()};
    for (int i = 0; i < 256; ++i) {
        int c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = (f[k] * 255 + 127 + i * (t[k] - f[k])) / 255;
        table[i] = qRgb(c[0], c[1], c[2]);
    }
}

template <typename T> inline int rampEntry(T sample);
template <> inline int rampEntry<uint8_t>(uint8_t sample)
{
    return sample;
}
template <> inline int rampEntry<uint16_t>(uint16_t sample)
{
    return sample / 257;
}
// Float samples are 0..1; anything below, and NaN, is entry 0, anything above entry 255.
template <> inline int rampEntry<float>(float sample)
{
    return roundHalfAway(double(sample) * 255.0, 0, 255);
}
template <> inline int rampEntry<double>(double sample)
{
    return roundHalfAway(sample * 255.0, 0, 255);
}

template <typename T> void rampTiles(QImage& image, const DataChannel& channel, const QRgb table[256])
{
    const int side = DataChannel::TileSide;
    DataChannel::TileReadOnly reader(&channel, DataChannel::NoTile);
    for (uint32_t row = 0; row < channel.tilesDown(); ++row) {
        for (uint32_t col = 0; col < channel.tilesAcross(); ++col) {
            reader.switchTo(row * channel.tilesAcross() + col);
            const T* elements = reader.elements<T>();
            if (!elements)
                continue;
            const int x0 = int(col) * side, y0 = int(row) * side;
            const int w = std::min(side, channel.width() - x0), h = std::min(side, channel.height() - y0);
            for (int y = 0; y < h; ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y0 + y)) + x0;
                const T* src = elements + size_t(y) * side;
                for (int x = 0; x < w; ++x)
                    line[x] = table[rampEntry<T>(src[x])];
            }
        }
    }
}

// Per byte, rounding down; the carries of the halved difference never cross a byte.
inline uint32_t average(uint32_t a, uint32_t b)
{
    return (a & b) + ((a ^ b) >> 1 & 0x7F7F7F7Fu);
}

} // namespace

void channelRampImage(QImage& out, const DataChannel& channel, const QColor& from, const QColor& to)
{
    if (channel.width() < 1 || channel.height() < 1) {
        out = QImage();
        return;
    }
    QImage image(channel.width(), channel.height(), QImage::Format_RGB32);
    if (image.isNull()) {
        out = QImage();
        return;
    }
    QRgb table[256];
    rampTable(table, from, to);
    // Element types the ramp does not know show as the first colour.
    image.fill(table[0]);
    switch (channel.type()) {
    case TypeU8:
        rampTiles<uint8_t>(image, channel, table);
        break;
    case TypeU16:
        rampTiles<uint16_t>(image, channel, table);
        break;
    case TypeFloat:
        rampTiles<float>(image, channel, table);
        break;
    case TypeDouble:
        rampTiles<double>(image, channel, table);
        break;
    default:
        break;
    }
    out = image;
}

QImage fastDownscale(const QImage& image, int width, int height)
{
    if (image.isNull())
        return QImage();
    QImage work = image;
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        work = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);

    width = std::max(1, width);
    height = std::max(1, height);
    QImage result(width, height, work.format());
    if (result.isNull())
        return QImage();

    const int64_t dx = int64_t(work.width()) * 256 / width;
    const int64_t dy = int64_t(work.height()) * 256 / height;
    for (int j = 0; j < height; ++j) {
        const int64_t base = dy / 4 + j * dy;
        const auto* row0 = reinterpret_cast<const uint32_t*>(work.constScanLine(int(base / 256)));
        const auto* row1 = reinterpret_cast<const uint32_t*>(work.constScanLine(int((base + dy / 2) / 256)));
        auto* line = reinterpret_cast<uint32_t*>(result.scanLine(j));
        for (int i = 0; i < width; ++i) {
            const int c0 = int((dx / 4 + i * dx) / 256);
            const int c1 = int((3 * dx / 4 + i * dx) / 256);
            line[i] = average(average(row0[c0], row0[c1]), average(row1[c0], row1[c1]));
        }
    }
    return result;
}

QImage scaleImageToFit(const QImage& image, int maxSize)
{
    if (image.isNull())
        return QImage();
    const int larger = std::max(image.width(), image.height());
    if (larger == maxSize)
        return image.copy();
    const double f = double(maxSize) / larger;
    return fastDownscale(image, roundHalfAway<int>(image.width() * f),
                         roundHalfAway<int>(image.height() * f));
}

bool channelToQImage(QImage& out, const DataChannel& channel, const QColor& colour, int maxSize)
{
    const QColor black(0, 0, 0);
    const ISize size{channel.width(), channel.height()};
    const int larger = std::max(size.width, size.height);
    if (larger <= maxSize || size.width < 1 || size.height < 1) {
        channelRampImage(out, channel, black, colour);
        return true;
    }
    QImage ramp;
    if (larger > 2 * maxSize) {
        DataChannel reduced(doubled(targetSize(size, maxSize)), channel.type());
        rescaleNearest(&reduced, &channel, reduced.rect(), channel.rect(), nullptr);
        channelRampImage(ramp, reduced, black, colour);
    } else {
        channelRampImage(ramp, channel, black, colour);
    }
    out = scaleImageToFit(ramp, maxSize);
    return true;
}

bool planeToQImage(QImage& out, const PixelPlane& plane, int maxSize)
{
    const ChannelSet present = plane.channels(PixelPlane::AllChannels);
    if (present != 0 && (present & (present - 1)) == 0) {
        const DataChannel* only = plane.channel(uint32_t(__builtin_ctz(present)));
        return only && channelToQImage(out, *only, QColor(255, 255, 255), maxSize);
    }

    const ISize size = plane.size();
    const int larger = std::max(size.width, size.height);
    if (larger <= maxSize || size.width < 1 || size.height < 1) {
        QImage rendered;
        if (!qimageFromPixelPlane(rendered, plane, true))
            return false;
        out = rendered;
        return true;
    }

    QImage rendered;
    if (larger <= 2 * maxSize) {
        if (!qimageFromPixelPlane(rendered, plane, true))
            return false;
    } else {
        // A copy keeps the channel set, the element types, the palette and the profile; its
        // channels become zero at the reduced size before the scaler fills them.
        PixelPlane reduced(plane);
        reduced.resize(doubled(targetSize(size, maxSize)), false);
        for (uint32_t id = 1; id <= 16; ++id) {
            const DataChannel* source = plane.channel(id);
            if (!source)
                continue;
            DataChannel* target = reduced.channelForOverwrite(id);
            rescaleNearest(target, source, target->rect(), source->rect(), nullptr);
        }
        if (!qimageFromPixelPlane(rendered, reduced, true))
            return false;
    }
    out = scaleImageToFit(rendered, maxSize);
    return true;
}

QCursor loadCursor(const char* name, int hotX, int hotY)
{
    registerCursorResources();
    const QString file = QString::fromUtf8(name ? name : "");
    QPixmap pixmap(QStringLiteral(":/cursors/") + file);
    if (pixmap.isNull())
        pixmap = QPixmap(QStringLiteral(":/cursors/Resources/") + file);
    if (pixmap.isNull()) {
        qCritical("Resource '%s' not found (searched: :/cursors and :/cursors/Resources)",
                  qUtf8Printable(file));
        return QCursor(Qt::ArrowCursor);
    }
    return QCursor(pixmap, hotX, hotY);
}

} // namespace Zenfa::DataStorage
