// SVG files loaded through the registry, composited by the render graph and flattened on white,
// against rsvg-convert's picture of the same file at the same size. A pixel whose 5 x 5
// neighbourhood in rsvg-convert's picture varies by at most 12 in every channel lies away from
// outlines; the others are edge pixels, where the two renderers' antialiasing differs.
//
// Measured over the files here: away from outlines at most 3 of 255 (the gradient table), edge
// pixels on average at most 6.0 (the toolkit generator's round-capped strokes; 3.5 for the feature
// files); bounds 6 and 10.

#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "document/SceneGraph.h"
#include "formats/FileFormatBase.h"
#include "formats/FileFormatManager.h"
#include "formats/FormatSwitches.h"
#include "pixels/PixelPlane_data.h"
#include "support/BuildPaths.h"
#include "support/SvgPictures.h"
#include "support/TextFonts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

constexpr int FlatBound = 6;
constexpr double EdgeBound = 10.0;

using vftest::compare;
using vftest::Difference;
using vftest::loadAndComposite;
using vftest::rsvg;

// Our picture of the file against rsvg-convert's at the same size (expected, when given); both
// pictures are kept in the folder when a bound fails.
void checkAgainstRsvg(const QString& path, QTemporaryDir& folder, QSize expected = QSize())
{
    QString error;
    const QImage ours = loadAndComposite(path, error);
    ASSERT_FALSE(ours.isNull()) << error.toStdString();
    if (expected.isValid()) {
        ASSERT_EQ(ours.size(), expected);
    }
    const QImage theirs = rsvg(path, ours.size(), folder.path());
    ASSERT_EQ(theirs.size(), ours.size());
    const Difference d = compare(ours, theirs);
    std::printf("%s: away from outlines worst %d over %d pixels, edges mean %.2f over %d\n",
                qPrintable(QFileInfo(path).fileName()), d.flatWorst, d.flatCount, d.edgeMean, d.edgeCount);
    if (d.flatWorst > FlatBound || d.edgeMean > EdgeBound) {
        ours.save(folder.filePath("ours.png"));
        ADD_FAILURE() << "pictures kept in " << folder.path().toStdString();
        folder.setAutoRemove(false);
    }
    EXPECT_LE(d.flatWorst, FlatBound);
    EXPECT_LE(d.edgeMean, EdgeBound);
    EXPECT_GT(d.flatCount, d.edgeCount) << "most of the picture lies away from outlines";
}

class SvgRendering : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        vftest::textApplication();
        if (QStandardPaths::findExecutable("rsvg-convert").isEmpty())
            GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
        ASSERT_TRUE(folder.isValid());
    }
    QTemporaryDir folder;
};

QString featureFolder()
{
    return QString::fromStdString(vftest::sourceDir()) + "/tests/formats/svg/features";
}

std::vector<std::string> featureFiles()
{
    std::vector<std::string> out;
    for (const QString& name : QDir(featureFolder()).entryList({"*.svg"}, QDir::Files, QDir::Name))
        out.push_back(name.toStdString());
    return out;
}

} // namespace

TEST_P(SvgRendering, FeatureFileMatchesRsvgConvert)
{
    checkAgainstRsvg(featureFolder() + "/" + QString::fromStdString(GetParam()), folder);
}

INSTANTIATE_TEST_SUITE_P(
    Features, SvgRendering, ::testing::ValuesIn(featureFiles()),
    [](const ::testing::TestParamInfo<std::string>& info) {
        return QFileInfo(QString::fromStdString(info.param)).completeBaseName().toStdString();
    });

// Painter paths with solid fills and strokes as the toolkit's SVG generator writes them.
TEST(SvgRenderingGenerated, ToolkitGeneratorFilesMatchRsvgConvert)
{
    vftest::textApplication();
    if (QStandardPaths::findExecutable("rsvg-convert").isEmpty())
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("generated.svg");
    {
        QSvgGenerator generator;
        generator.setFileName(path);
        generator.setSize(QSize(120, 90));
        generator.setViewBox(QRect(0, 0, 120, 90));
        generator.setResolution(96);
        QPainter painter(&generator);
        QPainterPath blob;
        blob.moveTo(10, 10);
        blob.cubicTo(40, 0, 60, 30, 50, 40);
        blob.lineTo(15, 45);
        blob.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 60, 40));
        painter.drawPath(blob);
        QPainterPath ring;
        ring.addEllipse(QPointF(85, 25), 20, 18);
        ring.addEllipse(QPointF(85, 25), 9, 8);
        ring.setFillRule(Qt::OddEvenFill);
        painter.setBrush(QColor(40, 90, 200));
        painter.drawPath(ring);
        QPen pen(QColor(30, 30, 30), 3);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(QColor(60, 170, 80));
        QPainterPath shape;
        shape.addRect(15, 55, 40, 25);
        painter.drawPath(shape);
        painter.setBrush(Qt::NoBrush);
        QPainterPath wave;
        wave.moveTo(65, 80);
        wave.quadTo(80, 50, 95, 75);
        wave.quadTo(105, 85, 112, 60);
        painter.drawPath(wave);
    }
    checkAgainstRsvg(path, folder, QSize(120, 90));
}

namespace {

// The box of the pixels darker than 160 in any channel; empty when there are none.
QRect inkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::min({qRed(p), qGreen(p), qBlue(p)}) < 160)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

} // namespace

// Text elements in DejaVu Sans: the ink boxes of the two pictures. Measured worst distance of a
// side 4 pixels (a widened or turned line; ours sits about a pixel higher, rsvg-convert places
// the baseline by its own metrics); bound 6.
TEST(SvgRenderingText, InkBoxesMatchRsvgConvert)
{
    vftest::textApplication();
    if (QStandardPaths::findExecutable("rsvg-convert").isEmpty())
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const char* cases[] = {
        "<text x='10' y='40' font-size='24'>Vestiform</text>",
        "<text x='120' y='40' font-size='20' text-anchor='middle'>centred text</text>",
        "<text x='230' y='30' font-size='18' text-anchor='end' font-weight='bold'>Bold end</text>",
        ("<text x='20' y='30' font-size='22' font-style='italic'>Italic <tspan fill='#c00000'>and "
         "red</tspan></text>"),
        "<text x='10' y='25' font-size='16'>First <tspan x='10' dy='24'>second line</tspan></text>",
        "<text x='40' y='20' font-size='18' transform='rotate(10)'>Turned a little</text>",
        "<text x='60' y='50' font-size='30' transform='scale(1.5 1)'>Wide</text>",
    };
    int worst = 0;
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const QString path = folder.filePath("text.svg");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(
            "<svg xmlns='http://www.w3.org/2000/svg' width='240' height='70' font-family='DejaVu Sans'>");
        file.write(text);
        file.write("</svg>");
        file.close();
        QString error;
        const QImage ours = loadAndComposite(path, error);
        ASSERT_FALSE(ours.isNull()) << error.toStdString();
        const QImage theirs = rsvg(path, ours.size(), folder.path());
        const QRect a = inkBox(ours), b = inkBox(theirs);
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
        const int distance = std::max({std::abs(a.left() - b.left()), std::abs(a.top() - b.top()),
                                       std::abs(a.right() - b.right()), std::abs(a.bottom() - b.bottom())});
        std::printf("%s: ours (%d,%d)-(%d,%d), rsvg (%d,%d)-(%d,%d)\n", text, a.left(), a.top(), a.right(),
                    a.bottom(), b.left(), b.top(), b.right(), b.bottom());
        worst = std::max(worst, distance);
        EXPECT_LE(distance, 6);
    }
    std::printf("worst ink box distance %d\n", worst);
}
