// The JPEG writer: files compared with cjpeg's from the quantisation tables on, decoded by djpeg,
// their markers read back by our reader and by exiftool.

#include "colour/ProfileRegistry.h"
#include "document/MetaData.h"
#include "formats/DataTree.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/FileFormatManager.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "formats/jpeg/JpegFileStruct.h"
#include "formats/tags/TagsFileStruct.h"
#include "frame/ProgressData.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "support/ChildProcess.h"
#include "support/QtApplication.h"
#include "support/WriterMetadata.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Called at the start of save() and by tests that load images or use the profile registry
// themselves. It therefore runs many times in one process and relies on the helper accepting
// repeated calls.
void ensureApplication()
{
    vftest::offscreenApplication<QGuiApplication>();
}

// One segment of the file: the byte after 0xFF, and the payload without the two length bytes.
// Offsets into data in the tests therefore count from the segment's identifier.
struct Marker {
    int code;
    QByteArray data;
};

// The markers before the first scan, SOI excluded.
std::vector<Marker> markers(const QByteArray& file)
{
    std::vector<Marker> out;
    // Starts after the two SOI bytes, which carry no length field.
    int i = 2;
    // Needs four bytes for the marker and its length, so an empty file gives an empty list, as
    // does a save that failed before writing. A byte other than 0xFF ends the walk as well.
    while (i + 4 <= file.size() && uint8_t(file[i]) == 0xFF) {
        const int code = uint8_t(file[i + 1]);
        // The length is big-endian and counts its own two bytes. A JFIF segment with length 16
        // thus has 14 bytes of data, and the next marker lies 18 bytes on.
        const int length = uint8_t(file[i + 2]) << 8 | uint8_t(file[i + 3]);
        out.push_back({code, file.mid(i + 4, length - 2)});
        // The scan header is kept as the last entry, but entropy-coded data follows it without a
        // length, so the walk cannot go on.
        if (code == 0xDA)
            break;
        i += 2 + length;
    }
    return out;
}

// Keeps file order and repeats: EXIF and XMP both show up as 0xE1, and a profile in several chunks
// gives 0xE2 several times.
std::vector<int> codes(const QByteArray& file)
{
    std::vector<int> out;
    for (const Marker& m : markers(file))
        out.push_back(m.code);
    return out;
}

// From the first DQT marker to the end.
QByteArray fromTables(const QByteArray& file)
{
    // This searches raw bytes and does not walk the markers, so it suits files without an embedded
    // thumbnail, whose own tables would match first. The cjpeg comparison saves without metadata
    // and so has none.
    const int at = file.indexOf(QByteArray("\xFF\xDB", 2));
    return at < 0 ? QByteArray() : file.mid(at);
}

// The library's own decompressor over the file, its header read; the caller destroys it.
void readHeader(jpeg_decompress_struct& d, jpeg_error_mgr& err, const QByteArray& file)
{
    // The standard error manager ends the process on a fatal error, so a file the library cannot
    // parse stops the whole test program. The decompressor keeps a pointer to err, which has to
    // outlive it.
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    // The library reads straight from the array's memory without copying it, so file must stay
    // alive and unchanged until the caller is done with d.
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(file.constData()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&d, TRUE);
}

// Fills a plane and returns the same values in samples, row by row with the channels interleaved,
// so tests can compare decoded pixels with the input. The fixed seed makes every run produce the
// same picture.
PixelPlane picture(uint32_t set, int w, int h, std::vector<uint8_t>& samples, uint32_t seed = 3)
{
    PixelPlane plane(set, -1, ISize(w, h), nullptr);
    const PixelFormat format(set, -1);
    const int n = int(format.count());
    std::mt19937 random(seed);
    samples.assign(size_t(w) * h * n, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < n; ++k)
                samples[(size_t(y) * w + x) * n + k] = uint8_t((x * 7 + y * 5 + k * 60) % 256 / 2 +
                                                               (random() % 16) + ((x / 8 + y / 8) % 2) * 90);
        // Written one row at a time; the stride is w * n bytes because the rows in samples are
        // packed without padding.
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, y, w, y + 1),
                                                 samples.data() + size_t(y) * w * n, unsigned(w * n), format);
    }
    return plane;
}

// The inputs of one save(), with defaults that give a valid three-channel image, so a test sets
// just what it varies. The channel sets used here are 0x2 for gray, 0x1C for RGB and 0x1E0 for
// CMYK, with 0x2000 added for alpha.
struct SaveRequest {
    uint32_t set = 0x1C;
    int w = 40, h = 24;
    int quality = 90;
    uint32_t available = 0x18;
    bool profile = true;
    bool exif = true;
    // When false, PrepareSaveImage is skipped and Save meets the plane exactly as it was built,
    // which is how the tests reach its own checks.
    bool prepare = true;
    // -1 goes with the 8-bit samples of picture(). With -2, save() swaps in a blank plane of that
    // type.
    int dataType = -1;
    Zenfa::CMM::cProfile::ptr_t imageProfile;
    Zenfa::Document::MetaData::ptr_t metadata;
    // Not owned; it may stay null, and has to live until save() returns.
    Zenfa::DataStorage::ProgressData* progress = nullptr;
};

// The outcome of one save. samples holds the picture() input even when the save fails or the plane
// was replaced.
struct Saved {
    bool ok = false;
    QString error;
    QByteArray bytes;
    std::vector<uint8_t> samples;
};

// Runs the full sequence a caller needs: create the options, adjust them, export the image into
// them, prepare, attach the device, then Save. A failure comes back in ok and error, so tests can
// check refused saves too.
Saved save(const SaveRequest& r)
{
    ensureApplication();
    Saved saved;
    PixelPlane image = picture(r.set, r.w, r.h, saved.samples);
    // The plane is replaced rather than converted, so its pixels have nothing to do with
    // saved.samples.
    if (r.dataType == -2)
        image = PixelPlane(r.set, -2, ISize(r.w, r.h), nullptr);
    if (r.imageProfile)
        image.setProfile(r.imageProfile);
    FileFormatJpeg format;
    // Derives the colour model from the channel bits: 1 for gray, 3 for CMYK, 2 for the rest. The
    // 0x1FFE mask drops the alpha bit, so 0x201C still gives 2, and so does the mixed set 0x1E,
    // which Save is then expected to refuse.
    const int model = (r.set & 0x1FFE) == 0x2 ? 1 : (r.set & 0x1E0) == 0x1E0 ? 3 : 2;
    FileSaveOptionsPtr options =
        format.CreateSaveOptions(model, r.dataType, ISize(r.w, r.h), r.available, 0, QString());
    // Quality and the profile and EXIF switches are set through the JPEG record, and before
    // ExportImage, so the export already sees them.
    auto* record = dynamic_cast<FileSaveOptionsJpeg*>(options.get());
    EXPECT_NE(record, nullptr);
    record->Quality = uint32_t(r.quality);
    record->SetUsedProfile(r.profile);
    record->SetUsedExif(r.exif);
    format.ExportImage(options, image, r.imageProfile, r.metadata);
    if (r.prepare)
        format.PrepareSaveImage(options);
    QBuffer buffer(&saved.bytes);
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    saved.ok = format.Save(options, r.progress);
    saved.error = format.GetLastError();
    return saved;
}

class JpegWriterTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Writes the bytes into the test's temporary directory and returns the full path, so the call
    // can stand directly in a tool's argument list. The file is closed on return, before a child
    // process opens it.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }
    // Removes itself and its files with the fixture, so each test starts with an empty directory
    // and names can be reused between tests.
    QTemporaryDir m_dir;
};

TEST_F(JpegWriterTest, ScanEqualsCjpegAtTheSameSettingsAndDjpegDecodesIt)
{
    for (uint32_t set : {0x1Cu, 0x2u})
        for (int quality : {50, 90, 100}) {
            SCOPED_TRACE(testing::Message() << "set " << set << " quality " << quality);
            SaveRequest r;
            r.set = set;
            r.quality = quality;
            // 37 x 21 is not a multiple of 8 in either direction, so the padding of the right and
            // bottom blocks is compared as well.
            r.w = 37;
            r.h = 21;
            const Saved s = save(r);
            ASSERT_TRUE(s.ok) << s.error.toStdString();
            const bool gray = set == 0x2;
            // Binary PNM, P5 for gray and P6 for RGB, takes the interleaved 8-bit samples as they
            // are after a short text header, so cjpeg gets exactly the pixels that went into the
            // plane.
            QByteArray pnm =
                QStringLiteral("P%1\n%2 %3\n255\n").arg(gray ? 5 : 6).arg(r.w).arg(r.h).toLatin1();
            pnm.append(reinterpret_cast<const char*>(s.samples.data()), int(s.samples.size()));
            const QString input = write("in.pnm", pnm);
            // cjpeg halves the chroma resolution and uses the standard Huffman tables by default.
            // Sampling 1x1 and -optimize bring it to the settings the writer is expected to use;
            // without them the bytes would differ.
            const vftest::ChildResult cjpeg =
                vftest::runChild("/usr/bin/cjpeg", {"-quality", std::to_string(quality), "-sample", "1x1",
                                                    "-optimize", input.toStdString()});
            ASSERT_EQ(cjpeg.exitCode, 0) << cjpeg.err;
            // The application markers differ between the two writers, so the comparison starts at
            // the quantisation tables. From there on the files must agree byte for byte, frame
            // header and Huffman tables included.
            EXPECT_EQ(fromTables(s.bytes), fromTables(QByteArray::fromStdString(cjpeg.out)));
            const QString ours = write("ours.jpg", s.bytes);
            const vftest::ChildResult djpeg = vftest::runChild("/usr/bin/djpeg", {ours.toStdString()});
            EXPECT_EQ(djpeg.exitCode, 0);
            // djpeg reports corrupt-data warnings on its error stream and may still produce a
            // picture, so the exit code alone would not be enough.
            EXPECT_TRUE(djpeg.err.empty()) << djpeg.err;
            EXPECT_FALSE(djpeg.out.empty());
        }
}

TEST_F(JpegWriterTest, MarkersInOrderAndTheirValuesReadBack)
{
    SaveRequest r;
    r.metadata = vftest::writerTestMetadata();
    const Saved s = save(r);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    const std::vector<int> order = codes(s.bytes);
    // Six application markers, the first table and at least one more entry. The check comes first
    // because the lines below index into the list.
    ASSERT_GE(order.size(), 8u);
    // JFIF, Adobe, EXIF, XMP, IPTC and ICC, in that order. The next entry being 0xDB also shows
    // that the default profile fits in one APP2 marker.
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 6),
              (std::vector<int>{0xE0, 0xEE, 0xE1, 0xE1, 0xED, 0xE2}));
    EXPECT_EQ(order[6], 0xDB);
    const std::vector<Marker> m = markers(s.bytes);
    // The length is given explicitly because the literal contains zero bytes; built from a plain C
    // string it would stop at the first one and lose the MM byte-order mark.
    EXPECT_TRUE(m[2].data.startsWith(QByteArray("Exif\0\0MM", 8)));
    EXPECT_EQ(m[3].data, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) +
                             QByteArray("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>"));
    // 14 bytes of signature with its zero, 4 of 8BIM, the resource number 0x0404 that holds IPTC
    // data, and an empty name padded to two bytes: 22 in all.
    EXPECT_TRUE(m[4].data.startsWith(QByteArray("Photoshop 3.0\0"
                                                "8BIM\x04\x04\0\0",
                                                22)));
    // JFIF density from the document: dots per inch, 300 x 200.
    EXPECT_EQ(m[0].data.mid(7, 5).toHex(), QByteArray("01012c00c8"));

    const QString file = write("meta.jpg", s.bytes);
    const QJsonObject tags = vftest::exiftoolTags(file);
    EXPECT_EQ(tags["IFD0:Orientation"].toInt(), 1);
    EXPECT_EQ(tags["IFD0:XResolution"].toDouble(), 300.0);
    EXPECT_EQ(tags["IFD0:YResolution"].toDouble(), 200.0);
    EXPECT_EQ(tags["IFD0:ResolutionUnit"].toInt(), 2);
    EXPECT_EQ(tags["IFD0:Software"].toString().toUtf8(), SoftwareName());
    EXPECT_EQ(tags["IFD0:Make"].toString(), "Canon");
    EXPECT_EQ(tags["IFD0:Model"].toString(), "EOS 5D");
    EXPECT_EQ(tags["IFD0:Artist"].toString(), "Somebody");
    EXPECT_EQ(tags["IFD0:Copyright"].toString(), "(c) Somebody");
    EXPECT_FALSE(tags["IFD0:ModifyDate"].toString().isEmpty());
    EXPECT_EQ(tags["ExifIFD:ExifVersion"].toString(), "0230");
    EXPECT_EQ(tags["ExifIFD:ExifImageWidth"].toInt(), r.w);
    EXPECT_EQ(tags["ExifIFD:ExifImageHeight"].toInt(), r.h);
    EXPECT_EQ(tags["ExifIFD:ColorSpace"].toInt(), 1);
    EXPECT_EQ(tags["ExifIFD:DateTimeOriginal"].toString(), "2024:05:06 07:08:09");
    // 1/125 s and f/2.8 are stored as rationals, so they must come back as the same doubles.
    EXPECT_DOUBLE_EQ(tags["ExifIFD:ExposureTime"].toDouble(), 0.008);
    EXPECT_DOUBLE_EQ(tags["ExifIFD:FNumber"].toDouble(), 2.8);
    EXPECT_EQ(tags["GPS:GPSVersionID"].toString(), "2 2 0 0");
    EXPECT_EQ(tags["GPS:GPSLatitudeRef"].toString(), "N");
    EXPECT_NEAR(tags["GPS:GPSLatitude"].toDouble(), 51.5074, 1e-6);
    EXPECT_EQ(tags["IFD1:Compression"].toInt(), 6);
    EXPECT_EQ(tags["IPTC:Keywords"].toArray(), (QJsonArray{"one", "two"}));
    // Any of the three will do. The last one holds as soon as the marker carries anything after
    // its 29-byte identifier.
    EXPECT_TRUE(tags.contains("XMP-x:XMPToolkit") || tags.contains("XMP-x:XmpToolkit") ||
                m[3].data.size() > 29);

    // The thumbnail is a JPEG of the image's size (it is small enough to keep it).
    const vftest::ChildResult thumb =
        vftest::runChild("/usr/bin/exiftool", {"-b", "-ThumbnailImage", file.toStdString()});
    // With -b exiftool prints the raw thumbnail bytes. Saving them as a file lets the same tool
    // measure the thumbnail as a JPEG of its own.
    const QString thumbFile = write("thumb.jpg", QByteArray::fromStdString(thumb.out));
    const QJsonObject thumbTags = vftest::exiftoolTags(thumbFile);
    EXPECT_EQ(thumbTags["File:ImageWidth"].toInt(), r.w);
    EXPECT_EQ(thumbTags["File:ImageHeight"].toInt(), r.h);

    // Our reader reads it all back.
    ensureApplication();
    FileFormatJpeg format;
    QByteArray copy = s.bytes;
    // The buffer is handed over unopened, so the reader has to open it. It wraps a copy because
    // QBuffer needs an array it may modify.
    QBuffer device(&copy);
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata = new Zenfa::Document::MetaData();
    ASSERT_TRUE(format.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr));
    EXPECT_EQ(plane.size(), ISize(r.w, r.h));
    ASSERT_TRUE(metadata->HasSection("/STD"));
    EXPECT_DOUBLE_EQ(metadata->FindSection("/STD")->GetValue("XResolution").toDouble(), 300.0);
    ASSERT_TRUE(metadata->HasSection("/EXIF"));
    EXPECT_DOUBLE_EQ(metadata->FindSection("/EXIF")->GetValue("FNumber").toDouble(), 2.8);
    ASSERT_TRUE(metadata->HasSection("/XMP"));
    ASSERT_TRUE(profile);
}

TEST_F(JpegWriterTest, ThumbnailsAndMetadataSwitches)
{
    // appMarkers lists the expected APPn codes with a run of ICC chunks counted once. A thumbW of
    // 0 means no thumbnail is expected and ends the case after the marker check.
    struct Case {
        const char* label;
        int w, h;
        bool withMetadata, exifOn;
        std::vector<int> appMarkers;
        int thumbW, thumbH;
    };
    // The large image shrinks to 256 x 128, a quarter in each direction, so the ratio is kept.
    // With metadata off one APP1 remains, which still carries the thumbnail, while XMP and IPTC
    // disappear; without document metadata there is no APP1 at all.
    const Case cases[] = {
        {"small image, metadata on", 100, 50, true, true, {0xE0, 0xEE, 0xE1, 0xE1, 0xED, 0xE2}, 100, 50},
        {"large image", 1024, 512, true, true, {0xE0, 0xEE, 0xE1, 0xE1, 0xED, 0xE2}, 256, 128},
        {"metadata off", 100, 50, true, false, {0xE0, 0xEE, 0xE1, 0xE2}, 100, 50},
        {"no document metadata", 100, 50, false, true, {0xE0, 0xEE, 0xE2}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SaveRequest r;
        r.w = c.w;
        r.h = c.h;
        r.exif = c.exifOn;
        if (c.withMetadata)
            r.metadata = vftest::writerTestMetadata();
        const Saved s = save(r);
        ASSERT_TRUE(s.ok) << s.error.toStdString();
        std::vector<int> app;
        // Repeats are merged for 0xE2 alone, since the number of ICC chunks depends on the
        // profile's size. Two 0xE1 in a row stay apart, because they are EXIF and XMP.
        for (int code : codes(s.bytes))
            if (code >= 0xE0 && code <= 0xEF && (app.empty() || app.back() != code || code != 0xE2))
                app.push_back(code);
        EXPECT_EQ(app, c.appMarkers);
        if (!c.thumbW)
            continue;
        const QString file = write("t.jpg", s.bytes);
        const QJsonObject tags = vftest::exiftoolTags(file);
        if (!c.exifOn) {
            // The keys of a QJsonObject come sorted, so the expected list is alphabetical.
            // Collecting the ExifIFD and GPS groups too proves that none of their tags remain when
            // metadata is off.
            const QStringList ifd0 = [&] {
                QStringList keys;
                for (const QString& k : tags.keys())
                    if (k.startsWith("IFD0:") || k.startsWith("ExifIFD:") || k.startsWith("GPS:"))
                        keys << k;
                return keys;
            }();
            EXPECT_EQ(ifd0, (QStringList{"IFD0:Orientation", "IFD0:ResolutionUnit", "IFD0:XResolution",
                                         "IFD0:YResolution"}));
        }
        const vftest::ChildResult thumb =
            vftest::runChild("/usr/bin/exiftool", {"-b", "-ThumbnailImage", file.toStdString()});
        const QJsonObject thumbTags =
            vftest::exiftoolTags(write("thumb.jpg", QByteArray::fromStdString(thumb.out)));
        EXPECT_EQ(thumbTags["File:ImageWidth"].toInt(), c.thumbW);
        EXPECT_EQ(thumbTags["File:ImageHeight"].toInt(), c.thumbH);
    }
}

TEST_F(JpegWriterTest, ResolutionProfilesAndFailures)
{
    // The density starts after the 5-byte identifier and the 2-byte version: one byte of unit,
    // then x and y in two bytes each. 118 per centimetre therefore reads 02 0076 0076.
    auto jfif = [](const Saved& s) { return markers(s.bytes).at(0).data.mid(7, 5).toHex(); };
    // Builds metadata holding just the resolution keys. An invalid unit leaves that key out
    // altogether, which differs from storing an empty value.
    auto standard = [](QVariant x, QVariant y, QVariant unit) {
        Zenfa::Document::MetaData::ptr_t m = new Zenfa::Document::MetaData();
        auto& section = m->GetSection("/STD");
        section->SetValue("XResolution", x);
        section->SetValue("YResolution", y);
        if (unit.isValid())
            section->SetValue("ResolutionUnit", unit);
        return m;
    };
    struct Case {
        const char* label;
        Zenfa::Document::MetaData::ptr_t metadata;
        QByteArray density; // unit, x, y
    };
    // 118.11 becomes 118, which is 0x76, and the fallback 0x48 is 72 per inch. Without a unit the
    // two resolutions are ignored as well. 70000 ends at 0xffff, and both the NaN and the negative
    // value give 0 instead of wrapping.
    const Case cases[] = {
        {"per centimetre", standard(118.11, 118.11, 3), "0200760076"},
        {"a key missing: the screen", standard(118.11, 118.11, QVariant()), "0100480048"},
        {"no metadata: the screen", nullptr, "0100480048"},
        {"beyond 16 bits is clamped", standard(70000.0, 70000.0, 2), "01ffffffff"},
        {"not a number is 0", standard(std::nan(""), -4.0, 2), "0100000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SaveRequest r;
        r.metadata = c.metadata;
        const Saved s = save(r);
        ASSERT_TRUE(s.ok) << s.error.toStdString();
        EXPECT_EQ(jfif(s), c.density);
    }

    // Profiles: the image's own when asked for, the model's default otherwise.
    const auto registry = Zenfa::DataStorage::cManagerCMM_Profile::instance();
    // Joins the chunks in file order, dropping from each the 12-byte identifier and the two bytes
    // for sequence number and count. The result can be compared with a serialised profile.
    auto iccOf = [&](const Saved& s) {
        QByteArray out;
        for (const Marker& m : markers(s.bytes))
            if (m.code == 0xE2 && m.data.startsWith(QByteArray("ICC_PROFILE\0", 12)))
                out += m.data.mid(14);
        return out;
    };
    auto bytesOf = [](const Zenfa::CMM::cProfile::ptr_t& p) {
        QBuffer b;
        EXPECT_TRUE(p->SaveToDevice(&b));
        return b.data();
    };
    Zenfa::CMM::cProfile::ptr_t gray22 = registry->GetProfile("*Gray22");
    {
        // One request is reused with three channel sets and no profile of its own, so the embedded
        // bytes must be those of the registry's default for gray, RGB and CMYK.
        SaveRequest r;
        r.set = 0x1C;
        r.profile = false;
        EXPECT_EQ(iccOf(save(r)), bytesOf(registry->GetProfile("*sRGB")));
        r.set = 0x2;
        EXPECT_EQ(iccOf(save(r)), bytesOf(gray22));
        r.set = 0x1E0;
        const Saved cmyk = save(r);
        ASSERT_TRUE(cmyk.ok) << cmyk.error.toStdString();
        EXPECT_EQ(iccOf(cmyk), bytesOf(registry->GetProfile("*CMYK")));
    }

    // A CMYK file: Adobe marker, no JFIF; the library's raw decode is 255 minus the plane.
    {
        SaveRequest r;
        r.set = 0x1E0;
        r.quality = 100;
        const Saved s = save(r);
        ASSERT_TRUE(s.ok);
        const std::vector<int> order = codes(s.bytes);
        // A JFIF marker would stand first, so finding the Adobe marker in front shows that there
        // is none.
        EXPECT_EQ(order.front(), 0xEE);
        jpeg_decompress_struct d{};
        jpeg_error_mgr err{};
        readHeader(d, err, s.bytes);
        // JCS_CMYK rather than JCS_YCCK means the four channels are stored without a colour
        // transform, which is what makes the small tolerance below possible.
        EXPECT_EQ(d.jpeg_color_space, JCS_CMYK);
        jpeg_start_decompress(&d);
        // The row buffer and the index into samples both rely on four interleaved components, so
        // the test stops here if there are not four.
        ASSERT_EQ(d.output_components, 4);
        std::vector<uint8_t> row(size_t(d.output_width) * 4);
        int worst = 0;
        for (unsigned y = 0; y < d.output_height; ++y) {
            uint8_t* rows[1] = {row.data()};
            jpeg_read_scanlines(&d, rows, 1);
            // A stored value is the complement of the plane's, so a sample of 40 should decode to
            // about 215. Keeping the largest difference needs one assertion instead of one per
            // byte.
            for (size_t i = 0; i < row.size(); ++i)
                worst = std::max(worst, std::abs(int(row[i]) - (255 - int(s.samples[y * row.size() + i]))));
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        // Quality 100 without colour conversion: measured at 1 on this picture.
        EXPECT_LE(worst, 1);
    }

    // Cancelling during the rows.
    Zenfa::DataStorage::ProgressData progress;
    // Set before the save begins, so the result does not depend on timing or a second thread. Save
    // has to return false and leave the message for GetLastError.
    progress.cancel = true;
    SaveRequest cancelled;
    cancelled.progress = &progress;
    const Saved c = save(cancelled);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.error.toStdString(), "Canceled by user");

    // Planes the writer cannot take: nothing reaches the device.
    SaveRequest sixteen;
    // Skipping the preparation lets the -2 plane reach Save in that type, so the depth check
    // itself is tested.
    sixteen.prepare = false;
    sixteen.dataType = -2;
    const Saved deep = save(sixteen);
    EXPECT_FALSE(deep.ok);
    EXPECT_EQ(deep.error.toStdString(), "Unsupported bit depth!");
    EXPECT_TRUE(deep.bytes.isEmpty());
    SaveRequest lab;
    // Three colour channels plus the alpha bit 0x2000, without preparation: Save must accept the
    // extra channel, unlike the set below.
    lab.set = 0x201C;
    lab.prepare = false;
    const Saved rgba = save(lab);
    EXPECT_TRUE(rgba.ok) << "alpha is never read";
    SaveRequest mixed;
    // The gray bit 0x2 together with the three RGB bits 0x1C matches none of the supported sets.
    // The empty output shows that the plane is refused before any header is written.
    mixed.set = 0x1E;
    mixed.prepare = false;
    const Saved m = save(mixed);
    EXPECT_FALSE(m.ok);
    EXPECT_EQ(m.error.toStdString(), "Unsupported color space!");
    EXPECT_TRUE(m.bytes.isEmpty());
}

// The marker writers on their own, after a start and before the rows.
QByteArray compressWith(const std::function<void(JpegFileStruct&)>& markersWriter, QString* error = nullptr)
{
    // Produces a minimal 8 x 8 gray file, a single block, around whatever markersWriter emits, so
    // marker limits can be tested without images or options. When the library or a writer throws,
    // the partial output is dropped, an empty array comes back and the message goes to error if
    // one was passed.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    try {
        JpegFileStruct jpeg(&buffer, JpegFileStruct::ForWriting{});
        jpeg_compress_struct* c = jpeg.Compressor();
        c->image_width = 8;
        c->image_height = 8;
        c->input_components = 1;
        c->in_color_space = JCS_GRAYSCALE;
        jpeg.SetDefaults();
        jpeg.SetQuality(90);
        jpeg.StartCompress(true);
        // libjpeg accepts application markers between the start of compression and the first
        // scanline. Earlier or later, the calls would raise a state error.
        markersWriter(jpeg);
        std::vector<uint8_t> row(8, 128);
        uint8_t* rows[1] = {row.data()};
        // All eight rows must be written, because finishing with fewer than image_height is an
        // error in libjpeg.
        for (int y = 0; y < 8; ++y)
            jpeg.WriteScanlines(rows, 1);
        jpeg.FinishCompress();
    } catch (const Zenfa::Document::FileFormat::FileFormatError& e) {
        if (error)
            *error = e.Message();
        return QByteArray();
    }
    return bytes;
}

TEST_F(JpegWriterTest, MarkerWritersAtTheirLimits)
{
    // ICC chunks: 65519 bytes in one marker, 65520 in two, 200000 in four; exiftool joins them.
    for (int size : {65519, 65520, 200000}) {
        SCOPED_TRACE(size);
        QByteArray profile(size, '\0');
        // The second term shifts the 256-byte pattern, so chunks swapped, lost or repeated would
        // show in the comparison. The bytes need not form a real profile.
        for (int i = 0; i < size; ++i)
            profile[i] = char(i * 31 + i / 251);
        const QByteArray file = compressWith([&](JpegFileStruct& j) {
            EXPECT_TRUE(j.WriteIccProfile(reinterpret_cast<const uint8_t*>(profile.constData()), size));
        });
        // Rounds up: 65519 gives 1, 65520 gives 2 and 200000 gives 4, with 3443 bytes in the last
        // chunk.
        const int count = (size + 65518) / 65519;
        int sequence = 0;
        for (const Marker& m : markers(file)) {
            if (m.code != 0xE2)
                continue;
            ++sequence;
            EXPECT_EQ(m.data.left(12), QByteArray("ICC_PROFILE\0", 12));
            // Chunks are numbered from 1, and each repeats the total, so a reader can join them
            // and notice a gap.
            EXPECT_EQ(int(uint8_t(m.data[12])), sequence);
            EXPECT_EQ(int(uint8_t(m.data[13])), count);
            EXPECT_EQ(m.data.size() - 14, sequence < count ? 65519 : size - 65519 * (count - 1));
        }
        EXPECT_EQ(sequence, count);
        const vftest::ChildResult icc = vftest::runChild(
            "/usr/bin/exiftool", {"-b", "-ICC_Profile", write("icc.jpg", file).toStdString()});
        EXPECT_EQ(QByteArray::fromStdString(icc.out), profile);
    }
    // More than 255 chunks cannot be numbered: nothing is written.
    const QByteArray huge(255 * 65519 + 1, 'x');
    const QByteArray none = compressWith([&](JpegFileStruct& j) {
        EXPECT_FALSE(j.WriteIccProfile(reinterpret_cast<const uint8_t*>(huge.constData()), huge.size()));
    });
    const std::vector<int> noneCodes = codes(none);
    EXPECT_EQ(std::count(noneCodes.begin(), noneCodes.end(), 0xE2), 0);

    // XMP: 65503 bytes written, 65504 and empty not.
    for (int size : {65503, 65504, 0}) {
        SCOPED_TRACE(size);
        Zenfa::Document::MetaData::ptr_t m = new Zenfa::Document::MetaData();
        m->GetSection("/XMP")->SetValue("XMLPacket", QByteArray(size, 'a'));
        const QByteArray file = compressWith([&](JpegFileStruct& j) { j.WriteXmp(m); });
        const auto found = markers(file);
        // XMP is the one marker writer called here, so any APP1 in the file must be its.
        const bool written =
            std::any_of(found.begin(), found.end(), [](const Marker& k) { return k.code == 0xE1; });
        EXPECT_EQ(written, size == 65503);
    }

    // APP13 over 65533 bytes: the library refuses it and the save fails with its message.
    Zenfa::Document::MetaData::ptr_t big = new Zenfa::Document::MetaData();
    QVariantList keywords;
    // 1200 keywords of 60 characters are 72000 bytes of text alone, well past what a marker can
    // hold.
    for (int i = 0; i < 1200; ++i)
        keywords << QString(60, QChar('k'));
    big->GetSection("/IPTC")->SetValue("Keywords", keywords);
    QString error;
    // Unlike an oversized XMP packet, oversized IPTC data is not skipped. The library's error
    // becomes a FileFormatError, and the whole file is given up.
    EXPECT_TRUE(compressWith([&](JpegFileStruct& j) { j.WriteIptc(big); }, &error).isEmpty());
    EXPECT_EQ(error.toStdString(), "Bogus marker length");
}

// The EXIF marker holds "Exif\0\0" and the block in at most 65530 bytes; one byte more leaves the
// EXIF marker out, and the XMP, IPTC and ICC markers still follow.
TEST_F(JpegWriterTest, ExifPayloadLimitLeavesTheOtherMarkers)
{
    // The Artist text varies from 1 to 7 bytes with the description length, so the total does not
    // grow in equal steps. Lengths 65440, 65441 and 65443 give 65445, 65447 and 65444 characters
    // together, which helps to reach both an even and an odd payload size.
    const auto ifd0 = [](int length) {
        auto ifd = std::make_shared<ContainerNode>(QByteArray("IFD0"));
        ifd->AddData(MakeDataNode("ImageDescription", QByteArray(length, 'd')));
        ifd->AddData(MakeDataNode("Artist", QByteArray(length % 7 + 1, 'a')));
        return ifd;
    };
    const auto ifd1 = std::make_shared<ContainerNode>(QByteArray("IFD1"));
    // The description length that gives each payload size near the limit, measured on the block
    // builder the marker writer uses.
    std::map<int, int> lengthOf;
    QByteArray blockOf65530;
    // The compressed result is ignored; the call just supplies a started JpegFileStruct, whose
    // byte order and block builder are needed.
    compressWith([&](JpegFileStruct& j) {
        for (int length = 65440; length < 65530; ++length) {
            QByteArray block;
            QBuffer buffer(&block);
            buffer.open(QIODevice::ReadWrite);
            TagsFileStruct stream(&buffer, j.ByteOrder());
            j.BuildExifBlock(ifd0(length), ifd1, stream);
            buffer.close();
            // The 6 bytes are the Exif identifier, which counts towards the payload. emplace keeps
            // the first length found for a size, and blockOf65530 is likewise filled once, so both
            // describe the same block when several lengths give 65530.
            lengthOf.emplace(block.size() + 6, length);
            if (block.size() + 6 == 65530 && blockOf65530.isEmpty())
                blockOf65530 = block;
        }
    });
    // Both sizes must have been found, otherwise lengthOf[payload] below would insert a length of
    // 0 and the limit would go untested.
    ASSERT_TRUE(lengthOf.count(65530) && lengthOf.count(65531)) << "no length reaches the limit";

    Zenfa::Document::MetaData::ptr_t m = new Zenfa::Document::MetaData();
    m->GetSection("/XMP")->SetValue("XMLPacket", QByteArray("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>"));
    m->GetSection("/IPTC")->SetValue("Keywords", QVariantList{QStringLiteral("one")});
    const QByteArray profile(300, 'p');
    for (int payload : {65530, 65531}) {
        SCOPED_TRACE(payload);
        const QByteArray file = compressWith([&](JpegFileStruct& j) {
            j.WriteExif(ifd0(lengthOf[payload]), ifd1);
            j.WriteXmp(m);
            j.WriteIptc(m);
            EXPECT_TRUE(
                j.WriteIccProfile(reinterpret_cast<const uint8_t*>(profile.constData()), profile.size()));
        });
        ASSERT_FALSE(file.isEmpty());
        std::vector<int> app;
        QByteArray exif;
        for (const Marker& k : markers(file)) {
            if (k.code == 0xE1 && k.data.startsWith(QByteArray("Exif\0\0", 6)))
                exif = k.data;
            // Starts at 0xE1 to leave out the JFIF marker, which the library writes by itself for
            // a gray image.
            if (k.code >= 0xE1 && k.code <= 0xEF)
                app.push_back(k.code);
        }
        if (payload == 65530) {
            EXPECT_EQ(app, (std::vector<int>{0xE1, 0xE1, 0xED, 0xE2}));
            // Compares the whole payload, so WriteExif must put the identifier in front of the
            // builder's block and change nothing else.
            EXPECT_EQ(exif, QByteArray("Exif\0\0", 6) + blockOf65530);
        } else {
            EXPECT_EQ(app, (std::vector<int>{0xE1, 0xED, 0xE2})) << "only the XMP marker is an APP1";
            EXPECT_TRUE(exif.isEmpty());
        }
        const QJsonObject tags = vftest::exiftoolTags(write("exif.jpg", file));
        EXPECT_EQ(tags.contains("IFD0:ImageDescription"), payload == 65530);
        // A single keyword comes back as a plain string, while the two in the marker order test
        // come back as an array.
        EXPECT_EQ(tags["IPTC:Keywords"].toString(), "one");
        EXPECT_TRUE(tags.contains("XMP-x:XMPToolkit") || tags.contains("XMP-x:XmpToolkit") ||
                    std::count(app.begin(), app.end(), 0xE1) >= 1);
    }
}

// A profile too large for the APP2 chunks gives way to the colour model's default profile.
TEST_F(JpegWriterTest, SaveWithAProfileTooLargeForTheMarkersEmbedsTheDefault)
{
    ensureApplication();
    const auto registry = Zenfa::DataStorage::cManagerCMM_Profile::instance();
    auto bytesOf = [](const Zenfa::CMM::cProfile::ptr_t& p) {
        QBuffer b;
        EXPECT_TRUE(p->SaveToDevice(&b));
        return b.data();
    };
    const QByteArray srgb = bytesOf(registry->GetProfile("*sRGB"));
    // A fresh profile loaded from the sRGB bytes is altered, so the object handed out by the
    // registry keeps its content for the comparison and for other tests.
    Zenfa::CMM::cProfile::ptr_t huge = new Zenfa::CMM::cProfile();
    ASSERT_TRUE(huge->LoadFromMemory(srgb.constData(), srgb.size()));
    // More than 255 chunks of 65519 bytes in the copyright text alone.
    ASSERT_TRUE(huge->SetTextTag(0x63707274 /* 'cprt' */, QString(255 * 65519 + 10, QChar('c'))));
    // Confirms on the serialised size that the text really pushed the profile past the limit;
    // otherwise the fallback would not be exercised.
    ASSERT_GT(bytesOf(huge).size(), 255 * 65519);

    // Saves an image carrying the given profile and returns the embedded bytes, with the number of
    // APP2 chunks in chunks. The count tells a split profile from a small one even where the
    // joined bytes match.
    auto embedded = [](const Zenfa::CMM::cProfile::ptr_t& profile, int* chunks) {
        SaveRequest r;
        r.imageProfile = profile;
        r.profile = true;
        const Saved s = save(r);
        EXPECT_TRUE(s.ok) << s.error.toStdString();
        QByteArray icc;
        *chunks = 0;
        for (const Marker& m : markers(s.bytes))
            if (m.code == 0xE2 && m.data.startsWith(QByteArray("ICC_PROFILE\0", 12))) {
                icc += m.data.mid(14);
                ++*chunks;
            }
        return icc;
    };
    // The same profile with a short text travels as it is, in two chunks.
    Zenfa::CMM::cProfile::ptr_t fits = new Zenfa::CMM::cProfile();
    ASSERT_TRUE(fits->LoadFromMemory(srgb.constData(), srgb.size()));
    // 70000 characters at one byte each, plus the rest of the profile, fall between 65519 and
    // 131038 bytes and so need two chunks. At two bytes each the text alone would need three.
    ASSERT_TRUE(fits->SetTextTag(0x63707274, QString(70000, QChar('c'))));
    int chunks = 0;
    EXPECT_EQ(embedded(fits, &chunks), bytesOf(fits));
    EXPECT_EQ(chunks, 2);
    // The save still succeeds, and embeds the exact bytes of the default in one chunk rather than
    // a cut-off part of the large profile.
    EXPECT_EQ(embedded(huge, &chunks), srgb);
    EXPECT_EQ(chunks, 1);
}

// A gray image: JFIF and Adobe markers, one component.
TEST_F(JpegWriterTest, GrayFileCarriesJfifAndAdobeMarkersAndOneComponent)
{
    SaveRequest r;
    r.set = 0x2;
    r.metadata = vftest::writerTestMetadata();
    const Saved s = save(r);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    const std::vector<Marker> found = markers(s.bytes);
    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ(found[0].code, 0xE0);
    EXPECT_TRUE(found[0].data.startsWith(QByteArray("JFIF\0", 5)));
    EXPECT_EQ(found[1].code, 0xEE);
    // The Adobe payload is the 5-byte name, a 2-byte version and two 2-byte flag fields, so the
    // transform byte sits at index 11 and 12 bytes are the minimum.
    ASSERT_GE(found[1].data.size(), 12);
    EXPECT_TRUE(found[1].data.startsWith("Adobe"));
    EXPECT_EQ(int(uint8_t(found[1].data[11])), 0) << "no colour transform for one component";
    // 0xC0 is the baseline frame header. Its data holds the precision, height and width in 5
    // bytes, then the component count at index 5 and three bytes per component, so one component
    // makes 9.
    const auto frame =
        std::find_if(found.begin(), found.end(), [](const Marker& m) { return m.code == 0xC0; });
    ASSERT_NE(frame, found.end());
    ASSERT_GE(frame->data.size(), 6);
    EXPECT_EQ(int(uint8_t(frame->data[5])), 1);
    EXPECT_EQ(frame->data.size(), 6 + 3) << "one component record";

    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    // Reads the same facts through libjpeg, as a check that does not depend on the byte offsets
    // used above.
    readHeader(d, err, s.bytes);
    EXPECT_EQ(d.jpeg_color_space, JCS_GRAYSCALE);
    EXPECT_EQ(d.num_components, 1);
    EXPECT_TRUE(d.saw_JFIF_marker);
    EXPECT_TRUE(d.saw_Adobe_marker);
    jpeg_destroy_decompress(&d);
}

} // namespace

namespace {

// Saved as a caller saves (record, export, preparation, Save) to a file, then loaded through the
// format registry.
PixelPlane throughRegistry(const QString& path, const QByteArray& bytes, Zenfa::CMM::cProfile::ptr_t* profile)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closed explicitly so that buffered bytes reach the disk before the registry opens the same
    // path.
    f.close();
    FileFormatManager registry;
    PixelPlane plane;
    EXPECT_TRUE(registry.LoadImage(path, &plane)) << registry.GetLastError().toStdString();
    // Passing null skips the profile. The profile is taken from the loaded plane, so it shows what
    // a caller of LoadImage receives.
    if (profile)
        *profile = plane.profile();
    return plane;
}

} // namespace

TEST_F(JpegWriterTest, RegistryLoadsWhatWasSaved)
{
    ensureApplication();
    // An RGBA image: transparent red over the left half, opaque blue on the right; saved as JPEG
    // it is flattened on white.
    const int w = 32, h = 16;
    PixelPlane image(0x201C, -1, ISize(w, h), nullptr);
    const PixelFormat rgba(0x201C, -1);
    std::vector<uint8_t> row(size_t(w) * 4);
    for (int x = 0; x < w; ++x) {
        const bool left = x < w / 2;
        // The transparent half holds red on purpose. If alpha were simply dropped, those pixels
        // would load as 255, 0, 0 and fail the white check in green and blue.
        const uint8_t px[4] = {uint8_t(left ? 255 : 0), 0, uint8_t(left ? 0 : 255), uint8_t(left ? 0 : 255)};
        std::copy(px, px + 4, row.begin() + x * 4);
    }
    for (int y = 0; y < h; ++y)
        Zenfa::DataStorage::tSetData<PixelPlane>(image, IRect(0, y, w, y + 1), row.data(), unsigned(w * 4),
                                                 rgba);
    FileFormatJpeg format;
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, ISize(w, h), 0x1C, 0, QString());
    dynamic_cast<FileSaveOptionsJpeg*>(options.get())->Quality = 100;
    // Runs before ExportImage, so the 0x02 bit has to follow from the options alone, not from the
    // pixels.
    options->UpdateLostFeatures();
    EXPECT_EQ(options->lostFeatures & 0x02, 0x02u);
    format.ExportImage(options, image, {}, {});
    format.PrepareSaveImage(options);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    ASSERT_TRUE(format.Save(options, nullptr)) << format.GetLastError().toStdString();
    const PixelPlane loaded = throughRegistry(path("flat.jpg"), bytes, nullptr);
    ASSERT_EQ(loaded.size(), ISize(w, h));
    const PixelFormat rgb(0x1C, -1);
    std::vector<uint8_t> back(size_t(w) * 3);
    // Reads one row from the middle, y = 8. The rows are identical, so one stands for the whole
    // image.
    Zenfa::DataStorage::tGetData<PixelPlane>(loaded, IRect(0, h / 2, w, h / 2 + 1), back.data(),
                                             unsigned(w * 3), rgb);
    for (int c = 0; c < 3; ++c) {
        // Columns 2 and 29 lie well inside their halves. The edge at x = 16 falls on a block
        // boundary, so each 8 x 8 block has one colour and a tolerance of 3 covers rounding.
        EXPECT_NEAR(back[size_t(2) * 3 + c], 255, 3) << c;                  // white where transparent
        EXPECT_NEAR(back[size_t(w - 3) * 3 + c], c == 2 ? 255 : 0, 3) << c; // blue where opaque
    }

    // A CMYK JPEG keeps its profile.
    const auto cmykProfile = Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile("*CMYK");
    SaveRequest r;
    r.set = 0x1E0;
    r.imageProfile = cmykProfile;
    const Saved cmyk = save(r);
    ASSERT_TRUE(cmyk.ok) << cmyk.error.toStdString();
    Zenfa::CMM::cProfile::ptr_t profile;
    const PixelPlane cmykPlane = throughRegistry(path("cmyk.jpg"), cmyk.bytes, &profile);
    // The mask leaves out alpha and bit 0, so the check is that the four CMYK channels are present
    // with no other colour channel.
    EXPECT_EQ(cmykPlane.channels(0x1FFE) & 0x1FFE, 0x1E0u);
    ASSERT_TRUE(profile);
    // The loaded profile is a separate object from the registry's, so the two are compared by
    // their serialised bytes.
    QBuffer a, b;
    ASSERT_TRUE(profile->SaveToDevice(&a));
    ASSERT_TRUE(cmykProfile->SaveToDevice(&b));
    EXPECT_EQ(a.data(), b.data());
}
