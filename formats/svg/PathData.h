#pragma once
// Path data of a "path" element's "d" attribute as a list of normalised commands: absolute
// moveto, lineto, cubic, quadratic and closepath, each with its points. Relative coordinates
// become absolute, horizontal and vertical lines lines, smooth curves get their reflected control
// point and elliptical arcs become one to four cubics.
//
// Malformed data: data that begins with anything but a command letter fails with "Read error!";
// a command whose numbers run short is dropped and leaves the parser state as it was; a token
// that no pass can consume (a number after a closepath, "1e+5", a lone sign) ends the data,
// keeping the commands emitted before it.

#include "frame/Rect.h"

#include <QByteArray>
#include <QMetaType>
#include <QVariant>

#include <vector>

namespace Zenfa::Document::FileFormat {

class DataSource;
class SvgFileStruct;

namespace SVG {

struct Command {
    // 'M', 'L', 'C', 'Q' or 'Z'; 0 in the empty command.
    char command = 0;
    // M and L: the target; C: two controls and the end; Q: the control and the end; Z: the start
    // of the sub-path it closes.
    std::vector<Zenfa::DPoint> points;
};

} // namespace SVG

class PathTokenizer {
public:
    // Keeps the source (not owned) and scans the first token.
    explicit PathTokenizer(DataSource* source);
    // Scans, stores and returns the next token; empty at the end of the data.
    QByteArray ReadToken();
    // The command letter at the head of the current token, consumed, or 0 and nothing consumed.
    char TakeCommand();

    DataSource* source;
    QByteArray token;
    // Tokens scanned so far; a pass of the parser that scans none made no progress.
    uint64_t scanned = 0;
};

// The commands of a file range or of bytes, as a variant holding a list of variants of
// SVG::Command; "Read error!" for a value of neither kind or data not starting with a command.
QVariant ParsePathData(const QVariant& value, SvgFileStruct& file);

// The cubics of the elliptical arc from `from` to `to` (rotation phi in degrees), three points
// each: two controls and the end. Radii count by their absolute values; a zero radius gives one
// straight cubic and equal end points none, as the path-data standard draws them.
std::vector<Zenfa::DPoint> ArcToCubics(double phi, double rx, double ry, Zenfa::DPoint from, Zenfa::DPoint to,
                                       bool largeArc, bool sweep);

} // namespace Zenfa::Document::FileFormat

Q_DECLARE_METATYPE(Zenfa::Document::FileFormat::SVG::Command)
