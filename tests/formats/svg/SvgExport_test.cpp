/*
 * Exports hand-built layer records to SVG and compares the resulting element tree with expected
 * text. Small builders make outlines and records; Exported runs a record through ExportLayerRecord
 * into its own DocumentWriter, flattens the tree with describe and has the written document
 * checked by xmllint. The tests then cover shape geometry, paint, gradients, outlines that text
 * follows, groups and pictures, text layers, transforms and text on a path. Where the tree does
 * not show the final form of a value, they search the written bytes instead.
 */
#include "formats/svg/SvgLayerExport.h"

#include "document/NameMapTriple.h"
#include "document/TextLayerFixtures.h"
#include "formats/svg/FileSaveOptionsSVG.h"
#include "formats/svg/SvgPaint.h"
#include "formats/svg/SvgPresentation.h"
#include "formats/svg/SvgWriter.h"
#include "support/SvgOutput.h"

#include <QTextBlockFormat>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <cmath>

using namespace Zenfa::Document::FileFormat;
using Zenfa::Document::Shape_Elements;
using Zenfa::Document::ShapePoint;
using Zenfa::Document::ShapesLayer;

namespace {

using Points = std::vector<ShapePoint>;

// Builds one shape element from points whose kind is 0 for a move, 1 for a line, 2 for the first
// control point of a cubic and 3 for its other two points. SubpathStart ends up at the last move,
// so it stays at its default if there is none. The winding flag decides between fill-rule nonzero
// and evenodd in the export.
Shape_Elements::ptr_t outline(const Points& points, bool winding = true)
{
    Shape_Elements::ptr_t e(new Shape_Elements);
    e->PathPoints = points;
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].kind == 0)
            e->SubpathStart = int32_t(i);
    e->SetWindingFill(winding);
    e->MarkChanged(true);
    return e;
}

// The points turned by `degrees` about (cx, cy).
Points turned(Points p, double degrees, double cx, double cy)
{
    // With y pointing down, a positive angle turns clockwise on the screen, as SVG's rotate does:
    // (10, 0) turned by 90 about the origin becomes (0, 10). The expected rotate(...) values can
    // therefore use the same sign as the argument.
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    for (ShapePoint& q : p) {
        const double x = q.x - cx, y = q.y - cy;
        q.x = cx + x * c - y * s;
        q.y = cy + x * s + y * c;
    }
    return p;
}

// Goes clockwise from (x0, y0) and repeats that corner as a fifth point. The repeated point is
// what closes the outline; the exporter must recognise it exactly to write a rect.
Points rectangle(double x0, double y0, double x1, double y1)
{
    return {{x0, y0, 0}, {x1, y0, 1}, {x1, y1, 1}, {x0, y1, 1}, {x0, y0, 1}};
}

// Four cubics starting on the positive x side, clockwise on the screen.
Points ellipse(double cx, double cy, double rx, double ry)
{
    // The factor places the control points so that each cubic approximates a quarter of the
    // ellipse. One move and four cubics give 13 points, the last equal to the first.
    const double kx = 0.5522847498307932 * rx, ky = 0.5522847498307932 * ry;
    return {{cx + rx, cy, 0},      {cx + rx, cy + ky, 2}, {cx + kx, cy + ry, 3}, {cx, cy + ry, 3},
            {cx - kx, cy + ry, 2}, {cx - rx, cy + ky, 3}, {cx - rx, cy, 3},      {cx - rx, cy - ky, 2},
            {cx - kx, cy - ry, 3}, {cx, cy - ry, 3},      {cx + kx, cy - ry, 2}, {cx + rx, cy - ky, 3},
            {cx + rx, cy, 3}};
}

// A rounded rectangle from the left end of the top side, clockwise.
Points roundedRect(double x, double y, double w, double h, double r)
{
    // The control points sit r - k from the corner, the usual cubic approximation of a quarter
    // circle. The outline has 17 points: one move, four sides of one point and four corners of
    // three, ending on the starting point.
    const double k = 0.5522847498307932 * r;
    return {
        {x + r, y, 0},         {x + w - r, y, 1},     {x + w - r + k, y, 2},     {x + w, y + r - k, 3},
        {x + w, y + r, 3},     {x + w, y + h - r, 1}, {x + w, y + h - r + k, 2}, {x + w - r + k, y + h, 3},
        {x + w - r, y + h, 3}, {x + r, y + h, 1},     {x + r - k, y + h, 2},     {x, y + h - r + k, 3},
        {x, y + h - r, 3},     {x, y + r, 1},         {x, y + r - k, 2},         {x + r - k, y, 3},
        {x + r, y, 3}};
}

// Wraps the elements in a Shapes record with one common style. The id is fixed at 7, and the test
// for outlines that text follows uses the same number as its key in pathNames and generatedIds, so
// change them together.
SVGLayerPtr shapesRecord(std::vector<Shape_Elements::ptr_t> elements, Zenfa::Document::ShapeStyle style = {},
                         int x = 0, int y = 0, const char* name = "")
{
    auto record = std::make_shared<SVGLayerStruct>();
    record->kind = SVGLayerStruct::Shapes;
    record->id = 7;
    record->name = QString::fromUtf8(name);
    record->position[0] = x;
    record->position[1] = y;
    record->shapes = new ShapesLayer::sDataHolder;
    record->shapes->Style = style;
    for (auto& e : elements)
        record->shapes->ShapeSet->Elements.push_back(e);
    return record;
}

// The exported elements as "name a=text b=text" lines, in tree order, values as the writer's text
// without the gradient collection.
QString describe(const SVG::Node& node, int depth = 0)
{
    // Attributes follow the order of the node's container, which is alphabetical in the expected
    // strings, so a new attribute lands in the middle of a line rather than at its end. Each level
    // of the tree adds two spaces of indent.
    QString line = QString(2 * depth, ' ') + QString::fromUtf8(node.name);
    for (const auto& [key, value] : node.attributes) {
        QByteArray text = SVG::FormatAttributeValue(value);
        // A colour is shown in long hex form without its alpha, whatever keyword or short form the
        // writer would choose, and an invalid colour reads "none". The Paint test can thus expect
        // fill=#ff0000 for red.
        if (value.userType() == QMetaType::QColor)
            text = value.value<QColor>().isValid() ? value.value<QColor>().name().toUtf8() : "none";
        else if (value.userType() == qMetaTypeId<SVG::Gradient>())
            text = "gradient";
        else if (value.userType() == QMetaType::QVariantList)
            text = "list" + QByteArray::number(value.toList().size());
        line += ' ' + QString::fromUtf8(key) + '=' + QString::fromUtf8(text);
    }
    // Only a tspan carries text. Putting it in brackets keeps it apart from the attributes and
    // makes leading or trailing spaces visible.
    if (const auto* span = dynamic_cast<const SVG::Tspan*>(&node))
        line += " [" + span->text + ']';
    line += '\n';
    if (const auto* group = dynamic_cast<const SVG::GroupNode*>(&node))
        for (const auto& child : group->children)
            line += describe(*child, depth + 1);
    return line;
}

// Does the whole export in its constructor and keeps the writer, so a test can look at the
// flattened text, at the nodes or at the written bytes afterwards. The root element itself is left
// out of the text, which is why a layer that exports nothing gives an empty string.
struct Exported {
    explicit Exported(const SVGLayerPtr& record, const FileSaveOptionsSVG* options = nullptr)
    {
        // Used when a test passes no options. It holds no path names, so shapes exported with it
        // are not treated as the path of some text.
        FileSaveOptionsSVG fallback(nullptr, 2, -1, {}, 0, 0, QString());
        writer.BeginDocument();
        ExportLayerRecord(writer, record, options ? *options : fallback);
        writer.EndDocument();
        const auto& root = static_cast<const SVG::GroupNode&>(*writer.Root());
        for (const auto& child : root.children)
            text += describe(*child);
        // Every export in this test program is also checked for xmllint errors, including those
        // whose test looks at a single attribute only.
        EXPECT_EQ(vftest::xmllintErrors(vftest::writtenSvg(writer)), QString());
    }
    // Gives the root's last child, or null when nothing was exported. The node belongs to the
    // writer's tree, so the pointer must not be used after this object is gone.
    const SVG::Node* first() const
    {
        const auto& root = static_cast<const SVG::GroupNode&>(*writer.Root());
        return root.children.empty() ? nullptr : root.children.back().get();
    }
    SVG::DocumentWriter writer;
    QString text;
};

TEST(SvgShapesExport, Geometry)
{
    // The layer position is added to the coordinates, so the first rectangle at (3, 4) gets x=3
    // y=4. The simplest fitting element is expected: rect, circle, ellipse, line, polyline or
    // polygon, and path when curves fit none of them or when there are several shapes. Radii of
    // 5.05 and 5 still make a circle, with r=5.05. A broken sequence of control points is written
    // as straight lines. Outlines without points or without a leading move write nothing.
    const struct {
        const char* name;
        std::vector<Points> shapes;
        int x, y;
        const char* expected;
    } cases[] = {
        {"axis-aligned rectangle",
         {rectangle(0, 0, 10, 5)},
         3,
         4,
         "rect fill=#000000 fill-rule=nonzero height=5 opacity=1 width=10 x=3 y=4\n"},
        {"closure off by 1e-9",
         {[] {
             // A gap of 1e-9 separates two rules: the outline still counts as closed and ends in
             // Z, but it is no longer accepted as a rect and falls back to a path.
             Points p = rectangle(0, 0, 10, 5);
             p[4].x = 1e-9;
             return p;
         }()},
         0,
         0,
         "path d=M0 0 L10 0 L10 5 L0 5 L1e-09 0Z fill=#000000 fill-rule=nonzero opacity=1\n"},
        {"circle from the right",
         {ellipse(20, 10, 5, 5)},
         0,
         0,
         "circle cx=20 cy=10 fill=#000000 fill-rule=nonzero opacity=1 r=5\n"},
        {"circle from the top",
         {turned(ellipse(20, 10, 5, 5), -90, 20, 10)},
         0,
         0,
         "circle cx=20 cy=10 fill=#000000 fill-rule=nonzero opacity=1 r=5 transform=rotate(-90 20 10)\n"},
        {"radii within 0.1 make a circle",
         {ellipse(10, 10, 5.05, 5)},
         0,
         0,
         "circle cx=10 cy=10 fill=#000000 fill-rule=nonzero opacity=1 r=5.05\n"},
        {"ellipse",
         {ellipse(0, 0, 10, 5)},
         1,
         1,
         "ellipse cx=1 cy=1 fill=#000000 fill-rule=nonzero opacity=1 rx=10 ry=5\n"},
        {"rounded rectangle",
         {roundedRect(0, 0, 40, 20, 4)},
         0,
         0,
         "rect fill=#000000 fill-rule=nonzero height=20 opacity=1 rx=4 ry=4 width=40 x=0 y=0\n"},
        {"line",
         {{{1, 2, 0}, {3, 4, 1}}},
         0,
         0,
         "line fill=#000000 fill-rule=nonzero opacity=1 x1=1 x2=3 y1=2 y2=4\n"},
        {"single point",
         {{{1, 2, 0}}},
         0,
         0,
         "polyline fill=#000000 fill-rule=nonzero opacity=1 points=list1\n"},
        {"open polyline",
         {{{0, 0, 0}, {3, 0, 1}, {3, 3, 1}}},
         0,
         0,
         "polyline fill=#000000 fill-rule=nonzero opacity=1 points=list3\n"},
        {"triangle",
         {{{0, 0, 0}, {10, 0, 1}, {5, 8, 1}, {0, 0, 1}}},
         0,
         0,
         "polygon fill=#000000 fill-rule=nonzero opacity=1 points=list3\n"},
        {"curved outline",
         {{{0, 0, 0}, {10, 0, 1}, {10, 5, 2}, {5, 10, 3}, {0, 0, 3}}},
         0,
         0,
         "path d=M0 0 L10 0 C10 5 5 10 0 0Z fill=#000000 fill-rule=nonzero opacity=1\n"},
        {"broken cubic pattern as lines",
         {{{0, 0, 0}, {1, 1, 2}, {2, 2, 1}, {3, 3, 3}, {4, 4, 2}, {5, 5, 3}}},
         0,
         0,
         "path d=M0 0 L1 1 L2 2 L3 3 L4 4 L5 5 fill=#000000 fill-rule=nonzero opacity=1\n"},
        {"two shapes",
         {rectangle(0, 0, 2, 2), rectangle(4, 4, 6, 6)},
         1,
         0,
         "path d=M1 0 L3 0 L3 2 L1 2 L1 0 M5 4 L7 4 L7 6 L5 6 L5 4 fill=#000000 fill-rule=nonzero "
         "opacity=1\n"},
        {"no points", {{}}, 0, 0, ""},
        {"not starting with a move", {{{1, 1, 1}, {2, 2, 1}}}, 0, 0, ""},
    };
    // Each point list becomes an element of its own within one record, so the "two shapes" case
    // tests how separate elements are joined into a single path.
    for (const auto& c : cases) {
        std::vector<Shape_Elements::ptr_t> elements;
        for (const Points& p : c.shapes)
            elements.push_back(outline(p));
        Exported e(shapesRecord(elements, {}, c.x, c.y));
        EXPECT_EQ(e.text.toStdString(), c.expected) << c.name;
    }
    // Turned by 30 degrees: the same size, rotated about the centre (the corner comes out within
    // rounding of 0).
    Exported turnedRect(shapesRecord({outline(turned(rectangle(0, 0, 10, 5), 30, 5, 2.5))}));
    for (const char* part : {" height=5 ", " transform=rotate(30 5 2.5) width=10 x="})
        EXPECT_TRUE(turnedRect.text.contains(part)) << turnedRect.text.toStdString();
    // The points of the written list, offset and without the closing point.
    Exported triangle(shapesRecord({outline({{0, 0, 0}, {10, 0, 1}, {5, 8, 1}, {0, 0, 1}})}, {}, 2, 1));
    // The tree dump shows only the number of points, so the coordinates are read from the written
    // document. With the offset (2, 1), the corner (10, 0) becomes 12,1 and (5, 8) becomes 7,9.
    EXPECT_TRUE(vftest::writtenSvg(triangle.writer).contains("points=\"2,1 12,1 7,9\""));
    Exported none(shapesRecord({}));
    EXPECT_EQ(none.text, QString());
}

TEST(SvgShapesExport, Paint)
{
    using Zenfa::DataStorage::ColorExchange;
    // Starts each case from a red fill and a blue pen and applies only the change the case is
    // about, so the remaining fields keep the defaults of ShapeStyle.
    auto style = [](auto change) {
        Zenfa::Document::ShapeStyle s;
        s.FillColor = ColorExchange(QColor(255, 0, 0));
        s.PenColor = ColorExchange(QColor(0, 0, 255));
        change(s);
        return s;
    };
    // Without an enabled pen there is no stroke colour, yet width, cap and join are still written.
    // Opacities are percentages: PenOpacity 50 gives 0.5 and GradientFill.Opacity 99 gives
    // fill-opacity 0.99, even for a solid fill. Gradient type 4 is not exported as a gradient and
    // leaves fill=none.
    const struct {
        const char* name;
        Zenfa::Document::ShapeStyle style;
        const char* expected;
    } cases[] = {
        {"pen off, values still written", style([](auto& s) {
             // The cap and join numbers are Qt's enum values: 16 is a square cap, 32 a round cap,
             // 64 a bevel join and 128 a round join.
             s.PenWidth = 3;
             s.PenCapStyle = 32;
             s.PenJoinStyle = 64;
         }),
         "rect fill=#ff0000 fill-rule=evenodd height=4 opacity=1 stroke-linecap=round stroke-linejoin=bevel "
         "stroke-width=3 width=4 x=0 y=0"},
        {"pen width 0", style([](auto& s) {
             s.PenEnabled = 1;
             s.PenWidth = 0;
         }),
         "rect fill=#ff0000 fill-rule=evenodd height=4 opacity=1 stroke=#0000ff width=4 x=0 y=0"},
        {"opacities", style([](auto& s) {
             s.PenEnabled = 1;
             s.PenOpacity = 50;
             s.GradientFill.Opacity = 99;
             s.PenCapStyle = 16;
             s.PenJoinStyle = 128;
         }),
         "rect fill=#ff0000 fill-opacity=0.99 fill-rule=evenodd height=4 opacity=1 stroke=#0000ff "
         "stroke-linecap=square stroke-linejoin=round stroke-opacity=0.5 width=4 x=0 y=0"},
        {"no fill", style([](auto& s) { s.FillMode = 0; }),
         "rect fill=none fill-rule=evenodd height=4 opacity=1 width=4 x=0 y=0"},
        {"diamond gradient", style([](auto& s) {
             s.FillMode = 2;
             s.GradientFill.Type = 4;
         }),
         "rect fill=none fill-rule=evenodd height=4 opacity=1 width=4 x=0 y=0"},
    };
    for (const auto& c : cases) {
        // Passing false for winding is what makes every case here expect evenodd, where the
        // geometry cases expect nonzero.
        auto record = shapesRecord({outline(rectangle(0, 0, 4, 4), false)}, c.style);
        record->opacity = 1.0;
        Exported e(record);
        EXPECT_EQ(e.text.toStdString(), std::string(c.expected) + "\n") << c.name;
    }
}

TEST(SvgShapesExport, Gradients)
{
    // A linear gradient runs through the centre of the box with the length of its longer side. For
    // the 100 by 50 box the centre is (50, 25), so at 90 degrees it starts at y = 25 + 50 = 75 and
    // goes up by 100. A radial one has half the longer side as its scale, 50 in both cases, and is
    // moved to the centre, which for the box from (-50, 20) to (50, 60) is (0, 40).
    const struct {
        const char* name;
        uint32_t type;
        double angle;
        Points box;
        double x, y, dx, dy, scale;
        const char* geometry;
    } cases[] = {
        {"linear at 0", 0, 0, rectangle(0, 0, 100, 50), 0, 25, 100, 0, 1,
         "<rect fill=\"url(#SVG::Gradient0)\""},
        {"linear at 90", 0, 90, rectangle(0, 0, 100, 50), 50, 75, 0, -100, 1,
         "<rect fill=\"url(#SVG::Gradient0)\""},
        {"radial", 1, 0, rectangle(0, 0, 100, 50), 0, 0, 0, 0, 50, "translate(50 25)"},
        {"radial with a zero shift component", 1, 0, rectangle(-50, 20, 50, 60), 0, 0, 0, 0, 50,
         "translate(0 40)"},
    };
    for (const auto& c : cases) {
        Zenfa::Document::ShapeStyle s;
        s.FillMode = 2;
        s.GradientFill.Type = c.type;
        s.GradientFill.Angle = c.angle;
        Exported e(shapesRecord({outline(c.box)}, s));
        const SVG::Node* node = e.first();
        ASSERT_TRUE(node) << c.name;
        // The node holds the gradient as a value, so its numbers can be compared before they are
        // formatted. A missing fill attribute would make at() throw and fail the test.
        const SVG::Gradient g = node->attributes.at("fill").value<SVG::Gradient>();
        EXPECT_EQ(g.type, int(c.type)) << c.name;
        EXPECT_NEAR(g.x, c.x, 1e-9) << c.name;
        EXPECT_NEAR(g.y, c.y, 1e-9) << c.name;
        EXPECT_NEAR(g.dx, c.dx, 1e-9) << c.name;
        EXPECT_NEAR(g.dy, c.dy, 1e-9) << c.name;
        EXPECT_NEAR(g.scale, c.scale, 1e-9) << c.name;
        EXPECT_EQ(g.angle, c.angle);
        EXPECT_EQ(g.stops.size(), s.Gradient.Points.size());
        // The id and the translate text appear only once the document is written. Each case has a
        // fresh writer, so its first gradient is number 0 every time.
        const QString written = QString::fromUtf8(vftest::writtenSvg(e.writer));
        EXPECT_TRUE(written.contains(QString::fromUtf8(c.geometry))) << c.name << "\n"
                                                                     << written.toStdString();
    }
    // The radial one's geometry carries the truncated offset: the box moves to the origin.
    Zenfa::Document::ShapeStyle s;
    s.FillMode = 2;
    s.GradientFill.Type = 1;
    Exported radial(shapesRecord({outline(rectangle(0, 0, 100, 50))}, s));
    // The centre is (50, 25), so the corner (0, 0) is written as x = -50, y = -25, and
    // translate(50 25) puts the rectangle back in its place.
    EXPECT_TRUE(
        vftest::writtenSvg(radial.writer)
            .contains("height=\"50\" transform=\"translate(50 25)\" width=\"100\" x=\"-50\" y=\"-25\""));
}

TEST(SvgShapesExport, OutlineThatTextFollows)
{
    FileSaveOptionsSVG options(nullptr, 2, -1, {}, 0, 0, QString());
    options.pathNames[7] = "SVG::Shape0";
    // Marks the name of shape 7 as generated. The bare outline then goes into defs under that
    // name, and the visible shape becomes a use element that refers to it and keeps the layer's
    // own name as its id.
    options.generatedIds.insert(7);
    Exported generated(
        shapesRecord({outline({{0, 0, 0}, {5, 0, 1}, {5, 5, 2}, {0, 5, 3}, {0, 0, 3}})}, {}, 0, 0, "My Path"),
        &options);
    EXPECT_EQ(generated.text.toStdString(),
              "defs\n  path d=M0 0 L5 0 C5 5 0 5 0 0Z id=SVG::Shape0\n"
              "use fill=#000000 fill-rule=nonzero id=My Path opacity=1 xlink:href=#SVG::Shape0\n");
    // With the id no longer in the set, the shape is written directly and carries the id itself,
    // without defs or a use element.
    options.generatedIds.clear();
    options.pathNames[7] = "Path1";
    Exported named(shapesRecord({outline(rectangle(0, 0, 1, 1))}, {}, 0, 0, "Path1"), &options);
    EXPECT_EQ(named.text.toStdString(),
              "rect fill=#000000 fill-rule=nonzero height=1 id=Path1 opacity=1 width=1 x=0 y=0\n");
}

TEST(SvgLayerExport, GroupsAndPictures)
{
    auto group = std::make_shared<SVGLayerStruct>();
    group->kind = SVGLayerStruct::Group;
    group->name = QStringLiteral("Layer 1");
    group->opacity = 1.0;
    auto unknown = std::make_shared<SVGLayerStruct>();
    // A child of a kind that the export does not write is skipped without an error, and the group
    // around it is still written.
    unknown->kind = SVGLayerStruct::Defs;
    group->children.push_back(unknown);
    Exported g(group);
    EXPECT_EQ(g.text.toStdString(), "g id=Layer 1 opacity=1\n");

    auto raster = std::make_shared<SVGLayerStruct>();
    raster->kind = SVGLayerStruct::Raster;
    raster->opacity = 0.5;
    raster->position[0] = 10;
    raster->position[1] = 20;
    raster->pixels =
        new Zenfa::DataStorage::PixelPlane(texttest::kRgba, Zenfa::DataStorage::TypeU8, Zenfa::ISize(64, 48),
                                           Zenfa::DataStorage::PixelPlane::ProfilePtr());
    Exported image(raster);
    // The tree shows an empty xlink:href, because the picture data is not part of the attribute's
    // text. The base64 PNG appears only in the written document, which the next check searches.
    EXPECT_EQ(image.text.toStdString(), "image height=48 width=64 x=10 xlink:href= y=20\n");
    EXPECT_TRUE(
        vftest::writtenSvg(image.writer)
            .contains(
                "<image height=\"48\" width=\"64\" x=\"10\" xlink:href=\"data:image/png;base64,iVBORw0KGgo"));
}

// A text record of the holder at the document position.
SVGLayerPtr textRecord(const Zenfa::Document::TextLayer::DataHandle& data, int x = 0, int y = 0)
{
    auto record = std::make_shared<SVGLayerStruct>();
    record->kind = SVGLayerStruct::Text;
    record->textData = data;
    record->position[0] = x;
    record->position[1] = y;
    return record;
}

// The "text" element's attributes and each tspan's, one line each.
QString textLines(const Zenfa::Document::TextLayer::DataHandle& data)
{
    Exported e(textRecord(data));
    return e.text;
}

TEST(SvgTextExport, TextLayers)
{
    using texttest::makeHolder;
    // A text without characters writes no text element at all, not even an empty one.
    EXPECT_EQ(textLines(makeHolder(QString())), QString());

    const QString one = textLines(makeHolder(QStringLiteral("<p>Hi</p>")));
    const QStringList lines = one.split('\n', Qt::SkipEmptyParts);
    // One line is the text element and the other its single tspan, so a paragraph with one format
    // must not be split into several runs.
    ASSERT_EQ(lines.size(), 2) << one.toStdString();
    EXPECT_TRUE(lines[0].startsWith("text x=")) << one.toStdString();
    EXPECT_FALSE(lines[0].contains("transform")) << one.toStdString();
    // A run without a family or size of its own is drawn in the document's default font.
    EXPECT_EQ(
        lines[1].toStdString(),
        "  tspan fill=#000000 font-family=DejaVu Sans font-size=12pt font-stretch=normal font-style=normal "
        "font-weight=normal text-decoration=none [Hi]");
    const QString styled =
        textLines(makeHolder(QStringLiteral("<p><span style=\"font-family:'DejaVu Sans'; font-size:13.5pt; "
                                            "color:#102030; font-style:italic\">Hi</span></p>")));
    EXPECT_TRUE(
        styled.contains("  tspan fill=#102030 font-family=DejaVu Sans font-size=13.5pt font-stretch=normal "
                        "font-style=italic font-weight=normal text-decoration=none [Hi]"))
        << styled.toStdString();

    // The first paragraph takes its place from the text element, so its tspan has no x or y. The
    // second starts a new line and needs both.
    const QString two = textLines(makeHolder(QStringLiteral("<p>First</p><p>Second</p>")));
    const QStringList spans = two.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(spans.size(), 3) << two.toStdString();
    EXPECT_FALSE(spans[1].contains(" x=") || spans[1].contains(" y=")) << two.toStdString();
    EXPECT_TRUE(spans[2].contains(" x=") && spans[2].contains(" y=")) << two.toStdString();

    // A change of format within a line starts a new tspan, but without x, so that it continues
    // where the previous run ended.
    const QString bold = textLines(makeHolder(QStringLiteral("<p>a<b>b</b></p>")));
    const QStringList runs = bold.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(runs.size(), 3) << bold.toStdString();
    EXPECT_TRUE(runs[2].contains("font-weight=bold") && !runs[2].contains(" x=")) << bold.toStdString();

    // A single value is written for text-decoration: when a run has both underline and
    // line-through, line-through wins. The first row of the formats table below expects the same.
    const QString mixed = textLines(
        makeHolder(QStringLiteral("<p><span style=\"font-weight:600\">a</span><span style=\"text-decoration: "
                                  "underline line-through\">b</span></p>")));
    EXPECT_TRUE(mixed.contains("font-weight=normal") && mixed.contains("text-decoration=line-through"))
        << mixed.toStdString();

    // Weights, decorations and styles of runs set through the character formats.
    auto runs3 = makeHolder(QString());
    // The cursor edits the holder's own document, so the runs inserted in the loop are what
    // textLines exports later.
    QTextCursor cursor(runs3->TextDocument);
    // Weight 75 is written as bold, while 50 and 60 are written as normal. Stretch is a percentage
    // mapped to a keyword: 125 gives expanded, 62 gives extra-condensed, and 0, which means unset,
    // gives normal.
    const struct {
        int weight;
        bool underline, strike, overline;
        QFont::Style style;
        int stretch;
        const char* expected;
    } formats[] = {
        {75, true, true, false, QFont::StyleNormal, 0,
         "font-stretch=normal font-style=normal font-weight=bold text-decoration=line-through"},
        {50, true, false, false, QFont::StyleNormal, 125,
         "font-stretch=expanded font-style=normal font-weight=normal text-decoration=underline"},
        {60, false, false, true, QFont::StyleItalic, 62,
         "font-stretch=extra-condensed font-style=italic font-weight=normal text-decoration=overline"},
    };
    for (const auto& f : formats) {
        QTextCharFormat format;
        format.setFontWeight(f.weight);
        format.setFontUnderline(f.underline);
        format.setFontStrikeOut(f.strike);
        format.setFontOverline(f.overline);
        format.setFontItalic(f.style == QFont::StyleItalic);
        format.setFontPointSize(9);
        format.setForeground(QColor(Qt::red));
        QFont font;
        font.setStyle(f.style);
        font.setStretch(f.stretch);
        // Only the properties set on this font, style and stretch, are copied. Copying all of them
        // would replace the 9 point size and the decorations set above with the font's defaults.
        format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
        format.setFontWeight(f.weight);
        cursor.insertText(QStringLiteral("w"), format);
    }
    const QString weighted = textLines(runs3);
    for (const auto& f : formats)
        EXPECT_TRUE(weighted.contains(f.expected)) << f.expected << "\n" << weighted.toStdString();
    // Three sizes mean three tspans: neighbouring runs with the same letter stay apart because
    // their formats differ.
    EXPECT_EQ(weighted.count(QStringLiteral("font-size=9pt")), 3) << weighted.toStdString();

    // Right alignment becomes text-anchor=end as long as the text has no box. Once BoxWidth and
    // BoxHeight are set, the attribute is no longer written.
    const QString right = textLines(makeHolder(QStringLiteral("<p align=\"right\">r</p>")));
    EXPECT_TRUE(right.startsWith("text text-anchor=end")) << right.toStdString();
    auto boxed = makeHolder(QStringLiteral("<p align=\"right\">r</p>"));
    boxed->BoxWidth = 200;
    boxed->BoxHeight = 100;
    EXPECT_FALSE(textLines(boxed).contains("text-anchor")) << textLines(boxed).toStdString();
}

TEST(SvgTextExport, Transforms)
{
    // The resolution acts as a scale relative to 96 dpi, so 72 gives 72 / 96 = 0.75. Equal factors
    // are written once, as scale(2), and a horizontal shear of 1 becomes skewX(45), since the
    // arctangent of 1 is 45 degrees. A null transform marks the singular cases, with a zero scale
    // or zero dpi.
    const struct {
        float rotation;
        double sx, sy, h, dpi;
        const char* transform;
    } cases[] = {
        {30, 1, 1, 0, 96, "rotate(30)"},
        {30, 2, 2, 0, 96, "rotate(30) scale(2)"},
        {30, 2, 3, 0, 96, "rotate(30) scale(2 3)"},
        {0, 1, 1, 0, 72, "scale(0.75)"},
        {0, 1, 1, 1, 96, "skewX(45)"},
        {0, 1, 1, 0, 0, nullptr},
        {0, 0, 1, 0, 96, nullptr},
    };
    for (const auto& c : cases) {
        // The holder is built at 96 dpi when the case asks for 0. The zero is stored only
        // afterwards, so it reaches the export but not the fixture.
        auto data = texttest::makeHolder(QStringLiteral("<p>T</p>"), c.dpi > 0 ? c.dpi : 96);
        data->Angle = c.rotation;
        data->Scale = {c.sx, c.sy};
        data->Shear = {c.h, 0};
        data->DpiX = data->DpiY = c.dpi;
        const QString text = textLines(data);
        if (!c.transform) {
            EXPECT_EQ(text, QString()) << "a singular transform writes nothing";
            continue;
        }
        // The " x=" after the transform pins its end, because x is the next attribute. Without it,
        // "rotate(30)" would also match "rotate(30) scale(2)".
        EXPECT_TRUE(text.contains(QStringLiteral("transform=") + c.transform + " x=")) << text.toStdString();
    }
}

TEST(SvgTextExport, TextOnPath)
{
    // Makes a text on a straight horizontal path of the given length. PathSourceId and the id
    // passed to SetPath are both 3, the key under which the options name the path "P".
    auto holder = [](int alignment, int offset, double length) {
        auto h = texttest::paintable(QStringLiteral("Along"), 10);
        h->Alignment = alignment;
        h->StartOffset = offset;
        h->PathSourceId = 3;
        Zenfa::Document::NameMapTriple context;
        h->SetPath(3, {QPointF(0, 50), QPointF(length, 50)}, context);
        return h;
    };
    FileSaveOptionsSVG options(nullptr, 2, -1, {}, 0, 0, QString());
    options.pathNames[3] = "P";
    auto record = [](const Zenfa::Document::TextOnPathLayer::sDataHolder::ptr_t& h) {
        auto r = std::make_shared<SVGLayerStruct>();
        r->kind = SVGLayerStruct::TextOnPath;
        r->textOnPathData = h;
        return r;
    };
    // Alignments 0, 1 and 2 give the anchors start, middle and end, with start offsets of 0, 50
    // and 100 percent; zero is left out. A StartOffset is divided by the path length: 20 of 400 is
    // 5%. On a path of length 0 no percentage can be formed, so the attribute is missing.
    const struct {
        int alignment, offset;
        double length;
        const char* anchor;
        const char* startOffset;
    } cases[] = {
        {0, 0, 400, "start", nullptr}, {1, 0, 400, "middle", "50%"},  {2, 0, 400, "end", "100%"},
        {0, 20, 400, "start", "5%"},   {1, 20, 0, "middle", nullptr},
    };
    for (const auto& c : cases) {
        Exported e(record(holder(c.alignment, c.offset, c.length)), &options);
        EXPECT_TRUE(e.text.contains(QStringLiteral("text-anchor=") + c.anchor)) << e.text.toStdString();
        if (c.startOffset)
            EXPECT_TRUE(
                e.text.contains(QStringLiteral("textPath startOffset=") + c.startOffset + " xlink:href=#P"))
                << e.text.toStdString();
        else
            EXPECT_TRUE(e.text.contains("textPath xlink:href=#P\n")) << e.text.toStdString();
    }

    // A positive BaselineOffset lifts the text, hence dy=-3. FillMode 0 does not remove the text's
    // fill colour, whereas enabling the pen adds stroke and stroke-width.
    auto styled = holder(0, 0, 400);
    styled->BaselineOffset = 3;
    styled->LetterSpacing = 2;
    styled->DpiX = styled->DpiY = 72;
    styled->Style.FillMode = 0;
    styled->Style.PenEnabled = 1;
    styled->Style.PenWidth = 2;
    Exported e(record(styled), &options);
    EXPECT_EQ(e.text.toStdString(),
              "text fill=#c8280a font-family=DejaVu Sans font-size=7.5pt font-style=normal "
              "font-weight=normal stroke=#000000 stroke-width=2 text-anchor=start\n"
              "  textPath letter-spacing=2 xlink:href=#P\n"
              "    tspan dy=-3 [Along]\n");

    // With no name for path 3, the text is still written, as a plain tspan without textPath, and
    // the anchor for the middle alignment is dropped as well.
    FileSaveOptionsSVG noPaths(nullptr, 2, -1, {}, 0, 0, QString());
    Exported lost(record(holder(1, 0, 400)), &noPaths);
    EXPECT_EQ(lost.text.toStdString(),
              "text fill=#c8280a font-family=DejaVu Sans font-size=7.5pt font-style=normal "
              "font-weight=normal\n  tspan [Along]\n");
    // Alignment 3 writes nothing, although the path has a name here.
    Exported spread(record(holder(3, 0, 400)), &options);
    EXPECT_EQ(spread.text, QString());
}

} // namespace
