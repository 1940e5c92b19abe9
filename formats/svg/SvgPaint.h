#pragma once
// Fill, stroke and opacity of SVG shape elements as shapes-layer settings, the gradient value of
// the reader and writer, and the decoding of stored values to text.
//
// Clamping: fill, stroke and stop opacities are stored as percentages clamped to 0..100 (not a
// number gives 0) and pen widths as pixels clamped to 0..1000, the shapes panel's range; a shapes
// record's opacity is its own element's (style declaration, else attribute, else 1.0), since the
// group layers of its ancestors apply theirs.

#include "formats/svg/SVGLayerStruct.h"
#include "frame/Rect.h"
#include "geometry/DAffineTransform.h"
#include "gradient/GradientData.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

namespace Zenfa::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;

namespace SVG {

struct Gradient {
    // 0 linear, 1 radial; 2 and up cannot be written.
    int32_t type = 0;
    double scale = 1.0;
    double angle = 0.0;
    double x = 0.0;
    double y = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    std::vector<Zenfa::Document::GradientPoint> stops;
};

// The gradients of a file being written, by id. The entries GradientId adds are indexed by x too,
// so that finding an equal one among thousands compares only those near it.
struct GradientCollection : std::map<QByteArray, Gradient> {
    std::multimap<double, const_iterator> byX;
    // The number of entries the index was built for; a different size rebuilds it. The index
    // points into the map: whoever erases entries by hand sets this to 0.
    size_t indexed = 0;
};

} // namespace SVG

// Percent of a fraction, rounded halves away from zero, clamped to 0..100; not a number gives 0.
int32_t PercentOf(double fraction);

// The element's own "opacity": its style declaration, else its attribute, else 1.0; a value that
// is not a number gives 0. Ancestors' opacities belong to their group layers.
double OwnOpacity(const SvgNodeData& node);
SVGLayerPtr CreateShapesRecord(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& node);
// The stroke colour (possibly invalid), the first stop's colour of a referenced gradient, or an
// invalid variant.
QVariant ReadStrokePaint(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& node);
// A valid colour turns a solid fill on, a gradient a gradient fill; anything else changes nothing.
void ApplyFillPaint(Zenfa::Document::ShapesLayer::sDataHolder& shapes, const QVariant& paint);
// A file range or bytes decoded by the file's text encoding, XML references replaced.
QString DecodeValueText(SvgFileStruct& file, const QVariant& value);

// The fill of an element whose box in document pixels is given: a colour (possibly invalid), a
// gradient in the gradient model's terms, or an invalid variant. A gradient whose total transform
// is singular, whose mapped isoline has no length or whose box is empty gives its last stop's
// colour.
QVariant ReadFillPaint(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& node,
                       const Zenfa::IRect& box);
// A gradient stroke drawn as the shapes layer cannot draw its outline: a record of its own whose
// filled area is the outline of the shapes record, painted with the gradient; the shapes
// record's pen is turned off. Null, the record untouched, for any other stroke.
SVGLayerPtr BuildGradientStrokeRecord(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& node,
                                      SVGLayerStruct& shapes);
// Angle, scale and offset of the gradient from start to end under m, relative to the box; false,
// the gradient untouched, when the geometry is degenerate.
bool LinearGradientGeometry(SVG::Gradient& g, const Zenfa::DAffineTransform& m, Zenfa::DPoint start,
                            Zenfa::DPoint end, const Zenfa::IRect& box);
bool RadialGradientGeometry(SVG::Gradient& g, const Zenfa::DAffineTransform& m, Zenfa::DPoint centre,
                            Zenfa::DPoint radius, const Zenfa::IRect& box);
// The id of an equal gradient of the collection, else "SVG::Gradient<n>" with g added; empty
// for a type of 2 and up.
QByteArray GradientId(std::map<QByteArray, SVG::Gradient>& collection, const SVG::Gradient& g);
// The same id, found through the index: among several equal gradients the first in id order.
QByteArray GradientId(SVG::GradientCollection& collection, const SVG::Gradient& g);
bool GradientEquals(const SVG::Gradient& a, const SVG::Gradient& b);

} // namespace Zenfa::Document::FileFormat

Q_DECLARE_METATYPE(Zenfa::Document::FileFormat::SVG::Gradient)
