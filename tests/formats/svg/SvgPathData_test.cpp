#include "formats/svg/PathData.h"

#include "formats/FileFormatError.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/XmlData.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DPoint;

namespace {

QByteArray number(double v)
{
    return QByteArray::number(std::fabs(v) < 5e-10 ? 0.0 : v, 'g', 10);
}

// "M10,20 L40,60 C..." with every point of every command.
QByteArray dump(const QVariant& list)
{
    QByteArray out;
    for (const QVariant& item : list.toList()) {
        const auto command = qvariant_cast<SVG::Command>(item);
        if (!out.isEmpty())
            out += ' ';
        out += command.command;
        for (size_t i = 0; i < command.points.size(); ++i)
            out += (i ? " " : "") + number(command.points[i].x) + "," + number(command.points[i].y);
    }
    return out;
}

struct InMemory {
    InMemory() : buffer(&bytes), file((buffer.open(QIODevice::ReadOnly), &buffer)) {}
    QByteArray bytes;
    QBuffer buffer;
    SvgFileStruct file;
};

QByteArray parsed(const QByteArray& d)
{
    InMemory memory;
    return dump(ParsePathData(QVariant(d), memory.file));
}

struct Case {
    const char* data;
    const char* commands;
};

const Case cases[] = {
    {"", ""},
    {" ,, \t", ""},
    {"M10 20 30 40 50 60", "M10,20 L30,40 L50,60"},
    {"m10 20 30 40 50 60", "M10,20 L40,60 L90,120"},
    {"M10-20L.5.5", "M10,-20 L0.5,0.5"},
    {"M1e-5 0", "M1e-05,0"},
    {"M1E-5 0L2E1 3E0", "M1e-05,0 L20,3"},
    {"M10 10h5V3", "M10,10 L15,10 L15,3"},
    {"M1 2L3 4ZL5 6", "M1,2 L3,4 Z1,2 M1,2 L5,6"},
    {"M1 2L3 4zm5 5", "M1,2 L3,4 Z1,2 M6,7"},
    {"M0 0C0 0 10 0 10 10S20 20 20 10", "M0,0 C0,0 10,0 10,10 C10,20 20,20 20,10"},
    {"M0 0Q5 0 10 10T20 20T30 30", "M0,0 Q5,0 10,10 Q15,20 20,20 Q25,20 30,30"},
    {"M3 4S5 6 7 8", "M3,4 C3,4 5,6 7,8"},
    // Each relative pair of one command is measured from the same point.
    {"M1 1c1 1 2 2 3 3", "M1,1 C2,2 3,3 4,4"},
    {"M0 0A10 10 0 0 1 10 10", "M0,0 C5.522847498,0 10,4.477152502 10,10"},
    {"M0 0A10 10 0 0 0 10 10", "M0,0 C0,5.522847498 4.477152502,10 10,10"},
    {"M0 0A10 10 0 0 0 20 0", "M0,0 C0,5.522847498 4.477152502,10 10,10 C15.5228475,10 20,5.522847498 20,0"},
    {"M0 0A1 1 0 0 0 20 0", "M0,0 C0,5.522847498 4.477152502,10 10,10 C15.5228475,10 20,5.522847498 20,0"},
    // Packed flags make one number: "01" is the large-arc flag and the sweep takes "10", which
    // leaves one coordinate short, so the arc is dropped.
    {"M0 0A10 10 0 01 10 10", "M0,0"},
    {"M0 0A10 10 0 0 110 10", "M0,0"},
    {"M0 0L10L20 20", "M0,0 L20,20"},
    // A dropped moveto leaves the sub-path start as it was.
    {"M5 5L1 1m7Z", "M5,5 L1,1 Z5,5"},
    // Tokens no pass consumes end the data.
    {"M1 2Z 5 6", "M1,2 Z1,2"},
    {"M1 2L3 1e+5", "M1,2"},
    {"M1 2L3 4 +", "M1,2 L3,4"},
    {"M1 2L3 4 x5", "M1,2 L3,4"},
    // Arcs: a zero radius is a line, equal end points draw nothing, radii count by magnitude.
    {"M0 0A0 10 0 0 1 10 10", "M0,0 C0,0 10,10 10,10"},
    {"M4 4A10 10 0 0 1 4 4L5 5", "M4,4 L5,5"},
    {"M0 0A-10 -10 0 0 1 10 10", "M0,0 C5.522847498,0 10,4.477152502 10,10"},
    {"M0 0A10 -10 0 0 1 10 10", "M0,0 C5.522847498,0 10,4.477152502 10,10"},
};

TEST(SvgPathData, CommandsOfEachForm)
{
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.data), QByteArray(c.commands)) << c.data;
}

TEST(SvgPathData, DataNotStartingWithACommandFails)
{
    for (const char* d : {"10 20", "x 10 20", "-", "M 1e+5 L 1 2"}) {
        SCOPED_TRACE(d);
        EXPECT_THROW(parsed(d), FileFormatError);
    }
    InMemory memory;
    EXPECT_THROW(ParsePathData(QVariant(QRectF(1, 2, 3, 4)), memory.file), FileFormatError);
}

TEST(SvgPathData, FileRangeReadsOnlyItsBytes)
{
    InMemory memory;
    memory.bytes = "<path d=\"M1 2 L3 4 L5 6\"/>";
    memory.buffer.seek(0);
    // The range stops inside the second lineto, which is dropped.
    const QVariant range = QVariant::fromValue(SVG::FileDataRef{9, 11});
    EXPECT_EQ(dump(ParsePathData(range, memory.file)), "M1,2 L3,4");
    const QVariant outside = QVariant::fromValue(SVG::FileDataRef{uint64_t(1) << 63, 4});
    EXPECT_THROW(ParsePathData(outside, memory.file), FileFormatError);
}

TEST(SvgPathData, CommandsTravelInVariants)
{
    EXPECT_STREQ(QMetaType::fromType<SVG::Command>().name(), "Zenfa::Document::FileFormat::SVG::Command");
    const SVG::Command empty = qvariant_cast<SVG::Command>(QVariant(42));
    EXPECT_EQ(empty.command, 0);
    EXPECT_TRUE(empty.points.empty());
}

double distanceToEllipse(DPoint p, DPoint centre, double rx, double ry, double phi)
{
    const double c = std::cos(phi), s = std::sin(phi);
    const double x = (c * (p.x - centre.x) + s * (p.y - centre.y)) / rx;
    const double y = (-s * (p.x - centre.x) + c * (p.y - centre.y)) / ry;
    return std::fabs(std::hypot(x, y) - 1.0);
}

DPoint cubicAt(DPoint a, DPoint b, DPoint c, DPoint d, double t)
{
    const double u = 1 - t;
    return DPoint(u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                  u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y);
}

// Against the ellipse through both end points, found independently: the centre from the
// endpoint parametrisation of the path-data standard, radii scaled up when they cannot span the
// chord. Every cubic starts and ends on the ellipse (within 1e-6 in unit radii: near a centre on
// the chord the square root magnifies rounding to about 2e-8), its midpoint stays within 5e-3
// of it (measured 4.1e-3: the handles grow linearly with the turn instead of as 4/3 tan(t/4),
// exact only at a quarter turn, so arcs of about a tenth of a turn stray the most), the turn follows the
// sweep flag and the large-arc flag picks the arc above half a turn.
TEST(SvgPathData, ArcsFollowTheirEllipse)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-50, 50), radius(1, 60), angle(-180, 180);
    double worstMid = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        const DPoint from(coordinate(random), coordinate(random)), to(coordinate(random), coordinate(random));
        double rx = radius(random), ry = radius(random);
        const double phiDegrees = angle(random);
        const bool large = random() & 1, sweep = random() & 2;
        SCOPED_TRACE(trial);
        const std::vector<DPoint> cubics = ArcToCubics(phiDegrees, rx, ry, from, to, large, sweep);
        ASSERT_FALSE(cubics.empty());
        ASSERT_EQ(cubics.size() % 3, 0u);
        ASSERT_LE(cubics.size(), 12u);

        const double phi = phiDegrees * M_PI / 180;
        const double c = std::cos(phi), s = std::sin(phi);
        const double hx = (from.x - to.x) / 2, hy = (from.y - to.y) / 2;
        const double x1 = c * hx + s * hy, y1 = -s * hx + c * hy;
        const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
        if (lambda > 1) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        const double num = std::max(0.0, rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1);
        const double root =
            std::sqrt(num / (rx * rx * y1 * y1 + ry * ry * x1 * x1)) * (large == sweep ? -1 : 1);
        const double ccx = root * rx * y1 / ry, ccy = -root * ry * x1 / rx;
        const DPoint centre(c * ccx - s * ccy + (from.x + to.x) / 2, s * ccx + c * ccy + (from.y + to.y) / 2);

        DPoint start = from;
        double turn = 0;
        for (size_t i = 0; i < cubics.size(); i += 3) {
            const DPoint end = cubics[i + 2];
            EXPECT_LT(distanceToEllipse(start, centre, rx, ry, phi), 1e-6);
            EXPECT_LT(distanceToEllipse(end, centre, rx, ry, phi), 1e-6);
            const DPoint mid = cubicAt(start, cubics[i], cubics[i + 1], end, 0.5);
            worstMid = std::max(worstMid, distanceToEllipse(mid, centre, rx, ry, phi));
            const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
            const double a1 = std::atan2(mid.y - centre.y, mid.x - centre.x);
            const double a2 = std::atan2(end.y - centre.y, end.x - centre.x);
            turn += std::remainder(a1 - a0, 2 * M_PI) + std::remainder(a2 - a1, 2 * M_PI);
            start = end;
        }
        EXPECT_NEAR(start.x, to.x, 1e-8);
        EXPECT_NEAR(start.y, to.y, 1e-8);
        // The turn around the centre in the file's frame: a positive angle goes clockwise on
        // screen (y down), the sweep flag's direction. A linear map keeps opposite points
        // opposite, so an arc over half a turn of the ellipse turns over half a turn here too.
        if (lambda < 0.999) {
            EXPECT_EQ(turn > 0, sweep);
            EXPECT_EQ(std::fabs(turn) > M_PI, large);
        }
    }
    EXPECT_LT(worstMid, 5e-3);
}

} // namespace
