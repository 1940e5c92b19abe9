// The raw frame a camera file's header claims, held to what its decoder can make of the file's
// bytes before LibRaw allocates it: on Samsung, Nikon and Canon files in their own formats, written
// by tests/support/make_camera_files.py.

#include "document/MetaData.h"
#include "formats/FileFormatError.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "formats/raw/RawDecoderBounds.h"
#include "pixels/PixelPlane.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/CriticalLogCapture.h"
#include "support/QtApplication.h"
#include "support/RawRoads.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace Zenfa::Document::FileFormat;

namespace {

class CameraFiles {
public:
    CameraFiles()
    {
        vftest::offscreenApplication<QGuiApplication>();
        const auto result =
            vftest::runChild("/usr/bin/python3", {vftest::sourceDir() + "/tests/support/make_camera_files.py",
                                                  m_dir.path().toStdString()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }
    QByteArray bytes(const char* name) const
    {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    }

private:
    QTemporaryDir m_dir;
};

const CameraFiles& cameraFiles()
{
    static const CameraFiles instance;
    return instance;
}

QByteArray corpusFile(const char* name)
{
    QFile file(QString::fromStdString(vftest::sourceDir()) + "/fuzz/corpus/raw/" + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

void expectRefusedBeforeUnpacking(const QByteArray& bytes)
{
    const vftest::RawRoads roads = vftest::tryEveryRawRoad(bytes);
    ASSERT_EQ(roads.errors.size(), 5);
    for (const QString& error : roads.errors)
        EXPECT_EQ(error.toStdString(), FileFormatText("Damaged file!").toStdString());
    for (const QString& line : roads.lines)
        EXPECT_FALSE(line.contains("unpack")) << line.toStdString();
}

} // namespace

// Every decoder LibRaw 0.20 can name has a row of its own; a name it lacks gets the Huffman
// ceiling, not Deflate's.
TEST(RawDecoderBounds, EveryDecoderOfTheLibraryHasARow)
{
    const char* const names[] = {
        "android_tight_load_raw()",
        "android_loose_load_raw()",
        "float_dng_load_raw_placeholder()",
        "vc5_dng_load_raw_placeholder()",
        "canon_600_load_raw()",
        "fuji_compressed_load_raw()",
        "fuji_14bit_load_raw()",
        "canon_load_raw()",
        "lossless_jpeg_load_raw()",
        "canon_sraw_load_raw()",
        "crxLoadRaw()",
        "lossless_dng_load_raw()",
        "packed_dng_load_raw()",
        "pentax_load_raw()",
        "nikon_load_raw()",
        "nikon_coolscan_load_raw()",
        "nikon_load_sraw()",
        "nikon_load_yuv_load_raw()",
        "rollei_load_raw()",
        "phase_one_load_raw()",
        "phase_one_load_raw_c()",
        "hasselblad_load_raw()",
        "leaf_hdr_load_raw()",
        "unpacked_load_raw()",
        "unpacked_load_raw_reversed()",
        "sinar_4shot_load_raw()",
        "imacon_full_load_raw()",
        "hasselblad_full_load_raw()",
        "packed_load_raw()",
        "broadcom_load_raw()",
        "nokia_load_raw()",
        "canon_rmf_load_raw()",
        "panasonic_load_raw()",
        "panasonicC6_load_raw()",
        "panasonicC7_load_raw()",
        "olympus_load_raw()",
        "minolta_rd175_load_raw()",
        "quicktake_100_load_raw()",
        "kodak_radc_load_raw()",
        "kodak_jpeg_load_raw()",
        "lossy_dng_load_raw()",
        "kodak_dc120_load_raw()",
        "eight_bit_load_raw()",
        "kodak_yrgb_load_raw()",
        "kodak_262_load_raw()",
        "kodak_65000_load_raw()",
        "kodak_ycbcr_load_raw()",
        "kodak_rgb_load_raw()",
        "sony_load_raw()",
        "sony_arw_load_raw()",
        "sony_arw2_load_raw()",
        "sony_arq_load_raw()",
        "samsung_load_raw()",
        "samsung2_load_raw()",
        "samsung3_load_raw()",
        "smal_v6_load_raw()",
        "smal_v9_load_raw()",
        "redcine_load_raw()",
        "x3f_load_raw()",
        "pentax_4shot_load_raw()",
        "deflate_dng_load_raw()",
        "nikon_load_striped_packed_raw()",
        "nikon_load_padded_packed_raw()",
        "nikon_14bit_load_raw()",
        "unpacked_load_raw_fuji_f700s20()",
        "unpacked_load_raw_FujiDBP()",
    };
    for (const char* name : names)
        EXPECT_STREQ(decoderBound(name).name, name);
    const DecoderBound& unknown = decoderBound("Unknown unpack function");
    EXPECT_EQ(unknown.coding, Coding::Coded);
    EXPECT_EQ(unknown.value, kHuffmanSamplesPerByte);
}

// Frames past what their decoder's densest stream makes of the file's bytes, which LibRaw would
// allocate and decode: 6.9 GB and 22 s for the Samsung and Nikon twins on the plane's road.
TEST(RawDecoderBounds, FramesPastTheirDecodersReachAreRefusedBeforeUnpacking)
{
    const struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"Samsung: 8192 x 8192 from 64 KB", corpusFile("samsung-srw-rowtable-8192x8192-64KB.dng")},
        {"Samsung: 16384 x 16383 from 256 KB", cameraFiles().bytes("samsung-16384x16383-256KB.srw")},
        {"Nikon's strips: 16384 x 16383 from 256 KB",
         cameraFiles().bytes("nikon-striped-16384x16383-256KB.nef")},
        {"Canon's CRW: 16384 x 16383 from 1 MB", cameraFiles().bytes("crw-16384x16383-1MB.crw")},
        {"Canon's CRW: 4096 x 3072 from 64 KB", cameraFiles().bytes("crw-4096x3072-64KB.crw")},
        // The TIFF mutator's find with this ceiling switched off: the Samsung file above with its
        // compression set to Kodak's 262 (811 MB and 7 s in the fuzz build without the ceiling).
        {"Kodak 262: 8192 x 8192 from 64 KB", corpusFile("kodak262-8192x8192-64KB.dng")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusedBeforeUnpacking(c.bytes);
    }
}

// Rows or strips that all name the same bytes, in a file large enough for the frame: the rows'
// demands must fit in the bytes they name. Their twins with rows of their own load.
TEST(RawDecoderBounds, RowsThatNameTheSameBytesAreRefused)
{
    for (const char* name :
         {"samsung-rows-same-bytes-1024x1024.srw", "nikon-strips-same-bytes-256x256.nef"}) {
        SCOPED_TRACE(name);
        expectRefusedBeforeUnpacking(cameraFiles().bytes(name));
    }
    for (const char* name : {"samsung-valid-256x64.srw", "nikon-strips-valid-256x64.nef"}) {
        SCOPED_TRACE(name);
        QString error;
        const Zenfa::DataStorage::PixelPlane plane = vftest::developedRaw(cameraFiles().bytes(name), &error);
        EXPECT_EQ(plane.width(), 256) << error.toStdString();
        EXPECT_EQ(plane.height(), 64);
    }
}

// A CRW frame that Canon's coding could carry in the file's bytes but that no CRW camera writes
// is refused; one of a CRW camera's size from a small file reaches LibRaw.
TEST(RawDecoderBounds, ACrwFramePastItsCamerasIsRefused)
{
    expectRefusedBeforeUnpacking(cameraFiles().bytes("crw-6000x4000-200KB.crw"));

    const vftest::RawRoads roads = vftest::tryEveryRawRoad(cameraFiles().bytes("crw-2144x1560-40KB.crw"));
    for (const QString& error : roads.errors)
        EXPECT_NE(error.toStdString(), FileFormatText("Damaged file!").toStdString());
}

// Nikon's padded rows outside 2000 to 64000 bytes, which LibRaw refuses only once it has
// allocated the frame, are refused before; rows of 2112 bytes load.
TEST(RawDecoderBounds, PaddedRowsLibRawRefusesAreRefusedBeforeUnpacking)
{
    expectRefusedBeforeUnpacking(cameraFiles().bytes("nikon-padded-rows-of-1984-bytes.nef"));

    QString error;
    const Zenfa::DataStorage::PixelPlane plane =
        vftest::developedRaw(cameraFiles().bytes("nikon-padded-valid-1400x32.nef"), &error);
    EXPECT_EQ(plane.width(), 1400) << error.toStdString();
    EXPECT_EQ(plane.height(), 32);
}

// LibRaw 0.20 copies the rows of a Raspberry Pi camera's frame, of the stride its parser keeps,
// into a buffer of a stride that only a build for those files sets (0 here), past its end: such a
// file is refused before LibRaw unpacks it.
TEST(RawDecoderBounds, ARaspberryPiFrameIsRefusedBeforeLibRawOverrunsItsBuffer)
{
    expectRefusedBeforeUnpacking(cameraFiles().bytes("broadcom-imx219-640x480.jpg"));
}

// libjpeg decodes every scan of a Kodak DC120 stream before LibRaw compares the stream's frame
// with its own (the probe: 8192 x 8192 pixels of one component in 1,000 arithmetic-coded scans
// from 12 KB, 5.5 s and 1.1 GB a load). A stream of another frame, of more scans than the reader
// lets libjpeg decode, or past the end of the file is refused before LibRaw unpacks it; LibRaw's
// frame in one scan and in 100 loads.
TEST(RawDecoderBounds, KodakJpegStreamsAreHeldToLibRawsFrameAndTheScanLimit)
{
    const struct Case {
        const char* what;
        QByteArray bytes;
    } refused[] = {
        {"the probe", corpusFile("kodak-arith-1000.kdc")},
        {"101 scans", cameraFiles().bytes("kodak-dc120-jpeg-101-scans.kdc")},
        {"a row more", cameraFiles().bytes("kodak-dc120-jpeg-claims-848x489.kdc")},
        {"a column more", cameraFiles().bytes("kodak-dc120-jpeg-claims-849x488.kdc")},
        {"one component", cameraFiles().bytes("kodak-dc120-jpeg-gray.kdc")},
        {"a byte count past the end of the file",
         cameraFiles().bytes("kodak-dc120-jpeg-count-past-the-end.kdc")},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        expectRefusedBeforeUnpacking(c.bytes);
    }
    for (const char* name : {"kodak-dc120-jpeg.kdc", "kodak-dc120-jpeg-100-scans.kdc"}) {
        SCOPED_TRACE(name);
        QString error;
        const Zenfa::DataStorage::PixelPlane plane = vftest::developedRaw(cameraFiles().bytes(name), &error);
        EXPECT_EQ(plane.width(), 848) << error.toStdString();
        EXPECT_EQ(plane.height(), 976);
    }
}

// LibRaw decodes each SMaL segment from its first pixel up to the next one's, in the table's
// order: segments that name the same pixels again decode them again (255 that name a 1024 x 512
// frame every other segment take 3.1 s from 64 KB). They are refused before LibRaw unpacks, and
// so is a table past the end of the file; segments that follow each other load, also with an
// empty one among them or the last past the frame.
TEST(RawDecoderBounds, SmalSegmentsThatNameThePixelsAgainAreRefused)
{
    for (const char* name : {"smal-v9-frame-named-twice.raw", "smal-v9-segment-inside-an-earlier-one.raw",
                             "smal-v9-255-segments-1024x512-64KB.raw", "smal-v9-table-past-the-end.raw"}) {
        SCOPED_TRACE(name);
        expectRefusedBeforeUnpacking(cameraFiles().bytes(name));
    }
    for (const char* name :
         {"smal-v9-segments.raw", "smal-v9-segments-one-empty.raw", "smal-v9-segment-past-the-frame.raw"}) {
        SCOPED_TRACE(name);
        QString error;
        const Zenfa::DataStorage::PixelPlane plane = vftest::developedRaw(cameraFiles().bytes(name), &error);
        EXPECT_EQ(plane.width(), 256) << error.toStdString();
        EXPECT_EQ(plane.height(), 64);
    }
}
