/*
 * Checks how SVG paint becomes shape records and gradients, mostly by running tables of small
 * inputs against expected values. Walked parses a fragment into a node tree, whose file and nodes
 * then go to the functions that build records, read fills and decode text. The gradient tests call
 * the geometry functions directly, and feed equal gradients to a plain map and to an indexed
 * collection to compare the ids. The last test sets the geometry against SVG's own definition at
 * random points. The random generators have fixed seeds, so a failing run can be repeated.
 */
#include "formats/svg/SvgPaint.h"

#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/XmlReader.h"

#include <QBuffer>
#include <QColor>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DAffineTransform;
using Zenfa::DPoint;
using Zenfa::IRect;
using Zenfa::Document::ShapeStyle;

namespace {

// An SVG document walked into its tree; `find` gives the first node of a tag, depth first.
struct Walked {
    // The comma expression opens the buffer before the file object receives it. This works because
    // members are initialised in the order they are declared: bytes, then the buffer pointing at
    // them, then the file reading the buffer. Moving a declaration would break the chain.
    explicit Walked(const QByteArray& svg)
        : bytes("<svg xmlns:xlink='http://www.w3.org/1999/xlink'>" + svg + "</svg>"), buffer(&bytes),
          file((buffer.open(QIODevice::ReadOnly), &buffer))
    {
        root = file.BuildNode(ReadDocument(file)->GetChild("svg"), rules);
    }
    // An empty start node means the root. Children therefore must not be null: a null child would
    // send the search back to the root and it would never end.
    SvgNodePtr find(const QByteArray& tag, const SvgNodePtr& from = {}) const
    {
        const SvgNodePtr& node = from ? from : root;
        if (node->tagName == tag)
            return node;
        for (const SvgNodePtr& child : node->children)
            if (SvgNodePtr hit = find(tag, child))
                return hit;
        return {};
    }
    QByteArray bytes;
    QBuffer buffer;
    SvgFileStruct file;
    std::vector<StyleRule> rules;
    SvgNodePtr root;
};

// Reads components 0 to 3 as red, green, blue and alpha between 0 and 1, so the stored colour can
// be compared with a QColor.
QColor colourOf(const Zenfa::DataStorage::ColorExchange& c)
{
    return QColor::fromRgbF(c.component(0), c.component(1), c.component(2), c.component(3));
}

TEST(SvgPaint, ShapesRecords)
{
    // Three targets for url() strokes: a gradient whose first stop is fully transparent red, a
    // gradient with a child but no stops, and an element that is no paint at all. Only the first
    // enables the pen, and it gives opaque red: the stop's opacity is left out.
    const char* const defs = "<defs><linearGradient id='g'><stop stop-color='red' stop-opacity='0'/>"
                             "<stop offset='1' stop-color='blue'/></linearGradient>"
                             "<linearGradient id='empty'><g/></linearGradient><rect id='notpaint'/></defs>";
    // Pen widths are whole pixels, so 2.5 becomes 3 and 2.4 becomes 2. Opacities are whole
    // percents: 0.335 is 33.5 percent and becomes 34. A pen that is not enabled is expected with
    // the colour 0, 0, 0, 0.
    const struct {
        const char* element;
        int fillMode;
        int penEnabled;
        QColor pen;
        int penWidth, fillOpacity, penOpacity, cap, join;
        double opacity;
    } cases[] = {
        {"<rect/>", 1, 0, QColor(0, 0, 0, 0), 1, 100, 100, 0, 0, 1.0},
        {"<rect fill='none'/>", 0, 0, QColor(0, 0, 0, 0), 1, 100, 100, 0, 0, 1.0},
        {"<rect stroke='red' stroke-width='2.5'/>", 1, 1, QColor(255, 0, 0), 3, 100, 100, 0, 0, 1.0},
        {"<rect stroke='red' stroke-width='2.4'/>", 1, 1, QColor(255, 0, 0), 2, 100, 100, 0, 0, 1.0},
        {"<rect stroke='url(#g)'/>", 1, 1, QColor(255, 0, 0), 1, 100, 100, 0, 0, 1.0},
        {"<rect stroke='url(#empty)'/>", 1, 0, QColor(0, 0, 0, 0), 1, 100, 100, 0, 0, 1.0},
        {"<rect stroke='url(#nowhere)'/>", 1, 0, QColor(0, 0, 0, 0), 1, 100, 100, 0, 0, 1.0},
        {"<rect stroke='url(#notpaint)'/>", 1, 0, QColor(0, 0, 0, 0), 1, 100, 100, 0, 0, 1.0},
        {"<rect fill-opacity='0.335' stroke-opacity='0.5'/>", 1, 0, QColor(0, 0, 0, 0), 1, 34, 50, 0, 0, 1.0},
        {"<rect fill-opacity='50%' opacity='0.4'/>", 1, 0, QColor(0, 0, 0, 0), 1, 0, 100, 0, 0, 0.4},
        {"<rect stroke-linecap='round' stroke-linejoin='bevel'/>", 1, 0, QColor(0, 0, 0, 0), 1, 100, 100, 32,
         64, 1.0},
        {"<rect stroke-linecap='square' stroke-linejoin='round'/>", 1, 0, QColor(0, 0, 0, 0), 1, 100, 100, 16,
         128, 1.0},
        {"<rect stroke-linecap='7' stroke-linejoin='x'/>", 1, 0, QColor(0, 0, 0, 0), 1, 100, 100, 7, 0, 1.0},
        // Clamped: opacities to 0..100 percent, widths to 0..1000 pixels, the record's opacity to 0..1.
        {"<rect fill-opacity='2' stroke-opacity='-1' stroke-width='5000' opacity='3'/>", 1, 0,
         QColor(0, 0, 0, 0), 1000, 100, 0, 0, 0, 1.0},
        {"<rect fill-opacity='nan' stroke-width='-4' opacity='-1'/>", 1, 0, QColor(0, 0, 0, 0), 0, 0, 100, 0,
         0, 0.0},
        // A group's opacity is the group layer's, not the rectangle's; the style declaration wins.
        {"<g opacity='0.5'><rect/></g>", 1, 0, QColor(0, 0, 0, 0), 1, 100, 100, 0, 0, 1.0},
        {"<rect opacity='0.5' style='opacity:0.25'/>", 1, 0, QColor(0, 0, 0, 0), 1, 100, 100, 0, 0, 0.25},
        {"<line fill='red'/>", 0, 0, QColor(0, 0, 0, 0), 1, 100, 100, 0, 0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        Walked w(QByteArray(defs) + c.element);
        const bool line = QByteArray(c.element).startsWith("<line");
        const SvgNodePtr node = w.find(line ? "line" : "rect");
        ASSERT_TRUE(node);
        const SVGLayerPtr record = CreateShapesRecord(w.file, node);
        ASSERT_EQ(record->kind, SVGLayerStruct::Shapes);
        // The record and its fill are made in two steps, and the box is needed only by the second.
        // A line skips that step, so its fill mode stays 0 even with fill='red'.
        if (!line)
            ApplyFillPaint(*record->shapes, ReadFillPaint(w.file, node, IRect(0, 0, 10, 10)));
        const ShapeStyle& s = record->shapes->Style;
        EXPECT_EQ(s.FillMode, c.fillMode);
        // None of the filled cases names a fill, so the colour has to be SVG's default, black.
        // With mode 0 the colour is not compared.
        if (c.fillMode == 1) {
            EXPECT_EQ(colourOf(s.FillColor), QColor(0, 0, 0));
        }
        EXPECT_EQ(s.PenEnabled, c.penEnabled);
        EXPECT_EQ(colourOf(s.PenColor), c.pen);
        EXPECT_EQ(s.PenWidth, c.penWidth);
        // The fill's opacity is kept in the gradient settings even when the fill is one solid
        // colour.
        EXPECT_EQ(int(s.GradientFill.Opacity), c.fillOpacity);
        EXPECT_EQ(s.PenOpacity, c.penOpacity);
        EXPECT_EQ(s.PenStyle, 1);
        EXPECT_EQ(s.PenCapStyle, c.cap);
        EXPECT_EQ(s.PenJoinStyle, c.join);
        EXPECT_DOUBLE_EQ(record->opacity, c.opacity);
    }
}

TEST(SvgPaint, RecordsAreFiledByIdAndNode)
{
    // Both elements share an id on purpose. The look-up by id ends with the record made last,
    // while the look-up by node still finds the first one.
    Walked w("<rect id='a' stroke-width='2'/><circle id='a'/>");
    // Has to be set before the records are made, since the pen width is scaled at that moment.
    w.file.canvasScale = 2.5;
    const SVGLayerPtr first = CreateShapesRecord(w.file, w.find("rect"));
    const SVGLayerPtr second = CreateShapesRecord(w.file, w.find("circle"));
    EXPECT_EQ(first->name, QStringLiteral("a"));
    EXPECT_EQ(second->name, QStringLiteral("a"));
    EXPECT_EQ(w.file.shapeRecordsById["a"], second);
    EXPECT_EQ(w.file.shapeRecordsByNode[w.find("rect").get()], first);
    // The width is in document pixels; 2 x 2.5 rounds to 5.
    EXPECT_EQ(first->shapes->Style.PenWidth, 5);
}

TEST(SvgPaint, DecodedTextInEachEncoding)
{
    // Covers a Latin-1 letter, the euro sign, a character beyond 16 bits, named entities, and the
    // numbers 65 and hex 42, which give A and B. An unknown entity and a number naming half a
    // surrogate pair stay as written.
    const QString text = QString::fromUtf8("Ä€\xF0\x9F\x98\x80 &amp;&lt;&#65;&#x42;&bogus;&#xD800;");
    const QString decoded = QString::fromUtf8("Ä€\xF0\x9F\x98\x80 &<AB&bogus;&#xD800;");
    // 0 is Latin-1, 1 is UTF-8, 2 and 3 are 16-bit units and 4 is 32-bit units. Each payload is
    // built by hand in that form and must decode to the same text.
    for (int encoding = 0; encoding < 5; ++encoding) {
        SCOPED_TRACE(encoding);
        QByteArray payload;
        QString expected = decoded;
        switch (encoding) {
        case 0:
            // Latin-1 has neither the euro sign nor the emoji, so this case uses a shorter text of
            // its own.
            payload = QString::fromUtf8("Ä &amp;").toLatin1();
            expected = QString::fromUtf8("Ä &");
            break;
        case 1:
            payload = text.toUtf8();
            break;
        case 2:
        case 3:
            // Big-endian units, the stream's byte order.
            for (const QChar c : text)
                payload += char(c.unicode() >> 8), payload += char(c.unicode() & 0xFF);
            break;
        default:
            // toUcs4 joins the emoji's two surrogates into one code point, U+1F600, written high
            // byte first as 00 01 F6 00.
            for (const uint c : text.toUcs4())
                for (int shift = 24; shift >= 0; shift -= 8)
                    payload += char((c >> shift) & 0xFF);
        }
        Walked w("");
        // The buffer holds a pointer to this array, so assigning to it changes what the file
        // reads. The padding on both sides would show up in the result if the range were read one
        // byte too early or too late.
        w.bytes = "xx" + payload + "yy";
        w.file.textEncoding = encoding;
        // Position 1 lies outside the range that starts at 2. Decoding has to seek away to read,
        // and the check after it shows that the old position is restored.
        w.file.Seek(1);
        const auto range = SVG::FileDataRef{2, uint64_t(payload.size())};
        EXPECT_EQ(DecodeValueText(w.file, QVariant::fromValue(range)), expected);
        EXPECT_EQ(w.file.GetPos(), 1);
    }
    Walked w("");
    w.file.textEncoding = 1;
    // A value may also be the bytes themselves instead of a range in the file; entities are
    // decoded there too.
    EXPECT_EQ(DecodeValueText(w.file, QByteArray("a&quot;b&apos;")), QStringLiteral("a\"b'"));
    // A range that starts past the end of the data gives an empty string.
    EXPECT_EQ(DecodeValueText(w.file, QVariant::fromValue(SVG::FileDataRef{1000, 4})), QString());
    // For a number outside 0 to 4 the text comes back with its entities untouched.
    w.file.textEncoding = 9;
    EXPECT_EQ(DecodeValueText(w.file, QByteArray("a&amp;")), QStringLiteral("a&amp;"));
}

// The offsets x and y run from the box's centre to the gradient's middle, as fractions of the
// box's width and height. Angles are in degrees, and a gradient running down the page has -90.
struct Geometry {
    double angle, scale, x, y;
};

// Angles compare modulo a whole turn: the angle is not brought into a standard range, so a
// mirrored gradient's 0 degrees comes out as -360.
void expectGeometry(const SVG::Gradient& g, const Geometry& e)
{
    // std::remainder measures to the nearest whole turn, so 359.99999 against 0 gives -0.00001.
    // With fmod it would be 359.99999 and fail.
    EXPECT_NEAR(std::remainder(g.angle - e.angle, 360.0), 0.0, 1e-4) << g.angle;
    EXPECT_NEAR(g.scale, e.scale, 1e-9);
    EXPECT_NEAR(g.x, e.x, 1e-9);
    EXPECT_NEAR(g.y, e.y, 1e-9);
}

TEST(SvgGradients, GeometryOfBothKinds)
{
    const DAffineTransform identity;
    // The nine values go row by row, and a translation would stand in the last row.
    const DAffineTransform scaleX(2, 0, 0, 0, 1, 0, 0, 0, 1), scaleY(1, 0, 0, 0, 2, 0, 0, 0, 1);
    const DAffineTransform mirror(-1, 0, 0, 0, 1, 0, 0, 0, 1);
    // Third case: the vector is 50 long in a box 200 wide, scale 0.25; its middle (35, 20) lies 65
    // left of and 30 above the centre (100, 50), so x is -65/200 = -0.325 and y is -30/100 = -0.3.
    // For a radial gradient the scale is the radius over half the longer side: 50 in a 200 x 100
    // box gives 0.5.
    const struct {
        bool linear;
        DAffineTransform m;
        DPoint s, e;
        IRect box;
        Geometry expected;
    } cases[] = {
        {true, identity, {0, 0}, {0, 100}, {0, 0, 100, 100}, {-90, 1, -0.5, 0}},
        {true, identity, {100, 0}, {0, 0}, {0, 0, 100, 100}, {-180, 1, 0, -0.5}},
        {true, identity, {10, 20}, {60, 20}, {0, 0, 200, 100}, {0, 0.25, -0.325, -0.3}},
        {true, scaleX, {0, 0}, {50, 50}, {0, 0, 100, 100}, {-63.4349488, 0.8, -0.3, -0.1}},
        {true, mirror, {0, 0}, {100, 0}, {-100, 0, 0, 100}, {0, -1, 0, -0.5}},
        {false, identity, {50, 50}, {75, 50}, {0, 0, 100, 100}, {0, 0.5, 0, 0}},
        {false, identity, {50, 50}, {100, 50}, {0, 0, 200, 100}, {0, 0.5, -0.25, 0}},
        {false, scaleY, {50, 25}, {75, 25}, {0, 0, 100, 100}, {0, 0.5, 0, 0}},
    };
    // The stretched case shows why mapping both end points is not enough. Doubling x turns the
    // lines of equal colour, so the end (50, 50) does not become (100, 50) but (40, 80), the point
    // squarely across from the start on the last colour's line. That gives -63.43 degrees, and the
    // middle (20, 40) gives the offsets -0.3 and -0.1.
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        SVG::Gradient g;
        ASSERT_TRUE(c.linear ? LinearGradientGeometry(g, c.m, c.s, c.e, c.box)
                             : RadialGradientGeometry(g, c.m, c.s, c.e, c.box));
        expectGeometry(g, c.expected);
    }
    // Degenerate: a singular matrix, an empty box.
    SVG::Gradient g;
    EXPECT_FALSE(LinearGradientGeometry(g, DAffineTransform(0, 0, 0, 0, 0, 0, 0, 0, 1), {0, 0}, {1, 0},
                                        {0, 0, 10, 10}));
    EXPECT_FALSE(RadialGradientGeometry(g, identity, {0, 0}, {1, 0}, {0, 0, 0, 10}));
    // Both refused calls left the gradient at its default geometry, so a caller can go on using it
    // after a false result.
    expectGeometry(g, {0, 1, 0, 0});
}

TEST(SvgGradients, FillPaintOfReferencedGradients)
{
    const char* const stops = "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>";
    // Where no gradient can be built, a plain colour stands in. One stop gives that stop's colour;
    // a vector without length, a radius of 0.05 pixels or a singular transform gives the last
    // stop's, here blue.
    const struct {
        const char* gradient;
        const char* shape;
        // A solid colour, or the gradient's stop count and geometry.
        QColor solid;
        // Stops at 0.2 and 70% become four, because copies of the outer colours are added at 0 and
        // 1. The checks on the first and last stop below expect exactly those positions.
        int stopCount;
        // All of this is for the 100 x 100 box passed in below. The default vector runs along the
        // top edge, so its middle is half a box above the centre and y is -0.5. From 25% to 0.75
        // it covers half the width, scale 0.5. A radius of 5 pixels over half the box, 50, gives
        // 0.1. The focal point changes nothing.
        Geometry geometry;
    } cases[] = {
        {"<linearGradient id='p'>%1</linearGradient>", "<rect fill='url(#p)'/>", {}, 2, {0, 1, 0, -0.5}},
        {"<linearGradient id='p'><stop offset='0.2' stop-color='red'/><stop offset='70%' stop-color='blue'/>"
         "</linearGradient>",
         "<rect fill='url(#p)'/>",
         {},
         4,
         {0, 1, 0, -0.5}},
        {"<linearGradient id='p'><stop stop-color='lime'/></linearGradient>",
         "<rect fill='url(#p)'/>",
         QColor(0, 255, 0),
         0,
         {}},
        {"<linearGradient id='p' x1='0' y1='0' x2='0' y2='0'>%1</linearGradient>",
         "<rect fill='url(#p)'/>",
         QColor(0, 0, 255),
         0,
         {}},
        {"<radialGradient id='p' gradientUnits='userSpaceOnUse' r='0.05'>%1</radialGradient>",
         "<rect fill='url(#p)'/>",
         QColor(0, 0, 255),
         0,
         {}},
        // In the default units a radius is a fraction of the box: 5 of 100 pixels.
        {"<radialGradient id='p' r='0.05'>%1</radialGradient>",
         "<rect fill='url(#p)'/>",
         {},
         2,
         {0, 0.1, 0, 0}},
        {"<linearGradient id='p' x1='25%' x2='0.75'>%1</linearGradient>",
         "<rect fill='url(#p)'/>",
         {},
         2,
         {0, 0.5, 0, -0.5}},
        {"<radialGradient id='p' fx='1' fy='90'>%1</radialGradient>",
         "<rect fill='url(#p)'/>",
         {},
         2,
         {0, 1, 0, 0}},
        // A singular transform keeps the last stop's colour.
        {"<linearGradient id='p'>%1</linearGradient>",
         "<rect transform='scale(0)' fill='url(#p)'/>",
         QColor(0, 0, 255),
         0,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gradient);
        Walked w("<defs>" + QByteArray(c.gradient).replace("%1", stops) + "</defs>" + c.shape);
        const QVariant paint = ReadFillPaint(w.file, w.find("rect"), IRect(0, 0, 100, 100));
        // An invalid colour in the table marks a case that must give a gradient, since {} makes an
        // invalid QColor.
        if (c.solid.isValid()) {
            ASSERT_EQ(paint.userType(), QMetaType::QColor);
            EXPECT_EQ(paint.value<QColor>(), c.solid);
            continue;
        }
        ASSERT_EQ(paint.userType(), qMetaTypeId<SVG::Gradient>());
        const SVG::Gradient g = paint.value<SVG::Gradient>();
        ASSERT_EQ(int(g.stops.size()), c.stopCount);
        expectGeometry(g, c.geometry);
        EXPECT_EQ(colourOf(g.stops.front().Color), QColor(255, 0, 0));
        EXPECT_EQ(colourOf(g.stops.back().Color), QColor(0, 0, 255));
        EXPECT_EQ(g.stops.front().Position, 0.0f);
        EXPECT_EQ(g.stops.back().Position, 1.0f);
    }
    Walked w("<rect fill='url(#nowhere)'/><circle fill='#abc'/>");
    // A reference to nothing gives an invalid value, which a caller can tell from black or from no
    // fill.
    EXPECT_FALSE(ReadFillPaint(w.file, w.find("rect"), IRect(0, 0, 9, 9)).isValid());
    EXPECT_EQ(ReadFillPaint(w.file, w.find("circle"), IRect(0, 0, 9, 9)).value<QColor>(),
              QColor(0xaa, 0xbb, 0xcc));
}

// The indexed collection gives the ids the plain search gives, also for gradients within the
// tolerance of several known ones (the first in id order wins: "SVG::Gradient10" before
// "SVG::Gradient2"), at the tolerance's edge, and for positions that are not finite.
TEST(SvgGradients, IndexedIdsAsThePlainSearch)
{
    // The plain map is the reference. std::map orders ids as bytes, which decides the winner when
    // several gradients match, and the indexed collection has to agree.
    std::map<QByteArray, SVG::Gradient> plain;
    SVG::GradientCollection indexed;
    std::mt19937 random(5);
    // The float nearest to 1e-6, widened to double. Steps of exactly one tolerance land on the
    // edge only if this value is the one being compared with.
    const double tolerance = 9.999999974752427e-7;
    std::vector<double> xs;
    for (int i = 0; i < 600; ++i) {
        SVG::Gradient g;
        g.stops.resize(2);
        // One in seven has type 3, which gets an empty id and is not stored; both collections have
        // to agree on that as well.
        g.type = int32_t(random() % 7 == 0 ? 3 : random() % 2);
        if (i < 40 || xs.empty()) {
            // Steps of 0.7 tolerances make matches overlap: 0.7 is within reach of both 0 and 1.4,
            // which are not within reach of each other. The order of the search then decides the
            // id.
            g.x = double(random() % 50) * 0.7 * tolerance;
        } else {
            // Near, at or just past a known position's tolerance.
            const double base = xs[random() % xs.size()];
            const double steps[] = {0.0, 0.5, 1.0, -1.0, 1.0000001, 2.0, 1e6};
            g.x = base + steps[random() % 7] * tolerance;
        }
        // These positions also go into xs, so later gradients can be derived from values that are
        // not finite.
        if (i % 97 == 5)
            g.x = std::nan("");
        if (i % 89 == 7)
            g.x = HUGE_VAL;
        g.y = double(random() % 3);
        g.stops[1].Opacity = int32_t(random() % 2) * 50;
        xs.push_back(g.x);
        // Each call may add an entry, so both collections must see the same gradients in the same
        // order. The first difference ends the test, because the ids after it would no longer be
        // comparable.
        ASSERT_EQ(GradientId(indexed, g), GradientId(plain, g)) << i << " x " << g.x;
    }
    EXPECT_EQ(indexed.size(), plain.size());
    // Guards the test itself: a run that merged nearly everything into a few entries would prove
    // little.
    EXPECT_GT(plain.size(), 100u);
    // An entry put in by hand is found too.
    SVG::Gradient hand;
    hand.x = 12345;
    // Stored through operator[] and not through GradientId, so the index has to notice entries it
    // did not create. The position 12345 is far from all the random ones, which leaves this the
    // only match.
    indexed["SVG::Gradient0000"] = hand;
    plain["SVG::Gradient0000"] = hand;
    EXPECT_EQ(GradientId(indexed, hand), GradientId(plain, hand));
    EXPECT_EQ(GradientId(indexed, hand), QByteArray("SVG::Gradient0000"));
}

TEST(SvgGradients, IdsOfTheWritersCollection)
{
    std::map<QByteArray, SVG::Gradient> collection;
    SVG::Gradient a;
    a.stops.resize(2);
    SVG::Gradient close = a;
    // A difference of 1e-7 is within the tolerance, so this one shares the first id and adds
    // nothing.
    close.angle += 1e-7;
    SVG::Gradient other = a;
    // One percent of opacity on a single stop is enough for a new id.
    other.stops[1].Opacity -= 1;
    SVG::Gradient diamond;
    // Type 3 gets an empty id and no entry, which is why four requests leave a collection of two.
    diamond.type = 3;
    EXPECT_EQ(GradientId(collection, a), QByteArray("SVG::Gradient0"));
    EXPECT_EQ(GradientId(collection, close), QByteArray("SVG::Gradient0"));
    EXPECT_EQ(GradientId(collection, other), QByteArray("SVG::Gradient1"));
    EXPECT_EQ(GradientId(collection, diamond), QByteArray());
    EXPECT_EQ(collection.size(), 2u);
    EXPECT_TRUE(GradientEquals(SVG::Gradient(), SVG::Gradient()));
    // The meta type must be registered under its fully qualified name, since Qt finds types by
    // that exact string.
    EXPECT_STREQ(QMetaType::typeName(qMetaTypeId<SVG::Gradient>()),
                 "Zenfa::Document::FileFormat::SVG::Gradient");
}

} // namespace

namespace {

// The gradient model's own axis for the box (the landed geometry that the shapes layer renders
// with) against SVG's definition: along a linear gradient's vector, or out from a radial one's
// centre, each sample point of the box gets the same gradient position t. Random vectors,
// boxes, rotations, uniform scales and mirrors; measured error about 1e-12, bound 1e-9.
TEST(SvgGradients, ModelAxisMatchesTheSvgDefinition)
{
    // Even trials are linear and odd ones radial, 200 of each.
    std::mt19937 random(9);
    std::uniform_real_distribution<double> coordinate(-50, 150), unit(0, 1), turn(-M_PI, M_PI),
        scale(0.25, 4);
    double worst = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const bool linear = trial % 2 == 0;
        const double a = turn(random), s = scale(random) * ((random() & 1) ? -1 : 1);
        const double tx = coordinate(random), ty = coordinate(random);
        // Rotation and uniform scale, optionally mirrored in x, then a translation.
        const DAffineTransform m(s * std::cos(a), s * std::sin(a), 0, -std::fabs(s) * std::sin(a),
                                 std::fabs(s) * std::cos(a), 0, tx, ty, 1);
        const DPoint start(coordinate(random), coordinate(random));
        const double r = 5 + 50 * unit(random);
        // For a radial gradient the end is a point on the rim, r to the right of the centre. With
        // r at least 5 the radius cannot vanish.
        const DPoint end =
            linear ? DPoint(coordinate(random), coordinate(random)) : DPoint(start.x + r, start.y);
        const int left = int(coordinate(random)), top = int(coordinate(random));
        // Each side is at least 10, so the refusal of empty boxes is never met here.
        const IRect box(left, top, left + 10 + int(200 * unit(random)), top + 10 + int(200 * unit(random)));
        SVG::Gradient g;
        g.type = linear ? 0 : 1;
        ASSERT_TRUE(linear ? LinearGradientGeometry(g, m, start, end, box)
                           : RadialGradientGeometry(g, m, start, end, box));
        Zenfa::Document::GradientFillSettings settings;
        settings.Type = uint32_t(g.type);
        settings.Offset[0] = g.x;
        settings.Offset[1] = g.y;
        settings.Angle = g.angle;
        settings.Scale = g.scale;
        Zenfa::Document::GradientFillParams axis;
        // Turns the fractions and the angle back into a start and an end point in document
        // coordinates. For a radial gradient these are the centre and a point on the rim.
        Zenfa::Document::gradientFillGeometry(axis, settings, box);
        const DAffineTransform inverse = m.inverted();
        for (int k = 0; k < 8; ++k) {
            const DPoint p(box.left + unit(random) * box.width(), box.top + unit(random) * box.height());
            // SVG defines the position in the gradient's own space, while the box and the model's
            // axis are in document space. The sample is therefore mapped back for one side and
            // used as it is for the other.
            const DPoint q = inverse.map(p);
            const double ax = axis.End[0] - axis.Start[0], ay = axis.End[1] - axis.Start[1];
            double svg = 0, model = 0;
            if (linear) {
                const double vx = end.x - start.x, vy = end.y - start.y;
                // The projection onto the vector, divided by its squared length. From (0, 0) to
                // (100, 0), the point (25, 40) gives 2500/10000 = 0.25, whatever its height.
                svg = ((q.x - start.x) * vx + (q.y - start.y) * vy) / (vx * vx + vy * vy);
                model = ((p.x - axis.Start[0]) * ax + (p.y - axis.Start[1]) * ay) / (ax * ax + ay * ay);
            } else {
                svg = std::hypot(q.x - start.x, q.y - start.y) / r;
                // The distance from the centre over the radius: 0 at the centre and 1 on the rim.
                model = std::hypot(p.x - axis.Start[0], p.y - axis.Start[1]) / std::hypot(ax, ay);
            }
            worst = std::max(worst, std::fabs(svg - model));
        }
    }
    // Checked once over all 3200 samples, so a failure reports the largest error and not thousands
    // of single ones.
    EXPECT_LT(worst, 1e-9);
}

} // namespace
