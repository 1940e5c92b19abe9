// Image references whose payloads ImageMagick's convert wrote and coreutils' base64 encoded: PNG
// planes equal the samples `convert FILE rgba:-` gives, JPEG planes the JPEG reader's.

#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgImages.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/XmlReader.h"
#include "pixels/PixelPlane_data.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using PlanePtr = Zenfa::IntrusivePtr<PixelPlane>;

namespace {

bool have(const char* tool)
{
    return !QStandardPaths::findExecutable(tool).isEmpty();
}

QByteArray run(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << tool.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << tool.toStdString() << " "
                                     << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

std::vector<uint8_t> samples(const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat(0x1FFFE);
    std::vector<uint8_t> out(size_t(plane.width()) * plane.height() * format.count());
    if (!out.empty())
        Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, 0, plane.width(), plane.height()),
                                                 out.data(), unsigned(plane.width() * format.count()),
                                                 format);
    return out;
}

std::vector<uint8_t> bytesOf(const QByteArray& b)
{
    return std::vector<uint8_t>(b.begin(), b.end());
}

PlanePtr loadFrom(QIODevice& device)
{
    SvgFileStruct file(&device);
    std::vector<StyleRule> rules;
    const SvgNodePtr root = file.BuildNode(ReadDocument(file)->GetChild("svg"), rules);
    PlanePtr pixels;
    for (const SvgNodePtr& child : root->children)
        if (child && child->tagName == "image")
            LoadImageHref(file, pixels, child);
    return pixels;
}

PlanePtr loadHref(const QByteArray& href)
{
    QByteArray svg = "<svg><image xlink:href='" + href + "'/></svg>";
    QBuffer buffer(&svg);
    buffer.open(QIODevice::ReadOnly);
    return loadFrom(buffer);
}

struct Fixtures : ::testing::Test {
    void SetUp() override
    {
        if (!have("convert") || !have("base64"))
            GTEST_SKIP() << "ImageMagick's convert or coreutils' base64 is not installed";
        ASSERT_TRUE(dir.isValid());
    }
    // A noise picture of that size with a varying alpha, as 8-bit RGBA PNG.
    QString png(const QString& name, int w, int h, int seed)
    {
        const QString path = dir.filePath(name);
        run("convert", {"-seed",
                        QString::number(seed),
                        "-size",
                        QString("%1x%2").arg(w).arg(h),
                        "xc:gray",
                        "+noise",
                        "Random",
                        "(",
                        "-size",
                        QString("%1x%2").arg(w).arg(h),
                        "gradient:white-black",
                        ")",
                        "-alpha",
                        "off",
                        "-compose",
                        "CopyOpacity",
                        "-composite",
                        "-depth",
                        "8",
                        "-strip",
                        "-define",
                        "png:exclude-chunks=all",
                        "PNG32:" + path});
        return path;
    }
    QString jpeg(const QString& name, int w, int h, int seed)
    {
        const QString path = dir.filePath(name);
        run("convert", {"-seed", QString::number(seed), "-size", QString("%1x%2").arg(w).arg(h), "xc:gray",
                        "+noise", "Random", "-quality", "85", path});
        return path;
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QTemporaryDir dir;
};

std::vector<uint8_t> jpegReader(const QByteArray& file)
{
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    FileFormatJpeg format;
    EXPECT_TRUE(format.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr));
    return samples(plane);
}

} // namespace

// base64's own output, wrapped every 76 characters by line feeds; payloads under and over the
// 256 bytes a value is kept in memory, under every header.
TEST_F(Fixtures, DataUrisOfConvertedPicturesUnderEveryHeader)
{
    const QString small = png("small.png", 3, 2, 1), large = png("large.png", 40, 30, 2);
    const QString photo = jpeg("photo.jpg", 24, 16, 3);
    struct Payload {
        QString path;
        bool isPng;
    };
    for (const Payload& p : {Payload{small, true}, Payload{large, true}, Payload{photo, false}}) {
        SCOPED_TRACE(p.path.toStdString());
        const QByteArray encoded = run("base64", {p.path}).trimmed();
        EXPECT_EQ(encoded.contains('\n'), encoded.size() > 76);
        const std::vector<uint8_t> expected =
            p.isPng ? bytesOf(run("convert", {p.path, "-depth", "8", "rgba:-"})) : jpegReader(read(p.path));
        for (const char* header : {"data:image/png;base64,", "data:image/jpeg;base64,",
                                   "data:image/gif;base64,", "data:;base64,"}) {
            SCOPED_TRACE(header);
            const PlanePtr plane = loadHref(header + encoded);
            ASSERT_TRUE(plane);
            EXPECT_EQ(samples(*plane), expected);
        }
    }
    EXPECT_GT(read(small).toBase64().size(), 0);
    EXPECT_LT(read(small).toBase64().size(), 256);
    EXPECT_GT(read(large).toBase64().size(), 256);
}

TEST_F(Fixtures, Base64WithTabsAndBlanksBetweenItsLines)
{
    const QString path = png("p.png", 17, 9, 4);
    QByteArray encoded = run("base64", {"-w", "19", path});
    encoded.replace('\n', "\n\t  ");
    const PlanePtr plane = loadHref("data:image/png;base64," + encoded);
    ASSERT_TRUE(plane);
    EXPECT_EQ(samples(*plane), bytesOf(run("convert", {path, "-depth", "8", "rgba:-"})));
}

// A linked picture of convert's, found beside the file by a reference whose folders are looked
// past (the reference forms themselves are the image reader's own tests).
TEST_F(Fixtures, LinkedConvertedPicture)
{
    const QString path = png("linked.png", 12, 7, 5);
    QFile svg(dir.filePath("doc.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg><image xlink:href='no/such/folder/linked.png'/></svg>");
    svg.close();
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const PlanePtr plane = loadFrom(svg);
    ASSERT_TRUE(plane);
    EXPECT_EQ(samples(*plane), bytesOf(run("convert", {path, "-depth", "8", "rgba:-"})));
}
