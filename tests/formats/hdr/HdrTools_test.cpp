// Radiance files written and read by pfstools and ImageMagick against ours. The RGBE form keeps
// 8 bits of mantissa under the largest component's exponent, so every component of a pixel lies
// within one mantissa step of that exponent, at most max(r, g, b) / 128, of the float it stands
// for: the bound of every comparison here. Debian's ImageMagick stores 16-bit samples and clips
// at 1, so its files carry values up to 1 only.

#include "formats/DataTree.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/hdr/FileFormatHDR.h"
#include "formats/hdr/HdrFileStruct.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "support/ChildProcess.h"
#include "support/QtApplication.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

// A map of 0 x 0 also serves as the result of a failed read, which the size checks in
// expectWithinOneStep then report.
struct FloatMap {
    int width = 0, height = 0;
    // Red, green, blue, top row first.
    std::vector<float> rgb;
};

FloatMap testMap(int w, int h, float maximum, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(0.0f, maximum);
    FloatMap map{w, h, {}};
    // Every seventh component is zero. As 7 and 3 share no factor, the zeros wander through red,
    // green and blue, which tests small components next to large ones under one exponent.
    for (int i = 0; i < w * h * 3; ++i)
        map.rgb.push_back(i % 7 == 0 ? 0.0f : value(random));
    return map;
}

// PFM rows run bottom to top; a negative scale means little-endian.
void writePfm(const QString& path, const FloatMap& map)
{
    QFile file(path);
    // A failed ASSERT in a helper ends only the helper, not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PF\n" + QByteArray::number(map.width) + " " + QByteArray::number(map.height) + "\n-1.0\n");
    // A pixel is three floats, 12 bytes. They are written as they lie in memory, which the scale
    // of -1.0 declares to be little-endian.
    for (int y = map.height - 1; y >= 0; --y)
        file.write(reinterpret_cast<const char*>(map.rgb.data() + size_t(y) * map.width * 3), map.width * 12);
}

FloatMap readPfm(const QString& path)
{
    QFile file(path);
    FloatMap map;
    if (!file.open(QIODevice::ReadOnly))
        return map;
    QList<QByteArray> lines;
    // The header is three lines: type, size and scale. Lines starting with # don't count towards
    // them, and the end of the file before the third line gives the empty map.
    while (lines.size() < 3) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() && file.atEnd())
            return map;
        if (!line.startsWith('#'))
            lines.append(line);
    }
    const QList<QByteArray> size = lines[1].split(' ');
    map.width = size.value(0).toInt();
    map.height = size.value(1).toInt();
    const bool little = lines[2].toDouble() < 0;
    // The samples start right after the scale line, so nothing may be read between the loop above
    // and this call.
    const QByteArray data = file.readAll();
    if (data.size() < map.width * map.height * 12)
        return FloatMap{};
    map.rgb.resize(size_t(map.width) * map.height * 3);
    // File row 0 is the bottom of the picture and goes to the last row of the map.
    for (int y = 0; y < map.height; ++y)
        std::memcpy(map.rgb.data() + size_t(map.height - 1 - y) * map.width * 3,
                    data.constData() + y * map.width * 12, size_t(map.width) * 12);
    // Samples of a big-endian file are swapped through an integer, since a float with its bytes
    // reversed should not be handled as a number.
    if (!little) {
        for (float& v : map.rgb) {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            bits = __builtin_bswap32(bits);
            std::memcpy(&v, &bits, 4);
        }
    }
    return map;
}

void runShell(const std::string& command)
{
    // A shell runs the command because the pfstools steps are joined by pipes.
    const vftest::ChildResult r = vftest::runChild("/bin/sh", {"-c", command});
    ASSERT_EQ(r.exitCode, 0) << command << "\n" << r.err;
}

// The file's converted rows, before the tone correction.
FloatMap loadUncorrected(const QString& path)
{
    QFile file(path);
    FloatMap map;
    if (!file.open(QIODevice::ReadOnly))
        return map;
    // This follows the stages of a load by hand: header, resolution, codec, then image. The header
    // has to be read first because the stream moves on with each step, and the codec is selected
    // once the size is known.
    HdrFileStruct hdr(&file);
    ContainerNode tree;
    hdr.ReadHeader(tree);
    if (!hdr.ReadResolution())
        return map;
    hdr.SelectCodec();
    // Has to be cleared before ReadImage. With the correction on, the values would be stretched to
    // the picture's own low and high points and could not be compared with the source floats.
    hdr.correctTones = false;
    PixelPlane plane;
    hdr.ReadImage(plane, 1, nullptr);
    map.width = plane.width();
    map.height = plane.height();
    map.rgb.resize(size_t(map.width) * map.height * 3);
    Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, 0, map.width, map.height), map.rgb.data(),
                                             unsigned(map.width * 12),
                                             PixelFormat(0x1C, Zenfa::DataStorage::TypeFloat));
    return map;
}

// Every component within max(r, g, b) / 128 of the expected pixel; the largest error seen, in
// those units, through worst.
void expectWithinOneStep(const FloatMap& got, const FloatMap& expected, const char* what,
                         double* worst = nullptr)
{
    ASSERT_EQ(got.width, expected.width) << what;
    ASSERT_EQ(got.height, expected.height) << what;
    double largest = 0;
    for (size_t p = 0; p < expected.rgb.size() / 3; ++p) {
        const float* e = &expected.rgb[p * 3];
        // The bound comes from the expected pixel's largest component, so a small component beside
        // a large one may be off by much more than its own size allows. For a pixel of 40, 1, 0
        // each component may differ by 40 / 128 = 0.3125.
        const double step = std::max({e[0], e[1], e[2]}) / 128.0;
        for (int k = 0; k < 3; ++k) {
            const double error = std::abs(double(got.rgb[p * 3 + k]) - double(e[k]));
            // An expected pixel that is all black has a step of 0: it is left out of the ratio to
            // avoid dividing by zero, yet must still match exactly below.
            if (step > 0)
                largest = std::max(largest, error / step);
            EXPECT_LE(error, step) << what << " pixel " << p << " component " << k;
        }
    }
    if (worst)
        *worst = largest;
}

} // namespace

TEST(HdrTools, FilesOfPfstoolsAndImageMagickLoadToTheirFloats)
{
    vftest::offscreenApplication<QGuiApplication>();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Wide enough for run-length scanlines (both tools code widths of 8 to 32767).
    const FloatMap bright = testMap(67, 5, 40.0f, 1);
    writePfm(dir.filePath("bright.pfm"), bright);
    runShell("pfsinpfm " + dir.filePath("bright.pfm").toStdString() + " | pfsoutrgbe " +
             dir.filePath("pfs.hdr").toStdString());
    expectWithinOneStep(loadUncorrected(dir.filePath("pfs.hdr")), bright, "pfstools");

    const FloatMap unit = testMap(67, 5, 1.0f, 2);
    writePfm(dir.filePath("unit.pfm"), unit);
    runShell("convert " + dir.filePath("unit.pfm").toStdString() + " " +
             dir.filePath("im.hdr").toStdString());
    expectWithinOneStep(loadUncorrected(dir.filePath("im.hdr")), unit, "ImageMagick");
    // A narrow file is written flat.
    const FloatMap narrow = testMap(5, 3, 1.0f, 3);
    writePfm(dir.filePath("narrow.pfm"), narrow);
    runShell("convert " + dir.filePath("narrow.pfm").toStdString() + " " +
             dir.filePath("narrow.hdr").toStdString());
    expectWithinOneStep(loadUncorrected(dir.filePath("narrow.hdr")), narrow, "ImageMagick flat");
}

TEST(HdrTools, SavedFilesReadBackThroughPfstoolsAndImageMagick)
{
    vftest::offscreenApplication<QGuiApplication>();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // IN and OUT in the command stand for the paths of the saved file and of the map the tool
    // writes back. They are upper case, so they don't match inside tool names such as pfsinrgbe.
    struct Case {
        const char* name;
        FloatMap map;
        const char* command;
    };
    // Widths 300 and 3 lie on both sides of the limit of 8 below which scanlines are flat, and 300
    // is also longer than one packet.
    const Case cases[] = {
        {"pfstools", testMap(300, 4, 1000.0f, 4), "pfsinrgbe IN | pfsoutpfm OUT"},
        {"pfstools narrow", testMap(3, 2, 5.0f, 5), "pfsinrgbe IN | pfsoutpfm OUT"},
        {"ImageMagick", testMap(300, 4, 1.0f, 6), "convert IN OUT"},
    };
    for (const Case& c : cases) {
        // The plane has the three colour channels and no alpha, in the same layout as the map.
        PixelPlane plane(0x1C, Zenfa::DataStorage::TypeFloat, ISize(c.map.width, c.map.height), nullptr);
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, 0, c.map.width, c.map.height),
                                                 c.map.rgb.data(), unsigned(c.map.width * 12),
                                                 PixelFormat(0x1C, Zenfa::DataStorage::TypeFloat));
        // Each case reuses the same file name; opening for writing truncates what the case before
        // left.
        QFile file(dir.filePath("ours.hdr"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        FileFormatHDR format;
        FileSaveOptionsPtr options = format.CreateSaveOptions(2, -3, plane.size(), 0, 0, QString());
        options->plane = plane;
        options->device = &file;
        ASSERT_TRUE(format.Save(options, nullptr)) << format.GetLastError().toStdString();
        // Closing flushes the buffered bytes, so the tool that runs next sees the complete file.
        file.close();
        std::string command = c.command;
        command.replace(command.find("IN"), 2, file.fileName().toStdString());
        command.replace(command.find("OUT"), 3, dir.filePath("back.pfm").toStdString());
        runShell(command);
        // The file is read back by the other tool and not by our loader, so the tone correction
        // plays no part.
        expectWithinOneStep(readPfm(dir.filePath("back.pfm")), c.map, c.name);
    }
}
