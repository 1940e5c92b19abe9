// TIFF texture files through the format registry: ImageMagick and tiffcp encodings of one
// picture (uncompressed strips, 16 x 16 tiles, separate planes, big-endian, 16-bit, 4-bit
// palette; half, single and double floats, 24- and 32-bit integers; JPEG) texture the test
// host's document exactly as the PNG of the same pixels does, and the registry reads their
// information and thumbnails.

#include "support/ChildProcess.h"
#include "support/QtApplication.h"
#include "support/TestHostSupport.h"
#include "support/TiffFixtures.h"

#include "formats/FileFormatBase.h"
#include "formats/FileFormatManager.h"
#include "pixels/PixelPlane.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 48 x 48 pattern in six colours (a palette writer needs 4 bits for them), as binary PPM.
QByteArray texturePpm()
{
    static const char* const colours[] = {"\xF0\xE6\x28", "\xC8\x28\x3C", "\x1E\x3C\xBE",
                                          "\x10\x90\x40", "\x80\x80\x80", "\xFA\xFA\xFA"};
    QByteArray ppm = "P6\n48 48\n255\n";
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            ppm.append(colours[(x / 8 + (y / 6) * 2 + (x * y) % 3) % 6], 3);
    return ppm;
}

void tool(const std::string& program, const std::vector<std::string>& args)
{
    const vftest::ChildResult r = vftest::runChild(program, args);
    ASSERT_EQ(r.shellStatus(), 0) << program << ": " << r.err;
}

// One filter run with the texture; the document the host wrote afterwards, as 8-bit RGB.
QImage retexture(const vftest::RpcTempDir& dir, const std::string& texture, const std::string& name)
{
    const std::string out = dir.file(name + ".out.png");
    const vftest::ChildResult r = vftest::runTextureFilter(dir, texture, name, out);
    EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find("start: result 0\n"), std::string::npos) << name << "\n" << r.out;
    return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB888);
}

struct Encoding {
    const char* name;
    std::vector<std::string> convert; // ImageMagick options before the output
    std::vector<std::string> tiffcp;  // when not empty: tiffcp options over ImageMagick's file, or
                                      // over the plain TIFF when there are no convert options
    const char* expectInfo;           // a line tiffinfo prints for the file
};

const Encoding kEncodings[] = {
    {"strips", {"-compress", "none", "-depth", "8"}, {}, "Compression Scheme: None"},
    {"tiles", {}, {"-c", "none", "-t", "-w", "16", "-l", "16"}, "Tile Width: 16 Tile Length: 16"},
    {"separate", {}, {"-c", "none", "-p", "separate"}, "Planar Configuration: separate image planes"},
    {"big-endian", {}, {"-c", "none", "-B"}, "Bits/Sample: 8"},
    {"sixteen", {"-compress", "none", "-depth", "16"}, {}, "Bits/Sample: 16"},
    {"palette4", {"-compress", "none", "-type", "Palette"}, {}, "Bits/Sample: 4"},
    {"lzw-predictor", {}, {"-c", "lzw:2"}, "Compression Scheme: LZW"},
    {"deflate-tiles-predictor",
     {},
     {"-c", "zip:2", "-t", "-w", "16", "-l", "16"},
     "Compression Scheme: AdobeDeflate"},
    {"packbits-separate", {}, {"-c", "packbits", "-p", "separate"}, "Compression Scheme: PackBits"},
};

// Deeper samples that the reader turns into float planes. ImageMagick writes floats only with
// its floating-point predictor; tiffcp stores them plain.
const Encoding kFloatEncodings[] = {
    {"half",
     {"-compress", "zip", "-define", "quantum:format=floating-point", "-depth", "16"},
     {"-c", "none"},
     "Bits/Sample: 16"},
    {"single",
     {"-compress", "zip", "-define", "quantum:format=floating-point", "-depth", "32"},
     {"-c", "none"},
     "Sample Format: IEEE floating point"},
    {"double",
     {"-compress", "zip", "-define", "quantum:format=floating-point", "-depth", "64"},
     {"-c", "none"},
     "Bits/Sample: 64"},
    {"integer24", {"-compress", "none", "-depth", "24"}, {}, "Bits/Sample: 24"},
    {"integer32", {"-compress", "none", "-depth", "32"}, {}, "Bits/Sample: 32"},
};

class TiffTextures : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QGuiApplication>();
        QFile ppm(QString::fromStdString(dir.file("texture.ppm")));
        ASSERT_TRUE(ppm.open(QIODevice::WriteOnly));
        ppm.write(texturePpm());
        ppm.close();
        png = dir.file("texture.png");
        tool("/usr/bin/convert", {dir.file("texture.ppm"), "-define", "png:color-type=2", "png:" + png});
        plain = dir.file("plain.tif");
        tool("/usr/bin/convert",
             {dir.file("texture.ppm"), "-compress", "none", "-depth", "8", "tiff:" + plain});
    }

    std::string encode(const Encoding& e)
    {
        const std::string path = dir.file(std::string(e.name) + ".tif");
        std::string source = plain;
        if (!e.convert.empty()) {
            source = e.tiffcp.empty() ? path : dir.file(std::string(e.name) + "-magick.tif");
            std::vector<std::string> args = {dir.file("texture.ppm")};
            args.insert(args.end(), e.convert.begin(), e.convert.end());
            args.push_back("tiff:" + source);
            tool("/usr/bin/convert", args);
        }
        if (!e.tiffcp.empty()) {
            std::vector<std::string> args = e.tiffcp;
            args.push_back(source);
            args.push_back(path);
            tool("/usr/bin/tiffcp", args);
        }
        const vftest::ChildResult info = vftest::runChild("/usr/bin/tiffinfo", {path});
        EXPECT_NE(info.out.find(e.expectInfo), std::string::npos) << e.name << "\n" << info.out;
        return path;
    }

    void textureLikeThePng(const Encoding* begin, const Encoding* end)
    {
        const QImage reference = retexture(dir, png, "png");
        ASSERT_FALSE(reference.isNull());
        for (const Encoding* e = begin; e != end; ++e) {
            SCOPED_TRACE(e->name);
            EXPECT_TRUE(retexture(dir, encode(*e), e->name) == reference);
        }
    }

    vftest::RpcTempDir dir;
    std::string png;
    std::string plain;
};

} // namespace

TEST_F(TiffTextures, EncodingsTextureLikeThePng)
{
    textureLikeThePng(std::begin(kEncodings), std::end(kEncodings));
}

TEST_F(TiffTextures, FloatPlanesTextureLikeThePng)
{
    textureLikeThePng(std::begin(kFloatEncodings), std::end(kFloatEncodings));
}

// A bilevel texture in T.6 and in two-dimensional T.4 textures like its uncompressed 1-bit twin.
TEST_F(TiffTextures, BilevelTexturesLikeTheirPlainTwin)
{
    const std::string bilevel = dir.file("bilevel.tif");
    tool("/usr/bin/convert", {dir.file("texture.ppm"), "-threshold", "50%", "-depth", "1", "-compress",
                              "none", "tiff:" + bilevel});
    const QImage reference = retexture(dir, bilevel, "bilevel");
    ASSERT_FALSE(reference.isNull());
    for (const char* scheme : {"g4", "g3:2d"}) {
        SCOPED_TRACE(scheme);
        const std::string path =
            dir.file(std::string("bilevel-") + (scheme[1] == '4' ? "g4" : "g3") + ".tif");
        tool("/usr/bin/tiffcp", {"-c", scheme, bilevel, path});
        EXPECT_TRUE(retexture(dir, path, scheme[1] == '4' ? "g4" : "g3") == reference);
    }
}

// JPEG is lossy: tiffcp's YCbCr and RGB JPEG files texture the document exactly as the PNG of
// the pixels the format's reader decodes from them (held to djpeg and libtiff elsewhere).
TEST_F(TiffTextures, JpegTexturesLikeTheirDecodedPixels)
{
    const Encoding jpegs[] = {{"jpeg", {}, {"-c", "jpeg", "-r", "16"}, "Compression Scheme: JPEG"},
                              {"jpeg-rgb", {}, {"-c", "jpeg:r", "-t", "-w", "16", "-l", "16"},
                               "Compression Scheme: JPEG"}};
    for (const Encoding& e : jpegs) {
        SCOPED_TRACE(e.name);
        const std::string path = encode(e);
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Zenfa::DataStorage::PixelPlane plane;
        ASSERT_EQ(vftest::readTiffPlane(file.readAll(), plane), QString());
        const std::vector<uint32_t> elements = vftest::planeElements(plane);
        const int w = int(plane.width()), h = int(plane.height());
        const size_t stride = elements.size() / size_t(w * h);
        ASSERT_GE(stride, 3u);
        QImage decoded(w, h, QImage::Format_RGB888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t at = (size_t(y) * w + x) * stride;
                decoded.setPixel(x, y, qRgb(int(elements[at]), int(elements[at + 1]), int(elements[at + 2])));
            }
        const std::string png = dir.file(std::string(e.name) + "-decoded.png");
        ASSERT_TRUE(decoded.save(QString::fromStdString(png), "PNG"));
        const QImage reference = retexture(dir, png, std::string(e.name) + "-png");
        ASSERT_FALSE(reference.isNull());
        EXPECT_TRUE(retexture(dir, path, e.name) == reference);
    }
}

TEST_F(TiffTextures, RegistryInformationAndThumbnails)
{
    Zenfa::Document::FileFormat::FileFormatManager registry;
    const QImage picture(QString::fromStdString(png));
    std::vector<Encoding> encodings(std::begin(kEncodings), std::end(kEncodings));
    encodings.insert(encodings.end(), std::begin(kFloatEncodings), std::end(kFloatEncodings));
    for (const Encoding& e : encodings) {
        SCOPED_TRACE(e.name);
        const QString path = QString::fromStdString(encode(e));
        Zenfa::Document::FileFormat::ImageInfo info;
        ASSERT_TRUE(registry.GetImageInfo(path, &info));
        EXPECT_EQ(info.width, 48u);
        EXPECT_EQ(info.height, 48u);
        EXPECT_EQ(info.colorModel, 2u);
        QImage thumbnail;
        ASSERT_TRUE(registry.LoadThumbnail(path, &thumbnail, 24, nullptr));
        EXPECT_EQ(thumbnail.size(), QSize(24, 24));
        QImage full;
        ASSERT_TRUE(registry.LoadThumbnail(path, &full, 48, nullptr));
        EXPECT_TRUE(full.convertToFormat(QImage::Format_RGB888) ==
                    picture.convertToFormat(QImage::Format_RGB888));
    }
}
