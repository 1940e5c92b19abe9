#pragma once
// The reader state of one SVG load: the byte stream of the file and what the reader stages share.

#include "display/geometry/DAffineTransform.h"
#include "formats/BaseReadWrite.h"
#include "formats/svg/SVGLayerStruct.h"
#include "formats/svg/XmlData.h"

#include <QByteArray>

#include <cstdint>
#include <map>

namespace Zenfa::Document::FileFormat {

class SvgNodeData;

class SvgFileStruct : public BaseReadWrite {
public:
    explicit SvgFileStruct(QIODevice* device);

    // One byte, or false at the end of the data (no exception).
    bool NextByte(uint8_t& byte);
    // The bytes of an attribute value; a file range is read without moving the stream, and a short
    // read gives empty bytes.
    QByteArray ReadValueBytes(const QVariant& value);

    // Sizes the canvas in user units from the root's viewBox, width and height, or the content
    // box {minimum x, minimum y, maximum x, maximum y}, sets canvasScale and appends the matrix
    // that maps the content onto the canvas to the root's transform; returns that matrix. Sizes
    // are clamped to the unsigned range (checked later against the pixel limit); a scale that is
    // not a number or not finite fails with "Read error!".
    Zenfa::DAffineTransform SizeCanvas(SvgNodeData* root, const double bounds[4]);
    // A length in user units: inches at the vertical resolution, percentages of reference, ems of
    // emSize; Ex, Invalid and lists give 0; a value that is not a Length is read as a number.
    double ToUserUnits(const QVariant& value, double reference, double emSize) const;
    // The canvas in pixels: the user-unit size times canvasScale, truncated, clamped to 32 bits.
    void CanvasToPixels();

    uint32_t canvasWidth = 0;
    uint32_t canvasHeight = 0;
    double XResolution = 96.0;
    double YResolution = 96.0;
    int32_t colorModel = 2;
    int32_t dataType = -1;
    double canvasScale = 1.0;
    SVGLayerPtr rootRecord;
    int32_t textEncoding = 1;
    std::map<QByteArray, XmlDataPtr> elementsById;
    std::map<QByteArray, std::shared_ptr<SvgNodeData>> definitions;
    std::map<QByteArray, SVGLayerPtr> shapeRecordsById;
    std::map<const SvgNodeData*, SVGLayerPtr> shapeRecordsByNode;
    std::map<QByteArray, SvgNodeData*> instances;
};

// A double truncated towards zero into 0..0xFFFFFFFF; NaN and negatives give 0.
uint32_t SaturatedUnsigned(double value);

} // namespace Zenfa::Document::FileFormat
