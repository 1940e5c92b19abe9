/*
 * Builds descriptor trees by hand, reads them into a ShapeStyle and checks the fields, then writes
 * styles out and checks both the tree and the style that come back. Gradient, solid colour and
 * stroke fills are covered, along with the double-to-integer conversions. Hand-made trees start at
 * a root named "0" whose child carries the object's key, the same shape that reread gives after
 * taking off the version number. A write test runs the writer inside body, passes the bytes to
 * reread and hands the tree to the matching reader, so a writer and its reader are checked against
 * each other as well as against fixed numbers.
 */
#include "formats/psd/PsdFills.h"

#include "formats/psd/PsdColorDescriptor.h"
#include "formats/psd/PsdDescriptor.h"
#include "formats/psd/PsdFileStruct.h"

#include "tests/support/ColorValues.h"

#include <QBuffer>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DataStorage::ColorExchange;
using Zenfa::Document::GradientPoint;
using Zenfa::Document::ShapeStyle;

namespace {

ContainerNodePtr box(const QByteArray& name)
{
    return std::make_shared<ContainerNode>(name);
}

// Wraps one number the way the readers look it up: a container named by the key, holding a data
// node named by the unit. unit("Scl ", "#Prc", 150) is found as container "Scl ", data "#Prc".
ContainerNodePtr unit(const char* key, const char* unitName, double value)
{
    auto c = box(key);
    c->AddData(MakeDataNode(unitName, value));
    return c;
}

// Same nesting as unit, but the data node is named by the enumeration's type and holds the value
// as bytes.
ContainerNodePtr enumeration(const char* key, const char* type, const char* value)
{
    auto c = box(key);
    c->AddData(MakeDataNode(type, QByteArray(value)));
    return c;
}

ColorExchange rgb(float r, float g, float b)
{
    return vftest::rgbValue(r, g, b);
}

// A "Grdn" object of the stops (location, colour or none), (location, opacity).
ContainerNodePtr gradientTree(double range, const std::vector<std::pair<int, const ColorExchange*>>& colours,
                              const std::vector<std::pair<int, double>>& opacities, bool lists = true)
{
    // The result nests as 0/null/Grad/Grdn. A negative range leaves "Intr" out altogether, which
    // differs from passing 0. With lists false neither "Clrs" nor "Trns" exists, which differs
    // from passing two empty vectors.
    auto root = box("0");
    auto object = box("null");
    auto grad = box("Grad");
    auto grdn = box("Grdn");
    if (range >= 0)
        grdn->AddData(MakeDataNode("Intr", range));
    if (lists) {
        auto clrs = box("Clrs");
        int i = 0;
        for (const auto& [l, c] : colours) {
            // List elements are named by their index, "0", "1" and so on, and the counter restarts
            // for the opacity list. The write test looks stops up by the same names, as in
            // "Clrs/0/Clrt".
            auto element = box(QByteArray::number(i++));
            auto stop = box("Clrt");
            stop->AddData(MakeDataNode("Lctn", l));
            if (c)
                stop->AddContainer(WriteColorDescriptor(*c));
            element->AddContainer(stop);
            clrs->AddContainer(element);
        }
        auto trns = box("Trns");
        i = 0;
        for (const auto& [l, o] : opacities) {
            auto element = box(QByteArray::number(i++));
            auto stop = box("TrnS");
            stop->AddData(MakeDataNode("Lctn", l));
            stop->AddContainer(unit("Opct", "#Prc", o));
            element->AddContainer(stop);
            trns->AddContainer(element);
        }
        grdn->AddContainer(clrs);
        grdn->AddContainer(trns);
    }
    grad->AddContainer(grdn);
    object->AddContainer(grad);
    root->AddContainer(object);
    return root;
}

// The body written, read back into a tree (the version dropped).
ContainerNodePtr reread(const QByteArray& body)
{
    QByteArray bytes = body;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, 1);
    // The version has to be consumed first, since ReadDescriptor starts at the current position
    // and expects the descriptor itself there.
    EXPECT_EQ(psd.ReadUInt32(), 16u);
    auto root = box("0");
    ReadDescriptor(psd, root, bytes.size());
    return root;
}

template <class Write> QByteArray body(Write&& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PsdFileStruct psd(&buffer, 1);
    // The writer reports how many bytes it wrote, and that count must equal what reached the
    // buffer. A wrong count fails here, before any tree is looked at.
    const uint32_t n = write(psd);
    EXPECT_EQ(n, uint32_t(bytes.size()));
    return bytes;
}

// What one gradient point should hold. The opacity value is compared even when the point's opacity
// is switched off, so a colour-only stop still has to carry its expected 100.
struct Stop {
    float position;
    bool colour;
    bool opacity;
    int opacityValue;
};

void expectStops(const ShapeStyle& style, const std::vector<Stop>& stops)
{
    // The assertion leaves this helper on a size mismatch, which keeps the loop from indexing past
    // the shorter list. The calling test carries on with its next case.
    ASSERT_EQ(style.Gradient.Points.size(), stops.size());
    for (size_t i = 0; i < stops.size(); ++i) {
        const GradientPoint& p = style.Gradient.Points[i];
        EXPECT_FLOAT_EQ(p.Position, stops[i].position) << i;
        EXPECT_EQ(bool(p.ColorEnabled), stops[i].colour) << i;
        EXPECT_EQ(bool(p.OpacityEnabled), stops[i].opacity) << i;
        EXPECT_EQ(p.Opacity, stops[i].opacityValue) << i;
    }
}

} // namespace

TEST(PsdFills, GradientSettingsAndDefaults)
{
    ShapeStyle untouched;
    // FillMode 1 is a marker: a tree with no "null" object, or with an empty one, must not turn
    // the style into a gradient fill.
    untouched.FillMode = 1;
    ReadGradientFill(untouched, box("0"));
    EXPECT_EQ(untouched.FillMode, 1);
    auto empty = box("0");
    empty->AddContainer(box("null"));
    ReadGradientFill(untouched, empty);
    EXPECT_EQ(untouched.FillMode, 1);

    ShapeStyle style;
    // The angle of 33 shows that settings absent from the tree are reset to defaults and not kept
    // from the style.
    style.GradientFill.Angle = 33;
    const auto points = style.Gradient.Points;
    auto root = box("0");
    auto object = box("null");
    // One data node is enough to make the object count as present, unlike the empty one above. The
    // fill mode then changes to 2 while the number of gradient points stays as it was.
    object->AddData(MakeDataNode("Algn", 0));
    root->AddContainer(object);
    ReadGradientFill(style, root);
    EXPECT_EQ(style.FillMode, 2);
    EXPECT_EQ(style.AlignWithLayer, 0);
    EXPECT_EQ(style.GradientFill.Angle, 0.0);
    EXPECT_EQ(style.GradientFill.Scale, 1.0);
    EXPECT_EQ(style.GradientFill.Type, 0u);
    EXPECT_EQ(style.Gradient.Points.size(), points.size());

    struct Case {
        const char* type;
        uint32_t expected;
    };
    // Type keys match exactly, including case and the trailing space. "rflc" and "Rflc " both miss
    // "Rflc" and fall back to 0, the same value as "Lnr ".
    for (const Case& c : {Case{"Lnr ", 0}, Case{"Rdl ", 1}, Case{"Angl", 2}, Case{"Rflc", 3}, Case{"Dmnd", 4},
                          Case{"rflc", 0}, Case{"Rflc ", 0}}) {
        auto r = box("0");
        auto o = box("null");
        o->AddContainer(enumeration("Type", "GrdT", c.type));
        o->AddContainer(unit("Angl", "#Ang", -30.5));
        // Percentages are divided by 100 on reading: 150 becomes a scale of 1.5, and offsets of 25
        // and -50 become 0.25 and -0.5. The angle is taken unchanged, sign and fraction included.
        o->AddContainer(unit("Scl ", "#Prc", 150));
        auto ofst = box("Ofst");
        auto pnt = box("Pnt ");
        pnt->AddContainer(unit("Hrzn", "#Prc", 25));
        pnt->AddContainer(unit("Vrtc", "#Prc", -50));
        ofst->AddContainer(pnt);
        o->AddContainer(ofst);
        o->AddData(MakeDataNode("Rvrs", 1));
        r->AddContainer(o);
        ShapeStyle s;
        ReadGradientFill(s, r);
        EXPECT_EQ(s.GradientFill.Type, c.expected) << c.type;
        EXPECT_EQ(s.GradientFill.Angle, -30.5);
        EXPECT_EQ(s.GradientFill.Scale, 1.5);
        EXPECT_EQ(s.GradientFill.Offset[0], 0.25);
        EXPECT_EQ(s.GradientFill.Offset[1], -0.5);
        EXPECT_EQ(s.GradientFill.Reverse, 1);
    }
}

TEST(PsdFills, GradientStopsMergeAndFallBack)
{
    const ColorExchange red = rgb(1, 0, 0);
    const ColorExchange blue = rgb(0, 0, 1);
    struct Case {
        const char* name;
        ContainerNodePtr tree;
        std::vector<Stop> stops;
    };
    // Positions are locations divided by the range, so 2048 of 4096 gives 0.5. A range of 0 is
    // replaced by the largest location, which puts 2048 at 1. Colour and opacity stops at one
    // location share a point; a location found in one list alone enables just that half. A list
    // with a single stop counts as no list, so the opacity of 30 is ignored and the ends get 100.
    // Opacity drops its fraction: 55.9 reads as 55.
    const std::vector<Case> cases = {
        {"ends",
         gradientTree(4096, {{0, &red}, {4096, &blue}}, {{0, 100}, {4096, 50}}),
         {{0, true, true, 100}, {1, true, true, 50}}},
        {"middle colour",
         gradientTree(4096, {{0, &red}, {2048, &blue}, {4096, &red}}, {{0, 100}, {4096, 100}}),
         {{0, true, true, 100}, {0.5f, true, false, 100}, {1, true, true, 100}}},
        {"range from stops",
         gradientTree(0, {{0, &red}, {2048, &blue}}, {}),
         {{0, true, true, 100}, {1, true, true, 100}}},
        {"ends borrowed",
         gradientTree(4096, {{1024, &red}, {3072, &blue}}, {{0, 100}, {4096, 100}}),
         {{0, true, true, 100}, {0.25f, true, false, 100}, {0.75f, true, false, 100}, {1, true, true, 100}}},
        {"single stops dropped",
         gradientTree(4096, {{1000, &red}}, {{1000, 30}}),
         {{0, true, true, 100}, {1, true, true, 100}}},
        {"no lists", gradientTree(4096, {}, {}, false), {{0, true, true, 100}, {1, true, true, 100}}},
        {"opacity truncated",
         gradientTree(4096, {{0, &red}, {4096, &blue}}, {{0, 55.9}, {2048, 10}, {4096, 70}}),
         {{0, true, true, 55}, {0.5f, false, true, 10}, {1, true, true, 70}}},
        {"range of zero", gradientTree(-1, {}, {}, false), {{0, true, true, 100}, {1, true, true, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeStyle style;
        ReadGradientFill(style, c.tree);
        expectStops(style, c.stops);
    }
    ShapeStyle style;
    // A lone colour stop is dropped, so red must not show up: the ends take the default white and
    // black.
    ReadGradientFill(style, gradientTree(4096, {{1000, &red}}, {}));
    EXPECT_EQ(style.Gradient.Points[0].Color, rgb(1, 1, 1)) << "white at 0";
    EXPECT_EQ(style.Gradient.Points[1].Color, rgb(0, 0, 0)) << "black at the end";
    // The same style is read into again, so the points of the previous read have to be replaced.
    // If they were kept, the first would still be white.
    ReadGradientFill(style, gradientTree(4096, {{0, &red}, {0, &blue}, {4096, &red}}, {}));
    EXPECT_EQ(style.Gradient.Points[0].Color, blue) << "the later stop wins";
    // With no stop at 0 or 4096, each end takes the colour of the nearest stop: red from 1024 and
    // blue from 3072.
    ReadGradientFill(style, gradientTree(4096, {{1024, &red}, {3072, &blue}}, {}));
    EXPECT_EQ(style.Gradient.Points[0].Color, red);
    EXPECT_EQ(style.Gradient.Points.back().Color, blue);
}

TEST(PsdFills, GradientWritesAndReadsBack)
{
    struct Case {
        double angle;
        double scale;
        double offsetX, offsetY;
        bool hasAngle, hasScale, hasOffset;
        double writtenAngle, writtenScale;
    };
    // Settings that amount to the default are left out of the tree. The angle is rounded to two
    // decimals, so 0.004 becomes 0 and is omitted while 12.3456 is written as 12.35. An offset of
    // 0.000004 is 0.0004 percent and is omitted too. A scale of 0.996 is 99.6 percent and still
    // counts as full size.
    for (const Case& c : {Case{0.004, 1.0, 0.000004, 0, false, false, false, 0, 0},
                          Case{12.3456, 1.5, 0.25, -0.5, true, true, true, 12.35, 150},
                          Case{-45.0, 0.996, 0, 0, true, false, false, -45.0, 0}}) {
        SCOPED_TRACE(c.angle);
        ShapeStyle style;
        style.GradientFill.Angle = c.angle;
        style.GradientFill.Scale = c.scale;
        style.GradientFill.Offset[0] = c.offsetX;
        style.GradientFill.Offset[1] = c.offsetY;
        // 9 is outside the types 0 to 4 that the reader yields, and the writer must fall back to
        // "Lnr " for it.
        style.GradientFill.Type = 9;
        // The first point has colour only and the second opacity only, so each lands in its own
        // list at index 0. Locations are rounded, not truncated: 0.99999 of 4096 is about 4095.96
        // and must be written as 4096, while 0.5 gives 2048.
        style.Gradient.Points = {GradientPoint{0.5f, 1, 0, 100, rgb(1, 0, 0)},
                                 GradientPoint{0.99999f, 0, 1, 40, rgb(0, 0, 0)}};
        const ContainerNodePtr tree =
            reread(body([&](PsdFileStruct& s) { return WriteGradientFill(s, style); }));
        const ContainerNodePtr object = tree->GetContainer("null");
        // An omitted setting is seen as an empty container and not as a null pointer, which is why
        // IsEmpty can be called without a check.
        EXPECT_EQ(!object->GetContainer("Angl")->IsEmpty(), c.hasAngle);
        if (c.hasAngle) {
            EXPECT_EQ(object->GetContainer("Angl")->GetData("#Ang")->GetValue(0).toDouble(), c.writtenAngle);
        }
        EXPECT_EQ(!object->GetContainer("Scl ")->IsEmpty(), c.hasScale);
        if (c.hasScale) {
            EXPECT_EQ(object->GetContainer("Scl ")->GetData("#Prc")->GetValue(0).toDouble(), c.writtenScale);
        }
        EXPECT_EQ(!object->GetContainer("Ofst")->IsEmpty(), c.hasOffset);
        EXPECT_EQ(object->GetContainer("Type")->GetData("GrdT")->GetValue(0).toByteArray(),
                  QByteArray("Lnr "));
        const ContainerNodePtr grdn = object->GetContainerByPath("Grad/Grdn");
        EXPECT_EQ(grdn->GetData("Intr")->GetValue(0).toDouble(), 4096.0);
        EXPECT_EQ(grdn->GetContainerByPath("Clrs/0/Clrt")->GetData("Lctn")->GetValue(0).toInt(), 2048);
        EXPECT_EQ(grdn->GetContainerByPath("Trns/0/TrnS")->GetData("Lctn")->GetValue(0).toInt(), 4096);
        ShapeStyle back;
        ReadGradientFill(back, tree);
        EXPECT_NEAR(back.GradientFill.Angle, std::round(c.angle * 100) / 100, 1e-12);
        // Positions come back as multiples of 1/4096, with stops added at the ends.
        for (const GradientPoint& p : back.Gradient.Points)
            EXPECT_EQ(p.Position * 4096.0f, std::round(p.Position * 4096.0f));
    }
    // A gradient without points must still write a body that can be read back, with no children in
    // either list.
    ShapeStyle empty;
    empty.Gradient.Points.clear();
    const ContainerNodePtr tree = reread(body([&](PsdFileStruct& s) { return WriteGradientFill(s, empty); }));
    const ContainerNodePtr grdn = tree->GetContainerByPath("null/Grad/Grdn");
    EXPECT_TRUE(grdn->GetContainer("Clrs")->Children().empty());
    EXPECT_TRUE(grdn->GetContainer("Trns")->Children().empty());
}

TEST(PsdFills, SolidColour)
{
    ShapeStyle style;
    // A CMYK colour shows that the kind itself survives the trip and that the value is not
    // converted to RGB on the way.
    ColorExchange cmyk(ColorExchange::KindCMYK);
    cmyk.setComponent(0, 0.25f);
    const ContainerNodePtr tree =
        reread(body([&](PsdFileStruct& s) { return WriteSolidColorFill(s, cmyk); }));
    ReadSolidColorFill(style, tree);
    EXPECT_EQ(style.FillColor.kind(), ColorExchange::KindCMYK);
    EXPECT_NEAR(style.FillColor.component(0), 0.25f, 1e-6f);
    ShapeStyle other;
    auto wrong = box("0");
    // The colour descriptor is valid but sits under a key the reader doesn't look for, so the fill
    // colour must keep its default.
    auto object = box("nope");
    object->AddContainer(WriteColorDescriptor(cmyk));
    wrong->AddContainer(object);
    ReadSolidColorFill(other, wrong);
    EXPECT_EQ(other.FillColor, ShapeStyle().FillColor);
}

TEST(PsdFills, StrokeWidthsCapsJoinsAndOpacity)
{
    struct Case {
        double points;
        double resolution; // 0: none in the tree
        const char* cap;
        const char* join;
        double opacity;
        int32_t width;
        int32_t capValue;
        int32_t joinValue;
        int32_t opacityValue;
    };
    // Width in pixels is points times resolution over 72, with the fraction dropped: 3 points at
    // 300 give 12.5 and so 12. Without a resolution a point counts as one pixel, so 3.5 gives 3
    // and 0.5 gives 0. A huge width stops at INT32_MAX / 4. Opacity loses its fraction but is not
    // capped at 100, as 150 shows. Cap and join names match by exact case, and unknown ones give
    // 0.
    for (const Case& c :
         {Case{3, 300, "strokeStyleRoundCap", "strokeStyleBevelJoin", 50.9, 12, 0x20, 0x40, 50},
          Case{3.5, 0, "strokeStyleSquareCap", "strokeStyleRoundJoin", 150, 3, 0x10, 0x80, 150},
          Case{0.5, 0, "strokeStyleButtCap", "strokeStyleMiterJoin", 100, 0, 0, 0, 100},
          Case{1, 0, "strokeStyleroundCap", "x", 100, 1, 0, 0, 100},
          Case{1e300, 300, "", "", 100, INT32_MAX / 4, 0, 0, 100}}) {
        SCOPED_TRACE(c.points);
        auto root = box("0");
        auto object = box("strokeStyle");
        if (c.resolution > 0)
            object->AddData(MakeDataNode("strokeStyleResolution", c.resolution));
        object->AddData(MakeDataNode("strokeEnabled", false));
        object->AddContainer(unit("strokeStyleLineWidth", "#Pnt", c.points));
        object->AddContainer(enumeration("strokeStyleLineCapType", "strokeStyleLineCapType", c.cap));
        object->AddContainer(enumeration("strokeStyleLineJoinType", "strokeStyleLineJoinType", c.join));
        object->AddContainer(unit("strokeStyleOpacity", "#Prc", c.opacity));
        root->AddContainer(object);
        ShapeStyle style;
        // Both flags start at 1 because the reader changes only what the tree states:
        // "strokeEnabled" is false and clears stroke, while "fillEnabled" is absent and leaves
        // fill alone.
        uint8_t stroke = 1, fill = 1;
        ReadVectorStroke(style, root, stroke, fill);
        EXPECT_EQ(style.PenWidth, c.width);
        EXPECT_EQ(style.PenCapStyle, c.capValue);
        EXPECT_EQ(style.PenJoinStyle, c.joinValue);
        EXPECT_EQ(style.PenOpacity, c.opacityValue);
        EXPECT_EQ(stroke, 0);
        EXPECT_EQ(fill, 1);
    }
    // Without a stroke block the pen is reset to the default stroke, which writes no block.
    ShapeStyle style;
    // Values unlike the default, so that a reader which simply returned on a missing block would
    // fail the check below.
    style.PenWidth = 9;
    style.PenStyle = 3;
    style.PenEnabled = 1;
    uint8_t stroke = 1, fill = 1;
    ReadVectorStroke(style, box("0"), stroke, fill);
    EXPECT_TRUE(IsDefaultStroke(style));
}

TEST(PsdFills, StrokeDashLists)
{
    struct Case {
        std::vector<double> list;
        int32_t style;
        std::vector<float> pattern;
    };
    // A marker pattern. Lists recognised as a preset leave DashPattern untouched, and only style 6
    // replaces it with the list that was read.
    const std::vector<float> before{7, 7};
    // A list matches a preset if its length agrees and its entries are close enough: 4.005 and
    // 1.995 still count as 4 and 2, but 4.01 does not and becomes a custom pattern. In a custom
    // pattern a dash of 0 is raised to 0.001. An empty list gives style 1.
    for (const Case& c :
         {Case{{4, 2}, 2, before}, Case{{4.005, 1.995}, 2, before}, Case{{4.01, 2}, 6, {4.01f, 2}},
          Case{{0, 2}, 6, {0.001f, 2}}, Case{{1, 2}, 3, before}, Case{{4, 2, 1, 2}, 4, before},
          Case{{4, 2, 1, 2, 1, 2}, 5, before}, Case{{4, 2, 1}, 6, {4, 2, 1}}, Case{{}, 1, before}}) {
        SCOPED_TRACE(c.list.size());
        auto root = box("0");
        auto object = box("strokeStyle");
        auto set = box("strokeStyleLineDashSet");
        // The pointer from constData lasts only to the end of the statement. That is long enough,
        // because box copies the name into its own QByteArray within the call.
        for (size_t i = 0; i < c.list.size(); ++i)
            set->AddContainer(unit(QByteArray::number(int(i)).constData(), "#Nne", c.list[i]));
        // Without this extra node the set for the empty list would itself be empty and look
        // absent. It must not be counted as a dash in the other cases.
        set->AddData(MakeDataNode("keeps the list present", 1));
        object->AddContainer(set);
        root->AddContainer(object);
        ShapeStyle style;
        style.DashPattern = before;
        uint8_t stroke = 1, fill = 1;
        ReadVectorStroke(style, root, stroke, fill);
        EXPECT_EQ(style.PenStyle, c.style);
        EXPECT_EQ(style.DashPattern, c.pattern);
    }
}

TEST(PsdFills, StrokeWrites)
{
    struct Case {
        int32_t penStyle;
        std::vector<float> pattern;
        size_t items;
        std::vector<double> dashes;
    };
    // A dashed pen writes one entry more than a solid one, 16 against 15. Preset 3 is written out
    // as its dashes 1 and 2, and the 0.001 that stands for a zero dash goes back to 0.
    for (const Case& c : {Case{1, {}, 15, {}}, Case{3, {}, 16, {1, 2}}, Case{6, {0.001f, 2}, 16, {0, 2}}}) {
        SCOPED_TRACE(c.penStyle);
        ShapeStyle style;
        style.PenStyle = c.penStyle;
        style.DashPattern = c.pattern;
        // Two pixels at a resolution of 144 are 2 * 72 / 144 = 1 point in the tree, and reading it
        // back with the stored resolution gives 2 again.
        style.PenWidth = 2;
        style.PenEnabled = 0;
        style.FillMode = 2;
        style.PenCapStyle = 0x20;
        style.PenOpacity = 70;
        style.PenColor = rgb(0, 1, 0);
        const ContainerNodePtr tree =
            reread(body([&](PsdFileStruct& s) { return WriteVectorStroke(s, style, 144.0); }));
        const ContainerNodePtr object = tree->GetContainer("strokeStyle");
        EXPECT_EQ(object->Data().size() + object->Children().size(), c.items);
        EXPECT_EQ(object->GetContainer("strokeStyleLineWidth")->GetData("#Pnt")->GetValue(0).toDouble(), 1.0);
        EXPECT_FALSE(object->GetData("strokeEnabled")->GetValue(0).toBool());
        EXPECT_TRUE(object->GetData("fillEnabled")->GetValue(0).toBool());
        const ContainerNodePtr set = object->GetContainer("strokeStyleLineDashSet");
        // Stops the test on a wrong number of dashes, since the loop below indexes the children by
        // the expected count.
        ASSERT_EQ(set->Children().size(), c.dashes.size());
        for (size_t i = 0; i < c.dashes.size(); ++i)
            EXPECT_NEAR(set->Children()[i]->GetData("#Nne")->GetValue(0).toDouble(), c.dashes[i], 1e-6);
        ShapeStyle back;
        uint8_t stroke = 1, fill = 1;
        ReadVectorStroke(back, tree, stroke, fill);
        EXPECT_EQ(back.PenWidth, 2) << "whole pixels survive";
        EXPECT_EQ(back.PenCapStyle, 0x20);
        EXPECT_EQ(back.PenOpacity, 70);
        EXPECT_EQ(back.PenColor, style.PenColor);
        EXPECT_EQ(stroke, 0);
        EXPECT_EQ(back.PenStyle, c.penStyle);
    }
}

TEST(PsdFills, WholeNumbersFromDoubles)
{
    struct Case {
        double value;
        int32_t rounded;
        int32_t truncated;
    };
    // Halves round away from zero, so -2.5 gives -3, while truncation goes toward zero and gives
    // -2. NaN becomes 0, and values beyond the 32-bit range stop at its ends. These limits must be
    // applied before the conversion, because casting an out-of-range double to an integer is
    // undefined in C++.
    for (const Case& c :
         {Case{2.5, 3, 2}, Case{-2.5, -3, -2}, Case{std::nan(""), 0, 0}, Case{1e20, INT32_MAX, INT32_MAX},
          Case{-1e20, INT32_MIN, INT32_MIN}, Case{-0.4, 0, 0}}) {
        EXPECT_EQ(Zenfa::roundHalfAway(c.value, kWholeLo, kWholeHi, 0), c.rounded) << c.value;
        EXPECT_EQ(TruncatedInt(c.value), c.truncated) << c.value;
    }
}
