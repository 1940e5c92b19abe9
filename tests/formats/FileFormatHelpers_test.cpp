/*
 * Checks the helpers that the image file formats share. The flatten tests run random planes
 * through FlattenAlphaOnWhite and compare the pixels with small oracle functions, a traits
 * template supplying the ranges and the oracle for each element type. Several tests copy a plane
 * beforehand and then compare tile or channel addresses, which shows what is still shared and not
 * merely that the values agree. Size and cancel tests turn thrown errors into text and compare the
 * messages. The date and time tests take the expected values from Qt's parser at run time.
 */
#include "colour/CIEMath.h"
#include "colour/ProfileRegistry.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include "support/PlaneFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using namespace Zenfa::DataStorage;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::CMM::cProfile;
using Zenfa::CMM::iccSignature;

namespace {

// Runs f and turns the outcome into text, so one EXPECT_EQ covers both the throw and its message.
// A normal return gives "(none)"; an exception of another type is not caught here and fails the
// test.
template <class F> QString errorOf(F&& f)
{
    try {
        f();
    } catch (const FileFormatError& e) {
        return e.Message();
    }
    return QStringLiteral("(none)");
}

// The flatten of one element by the stated formulas, computed independently.
uint8_t oracle8(uint8_t c, uint8_t a)
{
    // The division truncates: c = 10 with a = 200 gives 2000 / 255 = 7, plus 55 of white, 62. The
    // quotient is at most a, so the sum stays within 255 and the cast loses nothing.
    return uint8_t(unsigned(c) * unsigned(a) / 255u + (255u - a));
}
uint16_t oracle16(uint16_t c, uint16_t a)
{
    // Widened to 64 bits because uint16_t operands promote to int, and 65535 * 65535 = 4294836225
    // does not fit a 32-bit int.
    return uint16_t(uint64_t(c) * a / 65535u + (65535u - a));
}
template <class T> T oracleFloat(T c, T a)
{
    // T(1) keeps the arithmetic in T. A double literal could round a float result differently, and
    // the comparison further down is bit for bit.
    return c * a + (T(1) - a);
}

// Maps an element type to its type code, opaque value, random source and oracle, so that one test
// body serves four types. The primary template is declared without a body, hence another element
// type does not compile.
template <class T> struct Kind;
template <> struct Kind<uint8_t> {
    static constexpr int type = TypeU8;
    static uint8_t full() { return 255; }
    static uint8_t random(std::mt19937& rng) { return uint8_t(rng()); }
    static uint8_t flat(uint8_t c, uint8_t a) { return oracle8(c, a); }
};
template <> struct Kind<uint16_t> {
    static constexpr int type = TypeU16;
    static uint16_t full() { return 65535; }
    // Values near the top, so that c * a comes close to 65535 x 65535.
    static uint16_t random(std::mt19937& rng) { return uint16_t(rng() % 4 == 0 ? 65535 - rng() % 3 : rng()); }
    static uint16_t flat(uint16_t c, uint16_t a) { return oracle16(c, a); }
};
template <> struct Kind<float> {
    static constexpr int type = TypeFloat;
    static float full() { return 1.0f; }
    // Thousandths from 0 to 1 with both ends included, so opaque and fully transparent elements
    // can turn up among the random ones.
    static float random(std::mt19937& rng) { return float(rng() % 1001) / 1000.0f; }
    static float flat(float c, float a) { return oracleFloat(c, a); }
};
template <> struct Kind<double> {
    static constexpr int type = TypeDouble;
    static double full() { return 1.0; }
    static double random(std::mt19937& rng) { return double(rng() % 1001) / 1000.0; }
    static double flat(double c, double a) { return oracleFloat(c, a); }
};

// A 150 x 100 RGBA plane (3 x 2 tiles, the right and bottom ones partial) whose alpha tiles are
// opaque (tile 0), uniformly 40 % (tile 1), zero (tile 3) and mixed with opaque elements among
// them (the rest). Colour tile 1 of green is uniform, the others random.
template <class T> void flattenAgainstOracle()
{
    using K = Kind<T>;
    // The fixed seed makes a failing element reproducible, since the C++ standard lays down the
    // sequence of mt19937. An rng() call added or dropped shifts the values drawn after it.
    std::mt19937 rng(7);
    const ISize size{150, 100};
    PixelPlane plane(RgbAlphaSet, K::type, size, cProfile::ptr_t());
    const size_t n = size_t(size.width) * size.height;
    std::vector<T> colour[3], alpha(n);
    for (int c = 0; c < 3; ++c) {
        colour[c].resize(n);
        for (T& v : colour[c])
            v = K::random(rng);
    }
    // 40 % in each type: 102 / 255 and 26214 / 65535 are both exactly 0.4.
    const T partial = K::type == TypeU8 ? T(102) : K::type == TypeU16 ? T(26214) : T(0.4);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // Tile number in row order, three tiles to a row: x = 130, y = 70 gives 1 * 3 + 2 = 5.
            const int tile = (y / 64) * 3 + x / 64;
            T a = K::random(rng);
            // The extra rng() is drawn only in tiles 4 and 5, where about one element in three
            // becomes opaque. Opaque and blended elements then sit side by side, so a decision
            // made once for the whole tile gives wrong pixels there.
            if (tile == 0 || (tile >= 4 && rng() % 3 == 0))
                a = K::full();
            else if (tile == 1)
                a = partial;
            else if (tile == 3)
                a = T(0);
            // In tile 1 green also gets the alpha value, so both inputs are uniform and one
            // blended value fits the whole tile: in 8 bits 102 * 102 / 255 + 153 = 193.
            alpha[size_t(y) * size.width + x] = a;
            if (tile == 1)
                colour[1][size_t(y) * size.width + x] = partial;
        }
    }
    for (int c = 0; c < 3; ++c)
        setData(*plane.channelForWrite(ChannelRed + c), IRect{0, 0, size.width, size.height},
                colour[c].data(), unsigned(size.width * sizeof(T)));
    setData(*plane.channelForWrite(ChannelAlpha), IRect{0, 0, size.width, size.height}, alpha.data(),
            unsigned(size.width * sizeof(T)));

    // A second holder of the plane: opaque tiles must stay shared with it.
    const PixelPlane before(plane);
    // An address to compare with, never dereferenced here.
    ChannelTile* opaqueTile = before.channel(ChannelRed)->tileAt(0);

    FlattenAlphaOnWhite(plane);
    EXPECT_EQ(plane.channels(), RgbSet);
    // Under opaque alpha no white is added, so the flattened plane must keep the very same tile
    // object; an equal copy would fail.
    EXPECT_EQ(plane.channel(ChannelRed)->tileAt(0), opaqueTile);
    // Uniform colour under uniform alpha must be reported as a uniform tile again after blending.
    EXPECT_TRUE(plane.channel(ChannelGreen)->isTileUniform(1));
    for (int c = 0; c < 3; ++c) {
        std::vector<T> out(n);
        getData(*plane.channel(ChannelRed + c), IRect{0, 0, size.width, size.height}, out.data(),
                unsigned(size.width * sizeof(T)));
        size_t wrong = 0;
        for (size_t i = 0; i < n; ++i) {
            // Opaque elements are expected unchanged. The formula agrees with that, as c * full /
            // full + 0 is c.
            const T expected = alpha[i] == K::full() ? colour[c][i] : K::flat(colour[c][i], alpha[i]);
            // memcmp asks for the same bits, without tolerance for float and double. The increment
            // runs on each mismatch, so wrong is the full count, while the && prints no more than
            // three per channel.
            if (std::memcmp(&out[i], &expected, sizeof(T)) != 0 && wrong++ < 3)
                ADD_FAILURE() << "channel " << c << " element " << i << ": " << double(out[i])
                              << " instead of " << double(expected);
        }
        EXPECT_EQ(wrong, 0u) << "channel " << c;
    }
    // The other holder still sees the unblended plane.
    EXPECT_TRUE(before.hasChannel(ChannelAlpha));
}

} // namespace

TEST(FileFormatHelpers, FlattenTheStatedExamples)
{
    // One row with a partly transparent, a fully transparent and an opaque element. Expected are
    // 200 * 128 / 255 + 127 = 227, then 0 + 255 = 255, then 200 unchanged.
    PixelPlane plane(RgbAlphaSet, TypeU8, ISize{3, 1}, cProfile::ptr_t());
    const uint8_t colour[3] = {200, 200, 200};
    const uint8_t alpha[3] = {128, 0, 255};
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue})
        setData(*plane.channelForWrite(id), IRect{0, 0, 3, 1}, colour, 3);
    setData(*plane.channelForWrite(ChannelAlpha), IRect{0, 0, 3, 1}, alpha, 3);
    FlattenAlphaOnWhite(plane);
    uint8_t out[3];
    getData(*plane.channel(ChannelBlue), IRect{0, 0, 3, 1}, out, 3);
    EXPECT_EQ(out[0], 227);
    EXPECT_EQ(out[1], 255);
    EXPECT_EQ(out[2], 200);
    // Checks the oracle itself near the top of its range: 65534 + 1 = 65535 for the first, 65534 +
    // 0 for the second.
    EXPECT_EQ(oracle16(65535, 65534), 65535);
    EXPECT_EQ(oracle16(65534, 65535), 65534);
}

TEST(FileFormatHelpers, FlattenEightBit)
{
    flattenAgainstOracle<uint8_t>();
}

TEST(FileFormatHelpers, FlattenSixteenBit)
{
    flattenAgainstOracle<uint16_t>();
}

TEST(FileFormatHelpers, FlattenFloat)
{
    flattenAgainstOracle<float>();
}

TEST(FileFormatHelpers, FlattenDouble)
{
    flattenAgainstOracle<double>();
}

TEST(FileFormatHelpers, FlattenWithoutAlphaChangesNothing)
{
    // 70 x 70 pixels cover 2 x 2 tiles, which is why four tile addresses are compared at the end.
    // Equal addresses show that the red tiles were not replaced, which equal pixels would not
    // prove.
    PixelPlane plane(RgbSet, TypeU8, ISize{70, 70}, cProfile::ptr_t());
    std::mt19937 rng(3);
    vftest::randomize(rng, *plane.channelForWrite(ChannelRed));
    const PixelPlane before(plane);
    FlattenAlphaOnWhite(plane);
    EXPECT_EQ(plane.channels(), RgbSet);
    for (uint32_t t = 0; t < 4; ++t)
        EXPECT_EQ(plane.channel(ChannelRed)->tileAt(t), before.channel(ChannelRed)->tileAt(t));
}

TEST(FileFormatHelpers, ResolvePlaneTilesSharesUniformTiles)
{
    PixelPlane plane(GraySet, TypeU8, ISize{128, 64}, cProfile::ptr_t());
    {
        // Written element by element through an accessor that does not examine the tile fully.
        DataChannel::TileReadWrite w(plane.channelForWrite(ChannelGray), 0,
                                     DataChannel::TileReadWrite::QuickCheck);
        // Tile 0 is filled with 9 and then gets a single 8, so it must not be taken for uniform.
        // switchTo(1) moves the same accessor to the second tile, after which data() has to be
        // fetched again. The enclosing block ends the accessor before the plane is copied.
        std::memset(w.data(), 9, 64 * 64);
        w.elements<uint8_t>()[100] = 8;
        w.switchTo(1);
        std::memset(w.data(), 9, 64 * 64);
    }
    // A second holder of the channel: resolving must give the plane a channel object of its own
    // and leave this one alone.
    const PixelPlane other(plane);
    ResolvePlaneTiles(plane);
    const DataChannel* gray = plane.channel(ChannelGray);
    EXPECT_NE(gray, other.channel(ChannelGray));
    EXPECT_FALSE(gray->isTileUniform(0));
    EXPECT_TRUE(gray->isTileUniform(1));
    // The uniform tile is now the registry's shared tile of its value.
    DataChannel reference(ISize{64, 64}, TypeU8);
    // Filling a whole tile with one value is an independent way to the shared tile, so equal
    // addresses mean that both channels use one object.
    const uint8_t nine = 9;
    reference.fillRect(IRect{0, 0, 64, 64}, &nine);
    EXPECT_EQ(gray->tileAt(1), reference.tileAt(0));
}

TEST(FileFormatHelpers, DefaultProfiles)
{
    // The parameter is a reference to a five-char array, so a space name has four characters plus
    // the closing NUL, blanks included as in "RGB ". A literal of another length does not compile.
    // With a null description no text tag is set.
    auto described = [](const char(&space)[5], const char* description) {
        cProfile::ptr_t p = vftest::profileOf(space);
        if (description)
            p->SetTextTag(iccSignature("desc"), QString::fromLatin1(description));
        return p;
    };
    const cProfile::ptr_t srgb = cManagerCMM_Profile::instance()->GetProfile(QStringLiteral("*sRGB"));
    const cProfile::ptr_t gray = cManagerCMM_Profile::instance()->GetProfile(QStringLiteral("*Gray22"));
    const cProfile::ptr_t cmyk = cManagerCMM_Profile::instance()->GetProfile(QStringLiteral("*CMYK"));
    const cProfile::ptr_t lab = cManagerCMM_Profile::instance()->GetProfile(QStringLiteral("*Lab"));
    struct Case {
        const char* label;
        cProfile::ptr_t profile;
        int model;
        cProfile::ptr_t expected; // null: kept
    };
    // A profile is replaced when its description marks a placeholder or, as with "Scanner gray"
    // for model 2, when its colour space does not fit the model. "sRGBish" shows that the
    // beginning of the description is enough. The row without a description is kept in spite of
    // its GRAY space, and models 0 and 5 leave the profile alone.
    const Case cases[] = {
        {"gray placeholder", described("GRAY", "Gray D50 virtual profile"), 1, gray},
        {"gray own", described("GRAY", "Scanner gray"), 1, {}},
        {"gray profile for rgb", described("GRAY", "Scanner gray"), 2, srgb},
        {"srgb named", described("RGB ", "sRGB IEC61966-2.1"), 2, srgb},
        {"srgb prefix only", described("RGB ", "sRGBish"), 2, srgb},
        {"other rgb", described("RGB ", "Adobe RGB (1998)"), 2, {}},
        {"no description", described("GRAY", nullptr), 2, {}},
        {"cmyk placeholder", described("CMYK", "CMYK virtual profile"), 3, cmyk},
        {"cmyk own", described("CMYK", "Coated FOGRA39"), 3, {}},
        {"lab placeholder", described("Lab ", "Lab D50 identity"), 4, lab},
        {"lab wrong space", described("RGB ", "Lab D65"), 4, lab},
        {"model 0", described("GRAY", "sRGB"), 0, {}},
        {"model 5", described("GRAY", "sRGB"), 5, {}},
    };
    for (const Case& c : cases) {
        // SetDefaultProfile replaces the pointer it is given, so it works on a copy; c.profile
        // remains as the value to expect for a kept profile.
        cProfile::ptr_t profile = c.profile;
        SetDefaultProfile(profile, c.model);
        EXPECT_EQ(profile, c.expected ? c.expected : c.profile) << c.label;
    }
}

TEST(FileFormatHelpers, ProgressSteps)
{
    {
        // With a null progress pointer the steps object still works: both calls return without
        // throwing, so a loader needs no null check of its own.
        ProgressSteps steps(nullptr, 10);
        EXPECT_EQ(steps.Record(), nullptr);
        EXPECT_NO_THROW(StepProgress(steps));
        EXPECT_NO_THROW(CheckCanceled(steps));
    }
    ProgressData progress;
    {
        // Construction adds one stage and sets the total. Leaving this block destroys the object,
        // and the stage list must then be empty again.
        ProgressSteps steps(&progress, 4);
        EXPECT_EQ(progress.stages.size(), 1u);
        EXPECT_EQ(progress.total.load(), 4);
        StepProgress(steps);
        StepProgress(steps);
        EXPECT_EQ(progress.count.load(), 2);
        // Once cancel is set, StepProgress throws without counting, so the counter still reads 2
        // afterwards.
        progress.cancel = true;
        EXPECT_EQ(errorOf([&] { CheckCanceled(steps); }), QStringLiteral("Canceled by user"));
        EXPECT_EQ(errorOf([&] { StepProgress(steps); }), QStringLiteral("Canceled by user"));
        EXPECT_EQ(progress.count.load(), 2);
    }
    EXPECT_TRUE(progress.stages.empty());
}

TEST(FileFormatHelpers, PixelLimit)
{
    // The limit is 2^28 = 268435456 pixels after both sides are rounded up to a multiple of 64.
    // (2^22 - 63) x 1 becomes 2^22 x 64, exactly the limit, and passes; 2^22 + 1 needs one more
    // tile and fails. 65520 x 4097 is 268435440 as a plain product, but 65536 x 4160 = 272629760
    // in whole tiles.
    struct Case {
        // 64-bit sides let the table hold INT64_MAX and 2^40 x 2^40, where rounding up or a plain
        // product would overflow. Such sizes must be refused and not wrap round to a small number.
        int64_t width, height;
        bool allowed;
    };
    // The limit counts the pixels of whole 64 x 64 tiles: a side under 64 pixels counts as 64.
    const Case cases[] = {
        {1, 1, true},
        {16384, 16384, true},
        {65536, 4096, true},
        {4096, 65536, true},
        {16383, 16383, true}, // the largest WebP bitstream
        {int64_t(1) << 22, 64, true},
        {64, int64_t(1) << 22, true},
        {(int64_t(1) << 22) - 63, 1, true},
        {(int64_t(1) << 22) + 1, 1, false},
        {1, (int64_t(1) << 22) + 1, false},
        {16777216, 1, false},
        {33555456, 3, false},
        {int64_t(1) << 28, 1, false},
        // Within the limit as a plain product, over it in whole tiles.
        {65520, 4097, false},
        {30000, 8947, false},
        {300000, 880, false},
        {64000, 4194, false},
        {16384, 16385, false},
        {(int64_t(1) << 28) + 1, 1, false},
        {int64_t(1) << 40, int64_t(1) << 40, false},
        {INT64_MAX, 2, false},
        {2, INT64_MAX, false},
        {INT64_MAX, INT64_MAX, false},
        {0, 5, false},
        {5, -1, false},
        {INT64_MIN, INT64_MIN, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageSizeAllowed(c.width, c.height), c.allowed) << c.width << " x " << c.height;
    EXPECT_EQ(MaxImagePixels, int64_t(1) << 28);
    EXPECT_EQ(errorOf([] { CheckImageSize(100000, 100000); }), QStringLiteral("Image is too large!"));
    EXPECT_EQ(errorOf([] { CheckImageSize(16777216, 1); }), QStringLiteral("Image is too large!"));
    EXPECT_EQ(errorOf([] { CheckImageSize(int64_t(1) << 30, 1); }), QStringLiteral("Image is too large!"));
    EXPECT_EQ(errorOf([] { CheckImageSize(0, 10); }), QStringLiteral("Damaged file!"));
    // A side of zero or less counts as damage even if the other side is too long by itself, so
    // that answer takes precedence over the size limit.
    EXPECT_EQ(errorOf([] { CheckImageSize(16777216, 0); }), QStringLiteral("Damaged file!"));
    EXPECT_EQ(errorOf([] { CheckImageSize(10, -1); }), QStringLiteral("Damaged file!"));
    EXPECT_EQ(errorOf([] { CheckImageSize(10, 10); }), QStringLiteral("(none)"));
    EXPECT_EQ(errorOf([] { CheckImageSize(65536, 4096); }), QStringLiteral("(none)"));
}

TEST(FileFormatHelpers, SoftwareName)
{
    EXPECT_EQ(SoftwareName(), QByteArray("ZENFA Vestiform"));
}

TEST(FileFormatHelpers, SaveConversion)
{
    const cProfile::ptr_t srgb = cManagerCMM_Profile::instance()->GetProfile(QStringLiteral("*sRGB"));
    const PixelPlane rgb(RgbSet, TypeU8, ISize{4, 4}, cProfile::ptr_t());
    const PixelPlane gray(GraySet, TypeU8, ISize{4, 4}, cProfile::ptr_t());
    // With equal channel sets and no target profile the conversion comes back empty, even though
    // the source has a profile. Going from RGB to gray needs one, target profile or not.
    EXPECT_FALSE(MakeSaveConversion(rgb, srgb, rgb, cProfile::ptr_t()));
    EXPECT_TRUE(MakeSaveConversion(rgb, srgb, gray, cProfile::ptr_t()));
}

// The direct reads of the metadata date and time forms give what Qt's parser gives with the same
// format, for well-formed text and for every kind of text the parser refuses or reads otherwise.
TEST(FileFormatHelpers, DateAndTimeTextsReadAsQtsParserReadsThem)
{
    // Some rows depend on the local time zone: 02:30 on the last Sunday of March or October is
    // skipped or repeated in many European zones. Others have the right length and wrong content,
    // such as the text with a leading blank and a single last digit, which is still 19 characters
    // long.
    for (const char* text : {"2024:01:31 10:15:30", "1999:12:31 23:59:59", "2024:03:31 02:30:00",
                             "2024:10:27 02:30:00", "2024:02:29 00:00:00", "2023:02:29 00:00:00",
                             "2024:13:01 00:00:00", "2024:00:10 00:00:00", "2024:01:32 00:00:00",
                             "2024:01:31 24:00:00", "2024:01:31 10:60:00", "2024:01:31 10:15:60",
                             "0000:01:01 00:00:00", "2024-01-31 10:15:30", "2024:01:31T10:15:30",
                             "2024:1:31 10:15:30",  " 2024:01:31 10:15:3", "2024:01:31 10:15:30 ",
                             "2024:01:31 10:15",    "    :  :     :  :  ", "",
                             "2024:0a:31 10:15:30", "+024:01:31 10:15:30"}) {
        SCOPED_TRACE(text);
        const QString t = QString::fromLatin1(text);
        const QDateTime expected = QDateTime::fromString(t, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
        const QDateTime got = Zenfa::Document::FileFormat::DateTimeFromTagText(t);
        EXPECT_EQ(got.isValid(), expected.isValid());
        EXPECT_EQ(got, expected);
        // The == of QDateTime compares moments in time, so equal values can still differ in their
        // time spec.
        EXPECT_EQ(got.timeSpec(), expected.timeSpec());
    }
    // Digits of another script go to the parser too.
    const QString arabic = QString::fromUtf8("\xD9\xA2\xD9\xA0\xD9\xA2\xD9\xA4:01:31 10:15:30");
    // QChar::isDigit accepts such digits too, and subtracting '0' from their codes would give
    // wrong numbers.
    EXPECT_EQ(Zenfa::Document::FileFormat::DateTimeFromTagText(arabic),
              QDateTime::fromString(arabic, QStringLiteral("yyyy:MM:dd HH:mm:ss")));

    // The right length is not enough: "2024-1-3" and "2024013a" have eight characters as well. The
    // other rows cover leap days, month 13, day 0, year 0 and texts one character short or long.
    for (const char* text : {"20240131", "20240229", "20230229", "20241301", "20240100", "00000101",
                             "2024013", "202401311", "2024-1-3", "2024013a", ""}) {
        SCOPED_TRACE(text);
        const QString t = QString::fromLatin1(text);
        EXPECT_EQ(Zenfa::Document::FileFormat::DateFromDigits(t),
                  QDate::fromString(t, QStringLiteral("yyyyMMdd")));
    }
    // Hour 24, minute 60 and second 60 are out of range, while "10:15:" and "1015a0" have six
    // characters that are not all digits.
    for (const char* text : {"101530", "000000", "235959", "240000", "106000", "101560", "10153", "1015300",
                             "10:15:", "1015a0", ""}) {
        SCOPED_TRACE(text);
        const QString t = QString::fromLatin1(text);
        EXPECT_EQ(Zenfa::Document::FileFormat::TimeFromDigits(t),
                  QTime::fromString(t, QStringLiteral("HHmmss")));
    }
}

// White in CMYK is no ink: a transparent element flattens to 0 on every ink channel, a partly
// transparent one to its share of the ink, in every element type.
TEST(FileFormatHelpers, FlattenCmykTowardsNoInk)
{
    // Bits 5 to 8 are the four inks and bit 13 is alpha; the flatten must leave 0x1E0, the same
    // set without bit 13.
    const ChannelSet cmyka = 0x21E0;
    const double alphas[] = {0.0, 128.0 / 255.0, 1.0};
    for (int type : {TypeU8, TypeU16, TypeFloat}) {
        SCOPED_TRACE(type);
        PixelPlane plane(cmyka, type, ISize{3, 1}, cProfile::ptr_t());
        const double full = type == TypeU8 ? 255.0 : type == TypeU16 ? 65535.0 : 1.0;
        // Writes three values from 0 to 1 in the element type under test. Twelve bytes hold three
        // floats, the widest type here, and memcpy makes no demand on the alignment of the byte
        // array. Adding 0.5 rounds to nearest: 0.6 becomes 153 in 8 bits and 39321 in 16.
        const auto put = [&](uint32_t id, const double(&v)[3]) {
            unsigned char bytes[12] = {};
            for (int i = 0; i < 3; ++i) {
                if (type == TypeU8)
                    bytes[i] = uint8_t(v[i] * full + 0.5);
                else if (type == TypeU16) {
                    const uint16_t w = uint16_t(v[i] * full + 0.5);
                    std::memcpy(bytes + 2 * i, &w, 2);
                } else {
                    const float f = float(v[i]);
                    std::memcpy(bytes + 4 * i, &f, 4);
                }
            }
            setData(*plane.channelForWrite(id), IRect{0, 0, 3, 1}, bytes, unsigned(3 * elementSize(type)));
        };
        for (uint32_t id = ChannelCyan; id <= ChannelBlack; ++id)
            put(id, {1.0, 1.0, 0.6});
        put(ChannelAlpha, alphas);
        FlattenAlphaOnWhite(plane);
        EXPECT_EQ(plane.channels(), ChannelSet(0x1E0));
        for (uint32_t id = ChannelCyan; id <= ChannelBlack; ++id) {
            unsigned char bytes[12] = {};
            getData(*plane.channel(id), IRect{0, 0, 3, 1}, bytes, unsigned(3 * elementSize(type)));
            // Kept in the scale of the element type, which is why the expectations below multiply
            // by full.
            double got[3];
            for (int i = 0; i < 3; ++i) {
                if (type == TypeU8)
                    got[i] = bytes[i];
                else if (type == TypeU16) {
                    uint16_t w;
                    std::memcpy(&w, bytes + 2 * i, 2);
                    got[i] = w;
                } else {
                    float f;
                    std::memcpy(&f, bytes + 4 * i, 4);
                    got[i] = f;
                }
            }
            EXPECT_EQ(got[0], 0.0) << id;
            // Ink is scaled by alpha and nothing is added: full ink at 128 / 255 leaves 128 in 8
            // bits. The tolerance is one 8-bit step.
            EXPECT_NEAR(got[1], 128.0 / 255.0 * full, full / 255.0) << id;
            // The opaque element must come through unchanged. In 8 bits the tolerance is 0.255,
            // less than one step, so 153 alone passes.
            EXPECT_NEAR(got[2], 0.6 * full, full / 1000.0) << id;
        }
    }
}
