// The TIFF writer: files saved through the format's interface read back by our reader and by
// libtiff, their directories parsed here byte by byte, checked by tiffinfo, tiffdump and exiftool;
// the sample writers' conversions, block walk and progress on a stream of their own.

#include "colour/ProfileRegistry.h"
#include "document/MetaData.h"
#include "formats/FileFormatHelpers.h"
#include "formats/FileFormatManager.h"
#include "formats/tiff/FileSaveOptionsTiff.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/codecs/TiffCodec.h"
#include "frame/ProgressData.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "imagebridge/ImageBridge.h"

#include "formats/SaveOptionsFixture.h"
#include "support/CancelAtStep.h"
#include "support/ChildProcess.h"
#include "support/QtApplication.h"
#include "support/TiffFixtures.h"
#include "support/TiffStepLog.h"
#include "support/WriterMetadata.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Qt allows one application object per process, and save() comes through here every time, so the
// object is obtained from the shared helper rather than constructed on the spot.
void ensureApplication()
{
    vftest::offscreenApplication<QGuiApplication>();
}

// Channel mask of a colour class: 1 gray, 2 RGB, 3 CMYK, 4 Lab. The number of set bits equals
// colourCount for the same class, and the alpha bit 0x2000 lies outside all of them. The index is
// not checked, so it must stay within 0 to 4.
uint32_t colourSet(int colorClass)
{
    static const uint32_t sets[] = {0, 0x2, 0x1C, 0x1E0, 0xE00};
    return sets[colorClass];
}

int colourCount(int colorClass)
{
    static const int counts[] = {0, 1, 3, 4, 3};
    return counts[colorClass];
}

// Element (x, y, k) of the test pictures: smooth gradients with some texture, alpha never zero
// (ImageMagick-style readers would otherwise be free to drop colour). Floats are multiples of
// 1/256 within 0..1, so that every conversion of the round trip is exact.
uint32_t elementValue(int x, int y, int k, int type)
{
    // The remainder plus 3 keeps v8 within 3 to 252, so neither 0 nor 255 occurs in any channel.
    // Dividing by 4 and 3 makes a checkered texture of 37 levels on top of the gradients.
    const uint32_t v8 = uint32_t((x * 5 + y * 3 + k * 61 + ((x / 4 + y / 3) % 2) * 37) % 250) + 3;
    if (type == -1)
        return v8;
    // The 16-bit value is v8 spread over the range by 257 plus up to 199 of fine detail, so low
    // bytes differ from high bytes and a swapped sample shows. The maximum, 252 x 257 + 199 =
    // 64963, still fits 16 bits.
    if (type == -2)
        return v8 * 257 + uint32_t(x + 2 * y + k) % 200;
    return v8; // float: v8 / 256
}

// A plane of the class, element type and alpha switch filled with elementValue.
PixelPlane picture(int colorClass, int type, bool alpha, int w, int h)
{
    const uint32_t set = colourSet(colorClass) | (alpha ? 0x2000u : 0u);
    PixelPlane plane(set, type, ISize(w, h), nullptr);
    const PixelFormat format(set, type);
    // The count includes alpha when its bit is set, and alpha is the last element of a pixel.
    // storedElements and readElements rely on that position.
    const int n = int(format.count());
    const size_t size = type == -1 ? 1 : type == -2 ? 2 : 4;
    std::vector<uint8_t> row(size_t(w) * n * size);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < n; ++k) {
                const uint32_t v = elementValue(x, y, k, type);
                uint8_t* at = row.data() + (size_t(x) * n + k) * size;
                if (type == -1) {
                    *at = uint8_t(v);
                } else if (type == -2) {
                    // The element is copied in the machine's own byte order; turning it into the
                    // file's order is the writer's work.
                    const uint16_t s = uint16_t(v);
                    std::memcpy(at, &s, 2);
                } else {
                    const float f = float(v) / 256.0f;
                    std::memcpy(at, &f, 4);
                }
            }
        // Rows go in one at a time. The rectangle's right and bottom edges are exclusive, so y to
        // y + 1 is a single row.
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, y, w, y + 1), row.data(),
                                                 unsigned(row.size()), format);
    }
    return plane;
}

// Everything a test may want to vary about one save. The defaults describe an uncompressed
// little-endian 8-bit RGB file with interleaved samples, profile and metadata on, so a test sets
// just what it is about.
struct SaveRequest {
    int colorClass = 2;
    // Element type as PixelPlane counts it: -1 for 8-bit, -2 for 16-bit and -3 for 32-bit float.
    int type = -1;
    bool alpha = false;
    int w = 70, h = 45;
    uint16_t planar = 1;
    // The tests use 0 and 1 for strips and 2 for tiles; 1 goes together with a rows-per-strip
    // value of the request.
    int division = -1; // -1: the record's own
    uint32_t rowsPerStrip = 0; // 0: the record's own
    // The two bytes that open the file: 0x4949 is "II", little-endian, and 0x4D4D is "MM",
    // big-endian.
    uint32_t order = 0x4949;
    // Values of the Compression tag: 1 none, 5 LZW, 7 JPEG, 8 Deflate, 32773 PackBits.
    uint16_t compression = 1;
    uint32_t quality = 90;
    uint32_t available = 0x1C;
    bool profile = true;
    bool exif = true;
    Zenfa::Document::MetaData::ptr_t metadata;
    Zenfa::CMM::cProfile::ptr_t imageProfile;
    Zenfa::DataStorage::ProgressData* progress = nullptr;
    // When set, saved as it is instead of a picture.
    const PixelPlane* plane = nullptr;
};

// Outcome of one save. The bytes are kept on failure too.
struct Saved {
    bool ok = false;
    QString error;
    QByteArray bytes;
    PixelPlane plane; // what was handed to Save
};

// Runs the whole save path: take or build a plane, create the options, overwrite the record with
// the request, choose a profile, export and prepare, then write into memory. The result is
// returned and not asserted, so tests of failures can use it as well.
Saved save(const SaveRequest& r)
{
    ensureApplication();
    Saved saved;
    PixelPlane image = r.plane ? *r.plane : picture(r.colorClass, r.type, r.alpha, r.w, r.h);
    FileFormatTiff format;
    FileSaveOptionsPtr options = format.CreateSaveOptions(
        r.colorClass, r.type, ISize(image.width(), image.height()), r.available, 0, QString());
    // The options come back as the general type; the layout fields exist on the TIFF record alone,
    // hence the cast.
    auto* record = dynamic_cast<FileSaveOptionsTiff*>(options.get());
    EXPECT_NE(record, nullptr);
    record->Compression = r.compression;
    record->Planar = r.planar;
    record->Format = r.order;
    record->Quality = r.quality;
    if (r.division >= 0)
        record->Division = uint32_t(r.division);
    if (r.rowsPerStrip)
        record->RowsPerStrip = r.rowsPerStrip;
    // Alpha is always permitted here. Whether the file gets an alpha channel then depends on the
    // plane carrying one.
    record->SetUsedAlpha(true);
    record->SetUsedProfile(r.profile);
    record->SetUsedExif(r.exif);
    // The profile is chosen in three steps: the one in the request, then the one of a plane handed
    // in by the test, then the built-in default of the colour class.
    Zenfa::CMM::cProfile::ptr_t profile = r.imageProfile;
    if (!profile && r.plane)
        profile = image.profile();
    if (!profile)
        profile = Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(
            Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(r.colorClass));
    image.setProfile(profile);
    format.ExportImage(options, image, profile, r.metadata);
    format.PrepareSaveImage(options);
    // Taken after export and preparation, since this is the plane that Save works on. Comparisons
    // with the file use it and not the picture built above.
    saved.plane = record->plane;
    QBuffer buffer(&saved.bytes);
    buffer.open(QIODevice::WriteOnly);
    // The options hold a plain pointer to the buffer, so the buffer must outlive the call to Save.
    options->device = &buffer;
    saved.ok = format.Save(options, r.progress);
    saved.error = format.GetLastError();
    return saved;
}

// ---------------------------------------------------------------------------------------------
// A directory as the file holds it.

struct Entry {
    // One 12-byte directory entry, with its values already fetched. Numbers go to values and
    // everything else to bytes; one of the two stays empty depending on the type.
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    // This is the value itself when the data fit in 4 bytes, and otherwise the file position where
    // they stand.
    uint32_t field = 0;           // the value field as a 32-bit word
    int64_t fieldAt = 0;          // its position
    std::vector<uint32_t> values; // SHORT and LONG values, wherever they stand
    QByteArray bytes;             // BYTE, ASCII and UNDEFINED values
};

// A parsed directory with lookups by tag. The entries keep their order in the file, which the
// order checks need.
struct Directory {
    std::vector<Entry> entries;
    uint32_t next = 0;
    int64_t start = 0;
    // Returns a pointer into entries, or null for an absent tag. The pointer is good as long as
    // the Directory it came from is neither changed nor destroyed.
    const Entry* find(uint16_t tag) const
    {
        for (const Entry& e : entries)
            if (e.tag == tag)
                return &e;
        return nullptr;
    }
    std::vector<uint32_t> values(uint16_t tag) const
    {
        const Entry* e = find(tag);
        return e ? e->values : std::vector<uint32_t>();
    }
    // An absent tag, or one without SHORT or LONG values, gives 0xFFFFFFFF, which does not match
    // any value expected in these tests. Passed on to parse as a position, it lies beyond the
    // small files used here and produces an empty directory.
    uint32_t value(uint16_t tag) const
    {
        const Entry* e = find(tag);
        return e && !e->values.empty() ? e->values[0] : 0xFFFFFFFF;
    }
};

// Looks at the file's own first two bytes, so the parser takes the byte order from the file under
// test and not from the request. Anything other than "MM" is read as little-endian.
bool bigEndian(const QByteArray& f)
{
    return f.startsWith("MM");
}

// Puts the value together byte by byte, so the result does not depend on the machine: 0x12 0x34 is
// 0x1234 in an "MM" file and 0x3412 in an "II" file. The position is not checked against the
// file's size; callers must keep at + 2 within it.
uint32_t word16(const QByteArray& f, int64_t at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(f.constData()) + at;
    return bigEndian(f) ? uint32_t(p[0] << 8 | p[1]) : uint32_t(p[1] << 8 | p[0]);
}

// In big-endian files the high half comes first, in little-endian files the low half.
uint32_t word32(const QByteArray& f, int64_t at)
{
    return bigEndian(f) ? (word16(f, at) << 16 | word16(f, at + 2))
                        : (word16(f, at + 2) << 16 | word16(f, at));
}

// Reads a directory with no help from the reader or libtiff, so an error shared by writer and
// reader cannot hide. The layout is a 2-byte entry count, 12 bytes per entry and a 4-byte position
// of the next directory.
Directory parse(const QByteArray& f, uint32_t at)
{
    Directory d;
    d.start = at;
    // The sum is made in 64 bits so that a position near 2^32 does not wrap to a small number. A
    // directory outside the file comes back without entries.
    if (int64_t(at) + 2 > f.size())
        return d;
    const uint32_t n = word16(f, at);
    for (uint32_t i = 0; i < n; ++i) {
        const int64_t e = int64_t(at) + 2 + 12 * i;
        Entry entry;
        entry.tag = uint16_t(word16(f, e));
        entry.type = uint16_t(word16(f, e + 2));
        entry.count = word32(f, e + 4);
        entry.fieldAt = e + 8;
        entry.field = word32(f, e + 8);
        // Bytes per value: 2 for SHORT, 4 for LONG and for type 13, a directory position, 8 for a
        // RATIONAL and 1 for the byte-like types.
        const int size = entry.type == 3                       ? 2
                         : entry.type == 4 || entry.type == 13 ? 4
                         : entry.type == 5                     ? 8
                                                               : 1;
        const int64_t bytes = int64_t(size) * entry.count;
        // Up to 4 bytes stand in the entry itself. Two SHORTs fill the field exactly, while the
        // three of an RGB BitsPerSample need 6 bytes and are found through the position in it.
        const int64_t values = bytes <= 4 ? e + 8 : entry.field;
        // Data reaching past the end of the file are not read. The entry is still listed, with
        // neither values nor bytes, so a check of its contents fails.
        if (values + bytes <= f.size()) {
            if (entry.type == 3 || entry.type == 4 || entry.type == 13) {
                for (uint32_t k = 0; k < entry.count; ++k)
                    entry.values.push_back(size == 2 ? word16(f, values + 2 * k) : word32(f, values + 4 * k));
            } else {
                // Texts keep their closing NUL here, and RATIONALs stay as raw bytes in the file's
                // order.
                entry.bytes = f.mid(int(values), int(bytes));
            }
        }
        d.entries.push_back(entry);
    }
    // The next position follows the last entry. With 18 entries at position 8 that is 8 + 2 + 216
    // = 226.
    d.next = word32(f, int64_t(at) + 2 + 12 * n);
    return d;
}

std::vector<uint16_t> tagsOf(const Directory& d)
{
    std::vector<uint16_t> tags;
    for (const Entry& e : d.entries)
        tags.push_back(e.tag);
    return tags;
}

// TIFF wants the tags in rising order. A sorted list may still hold equal neighbours, so the
// second test turns the check into strictly rising, without a tag twice.
bool ascending(const Directory& d)
{
    const std::vector<uint16_t> tags = tagsOf(d);
    return std::is_sorted(tags.begin(), tags.end()) &&
           std::adjacent_find(tags.begin(), tags.end()) == tags.end();
}

class TiffWriterTest : public ::testing::Test {
protected:
    // Puts the bytes on disk for the external tools. The file object closes when the function
    // returns, so the tool started afterwards sees the complete contents.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // googletest creates a new fixture for each test, so each has its own directory, removed with
    // its files when the fixture goes.
    QTemporaryDir m_dir;
};

// What the file should store for each element of the saved plane (colour channels, then alpha):
// a* and b* of CIELab signed, floats limited to 0..1.
std::vector<uint32_t> storedElements(const PixelPlane& plane, bool alpha)
{
    // The mask 0x1FFE covers the colour channels and leaves out alpha, so Lab is recognised with
    // or without it.
    const bool lab = (plane.channels(0x1FFE) & 0x1FFE) == 0xE00;
    const int colours = int(PixelFormat(plane.channels(0x1FFE) & 0x1FFE, -1).count());
    const uint32_t n = uint32_t(colours + (alpha ? 1 : 0));
    std::vector<uint32_t> out;
    const int type = plane.colorType();
    // One 32-bit word per element. Float planes arrive as bit patterns, which is why they are
    // copied into a float before any arithmetic.
    const std::vector<uint32_t> elements = vftest::comparableElements(plane);
    // Elements per pixel in the plane, which can be more than n when the plane has an alpha that
    // the file does not store.
    const uint32_t planeN = PixelFormat(plane.channels(0xFFFFFFFF), -1).count();
    for (size_t p = 0; p < elements.size() / planeN; ++p)
        for (uint32_t k = 0; k < n; ++k) {
            // Colours are taken by position and alpha from the last place of the pixel.
            uint32_t v = elements[p * planeN + (k < uint32_t(colours) ? k : planeN - 1)];
            const bool ab = lab && (k == 1 || k == 2);
            // Flipping the top bit moves the zero point from the middle of the unsigned range to
            // 0: 128 becomes 0x00 and 0 becomes 0x80, the signed -128. Lightness and alpha are
            // left as they are.
            if (type == -1 && ab)
                v ^= 0x80;
            else if (type == -2 && ab)
                v ^= 0x8000;
            else if (type == -3) {
                float f;
                std::memcpy(&f, &v, 4);
                // Limiting comes before the shift, so a* and b* end within -0.5 to 0.5. In the
                // other order, negative values would be cut to 0.
                f = std::min(std::max(f, 0.0f), 1.0f);
                if (ab)
                    f -= 0.5f;
                std::memcpy(&v, &f, 4);
            }
            out.push_back(v);
        }
    return out;
}

// The plane's elements, alpha dropped when it was not written (the reader fills it opaque).
std::vector<uint32_t> readElements(const PixelPlane& plane, bool alpha)
{
    // Used for both sides of a comparison: the reader adds an opaque alpha where the file has
    // none, and dropping it makes the read plane match the saved one element for element.
    std::vector<uint32_t> all = vftest::comparableElements(plane);
    if (alpha || !(plane.channels(0x2000) & 0x2000))
        return all;
    const uint32_t n = PixelFormat(plane.channels(0xFFFFFFFF), -1).count();
    std::vector<uint32_t> out;
    // Alpha is the last of every n elements; for RGBA, indices 3, 7, 11 and so on are left out.
    for (size_t i = 0; i < all.size(); ++i)
        if (i % n != n - 1)
            out.push_back(all[i]);
    return out;
}

// Loads through the format manager and not the TIFF class directly, so finding the format is part
// of the round trip. A failed load is recorded and the plane returned as it is; callers check its
// size before comparing elements.
PixelPlane loadThroughRegistry(const QByteArray& file)
{
    FileFormatManager registry;
    registry.SetOption(true);
    // QBuffer needs a byte array it may modify, and the argument is const.
    QByteArray copy = file;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    PixelPlane plane;
    EXPECT_TRUE(registry.LoadImageFromDevice(&device, QStringLiteral("tif"), &plane))
        << registry.GetLastError().toStdString();
    return plane;
}

// Both independent tools stay silent on a file we wrote.
void expectToolsQuiet(const QString& path)
{
    // A tool can exit with 0 and still complain, so its error stream must be empty and its normal
    // output is searched as well. The search is case-sensitive, hence both spellings of each word.
    for (const char* tool : {"/usr/bin/tiffinfo", "/usr/bin/tiffdump"}) {
        const vftest::ChildResult r = vftest::runChild(tool, {path.toStdString()});
        EXPECT_EQ(r.exitCode, 0) << tool;
        EXPECT_TRUE(r.err.empty()) << tool << ": " << r.err;
        for (const char* word : {"Warning", "warning", "Error", "error"})
            EXPECT_EQ(r.out.find(word), std::string::npos) << tool << ": " << r.out;
    }
}

} // namespace

TEST_F(TiffWriterTest, RoundTripsThroughTheRegistryAndLibtiffExactly)
{
    // Every colour class, element type and alpha switch, with the layout choices turned through
    // them so that each planar configuration, division, byte order and compression meets
    // several of each.
    const uint16_t compressions[] = {1, 5, 8, 32773};
    int turn = 0;
    // Four classes, three types, two alpha settings and four compressions make 96 files.
    for (int colorClass = 1; colorClass <= 4; ++colorClass)
        for (int type : {-1, -2, -3})
            for (bool alpha : {false, true})
                for (uint16_t compression : compressions) {
                    SaveRequest r;
                    r.colorClass = colorClass;
                    r.type = type;
                    r.alpha = alpha;
                    r.compression = compression;
                    // Planar alternates on each turn, division goes round in threes and the byte
                    // order changes every second turn. The three together repeat after 12 turns,
                    // having met in all of their 2 x 3 x 2 combinations.
                    r.planar = uint16_t(1 + turn % 2);
                    r.division = turn % 3;
                    r.order = (turn / 2) % 2 ? 0x4D4D : 0x4949;
                    ++turn;
                    SCOPED_TRACE(testing::Message()
                                 << "class " << colorClass << " type " << type << " alpha " << alpha
                                 << " compression " << compression << " planar " << r.planar << " division "
                                 << r.division << " order " << std::hex << r.order);
                    const Saved s = save(r);
                    ASSERT_TRUE(s.ok) << s.error.toStdString();
                    const PixelPlane back = loadThroughRegistry(s.bytes);
                    // The element comparison makes sense for equal sizes alone, so a difference
                    // ends the test here.
                    ASSERT_EQ(back.size(), s.plane.size());
                    EXPECT_EQ(back.colorType(), type);
                    // The comparison is limited to the colour bits, because the reader can add an
                    // alpha channel the file does not have.
                    EXPECT_EQ(back.channels(0x1FFE) & 0x1FFE, colourSet(colorClass));
                    // Comparing inside EXPECT_TRUE keeps a mismatch from printing thousands of
                    // elements; the trace above names the combination.
                    EXPECT_TRUE(readElements(back, alpha) == readElements(s.plane, alpha));

                    const vftest::TiffDecoded d = vftest::decodeWithLibtiff(s.bytes);
                    ASSERT_TRUE(d.ok);
                    EXPECT_EQ(d.planar, r.planar);
                    EXPECT_EQ(d.samplesPerPixel, uint32_t(colourCount(colorClass) + (alpha ? 1 : 0)));
                    // libtiff hands over the samples as they are stored, so they are compared with
                    // the converted values. Our reader undoes the conversion, and its result is
                    // compared with the plane itself.
                    EXPECT_TRUE(d.samples == storedElements(s.plane, alpha));
                    expectToolsQuiet(write(QStringLiteral("round%1.tif").arg(turn), s.bytes));
                }
}

// A smooth 8-bit picture of the class: what JPEG is made for (the round-trip pictures wrap
// from 252 to 3 along their gradients, edges no subsampled chroma can follow).
PixelPlane smoothPicture(int colorClass, int w, int h)
{
    const uint32_t set = colourSet(colorClass);
    PixelPlane plane(set, -1, ISize(w, h), nullptr);
    const PixelFormat format(set, -1);
    const int n = int(format.count());
    std::vector<uint8_t> row(size_t(w) * n);
    for (int y = 0; y < h; ++y) {
        // The largest value at 80 x 50 in CMYK is 40 + 79 + 49 + 45 + 6 = 219, so nothing wraps at
        // 256. A bigger picture has to keep the sum below that, or hard edges would appear and the
        // error bounds no longer hold.
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < n; ++k)
                row[size_t(x) * n + k] = uint8_t(40 + x + y + 15 * k + ((x / 8 + y / 8) % 2) * 6);
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, y, w, y + 1), row.data(),
                                                 unsigned(row.size()), format);
    }
    return plane;
}

TEST_F(TiffWriterTest, JpegOnEightBitGrayRgbAndCmykStaysWithinItsBound)
{
    // The largest differences measured at quality 90, in strips and in tiles: gray 2 and 5, RGB
    // (chroma subsampled 2 x 2) 3 and 11 (libtiff 3 and 14), CMYK 3 and 11. libtiff reads CMYK
    // JPEG blocks without a colour transform while the codec stores them as YCCK, so libtiff's
    // samples are compared for gray and RGB only.
    const struct {
        // The photometric values are what the directory must show: gray stays 1, RGB is stored as
        // YCbCr, 6, and CMYK is 5. The bound is the largest difference allowed per sample through
        // our own reader.
        int colorClass;
        uint32_t photometric;
        std::vector<uint32_t> subsampling;
        uint32_t bound;
    } cases[] = {{1, 1, {1, 1}, 6}, {2, 6, {2, 2}, 13}, {3, 5, {1, 1}, 13}};
    for (const auto& c : cases)
        for (int division : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "class " << c.colorClass << " division " << division);
            SaveRequest r;
            r.colorClass = c.colorClass;
            r.compression = 7;
            r.division = division;
            // The request keeps a pointer to this picture, so it has to live until save() has
            // returned.
            const PixelPlane smooth = smoothPicture(c.colorClass, 80, 50);
            r.plane = &smooth;
            const Saved s = save(r);
            ASSERT_TRUE(s.ok) << s.error.toStdString();
            const Directory ifd0 = parse(s.bytes, 8);
            EXPECT_EQ(ifd0.value(259), 7u);
            EXPECT_EQ(ifd0.value(262), c.photometric);
            EXPECT_EQ(ifd0.values(530), c.subsampling);
            ASSERT_NE(ifd0.find(347), nullptr);
            // JPEGTables is a small JPEG stream of its own and must begin with the start-of-image
            // marker FF D8.
            EXPECT_TRUE(ifd0.find(347)->bytes.startsWith("\xFF\xD8"));
            const PixelPlane back = loadThroughRegistry(s.bytes);
            const std::vector<uint32_t> got = readElements(back, false), want = readElements(s.plane, false);
            ASSERT_EQ(got.size(), want.size());
            uint32_t worst = 0;
            // Both values become int before the subtraction. Unsigned, 3 - 5 would wrap to a
            // number above four billion.
            for (size_t i = 0; i < got.size(); ++i)
                worst = std::max(worst, uint32_t(std::abs(int(got[i]) - int(want[i]))));
            EXPECT_LE(worst, c.bound);
            expectToolsQuiet(write(QStringLiteral("jpeg%1-%2.tif").arg(c.colorClass).arg(division), s.bytes));
            const vftest::TiffDecoded d = vftest::decodeWithLibtiff(s.bytes);
            ASSERT_TRUE(d.ok);
            if (c.colorClass == 3)
                continue;
            uint32_t libtiffWorst = 0;
            for (size_t i = 0; i < got.size() && i < d.samples.size(); ++i)
                libtiffWorst = std::max(libtiffWorst, uint32_t(std::abs(int(d.samples[i]) - int(want[i]))));
            // Three more than for our reader, since libtiff's decoding gives slightly different
            // samples: the 14 measured for RGB is above the bound of 13 and within 16.
            EXPECT_LE(libtiffWorst, c.bound + 3);
        }
}

// JPEG strips hold whole rows of blocks: a record's 20 rows become 32 where chroma is subsampled
// 2 x 2 and 24 for gray, and libtiff decodes every strip.
TEST_F(TiffWriterTest, JpegStripsHoldWholeRowsOfBlocks)
{
    // The block rows explain the expected numbers: halved chroma makes units of 16 rows, so 20
    // rises to 32, and gray has units of 8, so 20 rises to 24.
    const struct {
        int colorClass;
        uint32_t rows, bound;
    } cases[] = {{2, 32, 16}, {1, 24, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.colorClass);
        SaveRequest r;
        r.colorClass = c.colorClass;
        r.compression = 7;
        r.division = 1;
        r.rowsPerStrip = 20;
        const PixelPlane smooth = smoothPicture(c.colorClass, 80, 50);
        r.plane = &smooth;
        const Saved s = save(r);
        ASSERT_TRUE(s.ok) << s.error.toStdString();
        const Directory ifd0 = parse(s.bytes, 8);
        EXPECT_EQ(ifd0.value(278), c.rows);
        // The strip count follows the rounded rows, not the 20 asked for: 50 rows make 2 strips of
        // 32 for RGB and 3 of 24 for gray.
        EXPECT_EQ(ifd0.values(273).size(), size_t((50 + c.rows - 1) / c.rows));
        const vftest::TiffDecoded d = vftest::decodeWithLibtiff(s.bytes);
        ASSERT_TRUE(d.ok);
        const std::vector<uint32_t> want = readElements(s.plane, false);
        // Equal lengths show that no strip is missing from libtiff's result before the samples are
        // compared one by one.
        ASSERT_EQ(d.samples.size(), want.size());
        uint32_t worst = 0;
        for (size_t i = 0; i < want.size(); ++i)
            worst = std::max(worst, uint32_t(std::abs(int(d.samples[i]) - int(want[i]))));
        EXPECT_LE(worst, c.bound);
        expectToolsQuiet(write(QStringLiteral("jpegstrips%1.tif").arg(c.colorClass), s.bytes));
    }
}

TEST_F(TiffWriterTest, JpegFallsBackToNoCompressionWhereTheEncoderCannotServe)
{
    // Each case has one property that rules JPEG out: 16-bit samples, floats, an alpha channel,
    // separate planes and Lab, in this order.
    const struct {
        int colorClass, type;
        bool alpha;
        uint16_t planar;
        uint32_t photometric;
    } cases[] = {{2, -2, false, 1, 2},
                 {2, -3, false, 1, 2},
                 {2, -1, true, 1, 2},
                 {2, -1, false, 2, 2},
                 {4, -1, false, 1, 8}};
    for (const auto& c : cases) {
        SaveRequest r;
        r.colorClass = c.colorClass;
        r.type = c.type;
        r.alpha = c.alpha;
        r.planar = c.planar;
        r.compression = 7;
        const Saved s = save(r);
        ASSERT_TRUE(s.ok) << s.error.toStdString();
        const Directory ifd0 = parse(s.bytes, 8);
        // Falling back must reach every tag: Compression reads 1, RGB is declared as 2 and not as
        // YCbCr, and the JPEG tables and subsampling entries are absent. A reader would
        // misinterpret the samples if one of them stayed behind.
        EXPECT_EQ(ifd0.value(259), 1u);
        EXPECT_EQ(ifd0.value(262), c.photometric);
        EXPECT_EQ(ifd0.find(347), nullptr);
        EXPECT_EQ(ifd0.find(530), nullptr);
        // With no lossy step left, the elements must come back exactly, without a tolerance.
        EXPECT_TRUE(readElements(loadThroughRegistry(s.bytes), c.alpha) == readElements(s.plane, c.alpha));
    }
}

TEST_F(TiffWriterTest, DirectoriesInBothByteOrders)
{
    for (uint32_t order : {0x4949u, 0x4D4Du}) {
        SCOPED_TRACE(order);
        SaveRequest r;
        r.type = -2;
        r.alpha = true;
        r.order = order;
        // A picture this small stays in one strip, so the strip's offset and count are single
        // values that can be checked against the neighbouring data.
        r.w = 30;
        r.h = 10;
        const Saved s = save(r);
        ASSERT_TRUE(s.ok) << s.error.toStdString();
        const QByteArray& f = s.bytes;
        // The length is given because the header contains a NUL byte, at which a plain string
        // literal would end.
        EXPECT_EQ(f.left(4), order == 0x4D4D ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4));
        EXPECT_EQ(word32(f, 4), 8u);
        const Directory ifd0 = parse(f, 8);
        EXPECT_TRUE(ascending(ifd0));
        // The complete list, so an unexpected tag fails as well as a missing one. RowsPerStrip,
        // 278, is not in it for a single strip, and without metadata there is no pointer to an
        // EXIF directory.
        const std::vector<uint16_t> expected = {254, 256, 257, 258, 259, 262, 273, 274, 277,
                                                279, 282, 283, 284, 296, 305, 306, 338, 34675};
        EXPECT_EQ(tagsOf(ifd0), expected);
        EXPECT_EQ(ifd0.value(254), 0u);
        EXPECT_EQ(ifd0.value(256), 30u);
        EXPECT_EQ(ifd0.value(257), 10u);
        EXPECT_EQ(ifd0.values(258), (std::vector<uint32_t>{16, 16, 16, 16}));
        EXPECT_EQ(ifd0.value(262), 2u);
        EXPECT_EQ(ifd0.value(277), 4u);
        EXPECT_EQ(ifd0.value(284), 1u);
        EXPECT_EQ(ifd0.value(296), 2u);
        EXPECT_EQ(ifd0.values(338), std::vector<uint32_t>{1});
        // ASCII values count their closing NUL, which therefore belongs to the expected bytes.
        EXPECT_EQ(ifd0.find(305)->bytes, SoftwareName() + QByteArray(1, '\0'));
        // A TIFF date has 19 characters, "YYYY:MM:DD HH:MM:SS", and the NUL makes 20.
        EXPECT_EQ(ifd0.find(306)->count, 20u);

        // One strip: its offset and count stand inside their entries; the strip starts where the
        // directory block ends and IFD1 right after it.
        const Entry* offsets = ifd0.find(273);
        const Entry* counts = ifd0.find(279);
        ASSERT_EQ(offsets->count, 1u);
        ASSERT_EQ(counts->count, 1u);
        // 30 pixels of 4 samples at 2 bytes over 10 rows, 2400 bytes without compression.
        EXPECT_EQ(counts->field, 30u * 4 * 2 * 10);
        EXPECT_EQ(offsets->field + counts->field, ifd0.next);
        // The profile is the last of the data kept outside the entries. The strip may begin right
        // behind it or one byte later, which leaves room for rounding up to an even position.
        const uint32_t profileEnd = ifd0.find(34675)->field + ifd0.find(34675)->count;
        EXPECT_GE(offsets->field, profileEnd);
        EXPECT_LE(offsets->field, profileEnd + 1);
        // The 16-bit samples in the file's order.
        const std::vector<uint32_t> elements = vftest::planeElements(s.plane);
        // word16 follows the byte order of the file, so the same expectation holds for both orders
        // and fails if the samples are written in the wrong one.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(word16(f, offsets->field + 2 * k), elements[size_t(k)]);

        const Directory ifd1 = parse(f, ifd0.next);
        EXPECT_TRUE(ascending(ifd1));
        EXPECT_EQ(tagsOf(ifd1), (std::vector<uint16_t>{254, 256, 257, 258, 259, 262, 273, 274, 277, 279, 282,
                                                       283, 284, 296, 338}));
        // Value 1 of NewSubfileType marks a reduced version of another image in the file.
        EXPECT_EQ(ifd1.value(254), 1u);
        // The thumbnail is Deflate-compressed 8-bit RGBA here, although the main image is
        // uncompressed 16-bit: it does not follow the record's choices.
        EXPECT_EQ(ifd1.value(259), 8u);
        EXPECT_EQ(ifd1.values(258), (std::vector<uint32_t>{8, 8, 8, 8}));
        // Zero ends the chain of directories, and the thumbnail's strip ends the file, so nothing
        // follows it.
        EXPECT_EQ(ifd1.next, 0u);
        EXPECT_EQ(int64_t(ifd1.value(273)) + ifd1.value(279), f.size());
        expectToolsQuiet(write(order == 0x4D4D ? "mm.tif" : "ii.tif", f));
    }
}

TEST_F(TiffWriterTest, LayoutChoicesOfTheDirectory)
{
    struct Case {
        const char* label;
        int colorClass, type, w, h;
        uint16_t compression;
        bool alpha, exif, profile;
        // Tags that have to be in the first directory and tags that must not be there. They
        // complement the values map, which cannot express that a tag is absent.
        std::vector<uint16_t> present, absent;
        std::map<uint16_t, std::vector<uint32_t>> values;
    };
    // These requests leave the division to the record, so the first two cases test its choice by
    // image size: 2000 x 2000 goes into one strip without RowsPerStrip, 3000 x 2000 into strips of
    // 20.
    const Case cases[] = {
        {"2000 x 2000 is one strip", 1, -1, 2000, 2000, 1, false, true, true, {273, 279}, {278, 322}, {}},
        {"3000 x 2000 is strips of 20",
         1,
         -1,
         3000,
         2000,
         1,
         false,
         true,
         true,
         {273, 278, 279},
         {322},
         {{278, {20}}}},
        {"float: SampleFormat 3 for every sample",
         2,
         -3,
         20,
         10,
         1,
         true,
         true,
         true,
         {339},
         {},
         {{339, {3, 3, 3, 3}}, {258, {32, 32, 32, 32}}}},
        {"Lab is 8", 4, -1, 20, 10, 1, false, true, true, {}, {339}, {{262, {8}}}},
        {"CMYK is 5", 3, -2, 20, 10, 8, false, true, true, {}, {}, {{262, {5}}, {259, {8}}}},
        {"no metadata switch: no texts",
         2,
         -1,
         20,
         10,
         1,
         false,
         false,
         true,
         {34675},
         {305, 306, 34665},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SaveRequest r;
        r.colorClass = c.colorClass;
        r.type = c.type;
        r.w = c.w;
        r.h = c.h;
        r.compression = c.compression;
        r.alpha = c.alpha;
        r.exif = c.exif;
        r.profile = c.profile;
        const Saved s = save(r);
        ASSERT_TRUE(s.ok) << s.error.toStdString();
        const Directory ifd0 = parse(s.bytes, 8);
        EXPECT_TRUE(ascending(ifd0));
        for (uint16_t tag : c.present)
            EXPECT_NE(ifd0.find(tag), nullptr) << tag;
        for (uint16_t tag : c.absent)
            EXPECT_EQ(ifd0.find(tag), nullptr) << tag;
        for (const auto& [tag, values] : c.values) {
            EXPECT_EQ(ifd0.values(tag), values) << tag;
        }
        const uint32_t strips = uint32_t(ifd0.values(273).size());
        // The offsets have to agree with the tag: 2000 rows in strips of 20 are (2000 + 19) / 20 =
        // 100 strips, and a directory without tag 278 has a single one.
        EXPECT_EQ(strips, ifd0.find(278) ? uint32_t((c.h + 19) / 20) : 1u);
        // The thumbnail directory follows in every case, even with the metadata switched off.
        EXPECT_NE(ifd0.next, 0u);
    }
}

TEST_F(TiffWriterTest, TilesWhenTheRecordSaysSo)
{
    SaveRequest r;
    r.w = 100;
    r.h = 70;
    r.division = 2;
    r.planar = 2;
    r.alpha = true;
    const Saved s = save(r);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    const Directory ifd0 = parse(s.bytes, 8);
    EXPECT_TRUE(ascending(ifd0));
    // A tiled file uses the tags 322 to 325 in place of the strip tags, and carrying both sets
    // would describe the image twice.
    for (uint16_t tag : {273, 278, 279})
        EXPECT_EQ(ifd0.find(uint16_t(tag)), nullptr);
    EXPECT_EQ(ifd0.value(322), 64u);
    EXPECT_EQ(ifd0.value(323), 64u);
    const std::vector<uint32_t> offsets = ifd0.values(324), counts = ifd0.values(325);
    // Four tiles per sample plane, RGBA.
    ASSERT_EQ(offsets.size(), 16u);
    ASSERT_EQ(counts.size(), 16u);
    // The tiles must follow each other without gaps. Each takes 4096 bytes, one sample per pixel,
    // and the edge tiles are no shorter because TIFF tiles all have the same size.
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        EXPECT_LT(offsets[i], offsets[i + 1]);
        EXPECT_EQ(offsets[i] + counts[i], offsets[i + 1]);
        EXPECT_EQ(counts[i], 64u * 64u); // edge tiles stored whole
    }
    EXPECT_EQ(offsets.back() + counts.back(), ifd0.next);
    // The edge tile's area outside the image holds zeros: tile (64, 0) of the red plane, its
    // columns 36 to 63.
    for (int y = 0; y < 64; ++y)
        for (int x = 36; x < 64; ++x)
            ASSERT_EQ(s.bytes[int(offsets[1]) + y * 64 + x], '\0') << x << "," << y;
    expectToolsQuiet(write("tiles.tif", s.bytes));
}

TEST_F(TiffWriterTest, MetadataAsExiftoolReadsIt)
{
    SaveRequest r;
    r.metadata = vftest::writerTestMetadata();
    const Saved s = save(r);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    const Directory ifd0 = parse(s.bytes, 8);
    EXPECT_TRUE(ascending(ifd0));
    // Tag 34665 holds the position of the EXIF directory and 34853 that of the GPS directory. Both
    // are parsed like the first one and have to be in order too.
    const Directory exifIfd = parse(s.bytes, ifd0.value(34665));
    EXPECT_TRUE(ascending(exifIfd));
    EXPECT_TRUE(ascending(parse(s.bytes, ifd0.value(34853))));
    const QString file = write("meta.tif", s.bytes);
    expectToolsQuiet(file);
    // The keys carry the group in front of the name, so the checks also fail when a tag lands in
    // the wrong directory.
    const QJsonObject tags = vftest::exiftoolTags(file);
    EXPECT_EQ(tags["IFD0:Software"].toString().toUtf8(), SoftwareName());
    EXPECT_EQ(tags["IFD0:Software"].toString(), "ZENFA Vestiform");
    // The time of saving cannot be predicted, so just its length is tested; exiftool gives the
    // text without the NUL.
    EXPECT_EQ(tags["IFD0:ModifyDate"].toString().size(), 19);
    EXPECT_EQ(tags["IFD0:ImageDescription"].toString(), "A test picture");
    EXPECT_EQ(tags["IFD0:Make"].toString(), "Canon");
    EXPECT_EQ(tags["IFD0:Model"].toString(), "EOS 5D");
    EXPECT_EQ(tags["IFD0:Artist"].toString(), "Somebody");
    EXPECT_EQ(tags["IFD0:Copyright"].toString(), "(c) Somebody");
    EXPECT_EQ(tags["IFD0:XResolution"].toDouble(), 300.0);
    EXPECT_EQ(tags["IFD0:YResolution"].toDouble(), 200.0);
    EXPECT_EQ(tags["ExifIFD:ExifVersion"].toString(), "0230");
    EXPECT_EQ(tags["ExifIFD:ColorSpace"].toInt(), 1); // the built-in sRGB profile
    EXPECT_EQ(tags["ExifIFD:ExifImageWidth"].toInt(), r.w);
    EXPECT_EQ(tags["ExifIFD:ExifImageHeight"].toInt(), r.h);
    EXPECT_EQ(tags["ExifIFD:DateTimeOriginal"].toString(), "2024:05:06 07:08:09");
    EXPECT_DOUBLE_EQ(tags["ExifIFD:FNumber"].toDouble(), 2.8);
    EXPECT_EQ(tags["GPS:GPSVersionID"].toString(), "2 2 0 0");
    EXPECT_EQ(tags["GPS:GPSLatitudeRef"].toString(), "N");
    // The tolerance allows for the coordinate being stored as fractions and turned back into a
    // decimal number.
    EXPECT_NEAR(tags["GPS:GPSLatitude"].toDouble(), 51.5074, 1e-6);
    EXPECT_EQ(tags["IPTC:Keywords"].toArray(), (QJsonArray{"one", "two"}));
    // The option -b returns the packet raw, so the comparison covers it byte for byte and not a
    // formatted rendering.
    const vftest::ChildResult xmp = vftest::runChild("/usr/bin/exiftool", {"-b", "-XMP", file.toStdString()});
    EXPECT_EQ(QByteArray::fromStdString(xmp.out), QByteArray("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>"));
    EXPECT_EQ(tags["IFD1:Compression"].toInt(), 8);

    const vftest::ChildResult icc =
        vftest::runChild("/usr/bin/exiftool", {"-b", "-ICC_Profile", file.toStdString()});
    QBuffer expected;
    ASSERT_TRUE(s.plane.profile()->SaveToDevice(&expected));
    // The embedded profile must be the exact bytes that the saved plane's profile produces.
    EXPECT_EQ(QByteArray::fromStdString(icc.out), expected.data());
}

TEST_F(TiffWriterTest, MetadataSwitchesAndTheProfileOfTheClass)
{
    // Metadata off: none of the texts, IPTC, XMP, EXIF or GPS; the profile and IFD1 stay.
    SaveRequest off;
    off.metadata = vftest::writerTestMetadata();
    off.exif = false;
    const Saved quiet = save(off);
    ASSERT_TRUE(quiet.ok);
    const Directory ifd0 = parse(quiet.bytes, 8);
    // These are the descriptive texts, IPTC, XMP and the EXIF and GPS pointers. The metadata
    // object is filled here, so their absence comes from the switch and not from empty input.
    for (uint16_t tag : {270, 271, 272, 305, 306, 315, 33432, 33723, 700, 34665, 34853})
        EXPECT_EQ(ifd0.find(uint16_t(tag)), nullptr) << tag;
    EXPECT_NE(ifd0.find(34675), nullptr);
    EXPECT_NE(ifd0.next, 0u);
    // A document without "/EXIF" still gets the EXIF directory with the four facts.
    SaveRequest bare;
    // An empty metadata object is a different case from none at all: with a null pointer the
    // directory has no EXIF entry, while an empty object still leads to one.
    bare.metadata = new Zenfa::Document::MetaData();
    bare.colorClass = 1;
    const Saved b = save(bare);
    ASSERT_TRUE(b.ok);
    const Directory exif = parse(b.bytes, parse(b.bytes, 8).value(34665));
    EXPECT_EQ(tagsOf(exif), (std::vector<uint16_t>{36864, 40961, 40962, 40963}));
    // For EXIF ColorSpace, 65535 means uncalibrated; the sRGB picture of the exiftool test gets 1.
    EXPECT_EQ(exif.value(40961), 65535u); // not RGB

    // Profile off: the class's built-in profile, whatever the plane carries.
    auto* registry = Zenfa::DataStorage::cManagerCMM_Profile::instance();
    // Profile on, but the plane has none: the class's built-in profile too.
    {
        FileFormatTiff format;
        FileSaveOptionsPtr options = format.CreateSaveOptions(1, -1, ISize(6, 4), 0x1C, 0, QString());
        // The plane is put into the options directly, past save() and ExportImage, because save()
        // would give it a profile first.
        options->plane = picture(1, -1, false, 6, 4);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        options->device = &buffer;
        ASSERT_TRUE(format.Save(options, nullptr));
        const Directory ifd0 = parse(bytes, 8);
        QBuffer expected;
        ASSERT_TRUE(registry->GetProfile("*Gray22")->SaveToDevice(&expected));
        // Checked before the next line follows the pointer.
        ASSERT_NE(ifd0.find(34675), nullptr);
        EXPECT_EQ(ifd0.find(34675)->bytes, expected.data());
    }
    // Gray and RGB have different built-in profiles, so a fixed choice for both would fail in one
    // of the two rounds.
    for (int colorClass : {1, 2}) {
        SaveRequest r;
        r.colorClass = colorClass;
        r.profile = false;
        const Saved s = save(r);
        ASSERT_TRUE(s.ok);
        const Directory ifd0 = parse(s.bytes, 8);
        const Entry* icc = ifd0.find(34675);
        ASSERT_NE(icc, nullptr);
        QBuffer expected;
        ASSERT_TRUE(registry->GetProfile(colorClass == 1 ? "*Gray22" : "*sRGB")->SaveToDevice(&expected));
        EXPECT_EQ(icc->bytes, expected.data());
    }
}

TEST_F(TiffWriterTest, StoredResolutionOnlyWithAUnitAndPositiveValues)
{
    // x, y and unit are what the metadata hold, wantX and wantUnit what the file has to say. A
    // stored resolution counts with unit 2 or 3, inch or centimetre, and positive values.
    // Otherwise 72 per inch replaces it whole, so 300 without a unit does not survive as 300.
    const struct {
        double x, y;
        int unit;
        double wantX;
        uint32_t wantUnit;
    } cases[] = {{300, 300, 2, 300, 2},
                 {118, 118, 3, 118, 3},
                 {300, 300, 1, 72, 2},
                 {300, 300, 0, 72, 2},
                 {0, 300, 2, 72, 2}};
    for (const auto& c : cases) {
        SaveRequest r;
        r.metadata = new Zenfa::Document::MetaData();
        auto& standard = r.metadata->GetSection("/STD");
        standard->SetValue("XResolution", c.x);
        standard->SetValue("YResolution", c.y);
        standard->SetValue("ResolutionUnit", c.unit);
        const Saved s = save(r);
        ASSERT_TRUE(s.ok);
        const Directory ifd0 = parse(s.bytes, 8);
        // A RATIONAL takes 8 bytes and cannot stand in the entry, so the field is a position: the
        // numerator is there and the denominator 4 bytes further on.
        const uint32_t at = ifd0.find(282)->field;
        // Comparing the quotient leaves the writer free to choose the denominator.
        EXPECT_DOUBLE_EQ(double(word32(s.bytes, at)) / word32(s.bytes, at + 4), c.wantX) << c.unit;
        EXPECT_EQ(ifd0.value(296), c.wantUnit);
    }
}

class TiffWriterSettingsTest : public vftest::SaveOptionsFixture {};

TEST_F(TiffWriterSettingsTest, StoredCompressionsAsTheyAreWritten)
{
    // The older Deflate code 32946 is written as 8, and 6, the old JPEG scheme, becomes no
    // compression. LZW and PackBits go through unchanged.
    const struct {
        int stored;
        uint32_t written;
    } cases[] = {{32946, 8}, {6, 1}, {5, 5}, {32773, 32773}};
    for (const auto& c : cases) {
        // The setting is in place before the format and its options are created, and the request
        // helper is bypassed because it would overwrite the compression.
        store("FileOptions/Tiff", "Compression", c.stored);
        FileFormatTiff format;
        PixelPlane image = picture(2, -1, false, 16, 8);
        FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, ISize(16, 8), 0x1C, 0, QString());
        format.ExportImage(options, image, Zenfa::CMM::cProfile::ptr_t(), Zenfa::Document::MetaData::ptr_t());
        format.PrepareSaveImage(options);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        options->device = &buffer;
        ASSERT_TRUE(format.Save(options, nullptr)) << format.GetLastError().toStdString();
        // Read from the directory's bytes, so the test covers what reached the file and not just
        // what the options say.
        EXPECT_EQ(parse(bytes, 8).value(259), c.written) << c.stored;
    }
}

TEST_F(TiffWriterTest, ThumbnailDirectoryIsWhatTheFormatReturns)
{
    for (bool alpha : {false, true}) {
        SaveRequest r;
        r.w = 600;
        r.h = 300;
        r.alpha = alpha;
        r.type = -2;
        const Saved s = save(r);
        ASSERT_TRUE(s.ok);
        // The second directory is found through the first one's next position, the way a reader
        // would get there.
        const Directory ifd1 = parse(s.bytes, parse(s.bytes, 8).next);
        // The longer side is brought to 256 and the other follows the proportion: 300 x 256 / 600
        // = 128.
        EXPECT_EQ(ifd1.value(256), 256u);
        EXPECT_EQ(ifd1.value(257), 128u);
        EXPECT_EQ(ifd1.value(277), alpha ? 4u : 3u);
        EXPECT_EQ(ifd1.value(259), 8u);
        FileFormatTiff format;
        QByteArray copy = s.bytes;
        QBuffer device(&copy);
        device.open(QIODevice::ReadOnly);
        QImage thumbnail;
        ASSERT_TRUE(format.LoadThumbnail(&device, &thumbnail, 200, nullptr))
            << format.GetLastError().toStdString();
        // The thumbnail asked for at 200 is smaller than the stored 256, so the result is scaled
        // down and keeps the 2 : 1 shape.
        EXPECT_EQ(thumbnail.size(), QSize(200, 100));
        // At 256 the stored thumbnail itself serves.
        QImage stored;
        // The same device is used again without rewinding, so LoadThumbnail has to find its own
        // starting position.
        ASSERT_TRUE(format.LoadThumbnail(&device, &stored, 256, nullptr));
        EXPECT_EQ(stored.size(), QSize(256, 128));
        // Its pixels are the plane's picture at that size.
        QImage expected;
        ASSERT_TRUE(planeToQImage(expected, s.plane, 256));
        // Both pictures are brought to one 4-byte format, so the loop can compare plain bytes
        // whatever formats they came in.
        const QImage a = stored.convertToFormat(QImage::Format_RGBA8888);
        const QImage b = expected.convertToFormat(QImage::Format_RGBA8888);
        int worst = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width() * 4; ++x)
                worst = std::max(worst, std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x])));
        // No tolerance is given: Deflate loses nothing, so the stored thumbnail must equal the
        // plane's own picture at 256.
        EXPECT_EQ(worst, 0);
        EXPECT_EQ(int64_t(ifd1.value(273)) + ifd1.value(279), s.bytes.size());
    }
}

TEST_F(TiffWriterTest, CancelAndDeviceFailures)
{
    // Cancelled at the fifth row: the stage opened for the rows is closed again.
    vftest::CancelAtStep cancel(5);
    SaveRequest r;
    r.progress = &cancel;
    const Saved s = save(r);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.error, QStringLiteral("Canceled by user"));
    // A stage left open after the cancel would remain in this list.
    EXPECT_TRUE(cancel.stages.empty());

    // A device that stops taking bytes.
    class Full : public QIODevice {
    public:
        // The room is a limit on positions, not on the total written. The device is unbuffered so
        // that each write reaches writeData at once and its failure is seen by the caller.
        explicit Full(qint64 room) : m_room(room) { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
        qint64 size() const override { return m_bytes.size(); }
        bool isSequential() const override { return false; }

    protected:
        qint64 readData(char* data, qint64 max) override
        {
            // The number of bytes left can be negative after a seek past the end, so it is raised
            // to 0 before it serves as a length.
            const qint64 n = std::max<qint64>(0, std::min<qint64>(max, m_bytes.size() - pos()));
            std::memcpy(data, m_bytes.constData() + pos(), size_t(n));
            return n;
        }
        qint64 writeData(const char* data, qint64 length) override
        {
            // A block that does not fit is refused whole, without storing its first part. Going
            // back to overwrite earlier bytes still works on a full device.
            if (pos() + length > m_room)
                return -1;
            // The array grows to the end of the block but is never shortened, so an overwrite in
            // the middle keeps what follows.
            if (pos() + length > m_bytes.size())
                m_bytes.resize(int(pos() + length));
            std::memcpy(m_bytes.data() + pos(), data, size_t(length));
            return length;
        }

    private:
        QByteArray m_bytes;
        qint64 m_room;
    };
    // The limits make the save fail at different depths. Three bytes cannot hold even the 8-byte
    // header, while the larger ones let more of the file through first. The error text must be the
    // same for all.
    for (qint64 room : {qint64(3), qint64(200), qint64(3000), qint64(9000)}) {
        ensureApplication();
        FileFormatTiff format;
        PixelPlane image = picture(2, -1, false, 70, 45);
        FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, ISize(70, 45), 0x1C, 0, QString());
        format.ExportImage(options, image, Zenfa::CMM::cProfile::ptr_t(), Zenfa::Document::MetaData::ptr_t());
        Full device(room);
        options->device = &device;
        EXPECT_FALSE(format.Save(options, nullptr)) << room;
        EXPECT_EQ(format.GetLastError(), QStringLiteral("Write error!")) << room;
    }
}

TEST_F(TiffWriterTest, RefusalsBeforeAnyByte)
{
    ensureApplication();
    // Each plane breaks one condition: no width, no height, a mask mixing gray with RGB channels,
    // and an element type the writer does not have.
    const struct {
        PixelPlane plane;
        const char* error;
    } cases[] = {{PixelPlane(0x1C, -1, ISize(0, 5), nullptr), "Image width is zero!"},
                 {PixelPlane(0x1C, -1, ISize(5, 0), nullptr), "Image height is zero!"},
                 {PixelPlane(0x1C | 0x2, -1, ISize(5, 5), nullptr), "Unsupported color space!"},
                 {PixelPlane(0x1C, -4, ISize(5, 5), nullptr), "Unsupported bit depth!"}};
    for (const auto& c : cases) {
        FileFormatTiff format;
        FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, ISize(5, 5), 0x1C, 0, QString());
        options->plane = c.plane;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        options->device = &buffer;
        EXPECT_FALSE(format.Save(options, nullptr));
        EXPECT_EQ(format.GetLastError(), QString::fromLatin1(c.error));
        // An existing file must not be damaged by a request that cannot succeed, so the checks
        // have to come before the first write.
        EXPECT_TRUE(bytes.isEmpty()) << c.error;
    }
    FileFormatTiff format;
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, ISize(5, 5), 0x1C, 0, QString());
    // This plane is a valid one, so the device that was not assigned is the reason left for the
    // refusal.
    options->plane = picture(2, -1, false, 5, 5);
    EXPECT_FALSE(format.Save(options, nullptr));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("Can not create TiffFileStruct!"));
}

TEST_F(TiffWriterTest, OffsetsAtFourGibibytesAreRefused)
{
    // A device whose bytes start just below 4 GiB: the directory and the first strip fit below,
    // the second strip or IFD1 would begin beyond what a LONG offset holds.
    class High : public QIODevice {
    public:
        explicit High(qint64 base) : m_base(base)
        {
            // Opening sets the position back to 0, so the move to the base has to come after it.
            open(QIODevice::ReadWrite | QIODevice::Unbuffered);
            seek(base);
        }
        // The device claims the bytes below the base as part of its size without storing them.
        // That takes the file positions to 4 GiB with a few kilobytes of memory.
        qint64 size() const override { return m_base + m_bytes.size(); }
        bool isSequential() const override { return false; }
        qint64 written() const { return m_bytes.size(); }

    protected:
        qint64 readData(char* data, qint64 max) override
        {
            const qint64 at = pos() - m_base;
            const qint64 n = std::max<qint64>(0, std::min<qint64>(max, m_bytes.size() - at));
            if (n > 0)
                std::memcpy(data, m_bytes.constData() + at, size_t(n));
            return n;
        }
        qint64 writeData(const char* data, qint64 length) override
        {
            // The position is turned into an index of the small array. A write below the base has
            // no storage behind it and is reported as a failure.
            const qint64 at = pos() - m_base;
            if (at < 0)
                return -1;
            if (at + length > m_bytes.size())
                m_bytes.resize(int(at + length));
            std::memcpy(m_bytes.data() + at, data, size_t(length));
            return length;
        }

    private:
        qint64 m_base;
        QByteArray m_bytes;
    };
    for (int division : {0, 1}) {
        ensureApplication();
        FileFormatTiff format;
        PixelPlane image = picture(1, -1, false, 100, 100);
        FileSaveOptionsPtr options = format.CreateSaveOptions(1, -1, ISize(100, 100), 0x1C, 0, QString());
        format.ExportImage(options, image, Zenfa::CMM::cProfile::ptr_t(), Zenfa::Document::MetaData::ptr_t());
        // Set after the export, straight on the record, so both layouts are tried with the same
        // picture.
        static_cast<FileSaveOptionsTiff*>(options.get())->Division = uint32_t(division);
        static_cast<FileSaveOptionsTiff*>(options.get())->SetUsedProfile(false);
        // The file begins 5000 bytes below 4 GiB, while the picture is 100 x 100 = 10000 bytes
        // before compression. A LONG offset ends at 2^32 - 1, so the limit falls inside the file.
        High device((qint64(1) << 32) - 5000);
        options->device = &device;
        EXPECT_FALSE(format.Save(options, nullptr));
        EXPECT_EQ(format.GetLastError(), QStringLiteral("Image is too large!")) << division;
        EXPECT_GT(device.written(), 0); // what was written stays
    }
}

// ---------------------------------------------------------------------------------------------
// The sample writers on a stream of their own.

namespace {

// An uncompressed codec that records the block calls it gets.
class RecordingCodec : public Codecs::TiffCodec {
public:
    // The stream pointer is kept a second time so that the overrides can read the stream's fields.
    // It is not owned: once writeSamples has returned, the stream is gone and just the recorded
    // lists may be used.
    explicit RecordingCodec(TiffFileStruct* stream) : TiffCodec(stream), m_tiff(stream) {}
    // Records the announced rows next to the value the stream's own field has at that moment. The
    // two lists must agree, also for a short last strip.
    void SetStripRows(uint32_t rows) override
    {
        stripRows.push_back(rows);
        fieldRows.push_back(m_tiff->RowsPerStrip);
    }
    void SetTileSize(uint32_t width, uint32_t rows) override { tiles.push_back({width, rows}); }
    // Notes the size of the call and then lets the base class do the writing, so the bytes in the
    // buffer are real output.
    int64_t EncodeUInt8(const uint8_t* buffer, int32_t count) override
    {
        encodeCounts.push_back(count);
        return TiffCodec::EncodeUInt8(buffer, count);
    }
    std::vector<uint32_t> stripRows, fieldRows;
    std::vector<std::pair<uint32_t, uint32_t>> tiles;
    std::vector<int32_t> encodeCounts;

private:
    TiffFileStruct* m_tiff;
};

// What one sample writer left behind: the bytes, its block tables and the codec with its records,
// shared so that it outlives the stream.
struct Blocks {
    QByteArray bytes;
    std::vector<uint32_t> offsets, counts;
    std::shared_ptr<RecordingCodec> codec;
};

// The sample writer of the plane's kind over an empty stream, strips (tileWidth 0) or tiles.
Blocks writeSamples(const PixelPlane& plane, bool alpha, uint16_t planar, uint32_t rows, uint32_t tileWidth,
                    uint32_t tileHeight, Zenfa::DataStorage::ProgressData* progress = nullptr,
                    uint32_t order = 0x4949)
{
    Blocks b;
    QBuffer buffer(&b.bytes);
    buffer.open(QIODevice::ReadWrite);
    TiffFileStruct stream(&buffer, order);
    // The number of samples per pixel that go to the file, which depends on the alpha switch as
    // well as on the plane.
    const uint32_t n = TiffWrittenLayout(plane, alpha, -1).count();
    // No directory is written here, so the fields that would normally be filled from the options
    // are set by hand. They have to match the arguments of the writer called below.
    stream.ImageWidth = uint32_t(plane.width());
    stream.ImageLength = uint32_t(plane.height());
    stream.SamplesPerPixel = n;
    stream.BitsPerSample = plane.colorType() == -1 ? 8 : plane.colorType() == -2 ? 16 : 32;
    stream.PlanarConfiguration = planar;
    stream.Tiled = tileWidth != 0;
    stream.TileWidth = tileWidth;
    stream.TileLength = tileHeight;
    stream.RowsPerStrip = rows;
    b.codec = std::make_shared<RecordingCodec>(&stream);
    stream.SetCodec(b.codec);
    const bool lab = (plane.channels(0x1FFE) & 0x1FFE) == 0xE00;
    const int type = plane.colorType();
    if (tileWidth) {
        // Float has a single writer for Lab and the other classes, while 8 and 16 bits have one of
        // their own for Lab because of the shift of a* and b*.
        auto writer = type == -3 ? FileFormatTiff::WriteTileSamplesFloat32
                      : type == -2
                          ? (lab ? FileFormatTiff::WriteTileSamplesLab16 : FileFormatTiff::WriteTileSamples16)
                          : (lab ? FileFormatTiff::WriteTileSamplesLab8 : FileFormatTiff::WriteTileSamples8);
        writer(stream, plane, alpha, planar, tileWidth, tileHeight, progress);
    } else {
        auto writer =
            type == -3 ? FileFormatTiff::WriteStripSamplesFloat32
            : type == -2
                ? (lab ? FileFormatTiff::WriteStripSamplesLab16 : FileFormatTiff::WriteStripSamples16)
                : (lab ? FileFormatTiff::WriteStripSamplesLab8 : FileFormatTiff::WriteStripSamples8);
        writer(stream, plane, alpha, planar, rows, progress);
    }
    // The tables belong to the stream, which ends with this function, so they are copied into the
    // result.
    b.offsets = stream.BlockOffsets;
    b.counts = stream.BlockByteCounts;
    return b;
}

// Makes a 1 x 1 plane from the given elements, alpha last. There must be as many values as the
// mask has channels, and T must have the width of the element type.
template <class T> PixelPlane onePixel(uint32_t set, int type, std::vector<T> values)
{
    PixelPlane plane(set, type, ISize(1, 1), nullptr);
    Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, 0, 1, 1), values.data(),
                                             unsigned(values.size() * sizeof(T)), PixelFormat(set, type));
    return plane;
}

} // namespace

TEST(TiffSampleWriters, ConversionsOfLabAndFloat)
{
    ensureApplication();
    const Blocks lab8 = writeSamples(onePixel<uint8_t>(0xE00, -1, {200, 128, 0}), false, 1, 1, 0, 0);
    // Lightness 200 stays 0xC8, the neutral 128 becomes 0 and 0 becomes 0x80, which is -128 as a
    // signed byte.
    EXPECT_EQ(lab8.bytes, QByteArray("\xC8\x00\x80", 3));
    const Blocks lab16 =
        writeSamples(onePixel<uint16_t>(0xE00, -2, {65535, 32768, 65535}), false, 1, 1, 0, 0);
    std::vector<uint16_t> words(3);
    std::memcpy(words.data(), lab16.bytes.constData(), 6);
    // At 16 bits the shift is 32768: the neutral 32768 becomes 0 and 65535 becomes 32767, with L*
    // untouched at 65535.
    EXPECT_EQ(words, (std::vector<uint16_t>{65535, 0, 32767}));
    // Separate planes convert only the planes of a* and b*; alpha passes unchanged.
    const Blocks planes = writeSamples(onePixel<uint8_t>(0x2E00, -1, {200, 128, 0, 10}), true, 2, 1, 0, 0);
    // Four planes of one byte each, in the order L*, a*, b*, alpha. The 10 of the alpha comes out
    // as 0x0A, so the shift is tied to the plane's place and not applied to all that follow the
    // first.
    EXPECT_EQ(planes.bytes, QByteArray("\xC8\x00\x80\x0A", 4));
    const Blocks floats = writeSamples(onePixel<float>(0x1C, -3, {-0.5f, 0.25f, 3.0f}), false, 1, 1, 0, 0);
    std::vector<float> f(3);
    std::memcpy(f.data(), floats.bytes.constData(), 12);
    // Values outside 0..1 are cut to the nearest end and 0.25 passes exactly.
    EXPECT_EQ(f, (std::vector<float>{0.0f, 0.25f, 1.0f}));
    const Blocks nan = writeSamples(onePixel<float>(0x2, -3, {std::nanf("")}), false, 1, 1, 0, 0);
    std::memcpy(f.data(), nan.bytes.constData(), 4);
    // NaN is neither below 0 nor above 1, and it is expected to come through the limiting as NaN.
    EXPECT_TRUE(std::isnan(f[0]));
    // Big-endian 16-bit samples.
    const Blocks mm = writeSamples(onePixel<uint16_t>(0x2, -2, {0x1234}), false, 1, 1, 0, 0, nullptr, 0x4D4D);
    EXPECT_EQ(mm.bytes, QByteArray("\x12\x34", 2));
}

TEST(TiffSampleWriters, BlocksOffsetsAndCounts)
{
    ensureApplication();
    struct Case {
        const char* label;
        int w, h;
        uint32_t set;
        bool alpha;
        uint16_t planar;
        uint32_t rows, tileW, tileH;
        size_t blocks;
        // The rows the codec should hear of, block after block. A strip at the bottom reports what
        // it holds, so 45 rows in strips of 20 are 20, 20 and 5, and planar files repeat the
        // series for each plane.
        std::vector<uint32_t> stripRows;
    };
    const Case cases[] = {
        {"45 rows in strips of 20", 7, 45, 0x1C, false, 1, 20, 0, 0, 3, {20, 20, 5}},
        {"planar RGBA, three strips a plane",
         7,
         45,
         0x201C,
         true,
         2,
         20,
         0,
         0,
         12,
         {20, 20, 5, 20, 20, 5, 20, 20, 5, 20, 20, 5}},
        {"rows above the height: one strip", 7, 45, 0x2, false, 1, 1000, 0, 0, 1, {45}},
        {"100 x 70 in 64 x 64 tiles", 100, 70, 0x1C, false, 1, 0, 64, 64, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Class 2 serves all masks but 0x2, since 0x201C is RGB with the alpha bit that the alpha
        // argument adds.
        const PixelPlane plane = picture(c.set == 0x2 ? 1 : 2, -1, c.alpha, c.w, c.h);
        const Blocks b = writeSamples(plane, c.alpha, c.planar, c.rows, c.tileW, c.tileH);
        ASSERT_EQ(b.offsets.size(), c.blocks);
        ASSERT_EQ(b.counts.size(), c.blocks);
        // Each block has to end where the next one starts and the last one at the end of the
        // buffer, so gaps, overlaps and unrecorded bytes all fail.
        for (size_t i = 0; i < c.blocks; ++i) {
            const uint32_t end = i + 1 < c.blocks ? b.offsets[i + 1] : uint32_t(b.bytes.size());
            EXPECT_EQ(b.offsets[i] + b.counts[i], end) << i;
        }
        // The stream has no header here, so the first block stands at 0.
        EXPECT_EQ(b.offsets[0], 0u);
        EXPECT_EQ(b.codec->stripRows, c.stripRows);
        // The stream's RowsPerStrip reads the strip's rows while it is written.
        EXPECT_EQ(b.codec->fieldRows, c.stripRows);
        if (c.tileW) {
            // All four tiles are announced at the full 64 x 64, although the right and bottom ones
            // reach beyond the image.
            EXPECT_EQ(b.codec->tiles, (std::vector<std::pair<uint32_t, uint32_t>>(4, {64, 64})));
            // One call per tile with 64 x 64 x 3 = 12288 samples, padding included.
            EXPECT_EQ(b.codec->encodeCounts, std::vector<int32_t>(4, 64 * 64 * 3));
            // Tile order: (0,0), (64,0), (0,64), (64,64); the first sample of each tile.
            const std::vector<uint32_t> elements = vftest::planeElements(plane);
            // Corner positions in the order the tiles are written. The first byte of a tile must
            // equal the red of that pixel, found at (y x 100 + x) x 3 in the plane.
            const int corners[4][2] = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
            for (int t = 0; t < 4; ++t)
                EXPECT_EQ(uint8_t(b.bytes[int(b.offsets[size_t(t)])]),
                          elements[(size_t(corners[t][1]) * 100 + corners[t][0]) * 3]);
        }
    }
}

TEST(TiffSampleWriters, ProgressStepsPerRowAndPlane)
{
    ensureApplication();
    vftest::TiffStepLog log;
    const PixelPlane plane = picture(2, -1, false, 9, 13);
    writeSamples(plane, false, 2, 5, 0, 0, &log);
    // Separate planes mean three passes over the 13 rows, so 39 steps, and the announced total
    // counts the passes too.
    EXPECT_EQ(log.steps, 3 * 13);
    EXPECT_EQ(log.lastTotal, 3 * 13);
    EXPECT_TRUE(log.stages.empty());
    vftest::TiffStepLog tiles;
    writeSamples(picture(2, -1, false, 100, 70), false, 1, 0, 64, 64, &tiles);
    // Tiled writing counts one step per tile instead of per row: 100 x 70 with interleaved samples
    // has 2 x 2 tiles.
    EXPECT_EQ(tiles.steps, 4);
}
