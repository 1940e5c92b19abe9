#include "product/PlaneImageConversion.h"

#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QImage>
#include <QVector>

#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

PixelFormat singleChannel(uint32_t id)
{
    const uint32_t ids[1] = {id};
    return PixelFormat(ids, 1, TypeU8);
}

QVector<QRgb> greyTable()
{
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    return table;
}

// Grey indexed images carry their grey level in the table; the plane wants the level itself.
// The identity table (the common case) needs no pass.
QImage greyLevels(const QImage& image)
{
    const QVector<QRgb> table = image.colorTable();
    bool identity = true;
    for (int i = 0; i < table.size(); ++i) {
        if (qRed(table[i]) != i) {
            identity = false;
            break;
        }
    }
    QImage copy = image;
    if (identity)
        return copy;
    const int entries = table.size();
    for (int y = 0; y < copy.height(); ++y) {
        uchar* row = copy.scanLine(y);
        for (int x = 0; x < copy.width(); ++x)
            row[x] = row[x] < entries ? uchar(qRed(table[row[x]])) : 0;
    }
    return copy;
}

} // namespace

bool pixelPlaneFromQImage(PixelPlane& plane, const QImage& image, bool keepLayout, bool addAlpha)
{
    QImage source;
    PixelFormat layout;
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32) {
        source = image;
        layout = PixelFormat::bgra8();
    } else if (image.format() == QImage::Format_Indexed8 && image.isGrayscale()) {
        source = greyLevels(image);
        layout = singleChannel(ChannelGray);
    } else {
        source =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        layout = PixelFormat::bgra8();
    }
    const ISize size(source.width(), source.height());
    const IRect whole(0, 0, size.width, size.height);

    if (!keepLayout) {
        PixelFormat target = layout;
        const bool appendAlpha = addAlpha && layout.index(ChannelAlpha) == PixelFormat::NoIndex;
        if (appendAlpha)
            target.append(ChannelAlpha, layout.commonType());
        PixelPlane fresh(target, size, PixelPlane::ProfilePtr());
        if (!whole.isEmpty()) {
            tSetData(fresh, whole, source.constBits(), unsigned(source.bytesPerLine()), layout);
            if (appendAlpha)
                fresh.channelForWrite(ChannelAlpha)->fillRectMax(whole);
        }
        plane.swap(fresh);
        return true;
    }

    // The plane's own channels stay; values move with element-type conversion only.
    plane.resize(size, true);
    if (!whole.isEmpty())
        tSetData(plane, whole, source.constBits(), unsigned(source.bytesPerLine()), layout);
    return true;
}

bool qimageFromPixelPlane(QImage& out, const PixelPlane& plane, bool forceRgb)
{
    if (plane.width() < 1 || plane.height() < 1) {
        out = QImage();
        return true;
    }
    const IRect whole(0, 0, plane.width(), plane.height());
    PixelFormat layout = plane.pixelFormat(0x1FFFE);
    const bool hasAlpha = plane.hasChannel(ChannelAlpha);
    const bool alphaVaries = hasAlpha && !plane.channel(ChannelAlpha)->isUniform(nullptr);
    const bool hasGray = plane.hasChannel(ChannelGray);

    enum class Road { Palette, Grey, Colour } road;
    QImage::Format format;
    if (plane.hasChannel(ChannelIndexed) && !forceRgb) {
        road = Road::Palette;
        format = QImage::Format_Indexed8;
    } else if (hasGray && !forceRgb && alphaVaries) {
        road = Road::Colour;
        format = QImage::Format_ARGB32;
    } else if (hasGray && !forceRgb) {
        layout.remove(ChannelAlpha);
        road = Road::Grey;
        format = QImage::Format_Indexed8;
    } else if (layout.count() == 1 && !forceRgb) {
        road = Road::Grey;
        format = QImage::Format_Indexed8;
    } else {
        road = Road::Colour;
        format = hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    }

    QImage image(plane.width(), plane.height(), format);
    if (image.isNull()) {
        out = QImage();
        return true;
    }
    const unsigned stride = unsigned(image.bytesPerLine());

    if (road != Road::Colour) {
        if (road == Road::Palette) {
            QVector<QRgb> table;
            if (const DataPalette::shared_ptr_t palette = plane.palette()) {
                const int64_t count = std::min<int64_t>(palette->entryCount, 256);
                for (int64_t i = 0; i < count; ++i)
                    table.append(palette->entries[i]);
            }
            image.setColorTable(table);
        } else {
            image.setColorTable(greyTable());
        }
        image.fill(0);
        if (layout.count() > 0)
            tGetData(plane, whole, image.bits(), stride, singleChannel(layout.channelId(0)));
        out = image;
        return true;
    }

    image.fill(0xFF000000u);
    if (plane.hasChannel(ChannelRed) || plane.hasChannel(ChannelGreen) || plane.hasChannel(ChannelBlue)) {
        tGetData(plane, whole, image.bits(), stride, PixelFormat::bgra8());
    } else if (hasGray) {
        // Grey shown in colour: the level goes to red, green and blue alike.
        const uint32_t ids[2] = {ChannelGray, ChannelAlpha};
        const PixelFormat greyAlpha(ids, 2, TypeU8);
        const size_t width = size_t(plane.width());
        std::vector<uint8_t> buffer(width * 2 * size_t(plane.height()));
        tGetData(plane, whole, buffer.data(), unsigned(width * 2), greyAlpha);
        for (int y = 0; y < plane.height(); ++y) {
            const uint8_t* src = buffer.data() + size_t(y) * width * 2;
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (size_t x = 0; x < width; ++x)
                row[x] = qRgba(src[2 * x], src[2 * x], src[2 * x],
                               format == QImage::Format_ARGB32 ? src[2 * x + 1] : 255);
        }
    }
    out = image;
    return true;
}
