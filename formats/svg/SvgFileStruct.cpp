#include "formats/svg/SvgFileStruct.h"

#include "document/LayerGeometry.h"
#include "formats/FileFormatError.h"
#include "formats/svg/SvgNodeData.h"

#include <QIODevice>

#include <cmath>

namespace Zenfa::Document::FileFormat {

uint32_t SaturatedUnsigned(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967295.0)
        return 0xFFFFFFFFu;
    return uint32_t(value);
}

namespace {

// Halves away from zero; clamped as SaturatedUnsigned clamps.
uint32_t roundedUnsigned(double value)
{
    return SaturatedUnsigned(value < 0.0 ? value - 0.5 : value + 0.5);
}

} // namespace

SvgFileStruct::SvgFileStruct(QIODevice* device) : BaseReadWrite(device, BigEndian)
{
    rootRecord = std::make_shared<SVGLayerStruct>();
    Seek(0);
}

bool SvgFileStruct::NextByte(uint8_t& byte)
{
    return ReadData(&byte, 1) == 1;
}

QByteArray SvgFileStruct::ReadValueBytes(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<SVG::FileDataRef>()) {
        const SVG::FileDataRef range = value.value<SVG::FileDataRef>();
        // A range is made only from bytes that were read, so it lies inside the file; the checks
        // keep a forged one from asking for more than the file holds.
        const int64_t size = GetSize();
        if (range.length > uint64_t(INT32_MAX) || range.position > uint64_t(size) ||
            range.length > uint64_t(size) - range.position)
            return {};
        QByteArray bytes(int(range.length), '\0');
        int64_t offset = int64_t(range.position);
        if (ReadDataAt(bytes.data(), int64_t(range.length), offset) != int64_t(range.length))
            return {};
        return bytes;
    }
    return value.toByteArray();
}

Zenfa::DAffineTransform SvgFileStruct::SizeCanvas(SvgNodeData* root, const double b[4])
{
    double viewBox[4] = {0, 0, 0, 0};
    bool hasViewBox = false;
    if (root && root->attributes.count("viewBox")) {
        QByteArray bytes = ReadValueBytes(root->Attribute("viewBox"));
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        hasViewBox = ParseViewBox(QString::fromLatin1(bytes), viewBox);
    }
    if (hasViewBox) {
        canvasWidth = SaturatedUnsigned(viewBox[2] - viewBox[0]);
        canvasHeight = SaturatedUnsigned(viewBox[3] - viewBox[1]);
    } else {
        canvasWidth = roundedUnsigned(b[2] - b[0]);
        canvasHeight = roundedUnsigned(b[3] - b[1]);
    }
    auto side = [&](const char* name, uint32_t& canvas, double minimum, double& scale, double& offset) {
        scale = 1.0;
        offset = hasViewBox ? 0.0 : minimum;
        if (!root || !root->attributes.count(name))
            return;
        const uint32_t w = roundedUnsigned(ToUserUnits(root->Attribute(name), double(canvas), 0.0));
        offset = 0.0;
        if (hasViewBox) {
            scale = double(canvas) / double(w);
            if (std::isnan(scale))
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        } else {
            canvas = w;
        }
    };
    double sx = 1.0, sy = 1.0, ox = 0.0, oy = 0.0;
    side("width", canvasWidth, b[0], sx, ox);
    side("height", canvasHeight, b[1], sy, oy);
    canvasScale = std::min(1.0 / sy, 1.0 / sx);
    if (!std::isfinite(canvasScale))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    const double s = canvasScale;
    const Zenfa::DAffineTransform m(s, 0, 0, 0, s, 0, -ox, -oy, 1);
    if (root)
        root->transform = multiplyTransforms(root->transform, m);
    return m;
}

void SvgFileStruct::CanvasToPixels()
{
    canvasWidth = SaturatedUnsigned(canvasScale * double(canvasWidth));
    canvasHeight = SaturatedUnsigned(canvasScale * double(canvasHeight));
}

} // namespace Zenfa::Document::FileFormat
