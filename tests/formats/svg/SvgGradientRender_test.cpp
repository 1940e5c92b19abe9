// A gradient read from SVG text onto a shape and rendered by the shapes layer, against the colour
// SVG's own definition gives at sample points: t from the vector (x1, y1)-(x2, y2) or from the
// centre and radius, padded at both ends, the stops interpolated linearly.

#include "document/DocumentData.h"
#include "document/NameMapTriple.h"
#include "document/ShapesLayer.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/SvgPaint.h"
#include "formats/svg/XmlReader.h"
#include "pixels/PixelPlane_data.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DAffineTransform;
using Zenfa::DPoint;
using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::Document::NameMapTriple;
using Zenfa::Document::Shape_Elements;
using Zenfa::Document::ShapesLayer;

namespace {

// How far from a pixel's centre, in document pixels, SVG's colour is looked for.
constexpr double Reach = 1.0;

struct Stop {
    double offset;
    int rgb[3];
};

// The colour of SVG's definition at gradient position t (padded), per channel 0..255.
double svgColour(const std::vector<Stop>& stops, double t, int channel)
{
    t = std::clamp(t, 0.0, 1.0);
    if (t <= stops.front().offset)
        return stops.front().rgb[channel];
    for (size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].offset) {
            const Stop &a = stops[i - 1], &b = stops[i];
            const double w = b.offset > a.offset ? (t - a.offset) / (b.offset - a.offset) : 1.0;
            return a.rgb[channel] + w * (b.rgb[channel] - a.rgb[channel]);
        }
    return stops.back().rgb[channel];
}

QByteArray number(double v)
{
    return QByteArray::number(v, 'g', 12);
}

} // namespace

// Random vectors, boxes, rotations, uniform scales and mirrors (the element's transform). Pixels
// at least 2 pixels inside the mapped rectangle are compared with the colour SVG gives within one
// pixel of their centre: the shapes layer lays the gradient out on the pixels its outline covers,
// which may differ from the outline's whole-pixel box by a pixel on a side. Measured worst
// difference 2.9 of 255 (the 8-bit gradient table); bound 4.
TEST(SvgGradientRender, RenderedFillMatchesTheSvgDefinition)
{
    std::mt19937 random(37);
    std::uniform_real_distribution<double> unit(0, 1), turn(-M_PI, M_PI), scale(0.5, 2.0);
    double worst = 0;
    int compared = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const bool linear = trial % 2 == 0;
        std::vector<Stop> stops;
        const int count = 2 + int(random() % 2);
        for (int i = 0; i < count; ++i)
            stops.push_back({count == 2 ? double(i) : i * 0.5 + (i == 1 ? 0.3 * (unit(random) - 0.5) : 0.0),
                             {int(random() % 256), int(random() % 256), int(random() % 256)}});
        const double a = turn(random), s = scale(random), mirror = (random() & 1) ? -1.0 : 1.0;
        const DAffineTransform m(mirror * s * std::cos(a), mirror * s * std::sin(a), 0, -s * std::sin(a),
                                 s * std::cos(a), 0, 150 + 20 * unit(random), 150 + 20 * unit(random), 1);
        const double x = -40 + 20 * unit(random), y = -40 + 20 * unit(random);
        const double w = 30 + 50 * unit(random), h = 30 + 50 * unit(random);
        const DPoint p1(x + w * unit(random), y + h * unit(random));
        const DPoint p2 = linear ? DPoint(x + w * unit(random), y + h * unit(random)) : p1;
        const double r = 10 + 40 * unit(random);
        if (linear && std::hypot(p2.x - p1.x, p2.y - p1.y) < 5)
            continue;

        QByteArray svg = "<svg><defs>";
        svg += linear ? "<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='" + number(p1.x) +
                            "' y1='" + number(p1.y) + "' x2='" + number(p2.x) + "' y2='" + number(p2.y) + "'>"
                      : "<radialGradient id='g' gradientUnits='userSpaceOnUse' cx='" + number(p1.x) +
                            "' cy='" + number(p1.y) + "' r='" + number(r) + "'>";
        for (const Stop& stop : stops)
            svg += "<stop offset='" + number(stop.offset) + "' stop-color='" +
                   QColor(stop.rgb[0], stop.rgb[1], stop.rgb[2]).name().toLatin1() + "'/>";
        svg += linear ? "</linearGradient>" : "</radialGradient>";
        svg += "</defs><rect fill='url(#g)' transform='matrix(" + number(m.m11) + " " + number(m.m12) + " " +
               number(m.m21) + " " + number(m.m22) + " " + number(m.m31) + " " + number(m.m32) + ")'/></svg>";
        SCOPED_TRACE(svg.constData());

        QBuffer buffer(&svg);
        buffer.open(QIODevice::ReadOnly);
        SvgFileStruct file(&buffer);
        file.canvasWidth = 400;
        file.canvasHeight = 400;
        std::vector<StyleRule> rules;
        const SvgNodePtr root = file.BuildNode(ReadDocument(file)->GetChild("svg"), rules);
        SvgNodePtr rect;
        for (const SvgNodePtr& child : root->children)
            if (child && child->tagName == "rect")
                rect = child;
        ASSERT_TRUE(rect);

        const SVGLayerPtr record = CreateShapesRecord(file, rect);
        Shape_Elements::ptr_t shape(new Shape_Elements());
        shape->MoveTo(x, y);
        shape->LineTo(x + w, y);
        shape->LineTo(x + w, y + h);
        shape->LineTo(x, y + h);
        shape->LineTo(x, y);
        shape->Transform(rect->TotalTransform());
        ShapesLayer::sDataHolder& data = *record->shapes;
        data.ShapeSet->Elements.push_back(shape);
        NameMapTriple context;
        ApplyFillPaint(data, ReadFillPaint(file, rect, data.Bounds(context)));
        ASSERT_EQ(data.Style.FillMode, Zenfa::Document::ShapeStyle::GradientFillMode);

        Zenfa::Document::DocumentData document;
        document.SetSize(ISize(400, 400));
        document.SetChannelSet(0x201C);
        document.SetDataType(Zenfa::DataStorage::TypeU8);
        ShapesLayer::ptr_t layer(new ShapesLayer());
        data.Plane = Zenfa::DataStorage::PixelPlane(0x201C, Zenfa::DataStorage::TypeU8, ISize(0, 0), nullptr);
        layer->SetData(record->shapes);
        NameMapTriple renderContext;
        layer->DataForEdit()->AlignToLayer(*layer, layer->Geometry(&renderContext, true), renderContext);
        ShapesLayer::RenderToPlane(*layer->DataForEdit(), document.Size(), layer->Position(), renderContext,
                                   nullptr);
        const Zenfa::DataStorage::PixelPlane& plane = layer->Data()->Plane;
        const IPoint origin = layer->Position();
        const auto format = plane.pixelFormat(0x201C);
        ASSERT_EQ(format.count(), 4);
        std::vector<uint8_t> px(size_t(plane.width()) * plane.height() * 4);
        Zenfa::DataStorage::tGetData<Zenfa::DataStorage::PixelPlane>(
            plane, IRect(0, 0, plane.width(), plane.height()), px.data(), unsigned(plane.width() * 4),
            format);

        const DAffineTransform inverse = m.inverted();
        for (int k = 0; k < 60; ++k) {
            // A point of the rectangle at least 2 document pixels (2 / s user units) inside.
            const double margin = 2.0 / s;
            const DPoint u(x + margin + (w - 2 * margin) * unit(random),
                           y + margin + (h - 2 * margin) * unit(random));
            const DPoint d = m.map(u);
            const int px0 = int(std::floor(d.x)) - origin.x, py0 = int(std::floor(d.y)) - origin.y;
            if (px0 < 0 || py0 < 0 || px0 >= plane.width() || py0 >= plane.height())
                continue;
            // SVG's colour nearest to the pixel's within Reach document pixels of its centre.
            const uint8_t* pixel = &px[(size_t(py0) * plane.width() + px0) * 4];
            EXPECT_EQ(int(pixel[3]), 255);
            double best = 1e9;
            for (int oy = -4; oy <= 4; ++oy)
                for (int ox = -4; ox <= 4; ++ox) {
                    const double dx = Reach * ox / 4.0, dy = Reach * oy / 4.0;
                    if (dx * dx + dy * dy > Reach * Reach + 1e-12)
                        continue;
                    const DPoint q =
                        inverse.map(DPoint(std::floor(d.x) + 0.5 + dx, std::floor(d.y) + 0.5 + dy));
                    double t = 0;
                    if (linear) {
                        const double vx = p2.x - p1.x, vy = p2.y - p1.y;
                        t = ((q.x - p1.x) * vx + (q.y - p1.y) * vy) / (vx * vx + vy * vy);
                    } else {
                        t = std::hypot(q.x - p1.x, q.y - p1.y) / r;
                    }
                    double e = 0;
                    for (int c = 0; c < 3; ++c)
                        e = std::max(e, std::fabs(pixel[c] - svgColour(stops, t, c)));
                    best = std::min(best, e);
                }
            worst = std::max(worst, best);
            ++compared;
        }
    }
    EXPECT_GT(compared, 1000);
    EXPECT_LE(worst, 4.0);
    RecordProperty("worst", std::to_string(worst));
    std::printf("worst difference %.3f over %d pixels\n", worst, compared);
}
