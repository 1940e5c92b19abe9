// The demosaic step's choice of kernel by the record's layout flags, against the kernels run
// directly on the same mosaic, and its progress stages around the SuperCCD path.

#include "formats/FileFormatError.h"
#include "formats/raw/RawDeMosaic.h"
#include "formats/raw/RawDeMosaicStep.h"
#include "formats/raw/RawDeMosaicXTrans.h"
#include "formats/raw/RawImageRecord.h"
#include "frame/ProgressData.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/CancelAtStep.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

using namespace Zenfa::DataStorage;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::Document::FileFormat::FileFormatError;

namespace {

// Runs RawDeMosaic on random mosaics and compares its return code and pixels with those of the
// kernel the layout flags should select, called directly on a copy of the same input. A second
// test follows the progress stages through the two-part SuperCCD path, once cancelled and once to
// the end. The helpers set the record's layout fields, make repeatable planes and read planes back
// as floats.
const QByteArray kBayer("\0\1\1\2\0\1\1\2\0\1\1\2\0\1\1\2", 16);
// The lengths are passed explicitly because the patterns contain zero bytes, and a plain C string
// would end at the first one.
const QByteArray kGmcy("\0\1\2\3\0\1\2\3\0\1\2\3\0\1\2\3", 16);
const QByteArray kDiagonal("\1\0\1\2\1\2\1\0\1\0\1\2\1\2\1\0", 16);
const QByteArray kXTrans(
    "\1\1\0\1\1\2\1\1\2\1\1\0\2\0\1\0\2\1\1\1\2\1\1\0\1\1\0\1\1\2\0\2\1\2\0\1", 36);
const uint32_t kGcmyIds[4] = {3, 5, 6, 7};

// The cases fill this by position: {false, true, false, false, 12} means rgbg set and a Fuji width
// of 12. Reordering the fields would silently change the cases.
struct Layout {
    bool fullColor = false, rgbg = false, xtrans = false, gmcy = false;
    uint32_t fujiWidth = 0;
};

void fill(RawImageRecord& record, const Layout& l, const QByteArray& pattern)
{
    record.IsFullColor = l.fullColor;
    record.IsRgbg = l.rgbg;
    record.IsXTrans = l.xtrans;
    record.IsGmcy = l.gmcy;
    record.FujiWidth = l.fujiWidth;
    record.CFAPattern = pattern;
}

PixelPlane randomPlane(bool four, int w, int h, unsigned seed)
{
    const PixelFormat format = four ? PixelFormat(kGcmyIds, 4, -3) : PixelFormat(RgbSet, -3);
    PixelPlane plane(format, ISize(w, h), nullptr);
    // The fixed seed makes equal calls give equal planes, so the cancelled and the full SuperCCD
    // run start from the same pixels.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::vector<float> values(size_t(w) * h * format.count());
    for (float& v : values)
        v = value(random);
    tSetData<PixelPlane>(plane, IRect(0, 0, w, h), values.data(), 0, format);
    return plane;
}

std::vector<float> valuesOf(const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat();
    std::vector<float> values(size_t(plane.width()) * plane.height() * format.count());
    tGetData<PixelPlane>(plane, IRect(0, 0, plane.width(), plane.height()), values.data(), 0,
                         PixelFormat(plane.channels(), -3));
    return values;
}

} // namespace

TEST(RawDeMosaicStep, ChoosesTheKernelByTheLayout)
{
    using Kernel = std::function<void(PixelPlane&)>;
    const Kernel none;
    // The order matters: the colours are filled in on the diagonal layout first, and then the
    // plane is turned upright, which changes its size.
    const Kernel superCcd = [](PixelPlane& p) {
        DeMosaicDiagonal(p, kDiagonal, nullptr);
        RotateDiagonal(p, nullptr);
    };
    // Several rows set conflicting flags to fix the order of precedence. Full colour wins over
    // everything, and a positive Fuji width wins over the X-Trans and GMCY flags. 0x80000000 is
    // negative as a signed number, so that row falls back to Bayer. X-Trans with a Fuji width but
    // neither rgbg nor gmcy selects nothing and returns -1.
    const struct Case {
        const char* what;
        Layout layout;
        QByteArray pattern;
        bool four;
        int result;
        Kernel kernel; // none: the plane stays bit for bit
    } cases[] = {
        {"full colour", {true, true, true, true, 7}, kBayer, false, 0, none},
        {"Bayer", {false, true, false, false, 0}, kBayer, false, 4, [](PixelPlane& p) { DeMosaicBayer(p, kBayer, nullptr); }},
        {"X-Trans", {false, true, true, false, 0}, kXTrans, false, 2,
         [](PixelPlane& p) { DeMosaicXTrans(p, kXTrans, nullptr); }},
        {"SuperCCD", {false, true, false, false, 12}, kDiagonal, false, 1, superCcd},
        {"SuperCCD flagged X-Trans", {false, true, true, false, 12}, kDiagonal, false, 1, superCcd},
        {"SuperCCD and GMCY flags", {false, true, false, true, 12}, kDiagonal, false, 1, superCcd},
        {"Fuji width above 32767 as signed", {false, true, false, false, 0x80000000u}, kBayer, false, 4,
         [](PixelPlane& p) { DeMosaicBayer(p, kBayer, nullptr); }},
        {"GMCY", {false, false, false, true, 0}, kGmcy, true, 3, [](PixelPlane& p) { DeMosaicGMCY(p, kGmcy, nullptr); }},
        {"no layout", {false, false, true, false, 5}, kBayer, false, -1, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawImageRecord record;
        fill(record, c.layout, c.pattern);
        const PixelPlane input = randomPlane(c.four, 20, 16, 3);
        PixelPlane plane = input;
        EXPECT_EQ(RawDeMosaic(record, plane, nullptr), c.result);
        PixelPlane expected = input;
        // An empty kernel leaves the expected plane equal to the input, so those rows demand an
        // untouched plane.
        if (c.kernel)
            c.kernel(expected);
        EXPECT_EQ(plane.size(), expected.size());
        EXPECT_EQ(plane.channels(), expected.channels());
        EXPECT_EQ(valuesOf(plane), valuesOf(expected));
        // Without this check the comparison above would also pass if the step and the direct
        // kernel call both did nothing.
        if (c.kernel) {
            EXPECT_NE(valuesOf(plane), valuesOf(input));
        }
    }
}

// The SuperCCD path shares one stage, half for each kernel: a cancel inside the diagonal kernel
// skips the upright resampling and leaves the stages at their depth; a full run fills the stage.
TEST(RawDeMosaicStep, SuperCcdStagesAndCancel)
{
    RawImageRecord record;
    fill(record, {false, true, false, false, 12}, kDiagonal);
    {
        PixelPlane plane = randomPlane(false, 20, 16, 4);
        vftest::CancelAtStep progress(5);
        progress.pushStage();
        // The depth is taken after the outer stage is pushed, so the step must remove its own
        // stages when it throws and leave this one.
        const size_t depth = progress.stages.size();
        EXPECT_THROW(RawDeMosaic(record, plane, &progress), FileFormatError);
        EXPECT_EQ(progress.stages.size(), depth);
        // The upright resampling would have changed the size, so 20 x 16 shows that it never ran.
        EXPECT_EQ(plane.size(), ISize(20, 16)) << "not resampled";
        ProgressData::popStage(&progress);
    }
    PixelPlane plane = randomPlane(false, 20, 16, 4);
    ProgressData progress;
    EXPECT_EQ(RawDeMosaic(record, plane, &progress), 1);
    EXPECT_TRUE(progress.stages.empty());
    EXPECT_EQ(plane.size(), RotatedDiagonalSize(20, 16));
    // Both halves have to be counted: a kernel that left out its share would end the run near 0.5.
    EXPECT_NEAR(progress.progress.load(), 1.0, 1e-9);
}
