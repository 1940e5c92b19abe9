// The RAW plane load end to end on the DNG fixtures of tests/support/make_dng.py: the result's
// layout, turns and profile, the one-colour path, the raw data kept in the metadata, the
// preview, failures and cancels that leave the caller's outputs alone, and flat files whose
// developed colour is computed here, element by element, from their levels.

#include "document/MetaData.h"
#include "formats/FileFormatError.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "formats/raw/RawCameraSensor.h"
#include "formats/raw/RawColorSpace.h"
#include "formats/raw/RawFunctions.h"
#include "formats/raw/RawImageRecord.h"
#include "formats/raw/RawProcessing.h"
#include "formats/raw/RawReaders.h"
#include "formats/raw/RawWhitePoint.h"
#include "frame/ProgressData.h"
#include "pixels/ColorConversion.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/CancelAtStep.h"
#include "support/CriticalLogCapture.h"
#include "support/DngFixtures.h"

#include <QFile>
#include <QImage>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::RawImageRecord;

namespace {

const vftest::DngFixtures& fixtures()
{
    return vftest::dngFixtures();
}

struct Load {
    bool ok = false;
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
    QImage preview;
    QString error;
};

// One LoadPlane of the fixture on a fresh format object.
Load load(const char* name, bool keepRawData = false, bool withMetadata = false,
          Zenfa::DataStorage::ProgressData* progress = nullptr)
{
    FileFormatLibRaw format;
    format.setKeepRawData(keepRawData);
    QFile file(fixtures().path(name));
    Load out;
    if (withMetadata)
        out.metadata = Zenfa::Document::MetaData::ptr_t(new Zenfa::Document::MetaData());
    out.ok = format.LoadPlane(&file, out.plane, out.profile, out.metadata, &out.preview, progress);
    out.error = format.GetLastError();
    return out;
}

// The 16-bit red, green, blue and alpha of every pixel.
std::vector<uint16_t> pixels(const PixelPlane& plane)
{
    static const PixelFormat format(Zenfa::DataStorage::RgbAlphaSet, -2);
    std::vector<uint16_t> values(size_t(plane.width()) * plane.height() * 4);
    Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, 0, plane.width(), plane.height()), values.data(), 0,
                                             format);
    return values;
}

uint16_t at(const std::vector<uint16_t>& values, int w, int x, int y, int k)
{
    return values[(size_t(y) * w + x) * 4 + k];
}

bool hasLine(const QStringList& lines, const QString& start)
{
    for (const QString& line : lines)
        if (line.startsWith(start))
            return true;
    return false;
}

} // namespace

// Every layout develops to 16-bit red, green, blue and an opaque alpha; the flip codes of
// Orientation 3, 6 and 8 give the turns of the unturned file's result.
TEST(RawDevelopment, LayoutsAndTurns)
{
    const Load base = load("bayer.dng");
    ASSERT_TRUE(base.ok) << base.error.toStdString();
    const std::vector<uint16_t> unturned = pixels(base.plane);
    const int w = 64, h = 48;
    const struct Case {
        const char* file;
        ISize size;
        // The unturned pixel that lands at (x, y); null for files without an unturned twin.
        std::function<std::pair<int, int>(int, int)> from;
    } cases[] = {
        {"bayer.dng", ISize(64, 48), [](int x, int y) { return std::make_pair(x, y); }},
        {"bayer-o3.dng", ISize(64, 48), [&](int x, int y) { return std::make_pair(w - 1 - x, h - 1 - y); }},
        {"bayer-o6.dng", ISize(48, 64), [&](int x, int y) { return std::make_pair(y, h - 1 - x); }},
        {"bayer-o8.dng", ISize(48, 64), [&](int x, int y) { return std::make_pair(w - 1 - y, x); }},
        {"xtrans.dng", ISize(72, 48), nullptr},
        {"linear-rgb.dng", ISize(64, 48), nullptr},
        {"linear-mono.dng", ISize(64, 48), nullptr},
        {"described.dng", ISize(64, 48), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Load r = load(c.file);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.plane.size(), c.size);
        EXPECT_EQ(r.plane.channels(), Zenfa::DataStorage::ChannelSet(0x201C));
        for (uint32_t id : {2u, 3u, 4u, 13u})
            EXPECT_EQ(r.plane.channelType(id), -2) << id;
        const std::vector<uint16_t> values = pixels(r.plane);
        uint16_t low = 65535, high = 0;
        for (size_t i = 0; i < values.size(); ++i) {
            if (i % 4 == 3) {
                ASSERT_EQ(values[i], 65535) << i;
            } else {
                low = std::min(low, values[i]);
                high = std::max(high, values[i]);
            }
        }
        EXPECT_LT(low, high) << "the ramp and the bright square show";
        // Demosaiced: along a row of the smooth ramp below the square, neighbours stay close in
        // every channel (a mosaic left as it is would jump between its colours' levels).
        if (c.size.width > c.size.height) {
            int jump = 0;
            for (int x = 4; x + 5 < c.size.width; ++x)
                for (int k = 0; k < 3; ++k)
                    jump = std::max(jump, std::abs(int(at(values, c.size.width, x + 1, 40, k)) -
                                                   int(at(values, c.size.width, x, 40, k))));
            EXPECT_LT(jump, 8000);
        }
        if (!c.from)
            continue;
        for (int y = 0; y < c.size.height; ++y)
            for (int x = 0; x < c.size.width; ++x) {
                const auto [sx, sy] = c.from(x, y);
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(at(values, c.size.width, x, y, k), at(unturned, w, sx, sy, k)) << x << "," << y;
            }
    }
}

// The four-colour fixture's camera matrices come out 3 x 3 for its four colours, and the white
// point's matrix arithmetic refuses them. The matrix error is not a file error: "Unknown
// exception", with the short exception line on the default category, and the outputs stay.
TEST(RawDevelopment, FourColoursWithAThreeColourMatrixFail)
{
    vftest::CriticalLogCapture log("default");
    const Load r = load("gmcy.dng");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("Unknown exception"));
    EXPECT_EQ(log.lines().filter(QStringLiteral("exception caught")),
              QStringList{QStringLiteral("FileFormat:LoadPlane() : exception caught\n")});
    EXPECT_EQ(r.plane.width(), 0);
    EXPECT_TRUE(r.preview.isNull());
}

TEST(RawDevelopment, FlipCodes)
{
    const std::pair<int, int> table[] = {{0, 1}, {1, 1}, {2, 1}, {3, 3}, {4, 6}, {5, 8}, {6, 6}, {7, 1}, {8, 1}, {-1, 1}};
    for (const auto& [flip, orientation] : table)
        EXPECT_EQ(RawFlipToOrientation(flip), orientation) << flip;
}

// The embedded profile is set on the plane and returned; without one the caller's profile stays
// and the plane has none.
TEST(RawDevelopment, EmbeddedProfile)
{
    Zenfa::CMM::cProfile expected;
    ASSERT_TRUE(expected.LoadFromFile(QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc")));
    const uint32_t desc = 0x64657363;
    ASSERT_TRUE(expected.textTag(desc));

    const Load embedded = load("icc.dng");
    ASSERT_TRUE(embedded.ok);
    ASSERT_TRUE(embedded.profile);
    EXPECT_EQ(embedded.plane.profile(), embedded.profile);
    ASSERT_TRUE(embedded.profile->textTag(desc));
    EXPECT_EQ(*embedded.profile->textTag(desc), *expected.textTag(desc));

    FileFormatLibRaw format;
    QFile file(fixtures().path("bayer.dng"));
    PixelPlane plane;
    const Zenfa::CMM::cProfile::ptr_t mine(new Zenfa::CMM::cProfile());
    Zenfa::CMM::cProfile::ptr_t profile = mine;
    Zenfa::Document::MetaData::ptr_t metadata;
    ASSERT_TRUE(format.LoadPlane(&file, plane, profile, metadata, nullptr, nullptr));
    EXPECT_EQ(profile, mine);
    EXPECT_FALSE(plane.profile());
}

// "rawData" holds the linear float plane before the tone curve, beside the parameters; without
// keepRawData, or without metadata, the load says so in the log and stores no plane.
TEST(RawDevelopment, RawDataInTheMetadata)
{
    {
        vftest::CriticalLogCapture log;
        const Load kept = load("bayer.dng", true, true);
        ASSERT_TRUE(kept.ok);
        EXPECT_FALSE(hasLine(log.lines(), "LoadPlane: without raw-data"));
        ASSERT_TRUE(kept.metadata);
        const auto& section = kept.metadata->FindSection("/TMP/FILTER_Raw");
        ASSERT_TRUE(section);
        const QVariant value = section->GetValue("rawData");
        EXPECT_STREQ(value.typeName(), "Zenfa::DataStorage::PixelPlane");
        const PixelPlane raw = value.value<PixelPlane>();
        EXPECT_EQ(raw.size(), kept.plane.size());
        EXPECT_EQ(raw.channelType(2), -3);
        EXPECT_TRUE(section->HasKey("DefaultScaleH"));
        // Linear values: the tone curve and encoding lift the midtones of the result above them.
        std::vector<float> linear(size_t(raw.width()) * raw.height() * 3);
        Zenfa::DataStorage::tGetData<PixelPlane>(raw, IRect(0, 0, raw.width(), raw.height()), linear.data(), 0,
                                                 PixelFormat(Zenfa::DataStorage::RgbSet, -3));
        const std::vector<uint16_t> out = pixels(kept.plane);
        int lifted = 0;
        for (size_t i = 0; i < linear.size(); ++i)
            lifted += linear[i] > 0.02f && linear[i] < 0.5f && out[i / 3 * 4 + i % 3] / 65535.0f > linear[i] ? 1 : 0;
        EXPECT_GT(lifted, int(linear.size() / 2));
    }
    for (const auto& [keep, withMetadata] : {std::make_pair(false, true), std::make_pair(true, false)}) {
        SCOPED_TRACE(testing::Message() << keep << " " << withMetadata);
        vftest::CriticalLogCapture log;
        const Load r = load("bayer.dng", keep, withMetadata);
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(hasLine(log.lines(), "LoadPlane: without raw-data"));
        EXPECT_EQ(bool(r.metadata), withMetadata);
        if (withMetadata) {
            ASSERT_TRUE(r.metadata->FindSection("/TMP/FILTER_Raw"));
            EXPECT_FALSE(r.metadata->FindSection("/TMP/FILTER_Raw")->HasKey("rawData"));
            EXPECT_TRUE(r.metadata->FindSection("/TMP/FILTER_Raw")->HasKey("DefaultScaleH"));
        }
    }
}

// The embedded preview when there is one; otherwise the developed picture fitted to 256 x 256,
// enlarged when smaller.
TEST(RawDevelopment, Preview)
{
    const Load withPreview = load("jpeg-preview.dng");
    ASSERT_TRUE(withPreview.ok);
    vftest::DngProcessor processor("jpeg-preview.dng");
    const QImage embedded = FileFormatLibRaw::OpenThumbnail(*processor.raw, 256, 0);
    ASSERT_FALSE(embedded.isNull());
    EXPECT_EQ(withPreview.preview, embedded);

    const Load plain = load("bayer.dng");
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.preview.size(), QSize(256, 192));
    const std::vector<uint16_t> values = pixels(plain.plane);
    // The picture's first pixel fills the preview's first 4 x 4 block.
    const QRgb first = plain.preview.pixel(0, 0);
    EXPECT_EQ(plain.preview.pixel(3, 3), first);
    EXPECT_NEAR(qRed(first), at(values, 64, 0, 0, 0) / 257.0, 3.0);

    const Load turned = load("bayer-o6.dng");
    EXPECT_EQ(turned.preview.size(), QSize(192, 256));
}

// A file whose samples LibRaw cannot decode fails in unpack with LibRaw's text; one cut after its
// directories is refused before unpack. Either way the caller's plane, profile, metadata and
// preview stay as they were.
TEST(RawDevelopment, FailedLoadsLeaveTheOutputs)
{
    const struct Case {
        const char* name;
        bool unpacked;
        const char* error; // null: left as it was
    } cases[] = {
        {"not-deflate.dng", true, nullptr},
        {"cut.dng", false, "Damaged file!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileFormatLibRaw format;
        format.SetLastError(QStringLiteral("before"));
        QFile file(fixtures().path(c.name));
        PixelPlane plane(Zenfa::DataStorage::GraySet, -1, ISize(3, 2), nullptr);
        const Zenfa::CMM::cProfile::ptr_t mine(new Zenfa::CMM::cProfile());
        Zenfa::CMM::cProfile::ptr_t profile = mine;
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        const Zenfa::Document::MetaData* before = metadata.get();
        QImage preview(5, 5, QImage::Format_RGB32);
        vftest::CriticalLogCapture log;
        EXPECT_FALSE(format.LoadPlane(&file, plane, profile, metadata, &preview, nullptr));
        EXPECT_EQ(hasLine(log.lines(), "LoadPlane: rawProcessor->unpack: "), c.unpacked);
        EXPECT_EQ(format.GetLastError(), c.error ? FileFormatText(c.error) : QStringLiteral("before"));
        EXPECT_EQ(plane.size(), ISize(3, 2));
        EXPECT_EQ(plane.channels(), Zenfa::DataStorage::ChannelSet(Zenfa::DataStorage::GraySet));
        EXPECT_EQ(profile, mine);
        EXPECT_EQ(metadata.get(), before);
        EXPECT_FALSE(metadata->HasSection("/TMP"));
        EXPECT_EQ(preview.size(), QSize(5, 5));
    }
}

// A cancel at any step of the load (from before the first one on) gives "Canceled by user" with
// the exception line on the default category, closes the load's stage and leaves the outputs; the
// first count that lets the load finish gives the same result as no progress record.
TEST(RawDevelopment, CancelAtEveryStep)
{
    const Load reference = load("bayer.dng", true, true);
    ASSERT_TRUE(reference.ok);
    int cancelled = 0;
    for (int k = 0;; ++k) {
        SCOPED_TRACE(k);
        vftest::CancelAtStep progress(k);
        progress.cancel = k == 0;
        progress.pushStage();
        const size_t depth = progress.stages.size();
        vftest::CriticalLogCapture log("default");
        FileFormatLibRaw format;
        format.setKeepRawData(k % 2 == 0);
        QFile file(fixtures().path("bayer.dng"));
        PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        QImage preview;
        const bool ok = format.LoadPlane(&file, plane, profile, metadata, &preview, &progress);
        EXPECT_EQ(progress.stages.size(), depth);
        if (ok) {
            EXPECT_EQ(pixels(plane), pixels(reference.plane));
            EXPECT_TRUE(log.lines().filter(QStringLiteral("exception caught")).isEmpty());
            break;
        }
        ++cancelled;
        EXPECT_EQ(format.GetLastError(), QStringLiteral("Canceled by user"));
        const QStringList caught = log.lines().filter(QStringLiteral("exception caught"));
        ASSERT_EQ(caught.size(), 1);
        EXPECT_EQ(caught[0], QStringLiteral("FileFormat:LoadPlane() : exception caught Canceled by user\n"));
        EXPECT_EQ(plane.width(), 0);
        EXPECT_FALSE(metadata->HasSection("/TMP"));
        EXPECT_TRUE(preview.isNull());
        Zenfa::DataStorage::ProgressData::popStage(&progress);
        ASSERT_LT(k, 100000);
    }
    // Every stage of the table has at least one counted step.
    EXPECT_GT(cancelled, 8);
}

// The load's stages give the progress value a climb that never goes back, over a share of the
// caller's stage; a stage without counted steps (the scaling of square pixels, say) leaves its
// share unfilled, so the value ends below 1.
TEST(RawDevelopment, ProgressCoversTheLoad)
{
    class Watch : public Zenfa::DataStorage::ProgressData {
    public:
        void step() override
        {
            Zenfa::DataStorage::ProgressData::step();
            const double v = progress.load();
            falls = falls || v < last - 1e-12;
            last = v;
            ++steps;
        }
        double last = 0.0;
        bool falls = false;
        int steps = 0;
    } progress;
    const Load r = load("xtrans.dng", false, false, &progress);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(progress.falls);
    EXPECT_GT(progress.steps, 48);
    EXPECT_GT(progress.progress.load(), 0.3);
    EXPECT_LE(progress.progress.load(), 1.0);
    EXPECT_TRUE(progress.stages.empty());
}

namespace {

// The record as the load fills it before the pixel steps, for the element chain below.
struct FlatRecord {
    RawImageRecord record;
    explicit FlatRecord(const char* name)
    {
        vftest::DngProcessor p(name);
        FillCameraSensor(record, *p.raw);
        PixelPlane scratch;
        EXPECT_TRUE(Zenfa::DataStorage::ReadImage(record, *p.raw, scratch));
        FillCameraSensorWithExtendedData(record, *p.raw);
        BuildLinearizationTable(record);
        FillToneTable(record);
        Zenfa::DataStorage::ComputeWhitePoint(record);
    }
};

std::vector<double> times(const Zenfa::MatrixDynamic<double>& m, const std::vector<double>& v)
{
    std::vector<double> out(3, 0.0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[size_t(r)] += m.at(r, c) * v[size_t(c)];
    return out;
}

// The developed colour of a pixel whose colours hold the levels, element by element in double:
// linearise, balance and its removal (the demosaic of a mosaic with one level per colour gives
// the levels back), roll-off, camera to ProPhoto, tone curve, ProPhoto to sRGB, encoding.
std::vector<double> developedColour(const RawImageRecord& record, const uint16_t (&levels)[3], bool colour)
{
    using namespace Zenfa::DataStorage;
    std::vector<double> v(3);
    auto black = record.BlackLevels.begin();
    for (int c = 0; c < 3; ++c) {
        const double b = black != record.BlackLevels.end() ? double(*black++) : 0.0;
        v[size_t(c)] = std::max(0.0, double(record.LinearizationTable[levels[c]]) - b / record.WhiteLevel);
    }
    const Zenfa::MatrixDynamic<double>& p = ColorSpace_ProPhoto::Instance().FromPcsMatrix();
    if (colour) {
        const Zenfa::MatrixDynamic<double> m = p * record.CameraToPCS;
        const double s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        if (s > 1.5) {
            const double d = s - 1.5, k = 1.0 / (d * d * 0.5 + 1.0);
            std::vector<double> q = times(m, {v[0], v[1] * (d / 1.5 + 1.0), v[2]});
            for (double& e : q)
                e = 4.0 - (4.0 - e) * k;
            v = times(Zenfa::Invert(m), q);
        }
        v = times(m, v);
    } else {
        // The one colour becomes red, green and blue as the plane copy converts grey.
        PixelPlane grey(GraySet, -3, ISize(1, 1), nullptr);
        const float g = float(v[0]);
        tSetData<PixelPlane>(grey, IRect(0, 0, 1, 1), &g, 0, PixelFormat(GraySet, -3));
        PixelPlane rgb(RgbSet, -3, ISize(1, 1), nullptr);
        copyRectConverted(rgb, grey, IRect(0, 0, 1, 1), Zenfa::IPoint(0, 0));
        float out[3];
        tGetData<PixelPlane>(rgb, IRect(0, 0, 1, 1), out, 0, PixelFormat(RgbSet, -3));
        v = {out[0], out[1], out[2]};
    }
    for (double& e : v)
        e = record.ToneCurve.Interpolate(float(std::min(1.0, std::max(0.0, e))));
    v = times(ColorSpace_sRGB::Instance().FromPcsMatrix() * ColorSpace_ProPhoto::Instance().ToPcsMatrix(), v);
    const raw_1d_function& encode = ColorSpace_sRGB::Instance().GammaEncoding();
    for (double& e : v)
        e = encode.Evaluate(std::min(1.0, std::max(0.0, e))) * 65535.0;
    return v;
}

} // namespace

// A Bayer mosaic and three-sample LinearRaw data holding one level per colour come out as one
// colour equal to the element chain within 1.5 of 65535 (the encoding truncates; its table is read
// by linear interpolation in single precision; the fixtures measure 0.77); the one-colour file's
// bright square, which the roll-off would change, follows the chain without balance and roll-off
// within 3 (the grey-to-RGB copy converts through the built-in profiles).
TEST(RawDevelopment, FlatFilesFollowTheElementChain)
{
    const uint16_t levels[3] = {20000, 30000, 12000};
    for (const char* name : {"flat-bayer.dng", "flat-linear.dng"}) {
        SCOPED_TRACE(name);
        const FlatRecord flat(name);
        const std::vector<double> expected = developedColour(flat.record, levels, true);
        // A colour, not black, white or grey.
        EXPECT_GT(*std::min_element(expected.begin(), expected.end()), 2000.0);
        EXPECT_LT(*std::max_element(expected.begin(), expected.end()), 63000.0);
        EXPECT_GT(std::fabs(expected[0] - expected[2]), 2000.0);
        const Load r = load(name);
        ASSERT_TRUE(r.ok);
        const std::vector<uint16_t> values = pixels(r.plane);
        double worst = 0.0;
        for (size_t i = 0; i < values.size(); ++i)
            if (i % 4 != 3)
                worst = std::max(worst, std::fabs(values[i] - expected[i % 4]));
        EXPECT_LE(worst, 1.5);
        RecordProperty(name, testing::PrintToString(worst));
    }

    const FlatRecord mono("linear-mono.dng");
    ASSERT_TRUE(mono.record.IsMonochrome);
    const Load r = load("linear-mono.dng");
    ASSERT_TRUE(r.ok);
    const std::vector<uint16_t> values = pixels(r.plane);
    const uint16_t bright[3] = {60000, 60000, 60000};
    const std::vector<double> expected = developedColour(mono.record, bright, false);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(at(values, 64, 20, 15, k), expected[size_t(k)], 3.0) << k;
}
