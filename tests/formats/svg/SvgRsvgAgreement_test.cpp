// Small files for the places where our reader once drew a plainly different picture than SVG
// 1.1 asks for (a hidden layer drawn, an exponent ending the path, a gradient in the wrong units,
// a viewBox squeezed, a stroked text drawn black), each loaded and composited on white against
// rsvg-convert's picture at the same size. Agreement: a mean difference of at most 3 levels and
// at most 3 % of the pixels off by more than 64, the differing antialiasing of the two renderers
// staying inside both.

#include "support/SvgPictures.h"
#include "support/TextFonts.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double MeanBound = 3.0;
constexpr double FarShareBound = 0.03;

// A PNG of a 40 x 30 picture, left half blue, right half orange, as a data URI.
QByteArray pngUri()
{
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, x < 20 ? qRgb(20, 60, 200) : qRgb(240, 150, 20));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + png.toBase64();
}

struct Case {
    const char* name;
    std::string svg;
    int width, height;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

std::string svgOf(const char* root, const std::string& body)
{
    return std::string(
               "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' ") +
           root + ">" + body + "</svg>";
}

std::vector<Case> cases()
{
    const std::string image = pngUri().toStdString();
    return {
        {"StyleDisplayNoneHides",
         svgOf("width='80' height='60'",
               "<g style='display:none'><rect width='80' height='60' fill='black'/></g>"
               "<g class='off'><rect width='80' height='60' fill='black'/></g>"
               "<style>.off { display: none }</style>"
               "<rect x='20' y='15' width='40' height='30' fill='#c03020'/>"),
         80, 60},
        {"UpperCaseExponent",
         svgOf("width='80' height='60'", "<path d='M1E1 1.0E1L7E1 10L70 5.0E1 L10 5E1Z' fill='#2050c0'/>"),
         80, 60},
        {"BoundingBoxGradient",
         svgOf("width='120' height='80'", "<defs><linearGradient id='g'><stop offset='0' stop-color='red'/>"
                                          "<stop offset='1' stop-color='yellow'/></linearGradient></defs>"
                                          "<ellipse cx='60' cy='40' rx='50' ry='30' fill='url(#g)'/>"),
         120, 80},
        // The model samples a pixel at its corner, rsvg-convert at its centre: a long period keeps
        // the half-pixel shift within the bounds.
        {"UserSpaceGradientReflected",
         svgOf("width='240' height='60'",
               "<defs><linearGradient id='g' gradientUnits='userSpaceOnUse' x1='0' y1='0' x2='60' y2='0' "
               "spreadMethod='reflect'><stop offset='0' stop-color='#0000ff'/>"
               "<stop offset='1' stop-color='#ffff00'/></linearGradient></defs>"
               "<rect width='240' height='60' fill='url(#g)'/>"),
         240, 60},
        // Each period ends in a jump, where the half-pixel shift flips a column: a jump below 64
        // levels keeps those columns near.
        {"BoundingBoxGradientRepeated",
         svgOf("width='240' height='60'",
               "<defs><linearGradient id='g' x2='0.25' spreadMethod='repeat'>"
               "<stop offset='0' stop-color='#3060c0'/><stop offset='1' stop-color='#6090f0'/>"
               "</linearGradient></defs><rect width='240' height='60' fill='url(#g)'/>"),
         240, 60},
        {"BoundingBoxRadialReflected",
         svgOf("width='160' height='160'",
               "<defs><radialGradient id='g' r='0.25' spreadMethod='reflect'>"
               "<stop offset='0' stop-color='#ffffff'/><stop offset='1' stop-color='#c04000'/>"
               "</radialGradient></defs><rect x='10' y='10' width='140' height='140' fill='url(#g)'/>"),
         160, 160},
        {"GradientStroke",
         svgOf("width='120' height='80'",
               "<defs><linearGradient id='g'><stop offset='0' stop-color='#ff0000'/>"
               "<stop offset='1' stop-color='#0000ff'/></linearGradient></defs>"
               "<rect x='15' y='15' width='90' height='50' fill='none' stroke='url(#g)' stroke-width='12'/>"),
         120, 80},
        {"BoundingBoxGradientUnderAStroke",
         svgOf("width='120' height='80'", "<defs><linearGradient id='g'><stop offset='0' stop-color='red'/>"
                                          "<stop offset='1' stop-color='yellow'/></linearGradient></defs>"
                                          "<rect x='15' y='15' width='90' height='50' fill='url(#g)' "
                                          "stroke='#202020' stroke-width='12'/>"),
         120, 80},
        {"ViewBoxOfAnotherAspect",
         svgOf("width='64' height='48' viewBox='0 0 48 48'",
               "<rect width='48' height='48' fill='#30a040'/><circle cx='24' cy='24' r='12' fill='white'/>"),
         64, 48},
        {"ViewBoxPlacedAtTheEndAndSliced",
         svgOf("width='64' height='48' viewBox='0 0 48 48' preserveAspectRatio='xMaxYMax slice'",
               "<rect width='48' height='24' fill='#30a040'/><rect y='24' width='24' height='24' "
               "fill='#a03040'/>"),
         64, 48},
        {"ImageKeepsItsPosition",
         svgOf("width='240' height='140'",
               "<image x='150' y='70' width='40' height='30' xlink:href='" + image + "'/>"),
         240, 140},
        {"ImageCentredInItsBox",
         svgOf("width='240' height='140'",
               "<g transform='translate(10 5)'><image x='150' y='70' width='60' height='30' xlink:href='" +
                   image + "'/></g>"),
         240, 140},
        {"FractionalCanvasRoundsUp",
         svgOf(
             "width='302.6' height='188.4'",
             "<rect width='302.6' height='188.4' fill='#4060c0'/><rect x='20' y='20' width='100' height='60' "
             "fill='white'/>"),
         303, 189},
    };
}

class SvgRsvgAgreement : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        vftest::textApplication();
        // The oracle is a test package: a machine without it fails here instead of passing blind.
        ASSERT_FALSE(QStandardPaths::findExecutable("rsvg-convert").isEmpty())
            << "rsvg-convert (librsvg2-bin) is not installed";
        ASSERT_TRUE(folder.isValid());
    }
    QTemporaryDir folder;
};

} // namespace

TEST_P(SvgRsvgAgreement, MergedPictureAgrees)
{
    const Case& c = GetParam();
    const QString path = folder.filePath("case.svg");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.svg.data(), qint64(c.svg.size()));
    }
    QString error;
    const QImage ours = vftest::loadAndComposite(path, error);
    ASSERT_FALSE(ours.isNull()) << error.toStdString();
    ASSERT_EQ(ours.size(), QSize(c.width, c.height));
    const QImage theirs = vftest::rsvg(path, ours.size(), folder.path());
    ASSERT_EQ(theirs.size(), ours.size());
    double sum = 0;
    int far = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb o = ours.pixel(x, y), t = theirs.pixel(x, y);
            const int d = std::max({std::abs(qRed(o) - qRed(t)), std::abs(qGreen(o) - qGreen(t)),
                                    std::abs(qBlue(o) - qBlue(t))});
            sum += d;
            far += d > 64;
        }
    const double pixels = double(ours.width()) * ours.height();
    const double mean = sum / pixels, farShare = far / pixels;
    std::printf("%s: mean %.2f, %.2f %% off by more than 64\n", c.name, mean, 100.0 * farShare);
    if (mean > MeanBound || farShare > FarShareBound) {
        ours.save(folder.filePath("ours.png"));
        folder.setAutoRemove(false);
        ADD_FAILURE() << "pictures kept in " << folder.path().toStdString();
    }
    EXPECT_LE(mean, MeanBound);
    EXPECT_LE(farShare, FarShareBound);
}

INSTANTIATE_TEST_SUITE_P(Cases, SvgRsvgAgreement, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// The ink of a picture on white: the sum over pixels of how far the darkest channel lies below
// white, and the count of pixels that are nearly black.
struct Ink {
    double sum = 0;
    int black = 0;
};

Ink inkOf(const QImage& image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            ink.sum += 255 - std::min({qRed(p), qGreen(p), qBlue(p)});
            ink.black += std::max({qRed(p), qGreen(p), qBlue(p)}) < 60;
        }
    return ink;
}

} // namespace

// The two renderers place a text's baseline a pixel or two apart, which an outline of 1.5 pixels
// does not survive in a pixel-by-pixel comparison; the amount of ink does not depend on it. An
// outline drawn 2 pixels wide has a third more ink, a filled text several times as much.
TEST(SvgRsvgAgreementText, OutlinedTextHasTheOraclesInk)
{
    vftest::textApplication();
    ASSERT_FALSE(QStandardPaths::findExecutable("rsvg-convert").isEmpty())
        << "rsvg-convert (librsvg2-bin) is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const char* cases[] = {"1.5", "3"};
    for (const char* width : cases) {
        SCOPED_TRACE(width);
        const std::string svg = svgOf("width='240' height='80' font-family='DejaVu Sans'",
                                      std::string("<text x='10' y='60' font-size='56' font-weight='bold' "
                                                  "fill='none' stroke='#c02020' stroke-width='") +
                                          width + "'>Wave</text>");
        const QString path = folder.filePath("text.svg");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(svg.data(), qint64(svg.size()));
        }
        QString error;
        const QImage ours = vftest::loadAndComposite(path, error);
        ASSERT_FALSE(ours.isNull()) << error.toStdString();
        const QImage theirs = vftest::rsvg(path, ours.size(), folder.path());
        const Ink a = inkOf(ours), b = inkOf(theirs);
        std::printf("stroke width %s: ink ours %.0f, rsvg %.0f\n", width, a.sum, b.sum);
        EXPECT_EQ(a.black, 0) << "an outlined text has no black";
        ASSERT_GT(b.sum, 0.0);
        EXPECT_NEAR(a.sum / b.sum, 1.0, 0.12);
    }
}
