/*
 * Builds PNG files chunk by chunk, hands them to the format's reader and compares the outcome with
 * values worked out by hand, with libpng's decode or with the verdict of external tools. pixels()
 * flattens a loaded plane to one sample list with alpha last, and libpngDecode() brings its result
 * to the same layout, so the two compare index by index. Saving runs the other way: samplePlane()
 * makes a plane and keeps its samples, saveInCurrentZone() takes it through export, preparation
 * and Save, and the bytes are split into chunks or decoded again. The TZ variable and the shared
 * built-in profiles are process-wide, so load() and savePng() set TZ to UTC first and the test
 * that changes it puts it back.
 */
#include "formats/png/FileFormatPNG.h"

#include "formats/FileFormatHelpers.h"
#include "formats/png/FileSaveOptionsPNG.h"

#include "colour/ProfileRegistry.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/MetaData.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatManager.h"
#include "formats/png/PngFileStruct.h"
#include "formats/png/PngZipCodec.h"
#include "frame/ProgressData.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "support/ChildProcess.h"
#include "support/QtApplication.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <atomic>
#include <csetjmp>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Sets the zone before the application object exists, because the expected tIME values are
// compared as local times. With another zone, 07:08:09 in a file would no longer read back as
// 07:08:09.
void ensureApplication()
{
    qputenv("TZ", "UTC");
    vftest::offscreenApplication<QGuiApplication>();
}

// ---- files assembled chunk by chunk, with zlib's crc32 as the independent CRC ----

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);

// Appends v with its highest byte first, as PNG stores its integers; the casts to char keep the
// low eight bits of each shift. 3780 is 0x0EC4 and becomes 00 00 0E C4.
void put32(QByteArray& out, uint32_t v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// The length field counts the data alone, while the CRC covers type and data, so the two are
// joined in body before crc32 runs. An IHDR with 13 data bytes thus takes 4 + 4 + 13 + 4 = 25
// bytes. With goodCrc false the lowest CRC bit is flipped, which is enough to make it wrong for
// the same data.
QByteArray chunk(const char* type, const QByteArray& data, bool goodCrc = true)
{
    QByteArray out;
    put32(out, uint32_t(data.size()));
    QByteArray body = QByteArray(type, 4) + data;
    out += body;
    uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
    put32(out, goodCrc ? crc : crc ^ 1);
    return out;
}

// The parameters are not in file order: interlace comes before comp and filter here but is written
// last. Values are not checked, so that tests can ask for a width of 0 or a depth of 3. In ihdr(4,
// 3, 8, 0, 0, 1) the final 1 is the compression method.
QByteArray ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t type, uint8_t interlace = 0, uint8_t comp = 0,
                uint8_t filter = 0)
{
    QByteArray d;
    put32(d, w);
    put32(d, h);
    d.append(char(depth)).append(char(type)).append(char(comp)).append(char(filter)).append(char(interlace));
    return chunk("IHDR", d);
}

QByteArray deflated(const QByteArray& raw, bool zlibHeader = true)
{
    // qCompress puts a four-byte length in front of the zlib stream; PNG has no such field, so it
    // is cut off.
    if (zlibHeader)
        return qCompress(raw).mid(4);
    // Negative window bits make zlib write a bare deflate stream with neither header nor checksum.
    // The files with a CgBI chunk are built from this form.
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives an upper limit for the output, so the single Z_FINISH call below has room
    // to complete the stream; the buffer is then trimmed to total_out.
    QByteArray out(int(deflateBound(&z, uLong(raw.size()))) + 16, 0);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    z.avail_in = uInt(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

// Takes ints so that values above 127 can be written without a cast in the tests; 228 becomes the
// byte 0xE4.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int v : list)
        out.append(char(v));
    return out;
}

// A file of the given header and raw (filtered) row bytes, the data cut into pieces.
QByteArray pngFile(const QByteArray& header, const QByteArray& raw, const QByteArray& before = {},
                   int piece = 0, const QByteArray& after = {})
{
    // The chunks in before sit between IHDR and the image data, where PLTE, tRNS and the colour
    // chunks belong; those in after come between the last IDAT and IEND.
    QByteArray file = kSignature + header + before;
    // The data here carry a zlib header in all cases, so files with bare deflate data are put
    // together by hand in their tests.
    const QByteArray z = deflated(raw);
    if (piece <= 0) {
        file += chunk("IDAT", z);
    } else {
        // mid() stops at the end of the data, so the last piece may be shorter. With piece 5 a
        // stream of 12 bytes gives chunks of 5, 5 and 2.
        for (int i = 0; i < z.size(); i += piece)
            file += chunk("IDAT", z.mid(i, piece));
    }
    return file + after + chunk("IEND", {});
}

// What one load leaves behind. The error text is copied out because the format object that holds
// it ends with load().
struct Loaded {
    bool ok = false;
    QString error;
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
};

// Runs one load with a format object of its own, so no error text of an earlier load can show up
// in the result. A failed load is reported through ok and error and not by an assertion, which
// lets tests check refusals too.
Loaded load(const QByteArray& file, QImage* preview = nullptr)
{
    ensureApplication();
    // QBuffer needs a QByteArray it may modify, and the argument is const. The buffer is passed on
    // without being opened, so opening it is part of what LoadPlane is tested for.
    QByteArray copy = file;
    QBuffer buffer(&copy);
    FileFormatPNG format;
    Loaded result;
    result.metadata = new Zenfa::Document::MetaData();
    result.ok = format.LoadPlane(&buffer, result.plane, result.profile, result.metadata, preview, nullptr);
    result.error = format.GetLastError();
    return result;
}

// Plane pixels interleaved in id order (colour channels, then alpha), 8 or 16 bits per sample.
std::vector<uint32_t> pixels(const PixelPlane& plane)
{
    // The same mask as in channelsOf(), so the samples per pixel in the returned list agree with
    // the count that function reports.
    const PixelFormat format = plane.pixelFormat(0x1FFFE);
    const uint32_t n = format.count();
    std::vector<uint32_t> out;
    const int w = plane.width(), h = plane.height();
    std::vector<uint16_t> row16(size_t(w) * n);
    std::vector<uint8_t> row8(size_t(w) * n);
    // Rows are fetched one at a time through a rectangle of height 1. The stride is given in
    // bytes, hence the factor 2 for 16-bit samples: width 10 with 4 channels makes 80 bytes
    // instead of 40.
    for (int y = 0; y < h; ++y) {
        // Type -2 stands for 16-bit samples here and the other branch reads 8-bit ones. The row
        // buffer must match the plane's type, as tGetData gets a bare pointer.
        if (plane.channelType(0) == -2) {
            Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, y, w, y + 1), row16.data(),
                                                     unsigned(w * n * 2), format);
            out.insert(out.end(), row16.begin(), row16.end());
        } else {
            Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, y, w, y + 1), row8.data(),
                                                     unsigned(w * n), format);
            out.insert(out.end(), row8.begin(), row8.end());
        }
    }
    return out;
}

// Counts alpha along with the colour channels, so a grey plane gives 2 and an RGB plane 4. Tests
// use the number both as the pixel stride and to tell the two models apart.
uint32_t channelsOf(const PixelPlane& plane)
{
    return plane.pixelFormat(0x1FFFE).count();
}

} // namespace

namespace {

// ---- libpng as the independent decoder: raw samples, then the format's own rules ----

struct Oracle {
    // Stays false when libpng gives up on the file; it is set as the last step of a complete
    // decode.
    bool ok = false;
    uint32_t width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    std::vector<uint32_t> pixels; // colour samples of the plane's model, then alpha
    // Either 2 or 4, as alpha is added even for files that store none.
    uint32_t channels = 0;
};

// Read position over a file held elsewhere. The byte array is not owned and must outlive the
// decode.
struct ReadState {
    const QByteArray* data;
    size_t pos;
};

// Serves libpng from memory. png_error does not return but jumps to the setjmp point in
// libpngDecode(), so the copy is not reached when fewer than n bytes are left.
void readBytes(png_structp png, png_bytep out, png_size_t n)
{
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (state->pos + n > size_t(state->data->size()))
        png_error(png, "short");
    std::memcpy(out, state->data->constData() + state->pos, n);
    state->pos += n;
}

// rgbPalette: whether the reader's plane of a palette image is RGB (else grey).
Oracle libpngDecode(const QByteArray& file, bool rgbPalette)
{
    Oracle o;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ReadState state{&file, 0};
    std::vector<std::vector<uint8_t>> rows;
    // A fatal libpng error lands here with a nonzero value; the structures are released and the
    // result goes back with ok still false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return o;
    }
    png_set_read_fn(png, &state, readBytes);
    // Has libpng use chunks even if their CRC is wrong, without a warning. The oracle judges
    // pixels and not checksums. It has to be set before png_read_info, which already reads chunks.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_read_info(png, info);
    o.width = png_get_image_width(png, info);
    o.height = png_get_image_height(png, info);
    o.depth = png_get_bit_depth(png, info);
    o.colorType = png_get_color_type(png, info);
    o.interlace = png_get_interlace_type(png, info);
    // Spreads packed samples to one per byte but does not scale them: a 2-bit sample 3 stays 3.
    // The scaling follows with mul, after the comparison with the tRNS colour.
    if (o.depth < 8)
        png_set_packing(png);
    // PNG stores 16-bit samples high byte first. Swapping them lets the loop below read a row as
    // uint16_t on a little-endian host.
    if (o.depth == 16)
        png_set_swap(png);
    // Makes png_read_image run through the Adam7 passes and merge them into full rows; without it
    // an interlaced file would not come out as one picture.
    png_set_interlace_handling(png);
    // Applies the requested transformations to info. It must come before png_get_rowbytes, or the
    // row size would still be that of the packed samples.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    rows.assign(o.height, std::vector<uint8_t>(rowBytes));
    // Row pointers for libpng into the vectors sized just above. rows must not change size after
    // this point.
    std::vector<png_bytep> pointers;
    for (auto& r : rows)
        pointers.push_back(r.data());
    png_read_image(png, pointers.data());

    png_bytep trnsAlpha = nullptr;
    int trnsCount = 0;
    png_color_16p trnsColour = nullptr;
    // One call serves two meanings: a palette image yields a list of alphas with its length, a
    // grey or RGB image yields a single transparent colour.
    const bool trns = png_get_tRNS(png, info, &trnsAlpha, &trnsCount, &trnsColour) != 0;
    png_colorp plte = nullptr;
    int plteCount = 0;
    png_get_PLTE(png, info, &plte, &plteCount);

    const int spp = o.colorType == 2 ? 3 : o.colorType == 4 ? 2 : o.colorType == 6 ? 4 : 1;
    // The factor is 255 divided by the largest sample of the depth: 255 / 1, 255 / 3 = 85 and 255
    // / 15 = 17. A 2-bit sample 2 becomes 170, and the largest sample becomes 255 at each of these
    // depths.
    const uint32_t mul = o.depth == 1 ? 255 : o.depth == 2 ? 85 : o.depth == 4 ? 17 : 1;
    const uint32_t opaque = o.depth == 16 ? 65535 : 255;
    // Types 0 and 4 are grey by definition. For a palette the caller says which model the reader
    // chose, because the file alone does not settle the channel count.
    const bool grey = o.colorType == 0 || o.colorType == 4 || (o.colorType == 3 && !rgbPalette);
    o.channels = (grey ? 1 : 3) + 1;
    for (uint32_t y = 0; y < o.height; ++y) {
        for (uint32_t x = 0; x < o.width; ++x) {
            uint32_t s[4];
            for (int c = 0; c < spp; ++c)
                s[c] = o.depth == 16 ? reinterpret_cast<const uint16_t*>(rows[y].data())[x * spp + c]
                                     : rows[y][x * spp + c];
            if (o.colorType == 3) {
                // An index past the palette's end gives black. With three entries, index 9 yields
                // 0, 0, 0.
                const png_color e = int(s[0]) < plteCount ? plte[s[0]] : png_color{0, 0, 0};
                // For a grey plane the red value stands for the entry.
                o.pixels.push_back(e.red);
                if (!grey) {
                    o.pixels.push_back(e.green);
                    o.pixels.push_back(e.blue);
                }
                // tRNS may list fewer alphas than there are palette entries; indices past its end
                // are opaque.
                o.pixels.push_back(trns && int(s[0]) < trnsCount ? trnsAlpha[s[0]] : 255);
            } else if (o.colorType == 4 || o.colorType == 6) {
                // Alpha comes last in the file's own sample order too, so the samples are taken
                // over as they stand.
                for (int c = 0; c < spp; ++c)
                    o.pixels.push_back(s[c] * mul);
            } else {
                // Compared with the unscaled samples, since tRNS holds its colour at the file's
                // depth. At 2 bits a tRNS value of 3 matches sample 3, not the scaled 255.
                const bool match =
                    trns && (o.colorType == 0 ? s[0] == trnsColour->gray
                                              : s[0] == trnsColour->red && s[1] == trnsColour->green &&
                                                    s[2] == trnsColour->blue);
                // A bKGD chunk leaves the transparency as it is.
                for (int c = 0; c < spp; ++c)
                    o.pixels.push_back((s[c] * mul) & (o.depth == 16 ? 0xFFFF : 0xFF));
                // A match clears alpha and leaves the colour samples alone, so a transparent white
                // grey pixel is 255, 0.
                o.pixels.push_back(match ? 0 : opaque);
            }
        }
    }
    // The palette and alpha pointers belong to info and end here; the samples have been copied
    // into o.pixels by now.
    png_destroy_read_struct(&png, &info, nullptr);
    o.ok = true;
    return o;
}

// Gives an empty array when the file can't be opened. The caller then sees the load of an empty
// file fail.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A source picture of 4 levels per sample (lossless at every depth) as a PAM file.
QString writePam(const QString& dir, const QString& name, int w, int h, int depth, bool sixteen,
                 uint32_t seed)
{
    // mt19937 produces the same sequence for a seed on each platform, so a failing picture can be
    // made again from its seed.
    std::mt19937 random(seed);
    const char* tuple = depth == 1   ? "GRAYSCALE"
                        : depth == 2 ? "GRAYSCALE_ALPHA"
                        : depth == 3 ? "RGB"
                                     : "RGB_ALPHA";
    QByteArray out = QStringLiteral("P7\nWIDTH %1\nHEIGHT %2\nDEPTH %3\nMAXVAL %4\nTUPLTYPE %5\nENDHDR\n")
                         .arg(w)
                         .arg(h)
                         .arg(depth)
                         .arg(sixteen ? 65535 : 255)
                         .arg(tuple)
                         .toLatin1();
    for (int i = 0; i < w * h * depth; ++i) {
        // Draws 0, 85, 170 or 255. These survive a 4-bit round trip, for example, since 85 is 5
        // times 17 and 170 is 10 times 17.
        uint32_t v = (random() % 4) * 85;
        if (sixteen) {
            // Multiplying by 257 repeats the byte: 85 becomes 0x5555. Half of the samples get 0x35
            // on top, such as 0x558A, so that high and low byte differ and a reader that mixes
            // them up is noticed.
            v = v * 257 + (random() % 2) * 0x35;
            // PAM keeps 16-bit samples high byte first.
            out.append(char(v >> 8)).append(char(v));
        } else {
            out.append(char(v));
        }
    }
    const QString path = dir + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(out);
    return path;
}

// The file loaded by the format equals libpng's decode under the format's rules.
void expectMatchesLibpng(const QByteArray& file, const std::string& what)
{
    // Adds the case's description to failures raised inside this helper. The ASSERTs below leave
    // only the helper, so the calling test goes on with its next file.
    SCOPED_TRACE(what);
    const Loaded loaded = load(file);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    // Four channels mean colour plus alpha, two mean grey plus alpha. The oracle follows the
    // reader's choice for palettes; whether that choice is right is checked by the colorModel
    // tests.
    const bool rgb = channelsOf(loaded.plane) == 4;
    const Oracle oracle = libpngDecode(file, rgb);
    ASSERT_TRUE(oracle.ok);
    EXPECT_EQ(uint32_t(loaded.plane.width()), oracle.width);
    EXPECT_EQ(uint32_t(loaded.plane.height()), oracle.height);
    EXPECT_EQ(channelsOf(loaded.plane), oracle.channels);
    EXPECT_EQ(loaded.plane.channelType(0), oracle.depth == 16 ? -2 : -1);
    const std::vector<uint32_t> got = pixels(loaded.plane);
    // The sizes must agree before the loop indexes both lists with the same i.
    ASSERT_EQ(got.size(), oracle.pixels.size());
    // Differences are counted and reported once, so a broken image gives a single message and not
    // one for each sample.
    size_t differ = 0;
    for (size_t i = 0; i < got.size(); ++i)
        differ += got[i] != oracle.pixels[i];
    EXPECT_EQ(differ, 0u) << "depth " << oracle.depth << " type " << oracle.colorType << " interlace "
                          << oracle.interlace;

    // Every reduced decode equals every f-th pixel of the full one.
    for (uint32_t f : {2u, 4u, 8u}) {
        QByteArray copy = file;
        QBuffer buffer(&copy);
        // PngFileStruct reads straight from the device and needs it open, unlike LoadPlane, which
        // load() gives an unopened buffer.
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        PngFileStruct png(&buffer);
        // ReadImage depends on the chunk index and header that this call collects, so the order is
        // fixed.
        png.ReadChunks();
        PixelPlane reduced;
        png.ReadImage(reduced, f, nullptr);
        const uint32_t n = channelsOf(reduced);
        ASSERT_EQ(n, oracle.channels);
        // Sizes round up because pixel 0 is kept: width 37 at factor 8 gives (37 + 7) / 8 = 5, the
        // columns 0, 8, 16, 24 and 32.
        ASSERT_EQ(uint32_t(reduced.width()), (oracle.width + f - 1) / f);
        ASSERT_EQ(uint32_t(reduced.height()), (oracle.height + f - 1) / f);
        const std::vector<uint32_t> small = pixels(reduced);
        // Pixel (x, y) of the reduced plane must be pixel (x f, y f) of the full one, taken over
        // and not averaged. At factor 4, reduced pixel (2, 1) is compared with full pixel (8, 4).
        size_t wrong = 0;
        for (uint32_t y = 0; y < uint32_t(reduced.height()); ++y)
            for (uint32_t x = 0; x < uint32_t(reduced.width()); ++x)
                for (uint32_t c = 0; c < n; ++c)
                    wrong += small[(size_t(y) * reduced.width() + x) * n + c] !=
                             oracle.pixels[(size_t(y * f) * oracle.width + x * f) * n + c];
        EXPECT_EQ(wrong, 0u) << "factor " << f;
    }
}

struct ImCase {
    int colorType;
    int depth;
};

} // namespace

// Makes 30 files, 15 pairs of colour type and depth, both plain and interlaced, and compares them
// with libpng in full and at three reduction factors.
TEST(PngPixels, ImageMagickEveryColourTypeAndDepthPlainAndAdam7)
{
    ensureApplication();
    QTemporaryDir dir;
    // These are the pairs that the PNG standard allows; the remaining ones are errors and are
    // treated in the PngChunks tests.
    const ImCase cases[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                            {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
    int seed = 1;
    for (const ImCase& c : cases) {
        for (bool interlaced : {false, true}) {
            const int depthChannels = c.colorType == 0 ? 1 : c.colorType == 4 ? 2 : c.colorType == 6 ? 4 : 3;
            // Palettes of depth 1 and 2 need few colours: a grey source of 2 or 4 levels.
            const int sourceChannels = c.colorType == 3 && c.depth < 4 ? 1
                                       : c.colorType == 3              ? 3
                                                                       : depthChannels;
            // The size 37 x 29 is no multiple of 8, so packed rows end inside a byte and the Adam7
            // passes have uneven sizes.
            const QString source = writePam(dir.path(), QString("s%1.pam").arg(seed), 37, 29, sourceChannels,
                                            c.depth == 16, uint32_t(seed));
            // The increment comes after the source name was built with the same number, so sN.pam
            // and oN.png belong together and the next file gets a new seed.
            const QString out = dir.path() + QString("/o%1.png").arg(seed++);
            std::vector<std::string> args = {source.toStdString()};
            if (c.colorType == 3 && c.depth == 1)
                args.insert(args.end(), {"-threshold", "50%"});
            // Forces type and depth; left alone, the encoder may pick a smaller representation for
            // a picture with so few levels.
            args.insert(args.end(), {"-define", "png:color-type=" + std::to_string(c.colorType), "-define",
                                     "png:bit-depth=" + std::to_string(c.depth)});
            if (interlaced)
                args.insert(args.end(), {"-interlace", "PNG"});
            args.push_back(out.toStdString());
            const vftest::ChildResult r = vftest::runChild("/usr/bin/convert", args);
            // Stops the test if the tool fails, with its error output as the message. Going on
            // would report an unreadable file instead.
            ASSERT_EQ(r.exitCode, 0) << r.err;
            expectMatchesLibpng(readFile(out), "convert type " + std::to_string(c.colorType) + " depth " +
                                                   std::to_string(c.depth) + (interlaced ? " adam7" : ""));
        }
    }
}

// Covers transparent colours, backgrounds, gamma, sRGB and time chunks as another encoder writes
// them. The oracle ignores the background, so a reader that blended pixels with it would differ.
TEST(PngPixels, NetpbmTransparencyBackgroundAndChunks)
{
    ensureApplication();
    QTemporaryDir dir;
    struct Case {
        int channels;
        bool sixteen;
        std::vector<std::string> options;
    };
    // The transparent colours use levels that writePam draws, 0x55 = 85, 0xaa = 170 and 0, so that
    // pixels of the picture can match them.
    const std::vector<Case> cases = {
        {1, false, {"-transparent", "=rgb:55/55/55"}},
        {1, false, {"-transparent", "=rgb:55/55/55", "-background", "gray80"}},
        {1, true, {"-transparent", "=rgb:5555/5555/5555"}},
        {3, false, {"-transparent", "=rgb:55/aa/00"}},
        {3, false, {"-transparent", "=rgb:55/aa/00", "-background", "rgb:10/20/30"}},
        {3, true, {"-transparent", "=rgb:5555/aaaa/0000", "-background", "rgb:1010/2020/3030"}},
        {3, false, {"-gamma=0.45"}},
        {3, false, {"-srgbintent=perceptual", "-modtime=2020-05-06 07:08:09"}},
        {1, false, {"-force"}},
    };
    int seed = 100;
    for (const Case& c : cases) {
        for (bool interlaced : {false, true}) {
            const QString source = writePam(dir.path(), QString("n%1.pam").arg(seed), 23, 19, c.channels,
                                            c.sixteen, uint32_t(seed));
            const QString pnm = dir.path() + QString("/n%1.pnm").arg(seed);
            // The random source is a PAM file; it goes through pamtopnm first so that pnmtopng
            // gets a plain PNM file.
            ASSERT_EQ(vftest::runChild("/bin/sh", {"-c", "pamtopnm < '" + source.toStdString() + "' > '" +
                                                             pnm.toStdString() + "'"})
                          .exitCode,
                      0);
            // A copy, as the interlace option is added for one of the two runs and the table entry
            // must stay as it is.
            std::vector<std::string> args = c.options;
            if (interlaced)
                args.push_back("-interlace");
            std::string cmd = "pnmtopng";
            // The quotes keep an option together in the shell; the one with a date and a time
            // contains a space.
            for (const auto& a : args)
                cmd += " '" + a + "'";
            const QString out = dir.path() + QString("/n%1.png").arg(seed++);
            const auto r = vftest::runChild(
                "/bin/sh", {"-c", cmd + " < '" + pnm.toStdString() + "' > '" + out.toStdString() + "'"});
            ASSERT_EQ(r.exitCode, 0) << r.err;
            expectMatchesLibpng(readFile(out), cmd + (interlaced ? " interlaced" : ""));
        }
    }
}

namespace {

// An 8-bit grey image of w x h whose pixel (x, y) is 10 y + x, unfiltered rows.
QByteArray greyRows(int w, int h)
{
    QByteArray raw;
    for (int y = 0; y < h; ++y) {
        // Each row starts with a filter byte, 0 for unfiltered, so the result has h (w + 1) bytes:
        // 15 for 4 x 3. Pixel values would wrap once 10 y + x passes 255.
        raw.append(char(0));
        for (int x = 0; x < w; ++x)
            raw.append(char(10 * y + x));
    }
    return raw;
}

// A file indexed by a chunk stream that owns its bytes.
struct Parsed {
    // buffer points at bytes and png at buffer, and members are constructed in the order of their
    // declaration, so that order must stay. The device is opened in the body, before ReadChunks
    // first reads from it.
    explicit Parsed(const QByteArray& file) : bytes(file), buffer(&bytes), png(&buffer)
    {
        buffer.open(QIODevice::ReadOnly);
        png.ReadChunks();
    }
    QByteArray bytes;
    QBuffer buffer;
    PngFileStruct png;
};

// The smallest ordinary file of these tests. Its IDAT chunk starts at offset 33, after the
// signature of 8 bytes and the IHDR chunk of 25.
QByteArray greyFile(int w = 4, int h = 3)
{
    return pngFile(ihdr(w, h, 8, 0), greyRows(w, h));
}

} // namespace

// Holds the reader to its exact messages, as callers show them, and to their precedence when a
// file breaks more than one rule.
TEST(PngChunks, ErrorsAndWhichMessageWins)
{
    const QByteArray z = deflated(greyRows(4, 3));
    // Skips the length and type of a complete IHDR chunk and takes 12 of its 13 data bytes.
    // chunk() then adds a matching length and CRC, so the size is the one thing wrong.
    QByteArray shortHeader =
        kSignature + chunk("IHDR", ihdr(4, 3, 8, 0).mid(8, 12)) + chunk("IDAT", z) + chunk("IEND", {});
    QByteArray badHeaderCrc = kSignature + ihdr(4, 3, 8, 0);
    // The last byte so far is the lowest CRC byte of IHDR. It has to be changed before the other
    // chunks are appended, or the damage would land in IEND.
    badHeaderCrc[badHeaderCrc.size() - 1] = char(badHeaderCrc[badHeaderCrc.size() - 1] ^ 0x55);
    badHeaderCrc += chunk("IDAT", z) + chunk("IEND", {});
    QByteArray badIdatCrc = kSignature + ihdr(4, 3, 8, 0) + chunk("IDAT", z, false) + chunk("IEND", {});
    QByteArray corrupt = z;
    // A zlib stream starts with two bytes that form a multiple of 31. 0x789C is one, being 31
    // times 996, while 0x129C leaves 21, so inflating fails at once with zlib's own message.
    corrupt[0] = char(0x12);
    // Where two faults meet, the message shows which check comes first: width 0 wins over depth 3,
    // and a missing IDAT over a missing IEND. 769 palette bytes exceed 256 entries of 3 bytes. The
    // huge claim of 2^20 by 2^20 pixels is refused for its size and not for its lack of data.
    const struct {
        const char* name;
        QByteArray file;
        const char* message;
    } cases[] = {
        {"no IHDR", kSignature + chunk("IDAT", z) + chunk("IEND", {}), "Missing 'IHDR' chunk!"},
        {"no IDAT", kSignature + ihdr(4, 3, 8, 0) + chunk("IEND", {}), "Missing 'IDAT' chunk!"},
        {"no IDAT nor IEND", kSignature + ihdr(4, 3, 8, 0), "Missing 'IDAT' chunk!"},
        {"no IEND", kSignature + ihdr(4, 3, 8, 0) + chunk("IDAT", z), "Missing 'IEND' chunk!"},
        {"IHDR length 12", shortHeader, "Damaged file!"},
        {"width 0 and depth 3", pngFile(ihdr(0, 3, 3, 0), greyRows(4, 3)), "Image width is zero!"},
        {"height 0", pngFile(ihdr(4, 0, 8, 0), greyRows(4, 3)), "Image height is zero!"},
        {"depth 3", pngFile(ihdr(4, 3, 3, 0), greyRows(4, 3)), "Invalid bit depth!"},
        {"colour type 5", pngFile(ihdr(4, 3, 8, 5), greyRows(4, 3)), "Invalid color type!"},
        {"compression 1", pngFile(ihdr(4, 3, 8, 0, 0, 1), greyRows(4, 3)), "Unknown compression method!"},
        {"filter 1", pngFile(ihdr(4, 3, 8, 0, 0, 0, 1), greyRows(4, 3)), "Unknown filter method!"},
        {"interlace 2", pngFile(ihdr(4, 3, 8, 0, 2), greyRows(4, 3)), "Unknown interlace method!"},
        {"IHDR CRC", badHeaderCrc, "CRC error!"},
        {"PLTE 769", pngFile(ihdr(4, 3, 8, 3), greyRows(4, 3), chunk("PLTE", QByteArray(769, 0))),
         "Invalid palette size!"},
        {"IDAT CRC", badIdatCrc, "CRC error!"},
        {"corrupt deflate", kSignature + ihdr(4, 3, 8, 0) + chunk("IDAT", corrupt) + chunk("IEND", {}),
         "incorrect header check"},
        {"huge claim", pngFile(ihdr(1u << 20, 1u << 20, 8, 0), greyRows(4, 3)), "Image is too large!"},
        {"palette of depth 16",
         pngFile(ihdr(2, 2, 16, 3), QByteArray(10, 0), chunk("PLTE", QByteArray(6, 0))), "Damaged file!"},
    };
    // EXPECT instead of ASSERT, so one wrong message does not hide the cases after it.
    for (const auto& c : cases) {
        const Loaded loaded = load(c.file);
        EXPECT_FALSE(loaded.ok) << c.name;
        EXPECT_EQ(loaded.error.toStdString(), c.message) << c.name;
    }
}

// The split of the compressed stream into IDAT chunks carries no meaning, so the same stream must
// give the same pixels however it is cut.
TEST(PngChunks, IdatPiecesEmptyChunksAndGarbageAfterEnd)
{
    const QByteArray raw = greyRows(5, 4);
    const QByteArray whole = pngFile(ihdr(5, 4, 8, 0), raw);
    const Loaded reference = load(whole);
    ASSERT_TRUE(reference.ok);
    const std::vector<uint32_t> expected = pixels(reference.plane);
    // The list holds grey and alpha for each pixel, hence the factor 2: pixel (3, 1) is at index
    // 16 and has the value 13.
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 5; ++x)
            EXPECT_EQ(expected[(y * 5 + x) * 2], 10 * y + x);

    // One byte of the stream per IDAT, which makes the reader cross a chunk border at each step,
    // even within the zlib header.
    const Loaded pieces = load(pngFile(ihdr(5, 4, 8, 0), raw, {}, 1));
    ASSERT_TRUE(pieces.ok) << pieces.error.toStdString();
    EXPECT_EQ(pixels(pieces.plane), expected);

    const QByteArray z = deflated(raw);
    // An IDAT without data in the middle must not be taken for the end of the stream, and bytes
    // after IEND must not disturb the load.
    const QByteArray withEmpty = kSignature + ihdr(5, 4, 8, 0) + chunk("IDAT", z.left(7)) +
                                 chunk("IDAT", {}) + chunk("IDAT", z.mid(7)) + chunk("IEND", {}) +
                                 QByteArray("garbage \xff\x00\x13");
    const Loaded empty = load(withEmpty);
    ASSERT_TRUE(empty.ok) << empty.error.toStdString();
    EXPECT_EQ(pixels(empty.plane), expected);
}

// Pins down when a checksum is judged: with the delivery of the last data byte of the chunk,
// neither earlier nor at the next read.
TEST(PngChunks, IdatCrcRaisedAtItsLastByte)
{
    ensureApplication();
    const QByteArray z = deflated(greyRows(4, 3));
    QByteArray file = kSignature + ihdr(4, 3, 8, 0) + chunk("IDAT", z, false) + chunk("IEND", {});
    QBuffer buffer(&file);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // The proxy is given the offset of each IDAT chunk's length field. Here that is 8 for the
    // signature plus 25 for IHDR, which makes 33.
    const int64_t position = kSignature.size() + 25;
    PngProxy proxy(&buffer, {uint64_t(position)});
    std::vector<uint8_t> data(size_t(z.size()));
    // Stops one byte short of the chunk's end, where the wrong CRC must not have been raised yet.
    EXPECT_EQ(proxy.ReadData(data.data(), z.size() - 1), z.size() - 1);
    try {
        proxy.ReadData(data.data() + z.size() - 1, 1);
        ADD_FAILURE() << "no CRC error";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.Message().toStdString(), "CRC error!");
    }
}

// Reads files through PngFileStruct alone and checks its fields, without the conversions of the
// format class.
TEST(PngChunks, HeaderPaletteResolutionAndTime)
{
    ensureApplication();
    // The returned pointer addresses the png member but shares ownership of the whole Parsed, so
    // the bytes and the buffer that it reads from live as long as it does.
    auto parse = [](const QByteArray& file) {
        auto parsed = std::make_shared<Parsed>(file);
        return std::shared_ptr<PngFileStruct>(parsed, &parsed->png);
    };
    // Four grey entries in steps of 85, the values that the samples 0 to 3 have at 2 bits.
    const QByteArray ramp = bytes({0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255});
    QByteArray ramp16;
    for (int i = 0; i < 16; ++i)
        ramp16 += bytes({i, i, i});
    // cHRM stores each coordinate times 100000, white point first and then red, green and blue, so
    // 31270 is 0.3127.
    QByteArray chrm;
    for (uint32_t v : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u})
        put32(chrm, v);
    // Model 1 is grey and 2 is RGB. The expected results agree with one rule: entry i must hold
    // the grey that index i has at that depth, 85 i at 2 bits and i at 8. So the ramp of 85s is
    // grey at depth 2 and RGB at depth 8, and a cHRM chunk also turns it to RGB.
    EXPECT_EQ(parse(pngFile(ihdr(4, 3, 2, 3), QByteArray(6, 0), chunk("PLTE", ramp)))->colorModel, 1u);
    EXPECT_EQ(parse(pngFile(ihdr(4, 3, 8, 3), greyRows(4, 3), chunk("PLTE", ramp)))->colorModel, 2u);
    EXPECT_EQ(parse(pngFile(ihdr(4, 3, 2, 3), QByteArray(6, 0), chunk("PLTE", ramp) + chunk("cHRM", chrm)))
                  ->colorModel,
              2u);
    EXPECT_EQ(parse(pngFile(ihdr(4, 3, 8, 3), greyRows(4, 3), chunk("PLTE", ramp16)))->colorModel, 1u);
    EXPECT_EQ(
        parse(pngFile(ihdr(4, 3, 8, 3), greyRows(4, 3), chunk("PLTE", QByteArray(768, 0))))->palette.size(),
        256u);

    QByteArray phys;
    put32(phys, 3780);
    put32(phys, 3780);
    // Unit 1 means pixels per metre, so 3780 is multiplied by 0.0254 to give 96.012 per inch. Unit
    // 0 states only an aspect ratio, and the resolution then stays at 72.
    auto dpi = parse(pngFile(ihdr(4, 3, 8, 0), greyRows(4, 3), chunk("pHYs", phys + bytes({1}))));
    EXPECT_DOUBLE_EQ(dpi->resolutionX, 3780 * 0.0254);
    EXPECT_NEAR(dpi->resolutionY, 96.012, 1e-9);
    EXPECT_EQ(parse(pngFile(ihdr(4, 3, 8, 0), greyRows(4, 3), chunk("pHYs", phys + bytes({0}))))->resolutionX,
              72.0);

    // Offset 33 is right behind IHDR. The bytes 7 and 228 make the year 2020, but month 13 does
    // not exist, so no time may be taken from the chunk.
    auto badMonth = parse(greyFile().insert(33, chunk("tIME", bytes({7, 228, 13, 1, 0, 0, 0}))));
    EXPECT_FALSE(badMonth->ReadTime());
    EXPECT_FALSE(badMonth->dateTime.isValid());

    // An RGB file with a background of two bytes: the value is read as one 16-bit grey, high byte
    // first. The 39 image bytes are 3 rows of a filter byte and 12 sample bytes.
    auto background = parse(pngFile(ihdr(4, 3, 8, 2), QByteArray(39, 0), chunk("bKGD", bytes({1, 2}))));
    EXPECT_TRUE(background->ReadBackground());
    EXPECT_EQ(background->backgroundGray, 0x0102);

    // CgBI stands before IHDR here and its image data have no zlib header. The tEXt chunk between
    // the two must not appear in the chunk index.
    auto cgbi = parse(kSignature + chunk("CgBI", bytes({0x50, 0, 0x20, 6})) + chunk("tEXt", "a") +
                      ihdr(4, 3, 8, 0) + chunk("IDAT", deflated(greyRows(4, 3), false)) + chunk("IEND", {}));
    EXPECT_TRUE(cgbi->cgbi);
    EXPECT_EQ(cgbi->chunks.count(PngChunkType("tEXt")), 0u);
}

// Checks which colour chunks lead to a profile, first on the parsed file alone and then on
// complete loads.
TEST(PngChunks, ColourChunksDecideTheProfile)
{
    QByteArray chrm;
    for (uint32_t v : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u})
        put32(chrm, v);
    // Differs from chrm in the red x coordinate, 0.644 against 0.64. This must be enough for the
    // reader to make a profile, while the first set gives none.
    QByteArray chrmRed;
    for (uint32_t v : {31270u, 32900u, 64400u, 33000u, 30000u, 60000u, 15000u, 6000u})
        put32(chrmRed, v);
    // The parsed file ends with the call and only the counted profile pointer leaves it; a null
    // result means that the chunks decided nothing.
    auto profileOf = [](const QByteArray& file) {
        ensureApplication();
        Parsed parsed(file);
        Zenfa::CMM::cProfile::ptr_t profile;
        parsed.png.ReadAncillaryChunk(profile);
        return profile;
    };
    const QByteArray rgbRows = QByteArray(3 * 13, 0);
    EXPECT_FALSE(profileOf(pngFile(ihdr(4, 3, 8, 2), rgbRows, chunk("cHRM", chrm))));
    EXPECT_TRUE(profileOf(pngFile(ihdr(4, 3, 8, 2), rgbRows, chunk("cHRM", chrmRed))));
    // An sRGB chunk of a grey image is not even read: its bad CRC goes unnoticed.
    EXPECT_FALSE(profileOf(pngFile(ihdr(4, 3, 8, 0), greyRows(4, 3), chunk("sRGB", bytes({1}), false))));
    // The name, its closing 0, compression method 0 and then bytes that cannot be inflated. Such a
    // profile is dropped without an exception, so the image itself can still load.
    const QByteArray iccp = QByteArray("name") + bytes({0, 0}) + QByteArray("not a zlib stream");
    EXPECT_FALSE(profileOf(pngFile(ihdr(4, 3, 8, 2), rgbRows, chunk("iCCP", iccp))));
    // A name without its 0 byte inside the chunk is ignored.
    EXPECT_FALSE(profileOf(pngFile(ihdr(4, 3, 8, 2), rgbRows, chunk("iCCP", QByteArray("name")))));

    const Loaded grey = load(greyFile());
    ASSERT_TRUE(grey.ok);
    ASSERT_TRUE(grey.profile);
    const Loaded greyChrm = load(pngFile(ihdr(4, 3, 8, 0), greyRows(4, 3), chunk("cHRM", chrmRed)));
    ASSERT_TRUE(greyChrm.ok);
    // Compares addresses: a cHRM chunk in a grey file must leave the very same shared profile
    // object as a file without one.
    EXPECT_EQ(greyChrm.profile.get(), grey.profile.get());
    EXPECT_EQ(grey.profile.get(),
              Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile("*Gray22").get());
}

// The sRGB chunk's rendering intent travels with the loaded image: the reader hands out the shared
// built-in profile untouched with the intent beside it, and the image gets a copy carrying it (the
// shared profile itself when the intent is already its own). The shared profile, which every
// image and thread uses, never changes.
TEST(PngChunks, SrgbIntentStaysWithItsImage)
{
    ensureApplication();
    const Zenfa::CMM::cProfile::ptr_t shared =
        Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile("*sRGB");
    ASSERT_TRUE(shared);
    // Remembered so that each step can show that the shared object still has the intent it started
    // with.
    const uint32_t sharedIntent = shared->renderingIntent();
    const QByteArray rgbRows = QByteArray(3 * 13, 0);
    auto srgbFile = [&](uint8_t intent) {
        return pngFile(ihdr(4, 3, 8, 2), rgbRows, chunk("sRGB", bytes({intent})));
    };

    // The parser alone, without the load that follows it in the format: the shared profile and the
    // intent come out side by side and are not merged yet.
    Parsed parsed(srgbFile(3));
    Zenfa::CMM::cProfile::ptr_t decided;
    parsed.png.ReadAncillaryChunk(decided);
    EXPECT_EQ(decided.get(), shared.get());
    EXPECT_EQ(parsed.png.renderingIntent, 3);
    EXPECT_EQ(shared->renderingIntent(), sharedIntent);

    // The last value is the intent that the shared profile already has, the one case in which no
    // copy is expected.
    for (uint8_t intent : {uint8_t(1), uint8_t(2), uint8_t(3), uint8_t(sharedIntent)}) {
        SCOPED_TRACE(int(intent));
        const Loaded srgb = load(srgbFile(intent));
        ASSERT_TRUE(srgb.ok) << srgb.error.toStdString();
        ASSERT_TRUE(srgb.profile);
        EXPECT_EQ(srgb.profile->renderingIntent(), intent);
        EXPECT_EQ(shared->renderingIntent(), sharedIntent);
        // With equal intents the shared object itself must come back, so the checks for a separate
        // copy do not apply.
        if (intent == sharedIntent) {
            EXPECT_EQ(srgb.profile.get(), shared.get());
            continue;
        }
        // An own copy that is still the built-in sRGB profile in everything but the intent.
        EXPECT_NE(srgb.profile.get(), shared.get());
        ASSERT_TRUE(srgb.profile->textTag(Zenfa::CMM::iccSignature("desc")));
        EXPECT_EQ(*srgb.profile->textTag(Zenfa::CMM::iccSignature("desc")),
                  *shared->textTag(Zenfa::CMM::iccSignature("desc")));
        EXPECT_EQ(srgb.profile->colorSpace(), shared->colorSpace());
        EXPECT_EQ(srgb.profile->tags().size(), shared->tags().size());
        // A load of a plain RGB file right after still gets the shared profile as it was.
        const Loaded plain = load(pngFile(ihdr(4, 3, 8, 2), rgbRows));
        ASSERT_TRUE(plain.ok);
        EXPECT_EQ(plain.profile.get(), shared.get());
        EXPECT_EQ(plain.profile->renderingIntent(), sharedIntent);
    }
}

// Files of different intents loading at the same time each keep their own intent.
TEST(PngChunks, SrgbIntentsOfConcurrentLoadsStayApart)
{
    ensureApplication();
    const QByteArray rgbRows = QByteArray(3 * 13, 0);
    // The threads count failures in an atomic and the main thread asserts on the sum once they
    // have ended.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // Two threads with 50 loads each. An intent written into the shared profile by one would soon
    // be seen by the other as 1 instead of 3 or the reverse.
    for (uint8_t intent : {uint8_t(1), uint8_t(3)})
        threads.emplace_back([&, intent] {
            const QByteArray file = pngFile(ihdr(4, 3, 8, 2), rgbRows, chunk("sRGB", bytes({intent})));
            FileFormatPNG format;
            for (int i = 0; i < 50; ++i) {
                QByteArray copy = file;
                QBuffer buffer(&copy);
                PixelPlane plane;
                Zenfa::CMM::cProfile::ptr_t profile;
                Zenfa::Document::MetaData::ptr_t metadata;
                // The order of the conditions matters: the profile is looked at only after the
                // load succeeded and the pointer was found to be set.
                if (!format.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr) || !profile ||
                    profile->renderingIntent() != intent)
                    ++wrong;
            }
        });
    // The threads refer to rgbRows and wrong on this stack frame, so they must end before the
    // counter is read and the function returns.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile("*sRGB")->renderingIntent(),
              0u);
}

// ---- writing halves ----

namespace {

// One chunk taken from written bytes, with the verdict on its stored CRC kept beside it, so that a
// test can decide where the CRC matters.
struct WrittenChunk {
    QByteArray type, data;
    bool crcGood = false;
};

// Expects the bytes to start at a chunk, so callers with a complete file skip the signature of 8
// bytes first.
std::vector<WrittenChunk> splitChunks(const QByteArray& bytes)
{
    std::vector<WrittenChunk> out;
    int i = 0;
    // A chunk has at least 12 bytes: length, type and CRC. IEND has exactly that, so the last step
    // ends at the end of the file.
    while (i + 12 <= bytes.size()) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData() + i);
        const int length = int(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        WrittenChunk c;
        c.type = bytes.mid(i + 4, 4);
        c.data = bytes.mid(i + 8, length);
        const auto* q = reinterpret_cast<const uint8_t*>(bytes.constData() + i + 8 + length);
        const uint32_t stored = uint32_t(q[0]) << 24 | uint32_t(q[1]) << 16 | uint32_t(q[2]) << 8 | q[3];
        // Computed again with zlib over type and data, which begin 4 bytes into the chunk and are
        // length + 4 bytes long.
        c.crcGood = stored == uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + i + 4),
                                             uInt(length + 4)));
        out.push_back(c);
        i += 12 + length;
    }
    return out;
}

} // namespace

// Follows the proxy's buffering when image data arrive in pieces: when a chunk goes out, how large
// it is, and that the pieces come back in order.
TEST(PngWriting, ProxyCutsLargeChunksWithGoodCrcs)
{
    QByteArray written;
    QBuffer buffer(&written);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    std::mt19937 random(7);
    QByteArray payload;
    for (int i = 0; i < 40000; ++i)
        payload.append(char(random()));
    {
        PngProxy proxy(&buffer, {});
        // Four pieces make 16384 bytes and nothing is written yet; the fifth brings 20480 and
        // sends them as one chunk. The next four wait in the same way.
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(proxy.WriteData(payload.constData() + k * 4096, 4096), 4096);
            // The first chunk goes out with the fifth piece.
            EXPECT_EQ(written.isEmpty(), k < 4) << k;
        }
        // The remaining 3136 bytes join the 16384 that wait, and 19520 go out at once, so
        // FinishData has nothing to add.
        EXPECT_EQ(proxy.WriteData(payload.constData() + 9 * 4096, 3136), 3136);
        const qint64 before = written.size();
        proxy.FinishData();
        EXPECT_EQ(written.size(), before) << "nothing may be left for the end";
    }
    const auto chunks = splitChunks(written);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].data.size(), 20480);
    EXPECT_EQ(chunks[1].data.size(), 19520);
    for (const auto& c : chunks) {
        EXPECT_EQ(c.type, QByteArray("IDAT"));
        EXPECT_TRUE(c.crcGood);
    }
    EXPECT_EQ(chunks[0].data + chunks[1].data, payload);
}

// Takes the compressed stream out of the written chunks again and inflates it with zlib, which
// checks codec and proxy together.
TEST(PngWriting, CodecDeflatesThroughTheProxy)
{
    ensureApplication();
    auto encode = [](const QByteArray& raw, int pieces) {
        QByteArray written;
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        PngProxy proxy(&buffer, {});
        Codecs::PngZipCodec codec(&proxy, false, 6);
        // Rounded up so that no more than the wanted number of pieces results: 300000 bytes in 37
        // pieces give a step of 8109 and a last piece of 8076.
        const int step = pieces > 0 ? (raw.size() + pieces - 1) / pieces : 0;
        // The loop does not run for empty input, so the codec is called once with no bytes to have
        // it start a stream at all.
        if (raw.isEmpty())
            codec.EncodeUInt8(nullptr, 0);
        for (int i = 0; i < raw.size(); i += step)
            codec.EncodeUInt8(reinterpret_cast<const uint8_t*>(raw.constData() + i),
                              std::min(step, raw.size() - i));
        // The codec is finished before the proxy, because deflate holds back output until then; in
        // the reverse order the end of the stream would miss the proxy's last flush.
        codec.Finish();
        EXPECT_EQ(codec.GetState(), Codecs::PngZipCodec::Idle);
        proxy.FinishData();
        QByteArray stream;
        for (const auto& c : splitChunks(written)) {
            EXPECT_TRUE(c.crcGood);
            stream += c.data;
        }
        return stream;
    };
    // An encode of nothing still gives a complete, empty zlib stream.
    const QByteArray empty = encode({}, 0);
    ASSERT_FALSE(empty.isEmpty());
    // On entry the room in out, on return the number of bytes inflated, which must be 0 here.
    uLongf size = 16;
    Bytef out[16];
    EXPECT_EQ(uncompress(out, &size, reinterpret_cast<const Bytef*>(empty.constData()), uLong(empty.size())),
              Z_OK);
    EXPECT_EQ(size, 0u);

    std::mt19937 random(11);
    QByteArray rows;
    // Seven equally likely values need about 2.8 bits each, so the stream stays far longer than
    // one chunk and tests the joining of several.
    for (int i = 0; i < 300000; ++i)
        rows.append(char(random() % 7));
    const QByteArray stream = encode(rows, 37);
    std::vector<Bytef> back(size_t(rows.size()));
    uLongf backSize = uLongf(back.size());
    ASSERT_EQ(uncompress(back.data(), &backSize, reinterpret_cast<const Bytef*>(stream.constData()),
                         uLong(stream.size())),
              Z_OK);
    ASSERT_EQ(backSize, uLongf(rows.size()));
    EXPECT_EQ(std::memcmp(back.data(), rows.constData(), size_t(rows.size())), 0);
}

// ---- the inflating codec ----

namespace {

// Collects the file offsets under which the IDAT chunks are indexed, to build a proxy as the
// reader needs it. The data fit together only if the range keeps the order of the file.
std::vector<uint64_t> idatOffsets(Parsed& parsed)
{
    std::vector<uint64_t> idat;
    for (auto range = parsed.png.chunks.equal_range(PngChunkType("IDAT")); range.first != range.second;
         ++range.first)
        idat.push_back(range.first->second);
    return idat;
}

} // namespace

TEST(PngCodec, StreamEndingAtARowAndEmptyData)
{
    ensureApplication();
    const QByteArray raw = greyRows(6, 4);
    // IDAT chunks of 5 bytes, so the codec has to ask the proxy for more input several times
    // during one request.
    Parsed parsed(pngFile(ihdr(6, 4, 8, 0), raw, {}, 5));
    PngProxy proxy(&parsed.buffer, idatOffsets(parsed));
    Codecs::PngZipCodec codec(&proxy, false, -1);
    std::vector<uint8_t> out(size_t(raw.size()));
    // Asks for exactly the bytes the stream holds. The codec must be idle after that, and a
    // further request must give 0 and not an error.
    EXPECT_EQ(codec.DecodeUInt8(out.data(), int32_t(raw.size())), raw.size());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.data()), raw.size()), raw);
    EXPECT_EQ(codec.GetState(), Codecs::PngZipCodec::Idle);
    EXPECT_EQ(codec.DecodeUInt8(out.data(), 1), 0);

    // Two IDAT chunks without data satisfy the check for a missing IDAT. The codec gives 0 bytes,
    // and the failure shows only when the load finds its rows missing.
    Parsed none(kSignature + ihdr(6, 4, 8, 0) + chunk("IDAT", {}) + chunk("IDAT", {}) + chunk("IEND", {}));
    PngProxy emptyProxy(&none.buffer, idatOffsets(none));
    Codecs::PngZipCodec emptyCodec(&emptyProxy, false, -1);
    EXPECT_EQ(emptyCodec.DecodeUInt8(out.data(), 4), 0);
    // Such a file holds none of its rows: it is damaged.
    const Loaded loaded = load(none.bytes);
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, QString("Damaged file!"));
}

// Image data that stop inside the stream give the bytes inflated up to there and leave the codec
// idle; the next request finds nothing more.
TEST(PngCodec, StreamCutShortGivesWhatItHolds)
{
    ensureApplication();
    const QByteArray raw = greyRows(64, 16);
    const QByteArray z = deflated(raw);
    // The chunk itself is whole, with a fitting length and CRC; just the compressed stream inside
    // stops half way.
    Parsed parsed(kSignature + ihdr(64, 16, 8, 0) + chunk("IDAT", z.left(z.size() / 2)) + chunk("IEND", {}));
    PngProxy proxy(&parsed.buffer, idatOffsets(parsed));
    Codecs::PngZipCodec codec(&proxy, false, -1);
    std::vector<uint8_t> out(size_t(raw.size()));
    const int64_t got = codec.DecodeUInt8(out.data(), int32_t(raw.size()));
    // Some bytes but not all of them: the codec hands over what it could inflate, and that must be
    // a true beginning of the rows.
    ASSERT_GT(got, 0);
    ASSERT_LT(got, raw.size());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.data()), int(got)), raw.left(int(got)));
    EXPECT_EQ(codec.GetState(), Codecs::PngZipCodec::Idle);
    EXPECT_EQ(codec.DecodeUInt8(out.data(), 1), 0);
}

// ---- rows ----

TEST(PngRows, FiltersDepthsAndTruncation)
{
    // Filter type 5 is taken as unfiltered.
    {
        const Loaded l = load(pngFile(ihdr(3, 1, 8, 0), bytes({5, 7, 8, 9})));
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        EXPECT_EQ(pixels(l.plane), (std::vector<uint32_t>{7, 255, 8, 255, 9, 255}));
    }
    // 1-bit width 10: two bytes, the last six bits ignored, 1 is 255.
    {
        // 0xA5 is 1010 0101 and gives the first eight pixels; the ninth and tenth are the top bits
        // 0 and 1 of 0x7F.
        const Loaded l = load(pngFile(ihdr(10, 1, 1, 0), bytes({0, 0xA5, 0x7F})));
        ASSERT_TRUE(l.ok);
        std::vector<uint32_t> grey;
        // Steps over the alpha samples, which stand at the odd positions.
        for (size_t i = 0; i < 20; i += 2)
            grey.push_back(pixels(l.plane)[i]);
        EXPECT_EQ(grey, (std::vector<uint32_t>{255, 0, 255, 0, 0, 255, 0, 255, 0, 255}));
    }
    // 16-bit 0x12, 0x34 is 4660.
    {
        const Loaded l = load(pngFile(ihdr(1, 1, 16, 0), bytes({0, 0x12, 0x34})));
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(pixels(l.plane), (std::vector<uint32_t>{0x1234, 65535}));
    }
    // 2-bit tRNS 3, without and with bKGD 1.
    {
        const QByteArray rows = bytes({0, 0x1B}); // samples 0 1 2 3
        const Loaded plain = load(pngFile(ihdr(4, 1, 2, 0), rows, chunk("tRNS", bytes({0, 3}))));
        ASSERT_TRUE(plain.ok);
        // Samples 0, 1, 2 and 3 become 0, 85, 170 and 255. The last one matches tRNS, so its alpha
        // is 0 while its grey stays 255.
        EXPECT_EQ(pixels(plain.plane), (std::vector<uint32_t>{0, 255, 85, 255, 170, 255, 255, 0}));
        const Loaded bg = load(
            pngFile(ihdr(4, 1, 2, 0), rows, chunk("tRNS", bytes({0, 3})) + chunk("bKGD", bytes({0, 1}))));
        ASSERT_TRUE(bg.ok);
        // A background colour must not be blended into the transparent pixel, so the two results
        // are the same.
        EXPECT_EQ(pixels(bg.plane), pixels(plain.plane));
    }
    // A short tRNS: indices past it are opaque; an index past the palette is black.
    {
        const QByteArray plte = bytes({10, 20, 30, 40, 50, 60, 70, 80, 90});
        const Loaded l = load(pngFile(ihdr(4, 1, 8, 3), bytes({0, 0, 1, 2, 9}),
                                      chunk("PLTE", plte) + chunk("tRNS", bytes({7}))));
        ASSERT_TRUE(l.ok);
        // Index 0 has the one listed alpha, 7. Indices 1 and 2 are beyond tRNS and opaque, and
        // index 9 is beyond the three palette entries.
        EXPECT_EQ(pixels(l.plane),
                  (std::vector<uint32_t>{10, 20, 30, 7, 40, 50, 60, 255, 70, 80, 90, 255, 0, 0, 0, 255}));
    }
    // Data that end before the last row are refused.
    {
        QByteArray raw = greyRows(4, 2);
        const QByteArray z = deflated(raw);
        // The header claims 5 rows but the stream holds 2. It is a valid stream that simply ends,
        // so the refusal must come from counting rows.
        QByteArray file = kSignature + ihdr(4, 5, 8, 0) + chunk("IDAT", z) + chunk("IEND", {});
        const Loaded l = load(file);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.error, QString("Damaged file!"));
    }
    // Interlaced 1 x 1: pass 1 only.
    {
        const Loaded l = load(pngFile(ihdr(1, 1, 8, 0, 1), bytes({0, 77})));
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(pixels(l.plane), (std::vector<uint32_t>{77, 255}));
    }
}

TEST(PngRows, CgbiExchangesChannelsAfterTheFilter)
{
    // Row 0: BGRA (1, 2, 3, 4); row 1 Up with deltas (1, 1, 1, 1) against the stored bytes.
    const QByteArray raw = bytes({0, 1, 2, 3, 4, 2, 1, 1, 1, 1});
    const QByteArray file = kSignature + chunk("CgBI", bytes({0x50, 0, 0x20, 6})) + ihdr(1, 2, 8, 6) +
                            chunk("IDAT", deflated(raw, false)) + chunk("IEND", {});
    const Loaded l = load(file);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(pixels(l.plane), (std::vector<uint32_t>{3, 2, 1, 4, 4, 3, 2, 5}));
}

TEST(PngRows, InterlacedPassesReadPerFactor)
{
    ensureApplication();
    // A 16 x 16 Adam7 file whose passes beyond the factor's are corrupt: a reduced decode never
    // inflates them, so it succeeds, and equals the even pixels.
    QTemporaryDir dir;
    const QString source = writePam(dir.path(), "i.pam", 16, 16, 3, false, 5);
    const QString out = dir.path() + "/i.png";
    ASSERT_EQ(vftest::runChild("/usr/bin/convert", {source.toStdString(), "-define", "png:color-type=2",
                                                    "-interlace", "PNG", out.toStdString()})
                  .exitCode,
              0);
    // At 16 x 16 each of the seven passes holds pixels. Factor 8 needs pass 1, factor 4 passes 1
    // to 3 and factor 2 passes 1 to 5, and the helper compares all three with the full picture.
    expectMatchesLibpng(readFile(out), "16 x 16 adam7");
}

// Collects the output of a libpng writer; the writer gets its address, so it must outlive the
// write structure.
struct WriteState {
    QByteArray bytes;
};

// Called by libpng for each part of the file, in order, so appending is enough.
void writeBytes(png_structp png, png_bytep data, png_size_t n)
{
    static_cast<WriteState*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<const char*>(data), int(n));
}

// libpng's file of random samples with one filter type on every row (or all five, chosen per
// row): the reader's filter reversal meets each type at each pixel size.
QByteArray libpngFile(uint32_t w, uint32_t h, int depth, int colourType, bool adam7, int filters,
                      uint32_t seed)
{
    WriteState state;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Any libpng error ends in an empty result, which the caller turns into a failure before it
    // compares anything.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &state, writeBytes, nullptr);
    png_set_IHDR(png, info, w, h, depth, colourType, adam7 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A mask and not a number: a single bit fixes the filter for the rows, and PNG_ALL_FILTERS
    // lets libpng choose among the five.
    png_set_filter(png, 0, filters);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // All 256 entries are set, so each random byte is a valid index, and the entries are not
        // grey, so the plane has to be RGB. libpng keeps its own copy, which is why the array may
        // end with this block.
        png_color palette[256];
        for (int i = 0; i < 256; ++i)
            palette[i] = png_color{png_byte(i), png_byte(i * 3), png_byte(255 - i)};
        png_set_PLTE(png, info, palette, 256);
    }
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    // Holds for depths 8 and 16, the ones the tests ask for; smaller depths would give 0 here.
    const size_t rowBytes = size_t(w) * channels * (depth / 8);
    std::mt19937 random(seed);
    std::vector<uint8_t> image(rowBytes * h);
    // Smooth steps with noise, so that every filter type leaves both small and large residues.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t((i / rowBytes) * 3 + (i % rowBytes) / 5 + random() % 23);
    std::vector<png_bytep> rows(h);
    for (uint32_t y = 0; y < h; ++y)
        rows[y] = image.data() + rowBytes * y;
    // Writes the Adam7 passes by itself when the header asks for them, so the same full rows serve
    // both kinds of file.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return state.bytes;
}

// Nine kinds of pixel, six filter choices and two interlace modes make 108 files, and
// expectMatchesLibpng also reads each at the factors 2, 4 and 8.
TEST(PngRows, EveryFilterAtEveryPixelSizeAcrossTilesPlainAndAdam7)
{
    // 150 x 70 crosses tile edges in both directions and ends rows on a partial pixel group.
    struct Kind {
        int depth, colourType;
    };
    const Kind kinds[] = {
        {8, PNG_COLOR_TYPE_GRAY},        {8, PNG_COLOR_TYPE_GRAY_ALPHA}, {8, PNG_COLOR_TYPE_RGB},
        {8, PNG_COLOR_TYPE_RGBA},        {8, PNG_COLOR_TYPE_PALETTE},    {16, PNG_COLOR_TYPE_GRAY},
        {16, PNG_COLOR_TYPE_GRAY_ALPHA}, {16, PNG_COLOR_TYPE_RGB},       {16, PNG_COLOR_TYPE_RGBA}};
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                           PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
    uint32_t seed = 1;
    for (const Kind& kind : kinds)
        for (int filter : filters)
            for (bool adam7 : {false, true}) {
                const QByteArray file =
                    libpngFile(150, 70, kind.depth, kind.colourType, adam7, filter, seed++);
                ASSERT_FALSE(file.isEmpty());
                expectMatchesLibpng(file, "depth " + std::to_string(kind.depth) + " type " +
                                              std::to_string(kind.colourType) + " filter " +
                                              std::to_string(filter) + (adam7 ? " adam7" : ""));
            }
}

TEST(PngRows, PreviewIsTheWholeImageAtMultiplesOfItsFactor)
{
    // 1100 x 300 keeps a side of 512 at factor 2; plain and Adam7 rows reach both planes.
    for (bool adam7 : {false, true}) {
        SCOPED_TRACE(adam7 ? "adam7" : "plain");
        const QByteArray file = libpngFile(1100, 300, 8, PNG_COLOR_TYPE_RGBA, adam7, PNG_ALL_FILTERS, 3);
        Parsed parsed(file);
        PixelPlane whole, preview;
        // 512 is the length that the preview's longer side must keep: 1100 / 2 = 550 is enough,
        // 1100 / 4 = 275 is not, so the factor is 2.
        parsed.png.ReadImageWithPreview(whole, preview, 512, nullptr);
        ASSERT_EQ(preview.size(), (Zenfa::ISize{550, 150}));
        const Oracle oracle = libpngDecode(file, true);
        ASSERT_TRUE(oracle.ok);
        EXPECT_EQ(pixels(whole), oracle.pixels);
        const std::vector<uint32_t> small = pixels(preview);
        // Preview pixel (x, y) must be full pixel (2 x, 2 y). Both planes come out of one pass
        // over the file, so a row that reaches only one of them shows up here or in the check of
        // the whole image.
        size_t wrong = 0;
        for (uint32_t y = 0; y < 150; ++y)
            for (uint32_t x = 0; x < 550; ++x)
                for (uint32_t c = 0; c < 4; ++c)
                    wrong += small[(size_t(y) * 550 + x) * 4 + c] !=
                             oracle.pixels[(size_t(y * 2) * 1100 + x * 2) * 4 + c];
        EXPECT_EQ(wrong, 0u);
    }
}

// ---- the reader ----

TEST(PngReader, ProbeInfoThumbnailsAndMetadata)
{
    ensureApplication();
    FileFormatPNG format;
    // The length is given because the bytes contain zeros, at which a plain string would end.
    QByteArray gif("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
    QBuffer gifBuffer(&gif);
    EXPECT_FALSE(format.Check(&gifBuffer));
    EXPECT_EQ(format.GetLastError().toStdString(), "Bad File Format");

    QByteArray noEnd = kSignature + ihdr(4, 3, 8, 0) + chunk("IDAT", deflated(greyRows(4, 3)));
    QBuffer noEndBuffer(&noEnd);
    // The quick probe accepts a file without IEND that the complete load refuses just below, so a
    // true result does not promise that the file loads.
    EXPECT_TRUE(format.Check(&noEndBuffer));
    EXPECT_EQ(load(noEnd).error.toStdString(), "Missing 'IEND' chunk!");

    // Two rows of 25 bytes: one filter byte and 3 pixels with 4 samples of 2 bytes.
    QByteArray rgba16 = pngFile(ihdr(3, 2, 16, 6), QByteArray(2 * 25, 0));
    QBuffer rgbaBuffer(&rgba16);
    ImageInfo info;
    ASSERT_TRUE(format.GetImageInfo(&rgbaBuffer, &info));
    EXPECT_EQ(info.width, 3u);
    EXPECT_EQ(info.bitsPerSample, 16u);
    EXPECT_EQ(info.channels, 4u);
    EXPECT_EQ(info.colorModel, 2u);

    QByteArray phys;
    // 2835 per metre times 0.0254 is 72.009, which shows that the value comes from the chunk and
    // is not the default of exactly 72.
    put32(phys, 2835);
    put32(phys, 2835);
    const Loaded withTime =
        load(pngFile(ihdr(4, 3, 8, 0), greyRows(4, 3),
                     chunk("pHYs", phys + bytes({1})) + chunk("tIME", bytes({7, 228, 5, 6, 7, 8, 9}))));
    ASSERT_TRUE(withTime.ok);
    auto& standard = withTime.metadata->FindSection("/STD");
    ASSERT_TRUE(standard);
    EXPECT_NEAR(standard->GetValue("XResolution").toDouble(), 72.009, 1e-9);
    EXPECT_EQ(standard->GetValue("ResolutionUnit").toInt(), 2);
    EXPECT_EQ(withTime.metadata->FindSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "PNG");
    auto& ifd0 = withTime.metadata->FindSection("/TMP/IFD0");
    ASSERT_TRUE(ifd0);
    // Both sides are local times; they agree because load() has set the zone to UTC.
    EXPECT_EQ(ifd0->GetValue("DateTime").toDateTime(), QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)));
    const Loaded plain = load(greyFile());
    EXPECT_DOUBLE_EQ(plain.metadata->FindSection("/STD")->GetValue("YResolution").toDouble(), 72.0);
    // Without a tIME chunk the section must not exist at all, rather than hold an empty date.
    EXPECT_FALSE(plain.metadata->FindSection("/TMP/IFD0"));

    // Thumbnail factors: 300 x 200 at 100 gives 2, 90 x 90 gives 1.
    Parsed big(pngFile(ihdr(300, 200, 8, 0), QByteArray(200 * 301, 0)));
    // Halving keeps 150 of the 300 columns, still at least 100, while a factor of 4 would leave
    // 75. A 90 x 90 picture is already below 100 and is not reduced.
    EXPECT_EQ(big.png.ReductionFactor(100), 2u);
    Parsed small(pngFile(ihdr(90, 90, 8, 0), QByteArray(90 * 91, 0)));
    EXPECT_EQ(small.png.ReductionFactor(100), 1u);
    QImage thumb;
    QBuffer bigBuffer(&big.bytes);
    ASSERT_TRUE(format.LoadThumbnail(&bigBuffer, &thumb, 100, nullptr))
        << format.GetLastError().toStdString();
    // The reduced decode gives 150 x 100 at factor 2, so a scaling step must follow for the longer
    // side to become exactly 100.
    EXPECT_EQ(std::max(thumb.width(), thumb.height()), 100);
}

TEST(PngReader, PreviewCancelAndLayerName)
{
    ensureApplication();
    // Fifteen million pixels of zeros compress to a small file, yet are large enough for a
    // reduction by 8.
    const QByteArray large = pngFile(ihdr(5000, 3000, 8, 0), QByteArray(3000 * 5001, 0));
    QImage preview;
    const Loaded l = load(large, &preview);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(l.plane.size(), (Zenfa::ISize{5000, 3000}));
    EXPECT_FALSE(preview.isNull());
    EXPECT_LE(preview.width(), 256);
    Parsed parsed(large);
    PixelPlane full, reduced;
    parsed.png.ReadImageWithPreview(full, reduced, 512, nullptr);
    // 5000 / 8 = 625 is the last size of at least 512; the next factor of 16 would give about 312.
    // The height follows as 3000 / 8 = 375.
    EXPECT_EQ(reduced.size(), (Zenfa::ISize{625, 375}));

    // Cancel before the first row.
    Zenfa::DataStorage::ProgressData progress;
    // Set before the load starts, so the result does not depend on timing.
    progress.cancel = true;
    FileFormatPNG format;
    QByteArray copy = greyFile();
    QBuffer buffer(&copy);
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    // Null on entry, unlike in load(), which passes an existing object.
    Zenfa::Document::MetaData::ptr_t metadata;
    EXPECT_FALSE(format.LoadPlane(&buffer, plane, profile, metadata, nullptr, &progress));
    EXPECT_EQ(format.GetLastError().toStdString(), "Canceled by user");

    // A file with transparency loads through the base as one layer named "Layer 1".
    QByteArray transparent = pngFile(ihdr(4, 3, 8, 0), greyRows(4, 3), chunk("tRNS", bytes({0, 0})));
    QBuffer tBuffer(&transparent);
    DocumentList list;
    ASSERT_TRUE(format.LoadData(&tBuffer, list, nullptr)) << format.GetLastError().toStdString();
    ASSERT_EQ(list.entries.size(), 1u);
    // The numbering of layers starts at 1, in step with the name that is checked.
    const auto layer = list.entries[0].document->FindLayer(1);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->Name().toStdString(), "Layer 1");
}

// The manager has to go by the content and not by the file name, or a PNG named .jpg would end up
// with another format.
TEST(PngRegistry, AnAdam7PalettePngNamedJpgLoadsWithThisFormat)
{
    ensureApplication();
    QTemporaryDir dir;
    const QString source = writePam(dir.path(), "r.pam", 21, 17, 3, false, 9);
    const QString png = dir.path() + "/r.png";
    ASSERT_EQ(vftest::runChild("/usr/bin/convert", {source.toStdString(), "-define", "png:color-type=3",
                                                    "-interlace", "PNG", png.toStdString()})
                  .exitCode,
              0);
    const QString jpg = dir.path() + "/r.jpg";
    ASSERT_TRUE(QFile::copy(png, jpg));
    FileFormatManager registry;
    PixelPlane plane;
    ASSERT_TRUE(registry.LoadImage(jpg, &plane)) << registry.GetLastError().toStdString();
    const Loaded direct = load(readFile(png));
    ASSERT_TRUE(direct.ok);
    EXPECT_EQ(pixels(plane), pixels(direct.plane));
}

// ---- the writer ----

namespace {

// One save with its defaults; a test changes just the fields it is about.
struct SaveRequest {
    uint32_t set = 0x201C; // the plane's channels
    int depth = 8;
    int w = 7, h = 3;
    // Passed to CreateSaveOptions. With 0x08 in place of 0x0C the saved file has no alpha although
    // the plane has it and the option is on.
    uint32_t available = 0x0C;
    bool alpha = true;
    bool profile = true;
    bool interlaced = false;
    bool resolution = true;
    int compression = 6;
    // Switched off to hand a plane to Save that has not gone through PrepareSaveImage.
    bool prepare = true;
    // Left null, no profile is put on the plane and none is passed to the export.
    Zenfa::CMM::cProfile::ptr_t imageProfile;
    Zenfa::Document::MetaData::ptr_t metadata;
    Zenfa::DataStorage::ProgressData* progress = nullptr;
    // ReadOnly gives a device that refuses to be written to, for the write error.
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
};

// The outcome of a save. The samples are those put into the plane, so they are the reference for
// what the file must decode to.
struct Saved {
    bool ok = false;
    QString error;
    QByteArray bytes;
    std::vector<uint32_t> samples; // the plane's samples, colour then alpha when it has alpha
};

// Fills a plane row by row and records the same values in samples, in the interleaved order that
// pixels() returns.
PixelPlane samplePlane(uint32_t set, int depth, int w, int h, std::vector<uint32_t>& samples, uint32_t seed)
{
    const int type = depth == 16 ? -2 : -1;
    PixelPlane plane(set, type, Zenfa::ISize(w, h), nullptr);
    const PixelFormat format(set, type);
    const int n = int(format.count());
    std::mt19937 random(seed);
    samples.assign(size_t(w) * h * n, 0);
    std::vector<uint16_t> row16(size_t(w) * n);
    std::vector<uint8_t> row8(size_t(w) * n);
    for (int y = 0; y < h; ++y) {
        for (int i = 0; i < w * n; ++i) {
            // 16-bit planes get random samples. For 8 bits one position in five is random and the
            // others follow a ramp, so the rows are neither constant nor pure noise: in row 0,
            // position 0 is random and position 1 has the value 1.
            const uint32_t v =
                depth == 16 ? random() % 65536 : ((i * 13 + y * 7) % 5 == 0 ? random() % 256 : (i + y) % 256);
            samples[size_t(y) * w * n + i] = v;
            // Both buffers are filled and the depth decides below which of them is used.
            row16[size_t(i)] = uint16_t(v);
            row8[size_t(i)] = uint8_t(v);
        }
        if (depth == 16)
            Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, y, w, y + 1), row16.data(),
                                                     unsigned(w * n * 2), format);
        else
            Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, y, w, y + 1), row8.data(),
                                                     unsigned(w * n), format);
    }
    return plane;
}

// As a caller drives a save: the record, the export, the preparation, the device and Save.
Saved saveInCurrentZone(const SaveRequest& request, uint32_t seed = 1)
{
    Saved saved;
    PixelPlane image = samplePlane(request.set, request.depth, request.w, request.h, saved.samples, seed);
    if (request.imageProfile)
        image.setProfile(request.imageProfile);
    FileFormatPNG format;
    // Derives the model from the channel bits: 0x201C contains 0x1C and gives 2, 0x2002 masked
    // with 0x1FFE leaves 0x2 and gives 1, and 0x1E0 fits neither and gives 3.
    const int model = (request.set & 0x1C) == 0x1C ? 2 : (request.set & 0x1FFE) == 0x2 ? 1 : 3;
    FileSaveOptionsPtr options =
        format.CreateSaveOptions(model, request.depth == 16 ? -2 : -1, Zenfa::ISize(request.w, request.h),
                                 request.available, 0, QString());
    auto* record = dynamic_cast<FileSaveOptionsPNG*>(options.get());
    EXPECT_NE(record, nullptr);
    EXPECT_EQ(record->bitDepth, request.depth == 16 ? 16u : 8u);
    // The record starts with the format's own choices, so each field the request speaks of is set
    // before the export reads the options.
    record->SetUsedAlpha(request.alpha);
    record->SetUsedProfile(request.profile);
    record->Interlaced = request.interlaced;
    record->Resolution = request.resolution;
    record->Compression = uint32_t(request.compression);
    format.ExportImage(options, image, request.imageProfile, request.metadata);
    if (request.prepare)
        format.PrepareSaveImage(options);
    QBuffer buffer(&saved.bytes);
    buffer.open(request.mode);
    // The device is a local buffer. The options keep only its address, so Save has to run before
    // this function returns.
    options->device = &buffer;
    saved.ok = format.Save(options, request.progress);
    saved.error = format.GetLastError();
    return saved;
}

// Puts the zone back to UTC before saving. The test that saves in other zones therefore calls
// saveInCurrentZone directly.
Saved savePng(const SaveRequest& request, uint32_t seed = 1)
{
    ensureApplication();
    return saveInCurrentZone(request, seed);
}

std::vector<QByteArray> chunkTypes(const QByteArray& file)
{
    std::vector<QByteArray> types;
    for (const WrittenChunk& c : splitChunks(file.mid(8))) {
        EXPECT_TRUE(c.crcGood) << c.type.toStdString();
        // A run of IDAT chunks counts as one entry, as their number depends on the data; other
        // chunks are listed each time they occur, so a repeated pHYs would be noticed.
        if (types.empty() || types.back() != c.type || c.type != "IDAT")
            types.push_back(c.type);
    }
    return types;
}

// Gives the first chunk of the type. If there is none, the result is empty with crcGood false, and
// a size check by the caller then fails.
WrittenChunk findChunk(const QByteArray& file, const char* type)
{
    for (const WrittenChunk& c : splitChunks(file.mid(8)))
        if (c.type == type)
            return c;
    return {};
}

uint32_t be32At(const QByteArray& b, int at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData() + at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Serialises a profile so that two can be compared by content; an embedded profile is never the
// same object as its source.
QByteArray profileBytes(const Zenfa::CMM::cProfile::ptr_t& profile)
{
    QBuffer buffer;
    EXPECT_TRUE(profile->SaveToDevice(&buffer));
    return buffer.data();
}

QByteArray builtIn(const char* name)
{
    return profileBytes(
        Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(QString::fromLatin1(name)));
}

// The iCCP chunk's name and inflated profile.
std::pair<QByteArray, QByteArray> embeddedProfile(const QByteArray& file)
{
    // The chunk holds the name, a 0 byte, the compression method and the deflated profile. The
    // first 0 ends the name, the byte after it must be method 0, and the stream starts two bytes
    // past the first 0.
    const WrittenChunk c = findChunk(file, "iCCP");
    const int zero = c.data.indexOf('\0');
    EXPECT_GT(zero, 0);
    EXPECT_EQ(c.data[zero + 1], '\0');
    const QByteArray z = c.data.mid(zero + 2);
    // Room for one MiB; a larger profile would make uncompress report an error instead of writing
    // past the end.
    std::vector<Bytef> out(1 << 20);
    uLongf size = uLongf(out.size());
    EXPECT_EQ(uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(z.constData()), uLong(z.size())),
              Z_OK);
    return {c.data.left(zero), QByteArray(reinterpret_cast<const char*>(out.data()), int(size))};
}

} // namespace

TEST(PngSave, LibpngDecodesEveryFileToThePlane)
{
    // Counts the 48 combinations and serves as the seed, so that each file has different samples.
    int files = 0;
    for (uint32_t colours : {0x2u, 0x1Cu})
        for (bool alpha : {false, true})
            for (int depth : {8, 16})
                for (bool interlaced : {false, true})
                    for (auto size : {std::pair<int, int>{1, 1}, {7, 3}, {33, 17}}) {
                        SaveRequest r;
                        r.set = colours | (alpha ? 0x2000 : 0);
                        r.alpha = alpha;
                        r.depth = depth;
                        r.interlaced = interlaced;
                        r.w = size.first;
                        r.h = size.second;
                        SCOPED_TRACE(testing::Message()
                                     << "colours " << colours << " alpha " << alpha << " depth " << depth
                                     << " interlaced " << interlaced << " " << r.w << "x" << r.h);
                        const Saved s = savePng(r, uint32_t(++files));
                        ASSERT_TRUE(s.ok) << s.error.toStdString();
                        const Oracle o = libpngDecode(s.bytes, colours == 0x1C);
                        ASSERT_TRUE(o.ok);
                        EXPECT_EQ(o.depth, depth);
                        // Colour type 0 is grey and 2 is RGB, and alpha adds 4: an RGB plane with
                        // alpha gives 6.
                        EXPECT_EQ(o.colorType, (colours == 0x2 ? 0 : 2) | (alpha ? 4 : 0));
                        EXPECT_EQ(o.interlace, interlaced ? 1 : 0);
                        // The oracle gives every pixel an alpha sample; opaque when the file has none.
                        const uint32_t n = colours == 0x2 ? 1 : 3;
                        const uint32_t stored = n + (alpha ? 1 : 0);
                        // Rebuilds the oracle's layout from the saved samples. A grey pixel 12
                        // without alpha becomes 12, 255 at 8 bits and gets 65535 at 16 bits.
                        std::vector<uint32_t> expected;
                        for (size_t p = 0; p < s.samples.size() / stored; ++p) {
                            for (uint32_t c = 0; c < stored; ++c)
                                expected.push_back(s.samples[p * stored + c]);
                            if (!alpha)
                                expected.push_back(depth == 16 ? 65535 : 255);
                        }
                        EXPECT_EQ(o.pixels, expected);
                        // The format's own reader reads it back the same.
                        const Loaded back = load(s.bytes);
                        ASSERT_TRUE(back.ok);
                        EXPECT_EQ(pixels(back.plane), expected);
                    }
}

TEST(PngSave, ChunksInTheirOrderWithTheirContents)
{
    using Types = std::vector<QByteArray>;
    // Makes metadata with the three resolution keys together; the case that leaves out the unit
    // builds its own.
    auto md = [](QVariant x, QVariant y, QVariant unit) {
        Zenfa::Document::MetaData::ptr_t m = new Zenfa::Document::MetaData();
        auto& standard = m->GetSection("/STD");
        standard->SetValue("XResolution", x);
        standard->SetValue("YResolution", y);
        standard->SetValue("ResolutionUnit", unit);
        return m;
    };
    struct Case {
        const char* label;
        SaveRequest request;
        int colorType, depth, interlace;
        Types types;
        uint32_t pixelsPerMetre;    // 0: no pHYs
        const char* defaultProfile; // the built-in profile expected in iCCP, or null for the image's
    };
    // The expected order of chunk types, with runs of IDAT joined by chunkTypes().
    const Types all{"IHDR", "tIME", "tEXt", "pHYs", "iCCP", "IDAT", "IEND"};
    const Types noPhys{"IHDR", "tIME", "tEXt", "iCCP", "IDAT", "IEND"};
    auto req = [](uint32_t set, bool alpha, bool profile) {
        SaveRequest r;
        r.set = set;
        r.alpha = alpha;
        r.profile = profile;
        return r;
    };
    // 2835 is the default of 72 per inch in pixels per metre, as 72 / 0.0254 = 2834.6. With the
    // profile switched off, the built-in one for the colour model is expected instead.
    std::vector<Case> cases = {
        {"gray, no alpha, no profile", req(0x2, false, false), 0, 8, 0, all, 2835, "*Gray22"},
        {"gray with alpha", req(0x2002, true, true), 4, 8, 0, all, 2835, nullptr},
        {"rgb, profile off", req(0x1C, false, false), 2, 8, 0, all, 2835, "*sRGB"},
        {"rgb with alpha, alpha not available", req(0x201C, true, true), 2, 8, 0, all, 2835, nullptr},
    };
    // Takes away the availability of alpha, so the plane's alpha must be left out and the colour
    // type is 2, not 6.
    cases[3].request.available = 0x08;
    Case interlaced{"rgba interlaced", req(0x201C, true, true), 6, 8, 1, all, 2835, nullptr};
    interlaced.request.interlaced = true;
    cases.push_back(interlaced);
    Case sixteen{"16-bit rgb", req(0x1C, false, true), 2, 16, 0, all, 2835, nullptr};
    sixteen.request.depth = 16;
    cases.push_back(sixteen);
    Case inch{"300 dpi", req(0x1C, false, true), 2, 8, 0, all, 11811, nullptr};
    // Unit 2 is per inch: 300 / 0.0254 is 11811 when rounded.
    inch.request.metadata = md(300.0, 300.0, 2);
    cases.push_back(inch);
    Case centimetre{"118.11 per cm", req(0x1C, false, true), 2, 8, 0, all, 11811, nullptr};
    // Unit 3 is per centimetre: 118.11 times 100 gives the same 11811 by the other route.
    centimetre.request.metadata = md(118.11, 118.11, 3);
    cases.push_back(centimetre);
    // X and Y are given but the unit is not. The incomplete set is ignored as a whole and the
    // default of 2835 is written.
    Case partial{"two keys only: the screen", req(0x1C, false, true), 2, 8, 0, all, 2835, nullptr};
    partial.request.metadata = new Zenfa::Document::MetaData();
    partial.request.metadata->GetSection("/STD")->SetValue("XResolution", 300.0);
    partial.request.metadata->GetSection("/STD")->SetValue("YResolution", 300.0);
    cases.push_back(partial);
    Case hostile{"not a number", req(0x1C, false, true), 2, 8, 0, all, 0, nullptr};
    // A resolution that is no number must be stored as 0, with the chunk still present.
    hostile.request.metadata = md(std::nan(""), std::nan(""), 2);
    cases.push_back(hostile);
    Case off{"resolution off", req(0x1C, false, true), 2, 8, 0, noPhys, 0, nullptr};
    off.request.resolution = false;
    cases.push_back(off);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Saved s = savePng(c.request);
        ASSERT_TRUE(s.ok) << s.error.toStdString();
        EXPECT_EQ(s.bytes.left(8), kSignature);
        EXPECT_EQ(chunkTypes(s.bytes), c.types);
        const WrittenChunk header = findChunk(s.bytes, "IHDR");
        ASSERT_EQ(header.data.size(), 13);
        EXPECT_EQ(be32At(header.data, 0), uint32_t(c.request.w));
        EXPECT_EQ(be32At(header.data, 4), uint32_t(c.request.h));
        EXPECT_EQ(int(header.data[8]), c.depth);
        EXPECT_EQ(int(header.data[9]), c.colorType);
        EXPECT_EQ(header.data.mid(10, 2), QByteArray(2, '\0'));
        EXPECT_EQ(int(header.data[12]), c.interlace);
        // The length 9 takes in the 0 byte that ends the literal, which is the separator between
        // keyword and text.
        EXPECT_EQ(findChunk(s.bytes, "tEXt").data, QByteArray("Software", 9) + SoftwareName());
        // The second condition lets the case with an expected 0 through, since its pHYs chunk is
        // there and must be checked too.
        if (c.pixelsPerMetre || c.types == all) {
            const WrittenChunk phys = findChunk(s.bytes, "pHYs");
            ASSERT_EQ(phys.data.size(), 9);
            EXPECT_EQ(be32At(phys.data, 0), c.pixelsPerMetre);
            EXPECT_EQ(be32At(phys.data, 4), c.pixelsPerMetre);
            EXPECT_EQ(phys.data[8], '\1');
        }
        const auto [name, profile] = embeddedProfile(s.bytes);
        if (c.defaultProfile) {
            EXPECT_EQ(profile, builtIn(c.defaultProfile));
            const auto p = Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(c.defaultProfile);
            EXPECT_EQ(name, p->textTag(0x64657363)->toLatin1().left(79));
        }
        const WrittenChunk end = findChunk(s.bytes, "IEND");
        EXPECT_TRUE(end.data.isEmpty());
        // The complete end chunk: length 0, the type IEND and its CRC, which is constant as there
        // are no data.
        EXPECT_TRUE(s.bytes.endsWith(QByteArray::fromHex("0000000049454e44ae426082")));
    }
}

TEST(PngSave, ProfileNameCompressionAndFailures)
{
    ensureApplication();
    // A description longer than 79 Latin-1 characters is cut; the image's own profile is embedded.
    Zenfa::CMM::cProfile::ptr_t own(new Zenfa::CMM::cProfile());
    const QByteArray srgb = builtIn("*sRGB");
    ASSERT_TRUE(own->LoadFromMemory(srgb.constData(), srgb.size()));
    // 94 characters, of which the first 90 take one byte each in Latin-1. The name is cut to 79 of
    // them, so the tail must not appear.
    const QString longName = QString(90, QChar(0xE9)) + "tail";
    own->SetTextTag(0x64657363, longName);
    SaveRequest r;
    r.set = 0x1C;
    r.alpha = false;
    r.imageProfile = own;
    const Saved named = savePng(r);
    ASSERT_TRUE(named.ok) << named.error.toStdString();
    const auto [name, bytes] = embeddedProfile(named.bytes);
    EXPECT_EQ(name, QByteArray(79, char(0xE9)));
    // Only the chunk's name is shortened; the embedded profile keeps the long description.
    EXPECT_EQ(bytes, profileBytes(own));

    // Levels 0 and 9: stored and strongest deflate, the same pixels.
    SaveRequest big;
    big.w = 64;
    big.h = 40;
    big.compression = 0;
    const Saved stored = savePng(big);
    big.compression = 9;
    const Saved strongest = savePng(big);
    ASSERT_TRUE(stored.ok && strongest.ok);
    // The second byte of a zlib header reflects the level: 01 for the lowest and DA for the
    // highest. This shows that the option reaches the codec.
    EXPECT_EQ(findChunk(stored.bytes, "IDAT").data.left(2).toHex(), QByteArray("7801"));
    EXPECT_EQ(findChunk(strongest.bytes, "IDAT").data.left(2).toHex(), QByteArray("78da"));
    EXPECT_GT(stored.bytes.size(), strongest.bytes.size());
    EXPECT_EQ(libpngDecode(stored.bytes, true).pixels, libpngDecode(strongest.bytes, true).pixels);

    // Cancelling during the rows: no image end, the text of the cancel.
    Zenfa::DataStorage::ProgressData progress;
    // Set from the start, so the save stops at its first check and neither image data nor an end
    // chunk may be in the output.
    progress.cancel = true;
    SaveRequest cancelled = big;
    cancelled.progress = &progress;
    const Saved c = savePng(cancelled);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.error.toStdString(), "Canceled by user");
    EXPECT_FALSE(c.bytes.contains("IEND"));
    EXPECT_FALSE(c.bytes.contains("IDAT"));

    // A CMYK plane handed over unprepared: nothing written.
    SaveRequest cmyk;
    // A channel set that is neither grey nor RGB. Without the preparation step Save has to refuse
    // it before it writes even the signature.
    cmyk.set = 0x1E0;
    cmyk.prepare = false;
    cmyk.alpha = false;
    const Saved k = savePng(cmyk);
    EXPECT_FALSE(k.ok);
    EXPECT_EQ(k.error.toStdString(), "Unsupported color space!");
    EXPECT_TRUE(k.bytes.isEmpty());

    // A device that takes nothing.
    SaveRequest readOnly;
    readOnly.mode = QIODevice::ReadOnly;
    const Saved w = savePng(readOnly);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.error.toStdString(), "Write error!");
}

// Saves in three zones and checks that the stored time is UTC, while reading back gives the same
// moment as a local time.
TEST(PngSave, TimeIsUtcAndReadsBackAsTheSameMoment)
{
    ensureApplication();
    for (const char* zone : {"UTC", "Asia/Tokyo", "America/Los_Angeles"}) {
        SCOPED_TRACE(zone);
        qputenv("TZ", zone);
        // The C library keeps the zone it has read; tzset makes it look at the changed variable.
        tzset();
        // Makes sure that the zone really took effect. If the system did not know the name, the
        // offset would be 0 and the test would pass without testing anything.
        ASSERT_EQ(QDateTime::currentDateTime().offsetFromUtc() != 0, std::strcmp(zone, "UTC") != 0);
        // tIME has whole seconds, so a save at 12:00:00.9 is stored as 12:00:00. The margin of a
        // second on each side allows for that.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const Saved s = saveInCurrentZone(SaveRequest());
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
        ASSERT_TRUE(s.ok);
        const QByteArray t = findChunk(s.bytes, "tIME").data;
        ASSERT_EQ(t.size(), 7);
        // The year takes two bytes, high byte first, and the five fields after it one byte each.
        // The value is labelled UTC here; had local time been stored, it would miss the window by
        // the zone's offset.
        const QDateTime stored(QDate((uint8_t(t[0]) << 8) | uint8_t(t[1]), t[2], t[3]),
                               QTime(t[4], t[5], t[6]), Qt::UTC);
        EXPECT_GE(stored, before);
        EXPECT_LE(stored, after);
        QByteArray copy = s.bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        PngFileStruct png(&buffer);
        png.ReadChunks();
        ASSERT_TRUE(png.ReadTime());
        // QDateTime compares moments, so the local time read back equals the UTC value; the next
        // check makes sure that it is given as local time.
        EXPECT_EQ(png.dateTime, stored);
        EXPECT_EQ(png.dateTime.timeSpec(), Qt::LocalTime);
    }
    // The environment belongs to the whole process, so the zone is put back for the tests that run
    // later.
    qputenv("TZ", "UTC");
    tzset();
}

// Has tools that share no code with the writer check the structure, order and content of four
// files, 8 and 16 bits deep, plain and interlaced.
TEST(PngSave, IndependentCheckersAcceptTheFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int k = 0;
    for (bool interlaced : {false, true})
        for (int depth : {8, 16}) {
            SaveRequest r;
            r.w = 33;
            r.h = 17;
            r.depth = depth;
            r.interlaced = interlaced;
            Zenfa::Document::MetaData::ptr_t m = new Zenfa::Document::MetaData();
            auto& standard = m->GetSection("/STD");
            standard->SetValue("XResolution", 300.0);
            standard->SetValue("YResolution", 150.0);
            standard->SetValue("ResolutionUnit", 2);
            r.metadata = m;
            const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
            const Saved s = savePng(r, uint32_t(k));
            const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
            ASSERT_TRUE(s.ok);
            const QString path = dir.filePath(QString("file%1.png").arg(k++));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(s.bytes);
            // Closed so that the bytes are on disk before other processes open the file.
            f.close();

            const vftest::ChildResult check =
                vftest::runChild("/usr/bin/pngcheck", {"-v", path.toStdString()});
            EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
            // Holds the position of each chunk's first mention in the pngcheck report, kept as
            // text; rising positions mean that the chunks stand in the listed order.
            std::vector<std::string> order;
            for (const char* type : {"IHDR", "tIME", "tEXt", "pHYs", "iCCP", "IDAT", "IEND"}) {
                const size_t at = check.out.find(std::string("chunk ") + type);
                EXPECT_NE(at, std::string::npos) << type;
                order.push_back(std::to_string(at));
            }
            for (size_t i = 1; i < order.size(); ++i)
                EXPECT_LT(std::stoul(order[i - 1]), std::stoul(order[i]));
            EXPECT_EQ(check.out.find("ERROR"), std::string::npos) << check.out;

            const vftest::ChildResult fix = vftest::runChild("/usr/bin/pngfix", {path.toStdString()});
            EXPECT_EQ(fix.exitCode, 0) << fix.out << fix.err;

            // Three times -s prints bare values, one per line in the order of the options, and -n
            // keeps them as numbers, so the lines can be addressed by index.
            const vftest::ChildResult tags = vftest::runChild(
                "/usr/bin/exiftool", {"-n", "-s", "-s", "-s", "-Software", "-ModifyDate", "-PixelsPerUnitX",
                                      "-PixelsPerUnitY", path.toStdString()});
            EXPECT_EQ(tags.exitCode, 0);
            const QStringList lines = QString::fromStdString(tags.out).split('\n');
            ASSERT_GE(lines.size(), 4) << tags.out;
            EXPECT_EQ(lines[0].toStdString(), SoftwareName().toStdString());
            // tIME as exiftool reads it: the moment of the save, in UTC.
            const QDateTime modified = QDateTime::fromString(lines[1], QStringLiteral("yyyy:MM:dd HH:mm:ss"));
            ASSERT_TRUE(modified.isValid()) << tags.out;
            // The text has no zone and is parsed as local time. Its date and time are taken over
            // unchanged and labelled UTC, which is what tIME holds.
            const QDateTime modifiedUtc(modified.date(), modified.time(), Qt::UTC);
            EXPECT_GE(modifiedUtc, before) << tags.out;
            EXPECT_LE(modifiedUtc, after) << tags.out;
            const QByteArray t = findChunk(s.bytes, "tIME").data;
            ASSERT_EQ(t.size(), 7);
            EXPECT_EQ(modifiedUtc, QDateTime(QDate((uint8_t(t[0]) << 8) | uint8_t(t[1]), t[2], t[3]),
                                             QTime(t[4], t[5], t[6]), Qt::UTC));
            // The two directions differ on purpose, so a writer that mixed them up would be
            // noticed: 300 / 0.0254 is 11811 and 150 / 0.0254 = 5905.5 is rounded to 5906.
            EXPECT_EQ(lines[2].toStdString(), "11811");
            EXPECT_EQ(lines[3].toStdString(), "5906");
            // A call of its own, because -b gives the raw profile, which could not be told apart
            // from the text values above.
            const vftest::ChildResult icc =
                vftest::runChild("/usr/bin/exiftool", {"-b", "-ICC_Profile", path.toStdString()});
            EXPECT_EQ(QByteArray::fromStdString(icc.out), builtIn("*sRGB"));
        }
}

// The whole way from a saved file on disk through the manager, which must keep 16 bits and not
// reduce the samples to 8.
TEST(PngSave, RegistryLoadsA16BitRgbaFileWithItsSamples)
{
    SaveRequest r;
    r.set = 0x201C;
    r.depth = 16;
    r.w = 19;
    r.h = 11;
    const Saved s = savePng(r, 77);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath("deep.png");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(s.bytes);
    f.close();
    FileFormatManager registry;
    PixelPlane plane;
    ASSERT_TRUE(registry.LoadImage(path, &plane)) << registry.GetLastError().toStdString();
    EXPECT_EQ(plane.channelType(0), -2);
    // The plane was saved with its alpha, so the samples compare directly, without opaque values
    // being added.
    EXPECT_EQ(pixels(plane), s.samples);
}
