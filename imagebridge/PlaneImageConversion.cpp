/*
 * Copies whole images into pixel planes and whole planes into images, each time pairing the
 * image's rows with a pixel layout that describes their bytes. Where colour spaces may differ,
 * makeCMMProcessing is asked first: a non-null result does the conversion, a null one leads to a
 * direct tSetData or tGetData. Single-channel data can travel as Indexed8, anything else as 32-bit
 * pixels in blue, green, red, alpha order.
 */
#include "imagebridge/PlaneImageConversion.h"

#include "pixels/ColorConversion.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QImage>
#include <QVector>

#include <algorithm>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// The option flags of both conversions.
constexpr int ConversionFlags = 64;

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
    // Red stands for the whole entry, as red, green and blue are equal in a grey table. An empty
    // table passes as identity, and the indices are then used as they are.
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

// Chooses the source image and the layout of its bytes as a pair, so a new format case has to set
// both: the transfers further down read source strictly through layout.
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
        // layout goes on describing the source bytes, so the extra alpha is added to target only.
        // The image has no data for it, and fillRectMax supplies the opaque value after the copy.
        PixelFormat target = layout;
        const bool appendAlpha = addAlpha && layout.index(ChannelAlpha) == PixelFormat::NoIndex;
        if (appendAlpha)
            target.append(ChannelAlpha, layout.commonType());
        PixelPlane fresh(target, size, PixelPlane::ProfilePtr());
        if (!whole.isEmpty()) {
            // QImage pads its rows to four bytes, so the stride must come from bytesPerLine: a
            // grey image 5 pixels wide has 8-byte rows.
            tSetData(fresh, whole, source.constBits(), unsigned(source.bytesPerLine()), layout);
            if (appendAlpha)
                fresh.channelForWrite(ChannelAlpha)->fillRectMax(whole);
        }
        plane.swap(fresh);
        return true;
    }

    // The plane's own channels and profile stay: the image's pixels, without a profile, go
    // through the colour engine when the plane's colour space or profile asks for it, otherwise
    // straight in with element-type conversion.
    plane.resize(size, true);
    if (whole.isEmpty())
        return true;
    PixelPlane::ProfilePtr from, to = plane.profile();
    const ProcessingPtr processing =
        makeCMMProcessing(layout, from, plane.pixelFormat(0x1FFFEu), to, -1, -1, ConversionFlags);
    if (processing)
        setDataConverted(plane, whole, source.constBits(), unsigned(source.bytesPerLine()), *processing);
    else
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
    const ChannelSet present = plane.channels(PixelPlane::AllChannels);
    const bool hasGray = plane.hasChannel(ChannelGray);
    const bool hasIndexed = plane.hasChannel(ChannelIndexed);
    // Clearing the lowest set bit leaves zero when one channel is present: 0b0100 & 0b0011 is 0,
    // while 0b0110 & 0b0101 is 0b0100.
    const bool single = (present & (present - 1)) == 0;
    // Grey with transparency is shown in colour; a uniform alpha is left out of the grey image.
    bool grayAlphaVaries = false;
    if (hasGray && !hasIndexed && !forceRgb && plane.hasChannel(ChannelAlpha)) {
        const DataChannel* alpha = plane.channel(ChannelAlpha);
        grayAlphaVaries = alpha && !alpha->isUniform(nullptr);
    }

    if (!forceRgb && (hasIndexed || (hasGray && !grayAlphaVaries) || (!hasGray && single))) {
        QImage image(plane.width(), plane.height(), QImage::Format_Indexed8);
        // QImage is null when its memory can't be allocated; out is then null too, though the
        // return value is still true.
        if (image.isNull()) {
            out = QImage();
            return true;
        }
        QVector<QRgb> table;
        uint32_t id = ChannelGray;
        // An indexed channel wins over a gray one. A byte can select 256 entries at most, hence
        // the cap on the palette; without a palette the table stays empty.
        if (hasIndexed) {
            id = ChannelIndexed;
            if (const DataPalette::shared_ptr_t palette = plane.palette()) {
                const int64_t count = std::min<int64_t>(palette->entryCount, 256);
                for (int64_t i = 0; i < count; ++i)
                    table.append(palette->entries[i]);
            }
        } else {
            // The position of the set bit is the channel id, so a mask of 0b100000 gives id 5.
            if (!hasGray)
                id = uint32_t(__builtin_ctz(present));
            table = greyTable();
        }
        image.setColorTable(table);
        image.fill(0);
        const unsigned stride = unsigned(image.bytesPerLine());
        const PixelFormat layout = singleChannel(id);
        // Gray in a profile of its own is shown in the default gray profile.
        PixelPlane::ProfilePtr from = plane.profile(), to;
        // Only gray goes through the colour engine. Palette indices must arrive unchanged to
        // select the right entries, and other lone channels are shown by their own level.
        const ProcessingPtr processing = id == ChannelGray
                                             ? makeCMMProcessing(plane.pixelFormat(ColorChannelsSet), from,
                                                                 layout, to, -1, -1, ConversionFlags)
                                             : ProcessingPtr();
        if (processing)
            getDataConverted(plane, whole, image.bits(), stride, *processing);
        else
            tGetData(plane, whole, image.bits(), stride, layout);
        out = image;
        return true;
    }

    const bool hasAlpha = plane.hasChannel(ChannelAlpha);
    QImage image(plane.width(), plane.height(), hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        out = QImage();
        return true;
    }
    image.fill(0xFF000000u);
    const unsigned stride = unsigned(image.bytesPerLine());
    // The colour channels (with alpha, which the processor carries across as an extra channel)
    // into blue, green, red, alpha in the default RGB profile; a plane already in that space is
    // read directly.
    PixelFormat source = plane.pixelFormat(ColorChannelsSet);
    // Alpha joins the colour channels only when it shares their element type, since the format
    // built here has one common type. Otherwise it stays out and is fetched separately after the
    // conversion.
    if (hasAlpha && source.count() > 0 && source.commonType() == plane.channelType(ChannelAlpha))
        source.append(ChannelAlpha, source.commonType());
    PixelPlane::ProfilePtr from = plane.profile(), to;
    const ProcessingPtr processing =
        makeCMMProcessing(source, from, PixelFormat::bgra8(), to, -1, -1, ConversionFlags);
    if (processing) {
        getDataConverted(plane, whole, image.bits(), stride, *processing);
        if (hasAlpha && source.index(ChannelAlpha) == PixelFormat::NoIndex) {
            // The three zero ids hold the places of blue, green and red, which puts alpha in the
            // fourth byte of each pixel.
            const uint32_t ids[4] = {0, 0, 0, ChannelAlpha};
            tGetData(plane, whole, image.bits(), stride, PixelFormat(ids, 4, TypeU8));
        }
    } else {
        tGetData(plane, whole, image.bits(), stride, PixelFormat::bgra8());
    }
    out = image;
    return true;
}
