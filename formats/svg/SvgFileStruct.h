#pragma once
// The reader state of one SVG load: the byte stream of the file and what the reader stages share.
//
// The byte reads (ReadUInt8, NextByte, Unget, ReadData) go through a read-ahead buffer of the
// stream's own, since the XML reader takes the file one byte at a time and a device read per
// byte dominated its cost. GetPos is the position of the next byte in that buffer; Seek drops the
// buffer and places the device itself, so a byte source that reads the device directly after a
// Seek starts there. ReadDataAt reads the device and leaves the buffer as it was.

#include "formats/BaseReadWrite.h"
#include "formats/svg/SVGLayerStruct.h"
#include "formats/svg/XmlData.h"
#include "geometry/DAffineTransform.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Zenfa::Document::FileFormat {

class DataSource;
class SvgNodeData;
struct StyleDeclaration;
struct StyleRule;

// Nodes that reference copies (use, gradient links, text paths) may create in one load: thirty
// levels of definitions each using the one below twice would otherwise build 2^30 nodes.
constexpr uint64_t MaxCopiedNodes = 250000;

class SvgFileStruct : public BaseReadWrite {
public:
    explicit SvgFileStruct(QIODevice* device);

    int64_t GetPos() override;
    bool Seek(int64_t position) override;
    uint8_t ReadUInt8() override;
    void Unget(uint8_t byte) override;
    int64_t ReadData(void* buffer, int64_t size) override;
    int64_t ReadDataAt(void* buffer, int64_t size, int64_t& offset) override;

    // One byte, or false at the end of the data (no exception).
    bool NextByte(uint8_t& byte)
    {
        if (m_next == m_ahead.size() && !fill())
            return false;
        byte = uint8_t(m_ahead.constData()[m_next++]);
        return true;
    }
    // Consumes the bytes up to and including the next `stop`, copies the first `capacity` of
    // those before it to `out` and returns how many there were; "Read error!" when the data ends
    // first.
    uint64_t ScanTo(uint8_t stop, char* out, uint64_t capacity);
    // ReadUInt8 without the virtual call, for the XML reader's inner loops.
    uint8_t TakeByte()
    {
        if (m_next < m_ahead.size())
            return uint8_t(m_ahead.constData()[m_next++]);
        return SvgFileStruct::ReadUInt8();
    }
    // The bytes of an attribute value; a file range is read without moving the stream, and a short
    // read gives empty bytes.
    QByteArray ReadValueBytes(const QVariant& value);

    // A byte source over a value: a file range (the device placed at its start) or bytes;
    // "Read error!" for a value of neither kind.
    std::unique_ptr<DataSource> ValueSource(const QVariant& value);

    // Stores an element's attribute in the node: presentation properties in `properties` (paint
    // and lengths parsed), "offset" as a percentage, lengths as length lists, a path's "d" as its
    // commands, anything else as it is. A null node stores nothing.
    void ApplyAttribute(SvgNodeData* node, const QByteArray& name, const QVariant& value);
    // Appends the rules of a style element's one character-data child (inside CDATA or not).
    void ReadStyleElement(std::vector<StyleRule>& rules, const XmlData& style);
    // Stores the declarations of the matching rules, lightest selector first and the style
    // attribute's declarations last among rules of weight 1000, in the node's style maps.
    void ApplyStyleRules(SvgNodeData* node, const std::vector<StyleRule>& rules,
                         const std::vector<StyleDeclaration>& styleAttribute);
    // A fresh copy of the definition with that id, its "xlink:href" base's missing attributes and,
    // when the base has two or more, its children added; null for an unknown id. A link back to
    // an id being resolved, or deeper than MaxXmlDepth, is not followed. Copies count against
    // MaxCopiedNodes: past it the load fails with "Read error!".
    std::shared_ptr<SvgNodeData> ResolveReference(const QByteArray& id);
    // Counts the nodes of a copy about to be made; "Read error!" past the budget, or when the copy
    // placed at the walk's depth would nest deeper than twice MaxXmlDepth.
    void ChargeCopy(const SvgNodeData& original);

    // The node of an element and its subtree (null when it is dropped): uses replaced by copies,
    // defs filed as definitions, style rules applied, character data as text nodes. A use of an
    // id already being built afresh yields nothing; the walk fails with "Read error!" deeper than
    // MaxXmlDepth.
    std::shared_ptr<SvgNodeData> BuildNode(const XmlDataPtr& element, std::vector<StyleRule>& rules);
    // A text element's node appended to the parent, after the unpainted copy of the path its
    // textPath follows when that copy is new.
    void BuildText(SvgNodeData& parent, const XmlDataPtr& element, std::vector<StyleRule>& rules);
    // Files the children of a defs element, built with the caller's rules, under their ids.
    void ReadDefs(const XmlDataPtr& defs, std::vector<StyleRule>& rules);
    // Widens {minimum x, minimum y, maximum x, maximum y} by the shapes of the subtree, mapped
    // by each node's total transform.
    void CollectBounds(const SvgNodeData* node, double bounds[4]);

    // Sizes the canvas in user units from the root's viewBox, width and height, or the content
    // box {minimum x, minimum y, maximum x, maximum y}, sets canvasScale and appends the matrix
    // that maps the content onto the canvas (placed by preserveAspectRatio) to the root's
    // transform; returns that matrix. Sizes are clamped to the unsigned range (checked later
    // against the pixel limit); a scale that is not a number or not finite fails with
    // "Read error!".
    Zenfa::DAffineTransform SizeCanvas(SvgNodeData* root, const double bounds[4]);
    // A length in user units: inches at the vertical resolution, percentages of reference, ems of
    // emSize; Ex, Invalid and lists give 0; a value that is not a Length is read as a number.
    double ToUserUnits(const QVariant& value, double reference, double emSize) const;
    // The canvas in pixels, clamped to 32 bits: the size a viewBox file asks for, a fraction of a
    // pixel rounded up, otherwise the user-unit size times canvasScale, truncated.
    void CanvasToPixels();

    uint32_t canvasWidth = 0;
    uint32_t canvasHeight = 0;
    // The picture's size in pixels when a viewBox sets it apart from the user-unit canvas; -1
    // when the canvas times canvasScale gives it.
    double pixelWidth = -1.0;
    double pixelHeight = -1.0;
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
    // The ids whose references are being followed, innermost last.
    std::vector<QByteArray> following;
    uint64_t copiedNodes = 0;
    // The ids of use elements being built afresh from their XML, innermost last.
    std::vector<QByteArray> usesBuilding;
    int buildDepth = 0;

private:
    // Reads the next block after the buffer into it; false at the end of the data.
    bool fill();

    QByteArray m_ahead;
    int64_t m_next = 0;
    // The file position of m_ahead's first byte.
    int64_t m_aheadStart = 0;
};

// A double truncated towards zero into 0..0xFFFFFFFF; NaN and negatives give 0.
uint32_t SaturatedUnsigned(double value);

} // namespace Zenfa::Document::FileFormat
