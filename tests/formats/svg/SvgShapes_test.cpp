// The shape builders on small documents: outlines point by point, lengths in the element's own
// units, the image placement and the line that is never filled.

#include "formats/svg/SvgShapes.h"

#include "formats/FileFormatError.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgLayers.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/SvgWalk.h"
#include "formats/svg/XmlReader.h"
#include "support/QtApplication.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Zenfa::Document::FileFormat;
using Zenfa::Document::ShapePoint;
using Zenfa::Document::ShapeStyle;

namespace {

// The first element of a tag, depth first, built into its record.
struct Walked : svgtest::Walked {
    using svgtest::Walked::Walked;
    // The record may be null: BuildElementRecord gives none for some elements, and several cases
    // test for exactly that.
    SVGLayerPtr record(const QByteArray& tag) { return BuildElementRecord(file, find(tag)); }
};

using Points = std::vector<ShapePoint>;

// The reference points into the record, so the record must outlive it. The record itself must not
// be null, while a shape index that does not exist makes at() throw, so a missing shape shows as a
// failed test and not as a read past the end.
const std::vector<ShapePoint>& pointsOf(const SVGLayerPtr& r, size_t shape = 0)
{
    return r->shapes->ShapeSet->Elements.at(shape)->PathPoints;
}

// Gives each point as (x,y:kind), where kind 0 is a move, 1 the end of a line, 2 the first control
// of a cubic, and 3 its second control and its end. A cubic therefore takes three entries: 2, 3,
// 3.
std::string describe(const Points& p)
{
    std::string s;
    for (const ShapePoint& q : p)
        s += "(" + std::to_string(q.x) + "," + std::to_string(q.y) + ":" + std::to_string(q.kind) + ")";
    return s;
}

// The size check comes first because the loop indexes both lists by the length of actual. A failed
// ASSERT_EQ returns from this helper only, so the calling check carries on after it.
void expectPoints(const Points& actual, const Points& expected)
{
    ASSERT_EQ(actual.size(), expected.size()) << describe(actual);
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << i << " " << describe(actual);
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << i << " " << describe(actual);
        EXPECT_EQ(actual[i].kind, expected[i].kind) << i;
    }
}

// Counting kind 2 counts the cubics, since each has one first control, whereas kind 3 occurs twice
// in each.
int countKind(const Points& p, int kind)
{
    return int(std::count_if(p.begin(), p.end(), [&](const ShapePoint& q) { return q.kind == kind; }));
}

// Encodes a plain w by h picture as PNG in memory and wraps it as a data URI, so the image cases
// need no file on disk. It is called while the case table is being built, before the first check
// runs.
QByteArray pngUri(int w, int h)
{
    vftest::offscreenApplication<QGuiApplication>();
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + bytes.toBase64();
}

// The distance from the end of a quarter arc to its control point, as a fraction of the radius.
// For radius 10 that is about 5.523, the number written out in the circle case.
constexpr double k = circleConstant;

} // namespace

TEST(SvgShapes, Builders)
{
    // One document, the tag whose first element is built, and the check for its record. The check
    // has to cope with whatever record it gets, including none.
    struct Case {
        const char* what;
        QByteArray svg;
        QByteArray tag;
        std::function<void(const SVGLayerPtr&)> check;
    };
    const std::vector<Case> cases = {
        {"rx alone gives ry", "<rect x='0' y='0' width='40' height='40' rx='5'/>", "rect",
         [](const SVGLayerPtr& r) {
             const Points& p = pointsOf(r);
             // 17 points are one move, four lines and four cubics of three points each. All four
             // lines remain because a radius of 5 leaves 30 of each 40-long side straight. Entry 0
             // is the move, 1 the top line, and 2 to 4 the first corner.
             EXPECT_EQ(p.size(), 17u) << describe(p);
             // The first cubic ends one ry below the top.
             EXPECT_DOUBLE_EQ(p[4].x, 40);
             EXPECT_DOUBLE_EQ(p[4].y, 5);
         }},
        {"ry alone gives rx", "<rect x='0' y='0' width='40' height='40' ry='8'/>", "rect",
         [](const SVGLayerPtr& r) { EXPECT_DOUBLE_EQ(pointsOf(r)[0].x, 8); }},
        {"rx 30 on a 40-wide rect is cut to 20, and its lines of length 0 are left out",
         "<rect x='10' y='20' width='40' height='100' rx='30' ry='30'/>", "rect",
         [](const SVGLayerPtr& r) {
             // Half the width limits rx to 20, but half the height is 50, so ry stays 30. The top
             // and bottom lines would run from x = 30 to x = 30 and drop out, which leaves 15
             // points of the usual 17.
             const Points& p = pointsOf(r);
             // How far the controls lie from the box's corner, across and down: c is about 8.95
             // and d about 13.43, so the first control is near (41.05, 20).
             const double c = 20 - k * 20, d = 30 - k * 30;
             expectPoints(p, {{30, 20, 0},
                              {50 - c, 20, 2},
                              {50, 20 + d, 3},
                              {50, 50, 3},
                              {50, 90, 1},
                              {50, 120 - d, 2},
                              {50 - c, 120, 3},
                              {30, 120, 3},
                              {10 + c, 120, 2},
                              {10, 120 - d, 3},
                              {10, 90, 3},
                              {10, 50, 1},
                              {10, 20 + d, 2},
                              {10 + c, 20, 3},
                              {30, 20, 3}});
         }},
        {"a rounded rect: a move, four lines and four cubics ending at (x + rx, y)",
         "<rect x='1' y='2' width='50' height='30' rx='4' ry='3'/>", "rect",
         [](const SVGLayerPtr& r) {
             const Points& p = pointsOf(r);
             EXPECT_EQ(countKind(p, 0), 1);
             EXPECT_EQ(countKind(p, 1), 4);
             EXPECT_EQ(countKind(p, 2), 4);
             // The last cubic ends where the move began, at (1 + 4, 2), so the outline is closed
             // without a further line.
             EXPECT_DOUBLE_EQ(p.back().x, 5);
             EXPECT_DOUBLE_EQ(p.back().y, 2);
         }},
        {"rx 0 with ry 10 is the plain rectangle",
         "<rect x='0' y='0' width='10' height='20' rx='0' ry='10'/>", "rect",
         [](const SVGLayerPtr& r) {
             // An rx given as 0 is not the same as a missing one: it is not filled in from ry, and
             // a single zero radius makes all the corners square.
             expectPoints(pointsOf(r), {{0, 0, 0}, {10, 0, 1}, {10, 20, 1}, {0, 20, 1}, {0, 0, 1}});
             // The closing line counts towards the length: 10 + 20 + 10 + 20.
             EXPECT_DOUBLE_EQ(r->pathLength, 60);
         }},
        {"percentages: x of the canvas width, height of its height",
         "<rect x='10%' y='0' width='25%' height='50%'/>", "rect",
         [](const SVGLayerPtr& r) {
             // These numbers go with a canvas of 400 by 300: x is 10% of 400, the right edge is 40
             // + 25% of 400 = 140, and the bottom is 50% of 300.
             const Points& p = pointsOf(r);
             EXPECT_DOUBLE_EQ(p[0].x, 40);
             EXPECT_DOUBLE_EQ(p[1].x, 140);
             EXPECT_DOUBLE_EQ(p[2].y, 150);
         }},
        {"the radius-10 circle's points and first controls", "<circle cx='0' cy='0' r='10'/>", "circle",
         [](const SVGLayerPtr& r) {
             const Points& p = pointsOf(r);
             ASSERT_EQ(p.size(), 13u);
             // The outline starts at (cx + r, cy) and goes towards larger y. Entries 0, 3, 6, 9
             // and 12 lie on the circle; 1 and 2 are the controls of the first quarter.
             expectPoints({p[0], p[1], p[2], p[3], p[6], p[9], p[12]}, {{10, 0, 0},
                                                                        {10, 5.522847498307932, 2},
                                                                        {5.522847498307932, 10, 3},
                                                                        {0, 10, 3},
                                                                        {-10, 0, 3},
                                                                        {0, -10, 3},
                                                                        {10, 0, 3}});
             // Flattened within 0.5 of the curve.
             EXPECT_NEAR(r->pathLength, 2 * M_PI * 10, 0.5);
         }},
        {"a circle of radius 0 keeps its move point alone", "<circle cx='3' cy='4' r='0'/>", "circle",
         [](const SVGLayerPtr& r) {
             // With r = 0 the start (cx + r, cy) is the centre itself, and no cubics follow it.
             expectPoints(pointsOf(r), {{3, 4, 0}});
             EXPECT_EQ(r->pathLength, 0);
         }},
        {"a circle's length stays in its own units inside a scaled group",
         "<g transform='scale(2)'><circle cx='0' cy='0' r='10'/></g>", "circle",
         [](const SVGLayerPtr& r) {
             // Flattened within 0.5 of the curve.
             EXPECT_NEAR(r->pathLength, 2 * M_PI * 10, 0.5);
             // The points have been through the group's transform, 10 * 2 = 20, while the length
             // above is measured before it.
             EXPECT_DOUBLE_EQ(pointsOf(r)[0].x, 20) << "the shape itself is mapped";
         }},
        {"an ellipse mirrors a missing radius", "<ellipse cx='5' cy='5' ry='3'/>", "ellipse",
         [](const SVGLayerPtr& r) {
             // The missing rx becomes 3, so the outline starts at 5 + 3 on x, and its first
             // quarter, entry 3, ends at 5 + 3 on y.
             const Points& p = pointsOf(r);
             EXPECT_DOUBLE_EQ(p[0].x, 8);
             EXPECT_DOUBLE_EQ(p[3].y, 8);
         }},
        {"polyline of 0 0 10 0 10 10 7 ignores the 7", "<polyline points='0 0 10 0 10 10 7'/>", "polyline",
         [](const SVGLayerPtr& r) {
             // The coordinates are taken in pairs, so the last number has no partner and adds no
             // point. The length is 10 + 10, with no closing line.
             expectPoints(pointsOf(r), {{0, 0, 0}, {10, 0, 1}, {10, 10, 1}});
             EXPECT_DOUBLE_EQ(r->pathLength, 20);
         }},
        {"polygon of the same points closes", "<polygon points='0,0 10,0 10,10 7'/>", "polygon",
         [](const SVGLayerPtr& r) {
             expectPoints(pointsOf(r), {{0, 0, 0}, {10, 0, 1}, {10, 10, 1}, {0, 0, 1}});
         }},
        {"a polygon ending on its first point gets no second closing line",
         "<polygon points='0 0 10 0 10 10 0 0'/>", "polygon",
         [](const SVGLayerPtr& r) { EXPECT_EQ(pointsOf(r).size(), 4u); }},
        {"a polyline with one number or none gives no record", "<polyline points='5'/>", "polyline",
         [](const SVGLayerPtr& r) { EXPECT_FALSE(r); }},
        {"a polygon without points gives no record", "<polygon/>", "polygon",
         [](const SVGLayerPtr& r) { EXPECT_FALSE(r); }},
        {"a path of two sub-paths measuring 20 and 10: one shape, so that the fill rule sees both",
         "<path d='M0 0 L10 0 Z M20 0 L30 0'/>", "path",
         [](const SVGLayerPtr& r) {
             // Z adds the line back to (0, 0), so the first sub-path measures 10 + 10. The move to
             // (20, 0) adds nothing to the length, and the second sub-path adds 10.
             ASSERT_EQ(r->shapes->ShapeSet->Elements.size(), 1u);
             expectPoints(pointsOf(r, 0), {{0, 0, 0}, {10, 0, 1}, {0, 0, 1}, {20, 0, 0}, {30, 0, 1}});
             EXPECT_DOUBLE_EQ(r->pathLength, 30);
         }},
        {"a quadratic becomes its cubic", "<path d='M0 0 Q 30 30 60 0'/>", "path",
         [](const SVGLayerPtr& r) {
             // Each cubic control lies two thirds of the way from an end to the quadratic's
             // control: (0 + 2 * 30) / 3 = 20 and (60 + 2 * 30) / 3 = 40, both at y = 20.
             expectPoints(pointsOf(r), {{0, 0, 0}, {20, 20, 2}, {40, 20, 3}, {60, 0, 3}});
         }},
        {"a path without d has a record but no shapes", "<path fill='red'/>", "path",
         [](const SVGLayerPtr& r) {
             // The record must exist before it is read; its style is filled in although there is
             // no outline to paint.
             ASSERT_TRUE(r);
             EXPECT_TRUE(r->shapes->ShapeSet->Elements.empty());
             EXPECT_EQ(r->pathLength, 0);
             EXPECT_EQ(r->shapes->Style.FillMode, ShapeStyle::SolidFill);
         }},
        {"fill-rule evenodd, inherited from the group", "<g fill-rule='evenodd'><path d='M0 0 L5 5'/></g>",
         "path",
         [](const SVGLayerPtr& r) {
             // Even-odd is expressed by the absence of the WindingFill flag.
             EXPECT_FALSE(r->shapes->ShapeSet->Elements[0]->flags() &
                          Zenfa::Document::Shape_Elements::WindingFill);
         }},
        {"fill-rule nonzero by default", "<path d='M0 0 L5 5'/>", "path",
         [](const SVGLayerPtr& r) {
             EXPECT_TRUE(r->shapes->ShapeSet->Elements[0]->flags() &
                         Zenfa::Document::Shape_Elements::WindingFill);
         }},
        {"a line is never filled, even with an explicit fill; its length is the distance",
         "<line x1='0' y1='0' x2='30' y2='40' fill='red' stroke='blue'/>", "line",
         [](const SVGLayerPtr& r) {
             EXPECT_EQ(r->shapes->Style.FillMode, ShapeStyle::NoFill);
             EXPECT_EQ(r->shapes->Style.PenEnabled, 1);
             EXPECT_DOUBLE_EQ(r->pathLength, 50);
         }},
        {"a style sheet's stroke width with a unit, and the stroke opacity in the pen's alpha",
         "<style>rect { stroke: #ff0000; stroke-width: 2px; stroke-opacity: 0.5 }</style>"
         "<rect width='5' height='5'/>",
         "rect",
         [](const SVGLayerPtr& r) {
             // The unit is dropped from the width. The opacity 0.5 appears twice: as 50 in
             // PenOpacity and as 0.5 in the colour's fourth component.
             EXPECT_EQ(r->shapes->Style.PenWidth, 2);
             EXPECT_EQ(r->shapes->Style.PenOpacity, 50);
             EXPECT_FLOAT_EQ(r->shapes->Style.PenColor.component(3), 0.5f);
         }},
        {"a rectangle takes its fill", "<rect width='5' height='5' fill='#00ff00'/>", "rect",
         [](const SVGLayerPtr& r) {
             EXPECT_EQ(r->shapes->Style.FillMode, ShapeStyle::SolidFill);
             EXPECT_FLOAT_EQ(r->shapes->Style.FillColor.component(1), 1.0f);
         }},
        {"the 200 x 100 image in 100 x 100 keeps its aspect: scale 0.5 on both axes",
         "<image id='pic' x='3' y='4' width='100' height='100' xlink:href='" + pngUri(200, 100) + "'/>",
         "image",
         [](const SVGLayerPtr& r) {
             ASSERT_TRUE(r);
             EXPECT_EQ(r->kind, SVGLayerStruct::Raster);
             EXPECT_EQ(r->name, "pic");
             // 100 x 50 centred in the box: 25 down.
             EXPECT_EQ(r->transform, Zenfa::DAffineTransform(0.5, 0, 0, 0, 0.5, 0, 3, 29, 1));
         }},
        {"placed at the box's start by xMinYMin",
         "<image x='3' y='4' width='100' height='100' preserveAspectRatio='xMinYMin' xlink:href='" +
             pngUri(200, 100) + "'/>",
         "image",
         [](const SVGLayerPtr& r) {
             // The offset is in the last three numbers. The scaled picture is 100 x 50, and none
             // of the 50 spare units of height is placed above it, so x and y stay 3 and 4.
             EXPECT_EQ(r->transform, Zenfa::DAffineTransform(0.5, 0, 0, 0, 0.5, 0, 3, 4, 1));
         }},
        {"and at its end by xMaxYMax",
         "<image x='3' y='4' width='100' height='100' preserveAspectRatio='xMaxYMax meet' xlink:href='" +
             pngUri(200, 100) + "'/>",
         "image",
         [](const SVGLayerPtr& r) {
             // All 50 spare units go above the picture: 4 + 50 = 54. The width is filled exactly,
             // so xMax moves nothing.
             EXPECT_EQ(r->transform, Zenfa::DAffineTransform(0.5, 0, 0, 0, 0.5, 0, 3, 54, 1));
         }},
        {"with preserveAspectRatio none it gets 0.5 and 1.0",
         "<image width='100' height='100' preserveAspectRatio='none' xlink:href='" + pngUri(200, 100) + "'/>",
         "image",
         [](const SVGLayerPtr& r) {
             // Each axis gets its own scale, 100 / 200 and 100 / 100, and the box is filled.
             EXPECT_EQ(r->transform, Zenfa::DAffineTransform(0.5, 0, 0, 0, 1.0, 0, 0, 0, 1));
         }},
        {"an image without size is its own size, under the element's transform",
         "<image transform='translate(10 20)' xlink:href='" + pngUri(4, 2) + "'/>", "image",
         [](const SVGLayerPtr& r) {
             EXPECT_EQ(r->transform, Zenfa::DAffineTransform(1, 0, 0, 0, 1, 0, 10, 20, 1));
         }},
        {"an image that does not load gives no record",
         "<image width='10' height='10' xlink:href='data:image/png;base64,AAAA'/>", "image",
         [](const SVGLayerPtr& r) { EXPECT_FALSE(r); }},
    };
    // A fresh document is read for each case, so nothing carries over. An ASSERT that fails inside
    // a check leaves only that check, and the remaining cases still run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walked w(c.svg);
        c.check(w.record(c.tag));
    }
}

// The document is read outside EXPECT_THROW, so the exception has to come from building the
// record.
TEST(SvgShapes, ASegmentBeforeAnyMoveFails)
{
    Walked w("<path d='L 10 10'/>");
    EXPECT_THROW(w.record("path"), FileFormatError);
}
