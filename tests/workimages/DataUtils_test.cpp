/*
 * Exercises the pixel helpers hasTransparency, flattenOntoColor and whitenTransparent, then a
 * DataUtils object, through GoogleTest. The helper tests fill a small PixelPlane, run one
 * operation and read the channels back as plain vectors. The preparation tests run
 * prepareSelectionImage on a source and look at planes D and E, the progress values and the effect
 * of a cancel or a second thread. The bridge tests put a DataUtils on a recording workspace that
 * holds a 4 x 4 document, and check which calls get through. A workspace has to outlive the
 * DataUtils built on it, so tests declare the fixture first.
 */
#include "workimages/DataUtils.h"

#include "workimages/Transcate_PP.h"
#include "document/RasterLayer.h"
#include "frame/ProgressData.h"
#include "pixels/ColorConversion.h"
#include "pixels/ColorExchange.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "workspace/WorkSpace.h"

#include <QColor>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr ChannelSet kRgba = RgbSet | channelBit(ChannelAlpha);

// Copies a whole channel into a vector in row order, so element (x, y) is at y * width + x. T must
// be the channel's element type, because the buffer size and the row stride both come from
// sizeof(T).
template <class T> std::vector<T> readChannel(const PixelPlane& plane, uint32_t id)
{
    // The pointer is used unchecked, so the id has to be a channel the plane has.
    const DataChannel* ch = plane.channel(id);
    std::vector<T> out(size_t(ch->size().width) * ch->size().height);
    // The last argument is the row stride in bytes: a 40 wide uint16_t channel gives 80.
    getData(*ch, IRect(IPoint{0, 0}, ch->size()), out.data(), unsigned(ch->size().width * sizeof(T)));
    return out;
}

// Counterpart of readChannel: values must hold width * height elements in row order, as no length
// is passed on to setData.
template <class T> void writeChannel(PixelPlane& plane, uint32_t id, const std::vector<T>& values)
{
    DataChannel* ch = plane.channelForWrite(id);
    setData(*ch, IRect(IPoint{0, 0}, ch->size()), values.data(), unsigned(ch->size().width * sizeof(T)));
}

// Gives the whole channel one value. The value travels as a bare address, so T must have the size
// of the channel's element; an int literal is converted to T first only because callers name T
// explicitly.
template <class T> void fillChannel(PixelPlane& plane, uint32_t id, T value)
{
    DataChannel* ch = plane.channelForWrite(id);
    ch->fillRect(IRect(IPoint{0, 0}, ch->size()), &value);
}

// The value that means fully opaque or full intensity for T: 1 for floating types, all bits set
// for unsigned integers. ~T(0) is computed as int and gives -1 for uint8_t; the cast back to T
// makes it 255, and 65535 for uint16_t.
template <class T> T fullScale()
{
    if constexpr (std::is_floating_point<T>::value)
        return T(1);
    else
        return T(~T(0));
}

// Records the overall value after every step and can ask for a cancel at a chosen step.
class RecordingProgress : public ProgressData {
public:
    // Forwards to the counted overload, so a plain step() is also recorded, and just once.
    void step() override { step(1); }
    void step(int n) override
    {
        // The base class has to advance first, or the recorded value would be the one from before
        // this step.
        ProgressData::step(n);
        values.push_back(progress.load());
        // The step number is the count of recorded values, so the first step is 1. The default of
        // 0 never asks for a cancel. The flag is set from within the step, after its work has been
        // reported.
        if (cancelAtStep > 0 && int(values.size()) == cancelAtStep)
            cancel.store(true);
    }
    std::vector<double> values;
    int cancelAtStep = 0;
};

// A workspace whose answers a test sets and whose editing calls it counts.
class RecordingWorkSpace : public Document::WorkSpace {
public:
    // Notes the limit and still passes it to the real workspace, unlike the editing overrides
    // below, which record the call and leave the document as it is.
    void SetUndoLimit(int n) override
    {
        limit = n;
        WorkSpace::SetUndoLimit(n);
    }
    bool CanUndo() const override { return undoable; }
    bool CanRedo() const override { return redoable; }
    void Undo() override { ++undos; }
    void Redo() override { ++redos; }
    void SelectAll() override { calls.push_back("SelectAll"); }
    void Deselect() override { calls.push_back("Deselect"); }
    void InverseSelect() override { calls.push_back("InverseSelect"); }

    // Starts at -1 so that a limit that was never set can be told from one that was.
    int limit = -1;
    bool undoable = false;
    bool redoable = false;
    int undos = 0;
    int redos = 0;
    // Names of the selection commands in the order they arrived; an empty list proves that a
    // command was skipped.
    std::vector<std::string> calls;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// hasTransparency

TEST(DataUtilsTransparency, UniformAndVaryingAlphaOfEveryType)
{
    struct Case {
        int type;
        double alpha; // < 0: no alpha channel; NaN: a varying alpha
        bool expected;
    };
    // NaN compares false with everything, so neither c.alpha < 0 nor c.alpha >= 0 holds for it.
    // That gives the plane an alpha channel below, but also makes the explicit isnan tests
    // necessary.
    const double varying = std::nan("");
    const Case cases[] = {
        {TypeU8, -1, false},        {TypeU8, 255, false},     {TypeU8, 254, true},
        {TypeU8, 0, true},          {TypeU8, varying, true},  {TypeU16, 65535, false},
        {TypeU16, 65534, true},     {TypeU16, varying, true}, {TypeFloat, 1.0, false},
        {TypeFloat, 0.99, true},    {TypeDouble, 1.0, false}, {TypeDouble, 0.5, true},
        {TypeFloat, varying, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " alpha " << c.alpha);
        const ChannelSet set = c.alpha < 0 ? RgbSet : kRgba;
        // A width of 70 reaches into a second tile, so a varying alpha can have a first tile that
        // is opaque throughout. A check that stopped at the first tile would miss it.
        PixelPlane plane(set, c.type, ISize(70, 3), PixelPlane::ProfilePtr());
        if (c.alpha >= 0 || std::isnan(c.alpha)) {
            DataChannel* a = plane.channelForWrite(ChannelAlpha);
            const double value = std::isnan(c.alpha) ? 1.0 : c.alpha;
            // Eight bytes are enough for the widest element, a double. Narrower types use the
            // leading bytes and the rest stay 0.
            unsigned char bytes[8] = {};
            switch (c.type) {
            case TypeU8:
                bytes[0] = uint8_t(value == 1.0 && std::isnan(c.alpha) ? 255 : value);
                break;
            case TypeU16: {
                uint16_t v = uint16_t(std::isnan(c.alpha) ? 65535 : value);
                std::memcpy(bytes, &v, 2);
                break;
            }
            case TypeFloat: {
                float v = float(value);
                std::memcpy(bytes, &v, 4);
                break;
            }
            default:
                std::memcpy(bytes, &value, 8);
            }
            a->fillRect(IRect(IPoint{0, 0}, a->size()), bytes, sizeof bytes);
            if (std::isnan(c.alpha)) {
                // One element below full scale, in the second tile, makes the channel vary.
                std::memset(bytes, 0, sizeof bytes);
                a->fillRect(IRect(IPoint{66, 1}, ISize(1, 1)), bytes, sizeof bytes);
            }
        }
        EXPECT_EQ(hasTransparency(plane), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// flattenOntoColor

TEST(DataUtilsFlatten, TransparentBecomesColourOpaqueKeepsPixelAlphaBecomesFull)
{
    // 3 pixels: alpha 0, alpha full, alpha half; colour (r, g, b) = (10%, 20%, 30%) of full scale.
    auto run = [](int type, auto zero) {
        using T = decltype(zero);
        // The argument zero is there for its type alone: decltype turns it into T, which has to
        // agree with the runtime type code passed beside it.
        SCOPED_TRACE(testing::Message() << "type " << type);
        const T full = fullScale<T>();
        // Turns a fraction into an element of T, rounding for the integer types: 0.5 of 255 is
        // 127.5 and becomes 128.
        const auto frac = [full](double f) {
            return std::is_floating_point<T>::value ? T(f) : T(std::lround(f * double(full)));
        };
        PixelPlane plane(kRgba, type, ISize(3, 1), PixelPlane::ProfilePtr());
        writeChannel<T>(plane, ChannelRed, {frac(0.1), frac(0.1), frac(0.1)});
        writeChannel<T>(plane, ChannelGreen, {frac(0.2), frac(0.2), frac(0.2)});
        writeChannel<T>(plane, ChannelBlue, {frac(0.3), frac(0.3), frac(0.3)});
        writeChannel<T>(plane, ChannelAlpha, {T(0), full, frac(0.5)});

        flattenOntoColor(plane, ColorExchange(QColor(Qt::white)));

        const double tolerance = std::is_floating_point<T>::value ? 1e-5 : 1.0;
        const uint32_t ids[] = {ChannelRed, ChannelGreen, ChannelBlue};
        const double source[] = {0.1, 0.2, 0.3};
        for (int c = 0; c < 3; ++c) {
            const std::vector<T> v = readChannel<T>(plane, ids[c]);
            EXPECT_NEAR(double(v[0]), double(full), tolerance) << "alpha 0 gives the colour";
            EXPECT_NEAR(double(v[1]), double(frac(source[c])), tolerance) << "full alpha keeps the pixel";
            // Halfway between the pixel and white. For 8-bit green the pixel is 51, so the middle
            // is 51 + 204 * 0.5 = 153. The stored alpha is 128 of 255, slightly more than half,
            // which moves the real blend to about 152.6; the wider tolerance allows for that.
            const double mid = double(frac(source[c])) + (double(full) - double(frac(source[c]))) * 0.5;
            EXPECT_NEAR(double(v[2]), mid, tolerance * 2 + double(full) * 0.005) << "half alpha blends";
        }
        // isUniform writes the common value into this buffer, which has room for any of the
        // element types. Being uniform matters as well as being full: no pixel may keep its old
        // alpha.
        unsigned char value[8] = {};
        ASSERT_TRUE(plane.channel(ChannelAlpha)->isUniform(value));
        T alpha;
        std::memcpy(&alpha, value, sizeof alpha);
        EXPECT_EQ(alpha, full);
        EXPECT_FALSE(hasTransparency(plane));
    };
    // TypeDouble is absent because flattenOntoColor leaves such a plane unchanged, which has its
    // own test below.
    run(TypeU8, uint8_t());
    run(TypeU16, uint16_t());
    run(TypeFloat, float());
}

// The white used above cannot show a mix-up of channels, since its components are equal. Here the
// three components differ from each other and from the 7 in the plane.
TEST(DataUtilsFlatten, ColourComponentsGoToTheirOwnChannels)
{
    PixelPlane plane(kRgba, TypeU8, ISize(2, 2), PixelPlane::ProfilePtr());
    fillChannel<uint8_t>(plane, ChannelRed, 7);
    fillChannel<uint8_t>(plane, ChannelGreen, 7);
    fillChannel<uint8_t>(plane, ChannelBlue, 7);
    // Alpha stays 0: every pixel becomes the colour.
    flattenOntoColor(plane, ColorExchange(QColor(255, 0, 128)));
    EXPECT_EQ(readChannel<uint8_t>(plane, ChannelRed), std::vector<uint8_t>(4, 255));
    EXPECT_EQ(readChannel<uint8_t>(plane, ChannelGreen), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(readChannel<uint8_t>(plane, ChannelBlue), std::vector<uint8_t>(4, 128));
}

// The alpha of the new plane is 0, so a flatten that did run would turn both pixels white and make
// alpha full. Finding the old values in red and alpha therefore proves that nothing was written.
TEST(DataUtilsFlatten, UnsupportedCommonTypeChangesNothing)
{
    PixelPlane plane(kRgba, TypeDouble, ISize(2, 1), PixelPlane::ProfilePtr());
    writeChannel<double>(plane, ChannelRed, {0.25, 0.5});
    flattenOntoColor(plane, ColorExchange(QColor(Qt::white)));
    // The extra parentheses keep the commas of the braced list from being read as macro arguments.
    EXPECT_EQ(readChannel<double>(plane, ChannelRed), (std::vector<double>{0.25, 0.5}));
    EXPECT_EQ(readChannel<double>(plane, ChannelAlpha), (std::vector<double>{0.0, 0.0}));
}

// ---------------------------------------------------------------------------------------------
// whitenTransparent

TEST(DataUtilsWhiten, OnlyFullyTransparentElementsBecomeWhiteAcrossTiles)
{
    // 130 x 3 spans three tiles across; the last tile's alpha is uniformly 0.
    const ISize size(130, 3);
    PixelPlane plane(kRgba, TypeU8, size, PixelPlane::ProfilePtr());
    fillChannel<uint8_t>(plane, ChannelRed, 10);
    fillChannel<uint8_t>(plane, ChannelGreen, 20);
    fillChannel<uint8_t>(plane, ChannelBlue, 30);
    std::vector<uint8_t> alpha(size_t(size.width) * size.height, 200);
    // From column 128 on, alpha is 0. Before it, where x + y is a multiple of 3, odd columns get 0
    // and even ones get 1: (3, 0) becomes 0 and (0, 0) becomes 1. The 1 checks that an almost
    // transparent element keeps its colour. All other elements stay at 200.
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            if (x >= 128 || (x + y) % 3 == 0)
                alpha[size_t(y) * size.width + x] = (x % 2) ? 0 : (x >= 128 ? 0 : 1);
    writeChannel(plane, ChannelAlpha, alpha);

    ProgressData progress;
    whitenTransparent(plane, &progress);

    // An empty list of stages shows that a stage opened during the call was also closed again.
    EXPECT_TRUE(progress.stages.empty());
    EXPECT_EQ(readChannel<uint8_t>(plane, ChannelAlpha), alpha) << "alpha is not changed";
    const uint32_t ids[] = {ChannelRed, ChannelGreen, ChannelBlue};
    const uint8_t before[] = {10, 20, 30};
    for (int c = 0; c < 3; ++c) {
        const std::vector<uint8_t> v = readChannel<uint8_t>(plane, ids[c]);
        for (size_t i = 0; i < v.size(); ++i)
            ASSERT_EQ(v[i], alpha[i] == 0 ? 255 : before[c]) << "channel " << ids[c] << " element " << i;
    }
}

// Covers a channel with a single value throughout, and at 16 bits, where white is 65535. An alpha
// of 128 is far from opaque here, yet it must leave the colour as it was, since the test is for
// exactly 0.
TEST(DataUtilsWhiten, UniformAlphaZeroWhitensEverythingOtherUniformAlphaNothing)
{
    for (uint8_t a : {uint8_t(0), uint8_t(128)}) {
        SCOPED_TRACE(int(a));
        PixelPlane plane(kRgba, TypeU16, ISize(5, 4), PixelPlane::ProfilePtr());
        fillChannel<uint16_t>(plane, ChannelRed, 1000);
        fillChannel<uint16_t>(plane, ChannelGreen, 2000);
        fillChannel<uint16_t>(plane, ChannelBlue, 3000);
        fillChannel<uint16_t>(plane, ChannelAlpha, a);
        // A null progress pointer is accepted, so callers that show no progress need not make one.
        whitenTransparent(plane, nullptr);
        EXPECT_EQ(readChannel<uint16_t>(plane, ChannelRed), std::vector<uint16_t>(20, a == 0 ? 65535 : 1000));
        EXPECT_EQ(readChannel<uint16_t>(plane, ChannelBlue),
                  std::vector<uint16_t>(20, a == 0 ? 65535 : 3000));
        EXPECT_EQ(readChannel<uint16_t>(plane, ChannelAlpha), std::vector<uint16_t>(20, a));
    }
}

TEST(DataUtilsWhiten, MixedTypesOnlyWithEightBitAlpha)
{
    // 16-bit colour over an 8-bit alpha is whitened; 8-bit colour over a 16-bit alpha is left.
    struct Case {
        int colourType;
        int alphaType;
        bool whitened;
    };
    for (const Case& c :
         {Case{TypeU16, TypeU8, true}, Case{TypeFloat, TypeU8, true}, Case{TypeU8, TypeU16, false}}) {
        SCOPED_TRACE(testing::Message() << c.colourType << " over " << c.alphaType);
        PixelPlane plane(GraySet, c.colourType, ISize(2, 1), PixelPlane::ProfilePtr());
        plane.setChannelType(ChannelAlpha, c.alphaType);
        DataChannel* alpha = plane.channelForWrite(ChannelAlpha);
        // Any value other than 0 will do here. 200 fits in one byte, so on a little-endian machine
        // the same variable also serves the 8-bit alpha, which takes just the first byte.
        const uint16_t opaque = 200;
        alpha->fillRect(IRect(IPoint{1, 0}, ISize(1, 1)), &opaque); // element 0 stays 0
        whitenTransparent(plane, nullptr);
        const DataChannel* gray = plane.channel(ChannelGray);
        double values[2];
        for (int x = 0; x < 2; ++x) {
            unsigned char e[8] = {};
            getData(*gray, IRect(IPoint{x, 0}, ISize(1, 1)), e, 8);
            // Brings the three element types to the range 0 to 1, so one pair of expectations fits
            // all cases.
            values[x] = c.colourType == TypeU16     ? double(*reinterpret_cast<uint16_t*>(e)) / 65535
                        : c.colourType == TypeFloat ? double(*reinterpret_cast<float*>(e))
                                                    : double(e[0]) / 255;
        }
        // Gray starts at 0, so element 0 reads 1 if it was whitened and 0 if it was left. Element
        // 1 has a non-zero alpha and must stay exactly 0 in all three cases.
        EXPECT_NEAR(values[0], c.whitened ? 1.0 : 0.0, 1e-6);
        EXPECT_EQ(values[1], 0.0);
    }
}

// Neither a plane without alpha nor one without size may fail or leave a progress stage open.
TEST(DataUtilsWhiten, NoAlphaOrEmptyPlaneIsLeftAlone)
{
    PixelPlane rgb(RgbSet, TypeU8, ISize(3, 3), PixelPlane::ProfilePtr());
    ProgressData progress;
    whitenTransparent(rgb, &progress);
    EXPECT_EQ(readChannel<uint8_t>(rgb, ChannelRed), std::vector<uint8_t>(9, 0));
    PixelPlane empty;
    whitenTransparent(empty, &progress);
    EXPECT_TRUE(progress.stages.empty());
}

// ---------------------------------------------------------------------------------------------
// prepareSelectionImage

namespace {

// A black RGB(A) source whose left half is fully transparent (when it has alpha).
PixelPlane makeSource(int type, bool withAlpha, ISize size = ISize(40, 20))
{
    // The channels of a new plane start at 0, which gives the black colour and the transparent
    // left half without further writing.
    PixelPlane plane(withAlpha ? kRgba : RgbSet, type, size, PixelPlane::ProfilePtr());
    if (withAlpha) {
        DataChannel* a = plane.channelForWrite(ChannelAlpha);
        // The width is total minus half, not half, so odd sizes are covered to the edge: a width
        // of 5 starts at column 2 and fills 3 columns.
        a->fillRectMax(IRect(IPoint{size.width / 2, 0}, ISize(size.width - size.width / 2, size.height)));
    }
    return plane;
}

} // namespace

TEST(DataUtilsPrepare, SharesFollowTheSource)
{
    struct Case {
        int type;
        bool alpha;
        DataUtils::PrepareShares expected;
    };
    // The four shares add up to 1. Conversion costs 0.1 unless the source is 8-bit, whitening
    // costs 0.1 if there is alpha, Lab always has 0.1, and smoothing takes the remainder. 16-bit
    // with alpha thus leaves 1 - 0.3 = 0.7 for smoothing.
    const Case cases[] = {
        {TypeU8, false, {0.0, 0.0, 0.9, 0.1}},   {TypeU8, true, {0.0, 0.1, 0.8, 0.1}},
        {TypeU16, false, {0.1, 0.0, 0.8, 0.1}},  {TypeU16, true, {0.1, 0.1, 0.7, 0.1}},
        {TypeFloat, true, {0.1, 0.1, 0.7, 0.1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << (c.alpha ? " alpha" : ""));
        const DataUtils::PrepareShares s = DataUtils::prepareShares(makeSource(c.type, c.alpha, ISize(2, 2)));
        EXPECT_NEAR(s.conversion, c.expected.conversion, 1e-12);
        EXPECT_NEAR(s.whitening, c.expected.whitening, 1e-12);
        EXPECT_NEAR(s.smoothing, c.expected.smoothing, 1e-12);
        EXPECT_NEAR(s.lab, c.expected.lab, 1e-12);
    }
}

TEST(DataUtilsPrepare, SixteenBitWithAlphaGivesLabOfTheWhitenedImage)
{
    DataUtils utils;
    const PixelPlane source = makeSource(TypeU16, true);
    const std::vector<uint16_t> alphaBefore = readChannel<uint16_t>(source, ChannelAlpha);
    RecordingProgress progress;

    ASSERT_TRUE(utils.prepareSelectionImage(source, &progress));

    // The source is untouched: still black under its transparent half, still 16-bit.
    EXPECT_EQ(source.channelType(0), TypeU16);
    EXPECT_EQ(readChannel<uint16_t>(source, ChannelRed), std::vector<uint16_t>(800, 0));
    EXPECT_EQ(readChannel<uint16_t>(source, ChannelAlpha), alphaBefore);

    const PixelPlane& d = utils.planeD();
    EXPECT_EQ(d.size(), ISize(40, 20));
    EXPECT_EQ(d.channels(), ChannelSet(LabSet));
    EXPECT_EQ(d.channelType(0), TypeU8);
    EXPECT_FALSE(d.profile());
    // Left (transparent) half white: L full; right half black: L 0. Columns near the seam are
    // kept apart by the smoothing's colour limit.
    const std::vector<uint8_t> L = readChannel<uint8_t>(d, ChannelL);
    const std::vector<uint8_t> a = readChannel<uint8_t>(d, ChannelA);
    for (int y = 0; y < 20; ++y) {
        // Columns 19 and 20 lie on either side of the seam at 40 / 2, so they would be the first
        // to show white and black bleeding into each other.
        EXPECT_GE(L[size_t(y) * 40 + 0], 254);
        EXPECT_GE(L[size_t(y) * 40 + 19], 254);
        EXPECT_LE(L[size_t(y) * 40 + 20], 1);
        EXPECT_LE(L[size_t(y) * 40 + 39], 1);
        // White has no colour, and the neutral value of an 8-bit a channel is 128.
        EXPECT_NEAR(a[size_t(y) * 40 + 5], 128, 1);
    }
    EXPECT_EQ(readChannel<uint8_t>(utils.planeE(), ChannelL), L);

    // Shares 0.1, 0.1, 0.7, 0.1: one conversion step to 0.1, whitening up to 0.2, smoothing up to
    // 0.9, one Lab step to 1.
    ASSERT_GE(progress.values.size(), 4u);
    EXPECT_NEAR(progress.values.front(), 0.1, 1e-9);
    EXPECT_NEAR(progress.values.back(), 1.0, 1e-9);
    EXPECT_NEAR(progress.values[progress.values.size() - 2], 0.9, 1e-9);
    // Ends up as the last recorded value that is not above 0.2, which is where whitening finished.
    // This relies on the values never falling, as checked next; the 1e-9 absorbs rounding in the
    // summed steps.
    double whitenedEnd = 0;
    for (double v : progress.values)
        if (v <= 0.2 + 1e-9)
            whitenedEnd = v;
    EXPECT_NEAR(whitenedEnd, 0.2, 1e-9);
    for (size_t i = 1; i < progress.values.size(); ++i)
        EXPECT_GE(progress.values[i], progress.values[i - 1] - 1e-12);
    EXPECT_TRUE(progress.stages.empty());
}

TEST(DataUtilsPrepare, EightBitWithoutAlphaSmoothsAndConvertsOnly)
{
    DataUtils utils;
    PixelPlane source(RgbSet, TypeU8, ISize(8, 8), PixelPlane::ProfilePtr());
    fillChannel<uint8_t>(source, ChannelRed, 255);
    fillChannel<uint8_t>(source, ChannelGreen, 255);
    fillChannel<uint8_t>(source, ChannelBlue, 255);
    RecordingProgress progress;
    ASSERT_TRUE(utils.prepareSelectionImage(source, &progress));
    // No conversion step: the first value comes from the smoothing and is below 0.9.
    ASSERT_FALSE(progress.values.empty());
    // With conversion and whitening at a share of 0, smoothing owns the range up to 0.9 and
    // reports it in several steps, so its first value is still below the end.
    EXPECT_LT(progress.values.front(), 0.9);
    EXPECT_NEAR(progress.values[progress.values.size() - 2], 0.9, 1e-9);
    EXPECT_NEAR(progress.values.back(), 1.0, 1e-9);
    for (uint8_t l : readChannel<uint8_t>(utils.planeD(), ChannelL))
        ASSERT_GE(l, 254);
    // Without a progress record it works the same.
    DataUtils quiet;
    ASSERT_TRUE(quiet.prepareSelectionImage(source, nullptr));
    EXPECT_EQ(readChannel<uint8_t>(quiet.planeD(), ChannelL), readChannel<uint8_t>(utils.planeD(), ChannelL));
}

// The selection image of a textured picture over several bands of tiles, with partial tiles at
// the right and bottom, is the smoothed copy converted to Lab in one piece.
TEST(DataUtilsPrepare, SelectionImageIsTheSmoothedPictureInLab)
{
    // Neither side is a multiple of the tile size, which gives the partial tiles. An error at a
    // band or tile border would show up as a difference from the one-piece result.
    const ISize size(150, 203);
    PixelPlane source(RgbSet, TypeU8, size, PixelPlane::ProfilePtr());
    const uint32_t ids[] = {ChannelRed, ChannelGreen, ChannelBlue};
    for (int c = 0; c < 3; ++c) {
        std::vector<uint8_t> values(size_t(size.width) * size.height);
        // i % 150 is the column and i / 150 the row, so i = 301 is column 1 of row 2. Each channel
        // gets a slope of its own, and the multiplied index adds irregular detail. The cast keeps
        // the low 8 bits, so the ramps wrap around and make hard edges.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = uint8_t((i % 150) * (c + 1) + (i / 150) * 3 + (i * 2654435761u >> 27));
        writeChannel(source, ids[c], values);
    }
    DataUtils utils;
    ASSERT_TRUE(utils.prepareSelectionImage(source, nullptr));

    // Builds the reference separately: a copy of the source that the smoothing then writes into,
    // followed by a single Lab conversion.
    PixelPlane smoothed(source);
    // The comparison below is exact, so a change to the smoothing settings in DataUtils needs the
    // same change in these arguments.
    Transcate_PP<unsigned char, 75> smoothing(&source, &smoothed, RgbSet, 3, 6);
    ASSERT_TRUE(smoothing.run(IPoint{0, 0}, IPoint{size.width, size.height}, nullptr));
    PixelPlane lab(LabSet, TypeU8, size, PixelPlane::ProfilePtr());
    copyRectConverted(lab, smoothed, IRect(0, 0, size.width, size.height), IPoint{0, 0});
    for (const uint32_t id : {ChannelL, ChannelA, ChannelB})
        EXPECT_EQ(readChannel<uint8_t>(utils.planeD(), id), readChannel<uint8_t>(lab, id)) << "channel " << id;
    EXPECT_EQ(readChannel<uint8_t>(utils.planeE(), ChannelL), readChannel<uint8_t>(lab, ChannelL));
}

TEST(DataUtilsPrepare, CancelAtEachStageReturnsFalse)
{
    // Steps of a 16-bit 40 x 20 source with alpha: 1 conversion, whitening tiles, smoothing rows,
    // 1 Lab step. A cancel at the first step stops before anything reaches D; a cancel at the last
    // (Lab) step leaves the new image in D while E keeps the one it had.
    const PixelPlane source = makeSource(TypeU16, true);
    // A full run first finds out how many steps there are, so the cancel points below do not
    // depend on the tile or row counts.
    RecordingProgress counting;
    {
        DataUtils utils;
        ASSERT_TRUE(utils.prepareSelectionImage(source, &counting));
    }
    const int lastStep = int(counting.values.size());
    // More than four steps keep the early cancel points 1 and 2 ahead of the last two.
    ASSERT_GT(lastStep, 4);

    struct Case {
        // Step at which to cancel; -1 means that the cancel is already set when the call begins.
        int cancelAt;
        bool dReplaced;
    };
    for (const Case& c : {Case{-1, false}, Case{1, false}, Case{2, false}, Case{lastStep / 2, false},
                          Case{lastStep - 1, false}, Case{lastStep, true}}) {
        SCOPED_TRACE(c.cancelAt);
        DataUtils utils;
        // A 1 x 1 gray image marks the old content. Its channel set differs from Lab, so the
        // checks below can tell which planes were replaced.
        PixelPlane old(GraySet, TypeU8, ISize(1, 1), PixelPlane::ProfilePtr());
        utils.planeD() = old;
        utils.planeE() = old;
        RecordingProgress progress;
        if (c.cancelAt < 0)
            progress.cancel.store(true);
        else
            progress.cancelAtStep = c.cancelAt;
        // A cancel in the very last step still counts as cancelled, although D already has the new
        // image by then.
        EXPECT_FALSE(utils.prepareSelectionImage(source, &progress));
        EXPECT_TRUE(progress.stages.empty()) << "stages balanced";
        EXPECT_EQ(utils.planeE().channels(), ChannelSet(GraySet)) << "E keeps its image";
        EXPECT_EQ(utils.planeD().channels(), c.dReplaced ? ChannelSet(LabSet) : ChannelSet(GraySet));
        EXPECT_EQ(readChannel<uint16_t>(source, ChannelRed), std::vector<uint16_t>(800, 0));
    }
}

// The window hands the document over before the selection image is made: a reader of the
// planes after the announcement waits for the preparation, whether it completes or is cancelled.
TEST(DataUtilsPrepare, ReadersOfAnAnnouncedPreparationWaitForItsEnd)
{
    const PixelPlane source = makeSource(TypeU8, false, ISize(300, 70));
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "completed");
        DataUtils utils;
        // The announcement comes before the thread starts. Made inside the thread, it could come
        // after the reads below, which would then find nothing to wait for.
        utils.selectionImagePending();
        std::thread preparing([&] {
            // Late enough that a reader that did not wait finds the planes still empty.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            RecordingProgress progress;
            progress.cancel.store(cancelled);
            // Runs with the cancel flag set beforehand in one pass, so the end of a cancelled
            // preparation has to release the readers too.
            EXPECT_EQ(utils.prepareSelectionImage(source, &progress), !cancelled);
        });
        // Both sizes are read before the join, so it is the wait inside planeE() and planeD() that
        // makes them right, not the join.
        const ISize e = utils.planeE().size();
        const ISize d = utils.planeD().size();
        // The thread uses utils, source and cancelled by reference, so it has to finish before
        // this pass of the loop ends.
        preparing.join();
        EXPECT_EQ(e, cancelled ? ISize() : source.size());
        EXPECT_EQ(d, cancelled ? ISize() : source.size());
    }
}

// ---------------------------------------------------------------------------------------------
// The undo bridge

TEST(DataUtilsBridge, WithoutWorkspaceEverythingIsANoOp)
{
    DataUtils utils;
    int changed = 0;
    QObject::connect(&utils, &DataUtils::UndoRedoChanged, [&changed] { ++changed; });
    EXPECT_EQ(utils.workspace(), nullptr);
    EXPECT_FALSE(utils.canUndo());
    EXPECT_FALSE(utils.canRedo());
    utils.undo();
    utils.redo();
    EXPECT_EQ(changed, 0);
    utils.planeA() = PixelPlane(RgbSet, TypeU8, ISize(3, 2), PixelPlane::ProfilePtr());
    // Takes in the commands 1 to 3 that do something when there is a workspace, and numbers
    // outside them.
    for (int command : {0, 1, 2, 3, 4, -1})
        utils.selectionCommand(command);
    // Compares addresses: without a workspace the result is plane A itself, not a copy of it.
    EXPECT_EQ(&utils.resultPlane(), &utils.planeA());
    EXPECT_EQ(utils.resultPlane().size(), ISize(3, 2));
    // Given a size and type of its own to show that a refused copy leaves the target as it was.
    DataChannel target(ISize(2, 2), TypeU16);
    EXPECT_FALSE(utils.copySelectionMask(target));
    EXPECT_EQ(target.size(), ISize(2, 2));
    EXPECT_EQ(target.type(), TypeU16);
    EXPECT_EQ(utils.pyramid().levelCount(), 0);
}

TEST(DataUtilsBridge, DestructorLogsItsWarning)
{
    // Static, because a Qt message handler is a plain function pointer and the lambda may not
    // capture; it can still use a static local.
    static QString logged;
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context,
                                                          const QString& text) {
        // The category may be null and is then taken as the default one. Other categories and
        // other severities are left out of the collected text.
        if (type == QtWarningMsg && QByteArray(context.category ? context.category : "default") == "default")
            logged += text;
    });
    {
        DataUtils utils;
    }
    // Put back before the check, so that a failing expectation does not leave the test's handler
    // in place for later tests.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(logged.contains("~DataUtils() exec")) << logged.toStdString();
}

namespace {

// A workspace with a 4 x 4 document and, at first, no current selection. Tests change the document
// through the handle kept here and then watch what DataUtils makes of it.
struct BridgeFixture {
    BridgeFixture()
    {
        Document::UndoHistory history;
        history.Items.push_back({Document::DocumentData::ptr_t(new Document::DocumentData), QString()});
        history.Items.back().Snapshot->SetSize(ISize(4, 4));
        workspace.SetDocument(history, QString(), true);
        // The working state itself: the fixture edits it in place.
        document = workspace.Document();
    }
    // A selection with a mask of the size and value at the offset, made current.
    void select(ISize size, uint8_t value, IPoint offset = IPoint{0, 0})
    {
        Document::Selection::ptr_t selection(new Document::Selection);
        // A size of 0 makes a selection without a mask, which differs from having no selection at
        // all; for the latter a test does not call select.
        if (size.width > 0) {
            DataChannel::shared_ptr_t mask(new DataChannel(size, TypeU8));
            mask->fillRect(IRect(IPoint{0, 0}, size), &value);
            selection->SetMask(mask);
        }
        selection->SetOffset(offset);
        workspace.SetActiveSelection(document->InsertSelection(selection, 0, 0));
    }
    Document::DocumentData::ptr_t document;
    RecordingWorkSpace workspace;
};

} // namespace

TEST(DataUtilsBridge, UndoLimitAndUndoRedoForwarding)
{
    BridgeFixture f;
    DataUtils utils(&f.workspace);
    // Constructing the DataUtils is enough to set the limit; no other call has been made yet.
    EXPECT_EQ(f.workspace.limit, DataUtils::kUndoLimit);
    EXPECT_EQ(DataUtils::kUndoLimit, 25);
    int changed = 0;
    QObject::connect(&utils, &DataUtils::UndoRedoChanged, [&changed] { ++changed; });
    utils.undo();
    utils.redo();
    // The counters only grow from 0, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(f.workspace.undos + f.workspace.redos + changed, 0) << "nothing to undo or redo";
    f.workspace.undoable = true;
    EXPECT_TRUE(utils.canUndo());
    utils.undo();
    EXPECT_EQ(f.workspace.undos, 1);
    // The signal comes once for an undo that was carried out, and not for the refused one above.
    EXPECT_EQ(changed, 1);
    f.workspace.redoable = true;
    utils.redo();
    EXPECT_EQ(f.workspace.redos, 1);
    EXPECT_EQ(changed, 2);
}

TEST(DataUtilsBridge, SelectionCommandsSkipWhatIsAlreadyDone)
{
    struct Case {
        const char* name;
        ISize maskSize; // 0 x 0: an empty selection; -1: no current selection
        uint8_t value;
        IPoint offset;
        // 1 is deselect, 2 is select all and 3 is inverse; another number, such as 7, must do
        // nothing.
        int command;
        const char* expectedCall; // nullptr: none
    };
    // Select all is skipped only if the mask is 255 throughout and covers the 4 x 4 document
    // exactly. Shifted by (1, 0), a full mask of the same size leaves column 0 uncovered, so the
    // command must go through. Inverse is skipped when there is no selection to invert.
    const Case cases[] = {
        {"select all, already everything", ISize(4, 4), 255, IPoint{0, 0}, 2, nullptr},
        {"select all, partial value", ISize(4, 4), 254, IPoint{0, 0}, 2, "SelectAll"},
        {"select all, smaller mask", ISize(3, 4), 255, IPoint{0, 0}, 2, "SelectAll"},
        {"select all, offset mask", ISize(4, 4), 255, IPoint{1, 0}, 2, "SelectAll"},
        {"select all, empty selection", ISize(0, 0), 0, IPoint{0, 0}, 2, "SelectAll"},
        {"select all, no selection", ISize(-1, -1), 0, IPoint{0, 0}, 2, "SelectAll"},
        {"deselect, empty mask", ISize(4, 4), 0, IPoint{0, 0}, 1, nullptr},
        {"deselect, no selection", ISize(-1, -1), 0, IPoint{0, 0}, 1, nullptr},
        {"deselect, selected", ISize(2, 2), 255, IPoint{1, 1}, 1, "Deselect"},
        {"inverse, selected", ISize(2, 2), 9, IPoint{0, 0}, 3, "InverseSelect"},
        {"inverse, no selection", ISize(-1, -1), 0, IPoint{0, 0}, 3, nullptr},
        {"unknown command", ISize(2, 2), 9, IPoint{0, 0}, 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeFixture f;
        // A width of 0 still makes a selection, one without a mask; -1 skips the call and leaves
        // no current selection.
        if (c.maskSize.width >= 0)
            f.select(c.maskSize, c.value, c.offset);
        DataUtils utils(&f.workspace);
        utils.selectionCommand(c.command);
        if (c.expectedCall)
            EXPECT_EQ(f.workspace.calls, std::vector<std::string>{c.expectedCall});
        else
            EXPECT_TRUE(f.workspace.calls.empty());
    }
}

TEST(DataUtilsBridge, CopySelectionMaskPlacesTheMaskInTheDocument)
{
    BridgeFixture f;
    DataUtils utils(&f.workspace);
    DataChannel target;
    EXPECT_FALSE(utils.copySelectionMask(target)) << "no current selection";
    f.select(ISize(0, 0), 0);
    EXPECT_FALSE(utils.copySelectionMask(target)) << "empty selection";
    // The 2 x 3 mask at (1, 1) covers columns 1 and 2 of rows 1 to 3. In the 4 wide result the
    // first covered element is 1 * 4 + 1 = 5, and everything outside the mask is 0.
    f.select(ISize(2, 3), 200, IPoint{1, 1});
    ASSERT_TRUE(utils.copySelectionMask(target));
    // The target began without a size; the copy gives it that of the document, not that of the
    // mask.
    ASSERT_EQ(target.size(), ISize(4, 4));
    ASSERT_EQ(target.type(), TypeU8);
    std::vector<uint8_t> v(16);
    getData(target, IRect(IPoint{0, 0}, ISize(4, 4)), v.data(), 4);
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 200, 200, 0, 0, 200, 200, 0, 0, 200, 200, 0};
    EXPECT_EQ(v, expected);
}

TEST(DataUtilsBridge, ResultPlaneIsTheSingleSelectedLayersPlane)
{
    BridgeFixture f;
    Document::RasterLayer* raster = new Document::RasterLayer;
    raster->SetPixelPlane(
        PixelPlane::shared_ptr_t(new PixelPlane(GraySet, TypeU8, ISize(4, 4), PixelPlane::ProfilePtr())));
    // The id is what ties the layer to the selection below, which lists ids and not pointers.
    raster->SetId(5);
    // The handle takes over the layer, so raster is for looking only and must not be deleted.
    Document::Layer::ptr_t handle(raster);
    f.document->InsertLayer(handle, 0, 0, 1);
    DataUtils utils(&f.workspace);
    f.workspace.SelectionState().selectedIds = {5};
    // Equal addresses show that the layer's own plane is handed out, so writing to the result
    // changes the layer.
    EXPECT_EQ(&utils.resultPlane(), raster->PixelPlaneHandle().get());
    f.workspace.SelectionState().selectedIds = {5, 6};
    EXPECT_EQ(&utils.resultPlane(), &utils.planeA()) << "several selected: id 0, which is absent";
}
