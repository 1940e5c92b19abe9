/*
 * Drives FileFormatManager from outside: lookup by extension, loading from paths and devices,
 * metadata hints, default profiles, thumbnails and the open dialog. Helpers build small image
 * files in memory, which tests either write to a temporary directory or wrap in a QBuffer, then
 * compare the resulting plane, last error and format order with expected values. A successful
 * lookup reorders the manager's own lists, so tests that check the order start from a new manager.
 * The native dialog hook is shared by the whole program and has to be put back after use.
 */
#include "formats/FileFormatManager.h"

#include "colour/ProfileRegistry.h"
#include "document/MetaData.h"
#include "formats/FileFormatBase.h"
#include "formats/FormatSwitches.h"
#include "formats/LoadFileDialog.h"
#include "pixels/PixelPlane.h"

#include "support/QtApplication.h"

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DataStorage::cManagerCMM_Profile;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::MetaData;

namespace {

// Called first by each test that encodes or decodes a picture; the tests that only look up formats
// or set date hints do without it.
void ensureApplication()
{
    vftest::offscreenApplication<QGuiApplication>();
}

// Encodes through a QBuffer, so no file is touched. The check is EXPECT and not ASSERT because
// ASSERT can only be used in functions returning void; a failed save is recorded and the bytes are
// still returned.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

QImage filled(int width, int height, QImage::Format format, QColor colour = Qt::white)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// The 6 x 4 size is what the load tests look for afterwards: a plane of width 6 proves that this
// picture was decoded, as an untouched plane has width 0.
QByteArray pngBytes()
{
    return encoded(filled(6, 4, QImage::Format_ARGB32, QColor(10, 20, 30, 128)), "png");
}

// Writes the low byte first, as BMP headers need. For example 1078 (0x0436) with length 4 becomes
// 36 04 00 00. The caller must have sized the array to at least offset + length.
void putLe(QByteArray& bytes, int offset, quint32 value, int length)
{
    for (int i = 0; i < length; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xff);
}

// A BMP with the plain 40-byte info header claiming width x height at the given depth and
// compression, followed by the given pixel bytes.
QByteArray bmp(int width, int height, int bitsPerPixel, int compression, const QByteArray& pixels)
{
    // Up to 8 bits, a BMP carries a colour table of 4 bytes per entry: 256 entries or 1024 bytes
    // at 8 bits, 2 entries or 8 bytes at 1 bit. The pixel data then starts at 54 + 1024 = 1078 for
    // an 8-bit file.
    const int palette = bitsPerPixel <= 8 ? (1 << bitsPerPixel) * 4 : 0;
    QByteArray bytes(54 + palette, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The file size field counts the pixel bytes really present, so only width, height and depth
    // overstate the content.
    putLe(bytes, 2, quint32(54 + palette + pixels.size()), 4);
    putLe(bytes, 10, quint32(54 + palette), 4);
    putLe(bytes, 14, 40, 4);
    putLe(bytes, 18, quint32(width), 4);
    // A negative height wraps to its two's complement bit pattern, which BMP readers take as rows
    // stored from top to bottom.
    putLe(bytes, 22, quint32(height), 4);
    putLe(bytes, 26, 1, 2);
    putLe(bytes, 28, quint32(bitsPerPixel), 2);
    putLe(bytes, 30, quint32(compression), 4);
    // Blue, green and red of entry n all get the value n, which makes a grey ramp; the fourth byte
    // of each entry stays 0.
    for (int i = 0; i < palette; i += 4)
        bytes[54 + i] = bytes[55 + i] = bytes[56 + i] = char(i / 4);
    return bytes + pixels;
}

// Computes the checksum PNG chunks use, bit by bit: start with all ones, shift right, invert at
// the end. Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
// polynomial is mixed in only when the bit shifted out was 1.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the high byte first, the order PNG uses: 20000 (0x4E20) becomes 00 00 4E 20.
void putBe(QByteArray& bytes, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * (3 - i))) & 0xff);
}

// A small PNG whose header claims another size (with a valid header checksum).
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray bytes = encoded(filled(4, 4, QImage::Format_RGB32), "png");
    // Signature (8), length (4), "IHDR" (4), then width and height.
    putBe(bytes, 16, width);
    putBe(bytes, 20, height);
    // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is
    // stored right behind them at 12 + 17 = 29. It must be computed after both sizes are written,
    // or the reader would reject the header for its checksum instead of its size.
    putBe(bytes, 29, crc32(bytes.mid(12, 17)));
    return bytes;
}

// Creates missing parent directories first, which a name such as "img.v2/texture" depends on. The
// file is closed when the function returns, so the data is on disk before a caller opens the
// returned path.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Takes a snapshot of the ids in the order the manager currently holds its formats, which a lookup
// may have changed.
std::vector<int> formatIds(const FileFormatManager& registry)
{
    std::vector<int> ids;
    for (FileFormatBase* format : registry.GetFormats())
        ids.push_back(format->GetFormatId());
    return ids;
}

// Stops at the end of the table, so a table that is too short shows up as a list mismatch and not
// as an access out of range.
QStringList tableExtensions(const FileFormatManager& registry, size_t count)
{
    QStringList out;
    for (size_t i = 0; i < count && i < registry.GetExtensionTable().size(); ++i)
        out << registry.GetExtensionTable()[i].first;
    return out;
}

// Counts the warnings a registry raises.
struct WarningCounter {
    // The connection captures this and has no context object, so it lasts as long as the registry
    // and calls the lambda directly in the thread that emits. The counter must therefore stay in
    // place while warnings can be raised; tests declare it after the registry and use both in one
    // scope.
    explicit WarningCounter(FileFormatManager& registry)
    {
        QObject::connect(&registry, &FileFormatManager::ShowWarning,
                         [this](const QString& t, const QString& x) {
                             ++count;
                             title = t;
                             text = x;
                         });
    }
    int count = 0;
    QString title;
    QString text;
};

// Format ids in order of registration. The lookups below show 2 to be PNG, 3 JPEG, 4 TIFF and 12
// RAW.
const std::vector<int> kRegistryOrder = {2, 1, 3, 4, 11, 12};
// 29 extensions, in the order the table must list them. All belong to the single RAW format, and
// with the 7 raster extensions they give the 36 entries checked below.
const char* const kRawExtensions[] = {"3fr", "arq", "arw", "cr2", "cr3", "crw", "der", "dng", "erf", "fff",
                                      "iiq", "kdc", "mdc", "mef", "mos", "mrw", "nef", "nrw", "orf", "ori",
                                      "pef", "raf", "raw", "rw2", "rwl", "sr2", "srf", "srw", "x3f"};

} // namespace

// ---------------------------------------------------------------------------------------------
// Switches, construction and lookup.

TEST(FormatSwitches, ThisBuildRegistersTheRasterGroupAndRaw)
{
    EXPECT_TRUE(rasterFormatsEnabled());
    for (bool off : {nativeFormatEnabled(), psdFormatEnabled(), hdrFormatEnabled(), svgFormatEnabled(),
                     odiFormatEnabled(), pdfFormatEnabled()})
        EXPECT_FALSE(off);

    FileFormatManager registry;
    EXPECT_EQ(formatIds(registry), kRegistryOrder);
    for (const char* off : {"zenfa", "psd", "psb", "hdr", "svg", "odi", "pdf"}) {
        // The last argument asks for an exact match: without it a failed lookup falls back to a
        // candidate and the null check would say nothing. The second argument is 0 for loading and
        // 1 for saving, and both must fail.
        EXPECT_EQ(registry.FindFormat(QString::fromLatin1(off), 0, 0, true), nullptr) << off;
        EXPECT_EQ(registry.FindFormat(QString::fromLatin1(off), 1, 0, true), nullptr) << off;
    }

    // Another build without the raster group still registers RAW.
    FormatSwitches switches = FormatSwitches::OfThisBuild();
    switches.raster = false;
    FileFormatManager rawOnly(switches, nullptr);
    EXPECT_EQ(formatIds(rawOnly), std::vector<int>{12});
    EXPECT_EQ(rawOnly.GetExtensionTable().size(), 29u);
}

TEST(FileFormatManager, ExtensionTableAndNameFilters)
{
    FileFormatManager registry;
    QStringList expected = {"png", "bmp", "jpg", "jpeg", "tif", "tiff", "webp"};
    for (const char* raw : kRawExtensions)
        expected << QString::fromLatin1(raw);
    ASSERT_EQ(registry.GetExtensionTable().size(), 36u);
    EXPECT_EQ(tableExtensions(registry, 36), expected);
    // Index 35 is the last RAW extension. Entries 2 and 3, "jpg" and "jpeg", must point to the
    // same format object, not to two equal ones.
    EXPECT_EQ(registry.GetExtensionTable()[35].second->GetFormatId(), 12);
    EXPECT_EQ(registry.GetExtensionTable()[3].second, registry.GetExtensionTable()[2].second);

    QStringList rawPatterns;
    for (const char* raw : kRawExtensions)
        rawPatterns << QStringLiteral("*.") + QString::fromLatin1(raw);
    const QStringList load = {"*.png",        "*.bmp",  "*.jpg *.jpeg",
                              "*.tif *.tiff", "*.webp", rawPatterns.join(' ')};
    // Each format gives one filter holding all its patterns, so six formats give six filters. For
    // saving, the RAW filter drops out and the first five remain.
    EXPECT_EQ(registry.GetNameFilters(0), load);
    EXPECT_EQ(registry.GetNameFilters(1), load.mid(0, 5));
    EXPECT_TRUE(registry.GetNameFilters(2).isEmpty());
}

TEST(FileFormatManager, FindFormat)
{
    FileFormatManager registry;
    // JPEG saves at most 65535 pixels: no candidate, so the first candidate (PNG), unmoved.
    FileFormatBase* found = registry.FindFormat(QStringLiteral("jpg"), 1, 70000, false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetFormatId(), 2);
    EXPECT_EQ(formatIds(registry), kRegistryOrder);
    EXPECT_EQ(registry.FindFormat(QStringLiteral("jpg"), 1, 70000, true), nullptr);
    // RAW cannot save; any other mode has no candidate at all.
    EXPECT_EQ(registry.FindFormat(QStringLiteral("nef"), 1, 0, true), nullptr);
    EXPECT_EQ(registry.FindFormat(QStringLiteral("png"), 7, 0, false), nullptr);

    // A match swaps its first entry and its format with the first ones.
    found = registry.FindFormat(QStringLiteral("TIFF"), 0, 0, true);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetFormatId(), 4);
    EXPECT_EQ(formatIds(registry), (std::vector<int>{4, 1, 3, 2, 11, 12}));
    EXPECT_EQ(tableExtensions(registry, 7),
              (QStringList{"tif", "bmp", "jpg", "jpeg", "png", "tiff", "webp"}));
    // The first already: nothing moves.
    registry.FindFormat(QStringLiteral("tiff"), 0, 0, true);
    EXPECT_EQ(formatIds(registry), (std::vector<int>{4, 1, 3, 2, 11, 12}));
}

// ---------------------------------------------------------------------------------------------
// Loads.

TEST(FileFormatManager, LoadImageTriesTheFormatsInTurn)
{
    ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray png = pngBytes();
    const QByteArray bmpFile = encoded(filled(6, 4, QImage::Format_RGB888), "bmp");
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<int> orderAfter;
        QStringList tableStart;
    };
    // "photo.jpg" holds PNG data: its extension brings format 3 to the front by swapping it with
    // 2, and the load still succeeds because the others are tried after it. Names with no
    // extension or an unknown one leave the order alone. The dot in "img.v2" belongs to the
    // directory, so that file has no extension either.
    const Case cases[] = {
        {"picture.PNG", png, kRegistryOrder, {"png", "bmp", "jpg", "jpeg"}},
        {"photo.jpg", png, {3, 1, 2, 4, 11, 12}, {"jpg", "bmp", "png", "jpeg"}},
        {"texture", bmpFile, kRegistryOrder, {"png", "bmp", "jpg", "jpeg"}},
        {"picture.xyz", bmpFile, kRegistryOrder, {"png", "bmp", "jpg", "jpeg"}},
        {"img.v2/texture", png, kRegistryOrder, {"png", "bmp", "jpg", "jpeg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(dir.filePath(QString::fromLatin1(c.name)), c.bytes);
        // A new manager for each case, since the reordering done by one load would otherwise carry
        // over into the next expected order.
        FileFormatManager registry;
        WarningCounter warnings(registry);
        PixelPlane plane;
        EXPECT_TRUE(registry.LoadImage(path, &plane));
        EXPECT_TRUE(registry.GetLastError().isEmpty());
        EXPECT_EQ(registry.GetLastFileName(), path);
        EXPECT_EQ(plane.width(), 6);
        EXPECT_EQ(plane.height(), 4);
        EXPECT_EQ(formatIds(registry), c.orderAfter);
        EXPECT_EQ(tableExtensions(registry, 4), c.tableStart);
        EXPECT_EQ(warnings.count, 0);
    }
}

TEST(FileFormatManager, FailuresAndWarnings)
{
    ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // A damaged PNG ends the loop at PNG: the later formats would have left "Bad File Format".
    QByteArray damaged = pngBytes();
    // The signature takes 8 bytes and the header chunk 25, so byte 33 starts the next chunk.
    // Cutting at 40 leaves 7 of the 8 bytes of its length and type, enough to recognise a PNG but
    // not to go on reading.
    damaged.truncate(40);
    const QString damagedPath = writeFile(dir.filePath(QStringLiteral("damaged.png")), damaged);
    {
        FileFormatManager registry;
        WarningCounter warnings(registry);
        EXPECT_FALSE(registry.LoadImage(damagedPath, nullptr));
        // The next chunk's header is cut off: the stream's own error.
        EXPECT_EQ(registry.GetLastError(), QStringLiteral("Read error!"));
        EXPECT_EQ(warnings.count, 0);
    }
    // Nothing readable: every format said "Bad File Format", RAW last.
    const QString noise = writeFile(dir.filePath(QStringLiteral("noise.png")), QByteArray(300, 'x'));
    {
        FileFormatManager registry;
        EXPECT_FALSE(registry.LoadImage(noise, nullptr));
        EXPECT_EQ(registry.GetLastError(), QStringLiteral("Bad File Format"));
        EXPECT_FALSE(registry.LoadImage(dir.filePath(QStringLiteral("missing.png")), nullptr));
        EXPECT_FALSE(registry.GetLastError().isEmpty());
    }

    // From a device: only registered extensions, a warning for every failure unless quiet or
    // called from another thread.
    QByteArray png = pngBytes();
    // One buffer serves all the device calls below and the test does not rewind it, so the last
    // load also shows that the refused calls left it usable.
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    FileFormatManager registry;
    WarningCounter warnings(registry);
    PixelPlane plane;
    EXPECT_FALSE(registry.LoadImageFromDevice(&buffer, QStringLiteral("xyz"), &plane));
    EXPECT_EQ(registry.GetLastError(), QStringLiteral("Bad File Format"));
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(warnings.title, QStringLiteral("Error"));
    EXPECT_EQ(warnings.text, QStringLiteral("Bad File Format"));
    EXPECT_EQ(plane.width(), 0);

    // The lambda of the counter would run directly in this thread, so an emitted warning would
    // already be counted when join returns. Joining first also keeps the two threads from using
    // the registry at the same time.
    std::thread other(
        [&] { EXPECT_FALSE(registry.LoadImageFromDevice(&buffer, QStringLiteral("xyz"), &plane)); });
    other.join();
    EXPECT_EQ(warnings.count, 1);
    // From here on the manager is quiet: failures still return false but no longer raise a
    // warning.
    registry.SetOption(true);
    EXPECT_FALSE(registry.LoadImageFromDevice(&buffer, QStringLiteral("v2/texture"), &plane));
    EXPECT_EQ(warnings.count, 1);

    // A device read under a matched extension: no file name, no warning.
    EXPECT_TRUE(registry.LoadImageFromDevice(&buffer, QStringLiteral("bmp"), &plane));
    EXPECT_TRUE(registry.GetLastError().isEmpty());
    EXPECT_TRUE(registry.GetLastFileName().isEmpty());
    EXPECT_EQ(plane.width(), 6);
}

TEST(FileFormatManager, HintsAndDefaultProfiles)
{
    ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An 8-bit BMP with a grey ramp gives a grey plane.
    const QImage gray =
        filled(5, 3, QImage::Format_Grayscale8, QColor(90, 90, 90)).convertToFormat(QImage::Format_Indexed8);
    const QString path = writeFile(dir.filePath(QStringLiteral("gray.bmp")), encoded(gray, "bmp"));
    cManagerCMM_Profile* profiles = cManagerCMM_Profile::instance();
    ASSERT_NE(profiles, nullptr);

    FileFormatManager registry;
    MetaData::ptr_t metadata(new MetaData());
    PixelPlane plane;
    ASSERT_TRUE(registry.LoadImage(path, &plane, &metadata));
    // The mask 0x1FFE covers bits 1 to 12 and leaves out 0x2000. Only bit 1 may be set, the
    // channel that the profile cases below pair with the grey profile.
    EXPECT_EQ(plane.channels(0x1FFE), 0x2u);
    EXPECT_EQ(plane.profile(), profiles->GetProfile(QStringLiteral("*Gray22")));
    EXPECT_EQ(metadata->FindSection("/TMP/FileHints")->GetValue("OriginalFilename").toString(), path);
    EXPECT_EQ(metadata->FindSection("/STD")->GetValue("DateTime").toDateTime(),
              QFileInfo(path).lastModified());

    // From a device: no file name, the dates are now.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    MetaData::ptr_t deviceMetadata(new MetaData());
    // Taken before the load, so the recorded date can only be equal or later if it comes from the
    // clock during the load.
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(registry.LoadImageFromDevice(&file, QStringLiteral("bmp"), &plane, &deviceMetadata));
    // The format's own hint only: no file name.
    const auto& deviceHints = deviceMetadata->FindSection("/TMP/FileHints");
    ASSERT_TRUE(deviceHints);
    EXPECT_FALSE(deviceHints->HasKey("OriginalFilename"));
    EXPECT_EQ(deviceHints->GetValue("FileFormat").toString(), QStringLiteral("BMP"));
    EXPECT_GE(deviceMetadata->FindSection("/STD")->GetValue("DateTime").toDateTime(), before);

    // An empty handle: the load succeeds and nothing is created.
    MetaData::ptr_t empty;
    EXPECT_TRUE(registry.LoadImage(path, &plane, &empty));
    EXPECT_FALSE(empty);

    // Default profiles by colour kind.
    struct ProfileCase {
        Zenfa::DataStorage::ChannelSet set;
        const char* profile;
    };
    // A profile is chosen only when the set is exactly one colour kind. The extra bit 0x2000 does
    // not disturb grey, but alone it gets no profile. 0x1E is grey (0x2) together with RGB (0x1C),
    // a mixture without a default.
    const ProfileCase profileCases[] = {
        {0x2 | 0x2000, "*Gray22"}, {0x1C, "*sRGB"}, {0x1E0, "*CMYK"},  {0xE00, "*Lab"},
        {0x1000, "*sRGB"},         {0x1E, nullptr}, {0x2000, nullptr},
    };
    for (const ProfileCase& c : profileCases) {
        // The plane starts with an empty profile handle, so a profile found afterwards was put
        // there by the call.
        PixelPlane p(c.set, Zenfa::DataStorage::TypeU8, Zenfa::ISize{2, 2}, Zenfa::CMM::cProfile::ptr_t());
        FileFormatManager::SetDefaultProfile(p);
        if (c.profile)
            EXPECT_EQ(p.profile(), profiles->GetProfile(QString::fromLatin1(c.profile))) << std::hex << c.set;
        else
            EXPECT_FALSE(p.profile()) << std::hex << c.set;
    }
}

TEST(FileFormatManager, DateHints)
{
    const QDateTime fileCreated(QDate(2020, 1, 2), QTime(3, 4, 5));
    const QDateTime fileModified(QDate(2021, 6, 7), QTime(8, 9, 10));
    const QDateTime taken(QDate(2019, 5, 5), QTime(12, 0, 0));
    const QDateTime edited(QDate(2022, 2, 2), QTime(22, 22, 22));
    struct Case {
        const char* name;
        QVariant ifdDateTime;
        QVariant exifOriginal;
        QDateTime stdDateTime;
        QDateTime stdCreation;
    };
    // Dates in the metadata win over the file times. A DateTime that is present but cannot be
    // converted does not fall back to the modification time: the key is left out, while the
    // creation date, which has no metadata value in that case, still comes from the file.
    const Case cases[] = {
        {"file times", QVariant(), QVariant(), fileModified, fileCreated},
        {"metadata times", edited, taken, edited, taken},
        {"unconvertible DateTime", QStringLiteral("yesterday"), QVariant(), QDateTime(), fileCreated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MetaData::ptr_t metadata(new MetaData());
        // Unset values are not stored, so the section is really absent and not merely holding an
        // empty value.
        if (c.ifdDateTime.isValid())
            metadata->GetSection("/TMP/IFD0")->SetValue("datetime", c.ifdDateTime);
        if (c.exifOriginal.isValid())
            metadata->GetSection("/EXIF")->SetValue("DateTimeOriginal", c.exifOriginal);
        FileFormatManager::SetDateHints(&metadata, fileCreated, fileModified);
        const auto& standard = metadata->FindSection("/STD");
        ASSERT_TRUE(standard);
        EXPECT_EQ(standard->HasKey("DateTime"), c.stdDateTime.isValid());
        EXPECT_EQ(standard->GetValue("DateTime").toDateTime(), c.stdDateTime);
        EXPECT_EQ(standard->GetValue("CreationDate").toDateTime(), c.stdCreation);
    }
    MetaData::ptr_t empty;
    FileFormatManager::SetDateHints(&empty, fileCreated, fileModified);
    EXPECT_FALSE(empty);
    // Nothing to compare here: a null pointer has to be accepted and the call has to return.
    FileFormatManager::SetDateHints(nullptr, fileCreated, fileModified);
}

TEST(FileFormatManager, ThumbnailsAndImageInfo)
{
    ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeFile(dir.filePath(QStringLiteral("wide.jpg")),
                                   encoded(filled(300, 150, QImage::Format_RGB32), "jpeg"));
    FileFormatManager registry;
    QImage thumbnail;
    ASSERT_TRUE(registry.LoadThumbnail(path, &thumbnail, 100));
    // The longer side is brought down to the limit and the other follows: 150 * 100 / 300 = 50. A
    // limit of 400 is above both sides, and the picture keeps its size instead of being enlarged.
    EXPECT_EQ(thumbnail.size(), QSize(100, 50));
    ASSERT_TRUE(registry.LoadThumbnail(path, &thumbnail, 400));
    EXPECT_EQ(thumbnail.size(), QSize(300, 150));
    // Loading thumbnails does not set the last file name, which only full loads record.
    EXPECT_TRUE(registry.GetLastFileName().isEmpty());

    ImageInfo info;
    ASSERT_TRUE(registry.GetImageInfo(path, &info));
    EXPECT_EQ(info.width, 300u);
    EXPECT_EQ(info.height, 150u);
    EXPECT_EQ(info.colorModel, uint32_t(ColorModelRGB));

    // A thumbnail from a device with an unknown extension is still tried in every format.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(registry.LoadThumbnailFromDevice(&file, QStringLiteral("none"), &thumbnail, 100));
    EXPECT_EQ(thumbnail.size(), QSize(100, 50));
}

// ---------------------------------------------------------------------------------------------
// The open dialog through its seam.

TEST(FileFormatManager, OpenImage)
{
    ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bad = writeFile(dir.filePath(QStringLiteral("bad.png")), QByteArray(100, 'x'));
    const QString good = writeFile(dir.filePath(QStringLiteral("good.png")), pngBytes());

    FileFormatManager registry;
    WarningCounter warnings(registry);
    int runs = 0;
    // An empty list stands for a cancelled dialog. That counts as a failure with its own error
    // text, but raises no warning and leaves the plane untouched.
    LoadFileDialog::SetNativeDialog(
        [&](QWidget*, const QString&, const QString&, const QString&, bool single) {
            EXPECT_TRUE(single);
            ++runs;
            return QStringList();
        });
    PixelPlane plane;
    EXPECT_FALSE(registry.OpenImage(nullptr, QString(), &plane));
    EXPECT_EQ(registry.GetLastError(), QStringLiteral("Canceled by user"));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(warnings.count, 0);
    EXPECT_EQ(plane.width(), 0);

    runs = 0;
    // The first run picks the unreadable file and the second the good one. Two runs with one
    // warning show that a failed load reports the error and opens the dialog again, until a file
    // loads or the user cancels.
    LoadFileDialog::SetNativeDialog([&](QWidget*, const QString&, const QString&, const QString&, bool) {
        return QStringList{runs++ == 0 ? bad : good};
    });
    MetaData::ptr_t metadata(new MetaData());
    EXPECT_TRUE(registry.OpenImage(nullptr, good, &plane, &metadata));
    // The hook captures local variables by reference and outlives this test, so it is cleared
    // before they go out of scope. The checks up to here are EXPECTs, which do not leave the
    // function early.
    LoadFileDialog::SetNativeDialog({});
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(warnings.text, QStringLiteral("Bad File Format"));
    EXPECT_EQ(plane.width(), 6);
    EXPECT_EQ(registry.GetLastFileName(), good);
    EXPECT_EQ(metadata->FindSection("/TMP/FileHints")->GetValue("OriginalFilename").toString(), good);
}

// ---------------------------------------------------------------------------------------------
// Claimed sizes and the kinds of files that are read.

namespace {

struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    QString error;
};

// Each call uses its own manager, so no lookup order carries over between cases, and makes it
// quiet. QBuffer needs a QByteArray it can modify, hence the copy, which is declared first so that
// it outlives the buffer. After a refused load the sizes are those of the empty plane, 0 x 0.
Decoded decodeFromDevice(const QByteArray& bytes, const char* extension)
{
    FileFormatManager manager(nullptr);
    manager.SetOption(true);
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    PixelPlane plane;
    Decoded result;
    result.ok = manager.LoadImageFromDevice(&buffer, QString::fromLatin1(extension), &plane);
    result.width = plane.width();
    result.height = plane.height();
    result.error = manager.GetLastError();
    return result;
}

} // namespace

// A header claiming more uncompressed pixels than the file holds is refused before the picture is
// allocated (the first cases are the 71-byte file the fuzzer found, 2 x 67,108,866 at 24 bits,
// which decoded for minutes into half a gigabyte, made as wide as the pixel limit lets a picture
// that tall be). The bitmap format reports the missing rows as a read error; a run-length file
// that ends before its last row fails the same way.
TEST(FileFormatManagerDecode, ClaimsLargerThanTheFileAreRefused)
{
    ensureApplication();
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* extension;
    };
    // The claims are far from the data: 64 pixels at 24 bits make 192 bytes a row, about 805
    // million bytes in all, against 17 present. At 1 bit, 16000 x 16000 still needs 32,000,000
    // bytes against 64. The run-length escape is built with an explicit length because its first
    // byte is zero and would otherwise end the string.
    const Case cases[] = {
        {"bmp 24 bits, tall", bmp(64, 4194304, 24, 0, QByteArray(17, 'b')), "bmp"},
        {"bmp 24 bits, top-down", bmp(64, -4194304, 24, 0, QByteArray(17, 'b')), "bmp"},
        {"bmp 1 bit", bmp(16000, 16000, 1, 0, QByteArray(64, '\0')), "bmp"},
        {"bmp 32 bits with masks", bmp(4000, 4000, 32, 3, QByteArray(64, '\0')), "bmp"},
        {"bmp under another extension", bmp(64, 4194304, 24, 0, QByteArray(17, 'b')), "png"},
        {"bmp run-length ending before its last row", bmp(2000, 2000, 8, 1, QByteArray("\x00\x01", 2)),
         "bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded decoded = decodeFromDevice(c.bytes, c.extension);
        EXPECT_FALSE(decoded.ok);
        // For the file under "png" this also shows that the bitmap reader's error is kept and not
        // replaced by the "Bad File Format" of a later format.
        EXPECT_EQ(decoded.error, QStringLiteral("Read error!"));
    }
    // Beyond the pixel limit, whatever the file holds: a PNG header claiming 20000 x 20000, and
    // the fuzzer's file, whose two pixels a row take a whole tile column.
    const Decoded huge = decodeFromDevice(pngClaiming(20000, 20000), "png");
    EXPECT_FALSE(huge.ok);
    EXPECT_EQ(huge.error, QStringLiteral("Image is too large!"));
    // 2 x 67,108,866 is 134,217,732 pixels, half of the 64 x 4,194,304 = 268,435,456 that passed
    // the limit above. The refusal therefore comes from the size rounded up to whole tiles, not
    // from the plain pixel count.
    const Decoded narrow = decodeFromDevice(bmp(2, 67108866, 24, 0, QByteArray(17, 'b')), "bmp");
    EXPECT_FALSE(narrow.ok);
    EXPECT_EQ(narrow.error, QStringLiteral("Image is too large!"));
}

// The bound never refuses a picture the file can hold; formats the build does not register are not
// read, whatever their content.
TEST(FileFormatManagerDecode, FilesThatHoldTheirClaimDecode)
{
    ensureApplication();
    // Width 33 forces padding in most depths, since BMP rows are filled up to a multiple of 4
    // bytes: 99 becomes 100 at 24 bits, 33 becomes 36 at 8 bits and 5 becomes 8 at 1 bit.
    const QImage indexed = filled(33, 7, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
    const QImage mono = filled(33, 7, QImage::Format_RGB32).convertToFormat(QImage::Format_Mono);
    // Width 1 at 24 bits: 3 pixel bytes and 1 padding byte per row; the last padding byte is cut.
    QByteArray unpadded = encoded(filled(1, 5, QImage::Format_RGB888), "bmp");
    unpadded.chop(1);
    // Run-length 8 bits: an end-of-bitmap escape inside the last stored row leaves its rest blank.
    const QByteArray rle = bmp(2000, 2000, 8, 1, QByteArray(1999 * 2, '\0') + QByteArray("\x00\x01", 2));
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* extension;
        int width;
        int height;
    };
    // Width 0 marks the files that must not be read. The uniform PNG unpacks to millions of pixels
    // from a much smaller file, so comparing the claim with the file size must not be applied to
    // compressed data.
    const Case cases[] = {
        {"bmp 24 bits", encoded(filled(33, 7, QImage::Format_RGB888), "bmp"), "bmp", 33, 7},
        {"bmp 32 bits", encoded(filled(33, 7, QImage::Format_ARGB32), "bmp"), "bmp", 33, 7},
        {"bmp 8 bits", encoded(indexed, "bmp"), "bmp", 33, 7},
        {"bmp 1 bit", encoded(mono, "bmp"), "bmp", 33, 7},
        {"bmp last row unpadded", unpadded, "bmp", 1, 5},
        {"bmp run-length ending early", rle, "bmp", 2000, 2000},
        {"png large uniform", encoded(filled(2048, 2048, QImage::Format_RGB32), "png"), "png", 2048, 2048},
        {"jpeg", encoded(filled(33, 7, QImage::Format_RGB32), "jpeg"), "jpeg", 33, 7},
        {"ppm", encoded(filled(33, 7, QImage::Format_RGB32), "ppm"), "png", 0, 0},
        {"gif-like xpm", encoded(filled(3, 3, QImage::Format_RGB32), "xpm"), "bmp", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded decoded = decodeFromDevice(c.bytes, c.extension);
        EXPECT_EQ(decoded.ok, c.width > 0);
        EXPECT_EQ(decoded.width, c.width);
        EXPECT_EQ(decoded.height, c.height);
    }
}

// A path is read only when it names a regular file: a FIFO would block the open for a writer
// that never comes.
TEST(FileFormatManagerLoadImage, OnlyRegularFilesAreRead)
{
    ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = writeFile(dir.filePath(QStringLiteral("picture.bmp")),
                                      encoded(filled(5, 3, QImage::Format_RGB888), "bmp"));
    const QString fifo = dir.filePath(QStringLiteral("fifo.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link checks that the type of the target counts: a symbolic link to a FIFO must be
    // refused just like the FIFO.
    const QString link = dir.filePath(QStringLiteral("link.png"));
    ASSERT_EQ(::symlink(QFile::encodeName(fifo).constData(), QFile::encodeName(link).constData()), 0);

    FileFormatManager manager(nullptr);
    manager.SetOption(true);
    PixelPlane plane;
    EXPECT_TRUE(manager.LoadImage(picture, &plane));
    EXPECT_EQ(plane.width(), 5);
    EXPECT_EQ(plane.height(), 3);

    // A hang ends the test program instead of stalling the run.
    ::alarm(60);
    for (const QString& path : {fifo, link, dir.path(), dir.filePath(QStringLiteral("missing.png"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(manager.LoadImage(path, &plane));
        QImage image;
        EXPECT_FALSE(manager.LoadThumbnail(path, &image, 100));
        ImageInfo info;
        EXPECT_FALSE(manager.GetImageInfo(path, &info));
    }
    ::alarm(0);
}
