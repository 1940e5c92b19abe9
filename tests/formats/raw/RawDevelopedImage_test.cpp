// What LibRaw's own development would make of a camera file, worked out without developing,
// against the development itself (dcraw_process and dcraw_make_mem_image on a processor of the
// test's own) as the oracle: on DNG fixtures whose development turns, stretches, rotates a
// SuperCCD frame, counts colours or refuses the frame, and on processors whose records and options
// the test changes where no DNG reaches.

#include "formats/FileFormatError.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "formats/raw/RawDevelopedImage.h"
#include "support/CriticalLogCapture.h"
#include "support/DngFixtures.h"

#include <libraw/libraw.h>

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

using namespace Zenfa::Document::FileFormat;

namespace Zenfa::Document::FileFormat {

std::ostream& operator<<(std::ostream& out, const RawDevelopedFacts& f)
{
    return out << "error " << f.error << ", " << f.width << " x " << f.height << ", " << f.colors
               << " colours, " << f.bits << " bits";
}

bool operator==(const RawDevelopedFacts& a, const RawDevelopedFacts& b)
{
    if (a.error || b.error)
        return a.error == b.error;
    return a.width == b.width && a.height == b.height && a.colors == b.colors && a.bits == b.bits;
}

} // namespace Zenfa::Document::FileFormat

namespace {

// The development's own answer for the processor, which it uses up.
RawDevelopedFacts developedByLibRaw(LibRaw& raw)
{
    RawDevelopedFacts facts;
    facts.error = raw.dcraw_process();
    if (facts.error)
        return facts;
    int error = 0;
    libraw_processed_image_t* image = raw.dcraw_make_mem_image(&error);
    if (!image) {
        facts.error = error;
        return facts;
    }
    EXPECT_EQ(image->type, LIBRAW_IMAGE_BITMAP);
    facts.width = image->width;
    facts.height = image->height;
    facts.colors = image->colors;
    facts.bits = image->bits;
    LibRaw::dcraw_clear_mem(image);
    return facts;
}

} // namespace

// GetImageInfo gives the size, depth and colour kind of LibRaw's development, and fails where it
// fails, with its text. The oracle's image of 0 columns is refused as damaged.
TEST(RawDevelopedImage, ImageInformationIsWhatLibRawsDevelopmentGives)
{
    const struct Case {
        const char* name;
        int width, height; // what the development gives; 0 x 0: it fails
        int colorModel;
    } cases[] = {
        {"bayer.dng", 64, 48, 2},
        {"bayer-o6.dng", 48, 64, 2},
        {"bayer-o8.dng", 48, 64, 2},
        {"activearea.dng", 63, 41, 2},
        {"linear-mono.dng", 64, 48, 1},
        {"linear-rgb.dng", 64, 48, 2},
        // Four colours developed into three.
        {"gmcy.dng", 72, 48, 2},
        {"lj14-tiles.dng", 200, 120, 2},
        {"xtrans-512.dng", 512, 512, 2},
        // Below the X-Trans demosaic's tile of 512.
        {"xtrans.dng", 0, 0, 0},
        {"aspect-wide.dng", 128, 48, 2},
        {"aspect-tall.dng", 64, 96, 2},
        {"aspect-3-2-o6.dng", 48, 96, 2},
        // 80 x 79 staggered sites turned upright.
        {"staggered.dng", 43, 67, 2},
        {"staggered-o8.dng", 67, 43, 2},
        // 32768 columns stretched to 65536, which LibRaw keeps in 16 bits.
        {"aspect-wide-32768.dng", 0, 24, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vftest::DngProcessor oracle(c.name);
        const RawDevelopedFacts developed = developedByLibRaw(*oracle.raw);
        ASSERT_EQ(developed.error != 0, c.width == 0 && c.height == 0) << developed;
        if (!developed.error) {
            EXPECT_EQ(developed.width, c.width);
            EXPECT_EQ(developed.height, c.height);
        }

        vftest::CriticalLogCapture log;
        FileFormatLibRaw format;
        QBuffer buffer;
        buffer.setData(vftest::dngFixtures().bytes(c.name));
        ImageInfo info;
        const bool given = format.GetImageInfo(&buffer, &info);
        if (developed.error) {
            EXPECT_FALSE(given);
            EXPECT_EQ(log.lines().join('|').toStdString(),
                      std::string("GetImageInfo: rawProcessor->dcraw_process:  ") +
                          libraw_strerror(developed.error));
            continue;
        }
        if (developed.width == 0 || developed.height == 0) {
            EXPECT_FALSE(given);
            EXPECT_EQ(format.GetLastError().toStdString(), FileFormatText("Damaged file!").toStdString());
            continue;
        }
        ASSERT_TRUE(given);
        EXPECT_TRUE(log.lines().isEmpty());
        EXPECT_EQ(info.width, uint32_t(developed.width));
        EXPECT_EQ(info.height, uint32_t(developed.height));
        EXPECT_EQ(info.bitsPerSample, uint32_t(developed.bits));
        EXPECT_EQ(info.channels, 0u);
        EXPECT_EQ(info.colorModel, uint32_t(developed.colors == 1 ? 1 : 2));
        EXPECT_EQ(info.colorModel, uint32_t(c.colorModel));
    }
}

// The records and options that no fixture reaches, set alike on the processor the facts are
// worked out from and on the one the development runs on: pixel aspects just off square (which
// LibRaw's adjust_sizes_info_only leaves square), at the ends of what LibRaw accepts and NaN,
// sides that wrap past 16 bits, flip codes in degrees and out of range, half size, four-colour
// interpolation, a SuperCCD frame not turned, and an X-Trans frame one column short of the tile.
TEST(RawDevelopedImage, FactsFollowTheDevelopmentWhereNoFixtureReaches)
{
    using Change = std::function<void(LibRaw&)>;
    const auto aspect = [](double value) {
        return Change([value](LibRaw& raw) { raw.imgdata.rawdata.sizes.pixel_aspect = value; });
    };
    const auto flip = [](int value) {
        return Change([value](LibRaw& raw) { raw.imgdata.rawdata.sizes.flip = value; });
    };
    const struct Case {
        const char* label;
        const char* name;
        Change change;
    } cases[] = {
        {"aspect 0.999", "lj8-flat-tiles.dng", aspect(0.999)},
        {"aspect 1.003", "lj8-flat-tiles.dng", aspect(1.003)},
        {"aspect 0.1", "bayer.dng", aspect(0.1)},
        {"aspect 10", "bayer.dng", aspect(10)},
        {"aspect 1.37 turned", "bayer-o6.dng", aspect(1.37)},
        {"aspect NaN", "bayer.dng", aspect(std::nan(""))},
        {"aspect 1.9999 of 32768 columns", "aspect-wide-32768.dng", aspect(1.9999)},
        {"aspect 3 of 32768 columns", "aspect-wide-32768.dng", aspect(3)},
        {"aspect 0.1 of 32768 columns", "aspect-wide-32768.dng", aspect(0.1)},
        {"staggered, aspect 2", "staggered.dng", aspect(2)},
        {"flip 90", "bayer.dng", flip(90)},
        {"flip 180", "bayer.dng", flip(180)},
        {"flip 270", "bayer.dng", flip(270)},
        {"flip -90", "bayer.dng", flip(-90)},
        {"flip 7", "bayer.dng", flip(7)},
        {"flip 100", "bayer.dng", flip(100)},
        {"caller's flip 5", "bayer.dng", [](LibRaw& raw) { raw.imgdata.params.user_flip = 5; }},
        {"half size", "bayer.dng", [](LibRaw& raw) { raw.imgdata.params.half_size = 1; }},
        {"half size, odd sides", "activearea.dng", [](LibRaw& raw) { raw.imgdata.params.half_size = 1; }},
        {"half size, staggered", "staggered.dng", [](LibRaw& raw) { raw.imgdata.params.half_size = 1; }},
        {"half size, X-Trans below its tile", "xtrans.dng",
         [](LibRaw& raw) { raw.imgdata.params.half_size = 1; }},
        {"four-colour interpolation", "bayer.dng",
         [](LibRaw& raw) { raw.imgdata.params.four_color_rgb = 1; }},
        {"four colours kept", "gmcy.dng", [](LibRaw& raw) { raw.imgdata.params.output_color = 0; }},
        {"SuperCCD not turned", "staggered.dng", [](LibRaw& raw) { raw.imgdata.params.use_fuji_rotate = 0; }},
        {"SuperCCD narrower", "staggered.dng",
         [](LibRaw& raw) { raw.imgdata.rawdata.ioparams.fuji_width = 20; }},
        {"X-Trans of 511 columns", "xtrans-512.dng",
         [](LibRaw& raw) { raw.imgdata.rawdata.sizes.width = 511; }},
        {"X-Trans below its tile, bilinear", "xtrans.dng",
         [](LibRaw& raw) { raw.imgdata.params.user_qual = 0; }},
        {"16-bit output", "bayer.dng", [](LibRaw& raw) { raw.imgdata.params.output_bps = 16; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        vftest::DngProcessor worked(c.name);
        c.change(*worked.raw);
        const RawDevelopedFacts facts = RawDevelopedImageFacts(*worked.raw);
        vftest::DngProcessor oracle(c.name);
        c.change(*oracle.raw);
        EXPECT_EQ(facts, developedByLibRaw(*oracle.raw));
    }
}
