#pragma once
// Text of SVG "text" elements: one run per character with its positions and style, whitespace
// collapsed on the way; runs laid out along a pen with the toolkit's font metrics and grouped
// into blocks of one line and one style; and the placement of the finished text records.
//
// Not read: per-character rotation, text length adjustment, baseline shifts, word spacing,
// kerning, font variants, writing modes, preserved whitespace, bidirectional and vertical text.
// Only the first family of a font list is used; a character is one UTF-16 code unit.
//
// Text on a path keeps one style: a style change along it adds its characters to the path's
// text, and text on another path starts a record of its own.

#include "formats/svg/SVGLayerStruct.h"
#include "geometry/DAffineTransform.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Zenfa::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;

struct PositionFrame {
    std::vector<double> x, y, dx, dy;
    int32_t base = 0;
};

struct TextRun {
    std::optional<double> x, y, dx, dy;
    uint16_t character = 0;
    QVariant fill;
    QColor colour = QColor(Qt::transparent);
    QByteArray fontFamily;
    double fontSize = 0.0;
    double fontWeight = 0.0;
    double letterSpacing = 0.0;
    int32_t strokeWidth = 0;
    // The stroke width in pixels as the file gives it: a text layer's outline is not whole pixels.
    double outlineWidth = 0.0;
    int32_t fontStyle = 0;
    int32_t fontStretch = 100;
    bool underline = false, overline = false, lineThrough = false;
    bool onPath = false;
    QByteArray href;
    // 1 start, 2 end, 4 middle: the toolkit's left, right and horizontal-centre flags.
    int32_t anchor = 1;
};

struct TextBlock {
    QString name;
    bool startsRecord = false;
    QString text;
    QVariant fill;
    QColor colour;
    QFont font;
    Zenfa::DAffineTransform transform;
    int32_t anchor = 1;
    bool onPath = false;
    QByteArray href;
    int32_t position[2] = {0, 0};
    int32_t strokeWidth = 0;
    double outlineWidth = 0.0;
    double width = 0.0;
    double letterSpacing = 0.0;
};

// The walk's state shared by every level of one text element.
struct TextWalk {
    int32_t count = 0;
    bool pendingBlank = false;
    double startOffset = 0.0;
};

void ReadPositionLists(SvgFileStruct& file, PositionFrame& frame, const SvgNodeData& node);
void ReadRunStyle(SvgFileStruct& file, TextRun& run, const std::shared_ptr<SvgNodeData>& node);
bool SameRunStyle(const TextRun& a, const TextRun& b);
void CollectTextRuns(SvgFileStruct& file, std::vector<TextRun>& runs, std::vector<PositionFrame>& frames,
                     const std::shared_ptr<SvgNodeData>& node, TextWalk& walk, const QByteArray& pathId,
                     bool onPath);
void CollectTextBlocks(SvgFileStruct& file, std::vector<TextBlock>& blocks,
                       const std::shared_ptr<SvgNodeData>& text);

// The first family of a font-family value as a font: an installed family by that name (case
// ignored), else the font of that PostScript name.
QFont BlockFont(SvgFileStruct& file, const QByteArray& family);

// Rotation in degrees (-90..90), horizontal and vertical scale, shear, and 0.
struct Decomposition {
    double rotation = 0.0, scaleX = 1.0, scaleY = 1.0, shear = 0.0, spare = 0.0;
};
Decomposition DecomposeTransform(const Zenfa::DAffineTransform& m);

// The text record's position from its text size, the matrix and the anchor, and the matrix's
// rotation, scales and shear in its text data.
void PlaceTextRecord(const SVGLayerPtr& record, const Zenfa::DAffineTransform& m, int32_t anchor);
// The text-on-path data's resolution scaled by the matrix's scales.
void ScaleTextOnPathRecord(const SVGLayerPtr& record, const Zenfa::DAffineTransform& m);

// The text and text-on-path records of a "text" element, in reading order.
std::vector<SVGLayerPtr> BuildTextRecords(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& text);

} // namespace Zenfa::Document::FileFormat
