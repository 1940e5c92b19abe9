/*
 * Turns a node's attributes into quoted text, choosing the form of each value by the type its
 * QVariant holds. Text collects in one byte array until a picture comes: what has collected goes
 * to the device first, the picture follows straight through Base64Data, and collecting starts
 * again with the closing quote. WriteAttributes sends what is left at the end, and a caller of
 * AppendAttributes has to do the same. The encoder holds back one or two bytes between writes, so
 * its output is complete only after close().
 */
#include "formats/svg/SvgAttributeWriter.h"

#include "formats/FileFormatBase.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/png/FileSaveOptionsPNG.h"
#include "formats/svg/SvgColors.h"
#include "formats/svg/SvgPresentation.h"
#include "formats/svg/SvgWriter.h"
#include "pixels/PixelPlane.h"

#include <QColor>
#include <QImage>
#include <QPointF>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void writePlane(const PixelPlane& plane, QIODevice* device)
{
    FileFormatPNG png;
    uint32_t available = 0, lost = 0;
    png.CheckSaveImage(plane, plane.profile(), Zenfa::Document::MetaData::ptr_t(), available, lost);
    SVG::WriteBytes(device, QByteArrayLiteral("data:image/png;base64,"));
    Base64Data encoder(device);
    encoder.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    FileSaveOptionsPtr options =
        png.CreateSaveOptions(ColorModelOfChannels(plane.channels()), plane.channelType(0), plane.size(),
                              available, lost, QString());
    auto* record = dynamic_cast<FileSaveOptionsPNG*>(options.get());
    if (!record)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    // Overridden for this one picture only: the record writes its settings back when it ends.
    const bool interlaced = record->Interlaced, resolution = record->Resolution;
    const uint32_t compression = record->Compression;
    record->Interlaced = false;
    record->Resolution = false;
    record->Compression = 6;
    record->plane = plane;
    record->device = &encoder;
    const bool saved = png.Save(options, nullptr);
    // The old settings go back before options.reset(), because the record stores its values when
    // it is destroyed and would otherwise store the ones chosen for this picture.
    record->Interlaced = interlaced;
    record->Resolution = resolution;
    record->Compression = compression;
    record->device = nullptr;
    options.reset();
    if (!saved)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    // Closed explicitly on success so that a failed write of the last group raises its error here;
    // the destructor would swallow it.
    encoder.close();
}

void writeImage(const QImage& image, QIODevice* device)
{
    SVG::WriteBytes(device, QByteArrayLiteral("data:image/png;base64,"));
    Base64Data encoder(device);
    encoder.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // QImage refuses to save a null image, so that case raises the error too, after the prefix has
    // been written.
    if (!image.save(&encoder, "PNG", -1))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    encoder.close();
}

QByteArray pointsText(const QVariantList& list)
{
    QByteArray text;
    // Only the first item's type is tested. An empty list, or one that starts with something other
    // than a point, gives an empty attribute value.
    if (list.isEmpty() || list.front().userType() != QMetaType::QPointF)
        return text;
    for (const QVariant& item : list) {
        const QPointF p = item.toPointF();
        if (!text.isEmpty())
            text += ' ';
        text += SVG::Number(p.x()) + ',' + SVG::Number(p.y());
    }
    return text;
}

} // namespace

Base64Data::~Base64Data()
{
    // A waiting group means close() has not run or a write failed. The exception must be caught
    // here, since one leaving a destructor ends the program.
    if (count > 0) {
        try {
            close();
        } catch (const FileFormatError&) {
            // Already on an error path: the error that ended the writing is the one reported.
        }
    }
}

qint64 Base64Data::writeData(const char* data, qint64 size)
{
    if (size < 1)
        return 0;
    QByteArray out;
    // Four characters for each whole group, plus one more group that bytes left from the previous
    // call may complete.
    out.reserve(int(size / 3 * 4 + 4));
    for (qint64 i = 0; i < size; ++i) {
        accumulator = (accumulator << 8) | uint8_t(data[i]);
        // Three bytes make 24 bits, taken out as four 6-bit indexes from the top down. An
        // incomplete group stays in accumulator and count for the next call, so callers may split
        // the data anywhere.
        if (++count == 3) {
            for (int shift = 18; shift >= 0; shift -= 6)
                out += Alphabet[(accumulator >> shift) & 63];
            accumulator = 0;
            count = 0;
        }
    }
    SVG::WriteBytes(target, out);
    return size;
}

void Base64Data::close()
{
    if (count > 0) {
        // Moves the waiting bytes to the top of the 24 bits. For the single byte 0x4D the group is
        // 0x4D0000, whose first two indexes are 19 and 16, giving "TQ", and two '=' fill it up to
        // "TQ==".
        const uint32_t group = accumulator << (8 * (3 - count));
        QByteArray out;
        for (int k = 0; k <= count; ++k)
            out += Alphabet[(group >> (18 - 6 * k)) & 63];
        out += QByteArray(3 - count, '=');
        // Cleared before the write: if that throws, the destructor finds nothing waiting and does
        // not try the same group again.
        accumulator = 0;
        count = 0;
        SVG::WriteBytes(target, out);
    }
    QIODevice::close();
}

void AppendAttributes(const SVG::Node& node, QByteArray& text, QIODevice* device, ProgressData* progress)
{
    ProgressSteps steps(progress, int32_t(node.attributes.size()));
    for (const auto& [key, value] : node.attributes) {
        text += ' ';
        text += key;
        text += "=\"";
        const int type = value.userType();
        if (type == QMetaType::QByteArray) {
            // The form every value has once the tree is prepared.
            text += SVG::EscapeText(value.toByteArray(), true);
        } else if (type == qMetaTypeId<PixelPlane>() || type == QMetaType::QImage) {
            // Pictures stream through the encoder, after what came before them.
            SVG::WriteBytes(device, text);
            // These bytes are on the device now and would be written twice if they stayed.
            text.clear();
            if (type == QMetaType::QImage)
                writeImage(value.value<QImage>(), device);
            else
                writePlane(value.value<PixelPlane>(), device);
        } else if (type == QMetaType::QVariantList) {
            text += pointsText(value.toList());
        } else if (type == QMetaType::QColor) {
            text += ColorName(value.value<QColor>());
        } else {
            text += SVG::EscapeText(SVG::FormatAttributeValue(value), true);
        }
        text += '"';
        if (progress)
            StepProgress(steps);
    }
}

void WriteAttributes(const SVG::Node& node, QIODevice* device, ProgressData* progress)
{
    QByteArray text;
    AppendAttributes(node, text, device, progress);
    SVG::WriteBytes(device, text);
}

} // namespace Zenfa::Document::FileFormat
