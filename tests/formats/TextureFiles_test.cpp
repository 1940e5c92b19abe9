// Texture files of the PNG, JPEG, BMP and WebP formats through a whole filter run: the test host holds a
// patterned document with a selection, the worker loads the texture file through the format
// registry and re-textures the selection, and the host writes the document it got back. Files of
// the same pixels in different encodings must give the same document.

#include "support/ChildProcess.h"
#include "support/TestHostSupport.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A seamless pattern of 48 x 48 in a handful of colours (few enough for a palette), as binary PPM.
QByteArray texturePpm()
{
    QByteArray ppm = "P6\n48 48\n255\n";
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const bool stripe = ((x + y) / 6) % 2 == 0;
            const bool dot = (x % 12 - 6) * (x % 12 - 6) + (y % 12 - 6) * (y % 12 - 6) < 9;
            const char* rgb = dot ? "\xF0\xE6\x28" : stripe ? "\xC8\x28\x3C" : "\x1E\x3C\xBE";
            ppm.append(rgb, 3);
        }
    return ppm;
}

QByteArray fileBytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const std::string& path, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void run(const std::string& program, const std::vector<std::string>& args, std::string* out = nullptr)
{
    const vftest::ChildResult r = vftest::runChild(program, args);
    ASSERT_EQ(r.shellStatus(), 0) << program << ": " << r.err;
    if (out)
        *out = r.out;
}

// The PNG header's bit depth, colour type and interlace method.
struct PngHeader {
    int depth = -1, colourType = -1, interlace = -1;
};

PngHeader pngHeader(const QByteArray& file)
{
    PngHeader h;
    if (file.size() >= 29 && file.mid(12, 4) == "IHDR") {
        h.depth = uint8_t(file[24]);
        h.colourType = uint8_t(file[25]);
        h.interlace = uint8_t(file[28]);
    }
    return h;
}

// One filter run with the texture (or another command); the document the host wrote afterwards,
// as 8-bit RGB.
QImage retexture(const vftest::RpcTempDir& dir, const std::string& texture, const std::string& name,
                 const std::string& command = "run")
{
    const std::string out = dir.file(name + ".out.png");
    vftest::ChildOptions options;
    options.setEnv["QT_QPA_PLATFORM"] = "offscreen";
    options.setEnv["HOME"] = dir.path();
    options.setEnv["XDG_CONFIG_HOME"] = dir.file("config");
    options.setEnv["XDG_DATA_HOME"] = dir.file("data");
    options.setEnv["XDG_STATE_HOME"] = dir.file("state");
    options.setEnv["XDG_CACHE_HOME"] = dir.file("cache");
    options.timeoutMs = 240000;
    const vftest::ChildResult r =
        vftest::runChild(vftest::testHostPath(),
                         {"--worker", vftest::workerPath(), "--pad", dir.padPath(), "--log",
                          dir.file(name + ".log"), "--image-size", "96x80", "--selection-mask", "--texture",
                          texture, "--scale", "50", "--out", out, command},
                         options);
    EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.out << r.err;
    if (command == "run") {
        EXPECT_NE(r.out.find("start: result 0\n"), std::string::npos) << name << "\n" << r.out;
    }
    return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB888);
}

int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

} // namespace

// An ImageMagick Adam7 palette PNG named .jpg, a 16-bit Adam7 PNG and a plain 8-bit RGB PNG of the
// same pixels texture the document alike.
TEST(TextureFiles, PngEncodingsOfOnePictureGiveOneResult)
{
    vftest::RpcTempDir dir;
    const std::string ppm = dir.file("texture.ppm");
    writeFile(ppm, texturePpm());
    const std::string palette = dir.file("palette-adam7.jpg"), deep = dir.file("deep-adam7.png"),
                      plain = dir.file("plain.png");
    run("/usr/bin/convert", {ppm, "-interlace", "PNG", "-define", "png:color-type=3", "png:" + palette});
    run("/usr/bin/convert", {ppm, "-interlace", "PNG", "-depth", "16", "-define", "png:bit-depth=16",
                             "-define", "png:color-type=2", "png:" + deep});
    run("/usr/bin/convert", {ppm, "-interlace", "none", "-define", "png:color-type=2", "-define",
                             "png:bit-depth=8", "png:" + plain});
    // The fixtures are what they claim to be.
    const PngHeader p = pngHeader(fileBytes(palette)), d = pngHeader(fileBytes(deep)),
                    q = pngHeader(fileBytes(plain));
    EXPECT_EQ(p.colourType, 3);
    EXPECT_EQ(p.interlace, 1);
    EXPECT_EQ(d.depth, 16);
    EXPECT_EQ(d.interlace, 1);
    EXPECT_EQ(q.depth, 8);
    EXPECT_EQ(q.colourType, 2);
    EXPECT_EQ(q.interlace, 0);

    const QImage reference = retexture(dir, plain, "plain");
    ASSERT_FALSE(reference.isNull());
    // The run changed the document: the texture reached the selection.
    EXPECT_GT(differingPixels(reference, retexture(dir, plain, "before", "about")), 100);
    EXPECT_EQ(differingPixels(retexture(dir, palette, "palette"), reference), 0);
    EXPECT_EQ(differingPixels(retexture(dir, deep, "deep"), reference), 0);
}

// A progressive 4:2:0 cjpeg file with restart markers textures the document as the BMP djpeg
// decodes from it.
TEST(TextureFiles, ProgressiveJpegGivesTheResultOfItsDjpegDecode)
{
    vftest::RpcTempDir dir;
    const std::string ppm = dir.file("texture.ppm");
    writeFile(ppm, texturePpm());
    const std::string jpeg = dir.file("texture.jpg"), bmp = dir.file("texture.bmp");
    run("/usr/bin/cjpeg", {"-progressive", "-sample", "2x2", "-restart", "1", "-outfile", jpeg, ppm});
    run("/usr/bin/djpeg", {"-bmp", "-outfile", bmp, jpeg});
    const QByteArray bytes = fileBytes(jpeg);
    EXPECT_NE(bytes.indexOf(QByteArray("\xFF\xC2", 2)), -1); // progressive frame
    EXPECT_NE(bytes.indexOf(QByteArray("\xFF\xDD", 2)), -1); // restart interval

    const QImage fromJpeg = retexture(dir, jpeg, "jpeg");
    const QImage fromBmp = retexture(dir, bmp, "bmp");
    ASSERT_FALSE(fromJpeg.isNull());
    EXPECT_EQ(differingPixels(fromJpeg, fromBmp), 0);
}

namespace {

// The texture as a 32-bit bitmap with a 40-byte header, rows stored top row first, fourth bytes 0.
QByteArray topDownBmp32(const QByteArray& ppm)
{
    const QByteArray pixels = ppm.mid(ppm.size() - 48 * 48 * 3);
    QByteArray out(54, '\0');
    auto put = [&out](int offset, uint32_t value, int length) {
        for (int i = 0; i < length; ++i)
            out[offset + i] = char(value >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, 54 + 48 * 48 * 4, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 48, 4);
    put(22, uint32_t(-48), 4);
    put(26, 1, 2);
    put(28, 32, 2);
    for (int i = 0; i < 48 * 48; ++i) {
        const char* rgb = pixels.constData() + 3 * i;
        out.append(rgb[2]).append(rgb[1]).append(rgb[0]).append('\0');
    }
    return out;
}

uint32_t le(const QByteArray& bytes, int offset, int length)
{
    uint32_t value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[offset + i]);
    return value;
}

} // namespace

// ImageMagick's 24-bit and run-length palette bitmaps and an assembled top-down 32-bit bitmap
// texture the document as a PNG of the same pixels does.
TEST(TextureFiles, BmpEncodingsGiveThePngResult)
{
    vftest::RpcTempDir dir;
    const std::string ppm = dir.file("texture.ppm");
    writeFile(ppm, texturePpm());
    const std::string plain = dir.file("plain.png"), rgb = dir.file("rgb.bmp"), rle = dir.file("rle.bmp"),
                      topDown = dir.file("top-down.bmp");
    run("/usr/bin/convert",
        {ppm, "-define", "png:color-type=2", "-define", "png:bit-depth=8", "png:" + plain});
    run("/usr/bin/convert", {ppm, "bmp3:" + rgb});
    run("/usr/bin/convert", {ppm, "-type", "palette", "-compress", "RLE", "bmp3:" + rle});
    writeFile(topDown, topDownBmp32(texturePpm()));
    const QByteArray rgbBytes = fileBytes(rgb), rleBytes = fileBytes(rle);
    ASSERT_GE(rgbBytes.size(), 54);
    ASSERT_GE(rleBytes.size(), 54);
    EXPECT_EQ(le(rgbBytes, 28, 2), 24u);
    EXPECT_EQ(le(rleBytes, 28, 2), 8u);
    EXPECT_EQ(le(rleBytes, 30, 4), 1u);

    const QImage reference = retexture(dir, plain, "plain");
    ASSERT_FALSE(reference.isNull());
    EXPECT_EQ(differingPixels(retexture(dir, rgb, "rgb"), reference), 0);
    EXPECT_EQ(differingPixels(retexture(dir, rle, "rle"), reference), 0);
    EXPECT_EQ(differingPixels(retexture(dir, topDown, "top-down"), reference), 0);
}

// A lossless cwebp file and an animation whose first frame it is texture the document as a PNG of
// the same pixels does.
TEST(TextureFiles, WebpFilesGiveThePngResult)
{
    vftest::RpcTempDir dir;
    const std::string ppm = dir.file("texture.ppm");
    writeFile(ppm, texturePpm());
    const std::string plain = dir.file("plain.png"), lossless = dir.file("lossless.webp"),
                      other = dir.file("other.webp"), animation = dir.file("animation.webp");
    run("/usr/bin/convert",
        {ppm, "-define", "png:color-type=2", "-define", "png:bit-depth=8", "png:" + plain});
    run("/usr/bin/cwebp", {"-quiet", "-lossless", ppm, "-o", lossless});
    run("/usr/bin/convert", {ppm, "-rotate", "90", "-resize", "64x64!", "png:" + dir.file("other.png")});
    run("/usr/bin/cwebp", {"-quiet", dir.file("other.png"), "-o", other});
    run("/usr/bin/webpmux",
        {"-frame", lossless, "+100+0+0", "-frame", other, "+100+0+0", "-loop", "0", "-o", animation});
    std::string info;
    run("/usr/bin/webpinfo", {animation}, &info);
    EXPECT_NE(info.find("Animation: 1"), std::string::npos) << info;
    EXPECT_NE(info.find("Canvas size 64 x 64"), std::string::npos) << info;

    const QImage reference = retexture(dir, plain, "plain");
    ASSERT_FALSE(reference.isNull());
    EXPECT_EQ(differingPixels(retexture(dir, lossless, "lossless"), reference), 0);
    EXPECT_EQ(differingPixels(retexture(dir, animation, "animation"), reference), 0);
}
