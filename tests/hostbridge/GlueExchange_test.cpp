// Rectangles and the parameter text between a slave of this test and the test host.

#include "support/GlueSlave.h"

#include "hostbridge/GlueExchange.h"
#include "frame/ParamTree.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace Zenfa::Glue;
using TestHost::HostDocument;

namespace {

// What the filter writes for a sample it read, so that the host can tell written from untouched.
std::uint32_t transformed(std::int16_t mode, std::uint32_t v)
{
    switch (HostDocument::bytesPerSample(mode)) {
    case 1:
        return 255 - v;
    case 2:
        return 32768 - v;
    default: {
        float f;
        std::memcpy(&f, &v, 4);
        f = f * 2.0f + 1.0f;
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return bits;
    }
    }
}

struct Area {
    Rect rect; // top, left, bottom, right
    std::int16_t lo, hi;
};

// Asks for area as input, output and mask, checks every input and mask sample against the
// document's pattern and writes the transformed input to the output. Returns the mismatches.
int copyArea(FilterRecord* fr, const Area& a, bool withMask)
{
    fr->inRect = fr->outRect = a.rect;
    fr->inLoPlane = fr->outLoPlane = a.lo;
    fr->inHiPlane = fr->outHiPlane = a.hi;
    fr->maskRect = withMask ? a.rect : Rect{0, 0, 0, 0};
    if (fr->advanceState() != 0)
        return 10000;
    const std::uint32_t bytes = HostDocument::bytesPerSample(fr->imageMode);
    int bad = 0;
    if (fr->inPlaneBytes != std::int32_t(bytes) ||
        fr->outColumnBytes != std::int32_t(bytes) * (a.hi - a.lo + 1))
        ++bad;
    for (int y = a.rect.top; y < a.rect.bottom; ++y)
        for (int x = a.rect.left; x < a.rect.right; ++x) {
            const auto* in = static_cast<const std::uint8_t*>(fr->inData) +
                             (y - a.rect.top) * fr->inRowBytes + (x - a.rect.left) * fr->inColumnBytes;
            auto* out = static_cast<std::uint8_t*>(fr->outData) + (y - a.rect.top) * fr->outRowBytes +
                        (x - a.rect.left) * fr->outColumnBytes;
            for (int p = a.lo; p <= a.hi; ++p) {
                std::uint32_t v = 0;
                std::memcpy(&v, in + (p - a.lo) * fr->inPlaneBytes, bytes);
                if (v != HostDocument::patternSample(fr->imageMode, x, y, p))
                    ++bad;
                const std::uint32_t w = transformed(fr->imageMode, v);
                std::memcpy(out + (p - a.lo) * fr->outPlaneBytes, &w, bytes);
            }
            if (withMask) {
                const auto* m = static_cast<const std::uint8_t*>(fr->maskData) +
                                (y - a.rect.top) * fr->maskRowBytes + (x - a.rect.left);
                if (*m != HostDocument::patternMask(x, y))
                    ++bad;
            }
        }
    return std::min(bad, 30000);
}

struct PixelCase {
    const char* name;
    std::int16_t mode;
    bool otherByteOrder;
    Area area;
    std::int32_t width = 90, height = 70;
};

class GlueRectangles : public ::testing::TestWithParam<PixelCase> {};

TEST_P(GlueRectangles, TheFilterSeesTheHostsPixelsAndItsOutputLandsByteExact)
{
    const PixelCase c = GetParam();
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.imageMode = c.mode;
    options.width = c.width;
    options.height = c.height;
    options.selectionMask = true;
    options.otherByteOrder = c.otherByteOrder;
    auto doc = vftest::makeDocument(options);
    auto filter = [c](std::int16_t selector, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        if (selector == filterSelectorStart)
            *result = static_cast<std::int16_t>(copyArea(fr, c.area, true));
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0) << "mismatches seen by the filter";
    EXPECT_EQ(r.status, 0);
    int wrong = 0, untouchedChanged = 0;
    for (int y = 0; y < options.height; ++y)
        for (int x = 0; x < options.width; ++x)
            for (int p = 0; p < doc->planes(); ++p) {
                const bool inside = y >= c.area.rect.top && y < c.area.rect.bottom && x >= c.area.rect.left &&
                                    x < c.area.rect.right && p >= c.area.lo && p <= c.area.hi;
                const std::uint32_t expected =
                    inside ? transformed(c.mode, doc->sourceSample(x, y, p)) : doc->sourceSample(x, y, p);
                if (doc->resultSample(x, y, p) != expected)
                    ++(inside ? wrong : untouchedChanged);
            }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(untouchedChanged, 0);
    EXPECT_FALSE(doc->stores.empty());
}

const PixelCase kPixelCases[] = {
    {"Rgb8Whole", 3, false, {{0, 0, 70, 90}, 0, 2}},
    {"Rgb8Inner", 3, false, {{5, 3, 41, 77}, 0, 2}},
    {"Rgb48PlaneRange", 11, false, {{2, 9, 33, 60}, 1, 2}},
    {"Rgb48SwappedMaster", 11, true, {{2, 9, 33, 60}, 0, 2}},
    {"Gray16", 10, false, {{0, 0, 70, 90}, 0, 0}},
    {"Rgb96", 16, false, {{10, 20, 30, 85}, 0, 2}},
    {"Rgb96SwappedMaster", 16, true, {{10, 20, 30, 85}, 1, 1}},
    {"Gray32SwappedMaster", 17, true, {{0, 0, 70, 90}, 0, 0}},
    {"Cmyk8SinglePlane", 4, false, {{1, 1, 2, 2}, 3, 3}},
    // More than one payload: fetched as asked and streamed in two blocks whose border falls inside
    // a row (rows of 4500 and 6600 bytes), swapped samples included.
    {"Rgb8AcrossBlocks", 3, false, {{0, 0, 1000, 1500}, 0, 2}, 1500, 1000},
    {"Rgb48SwappedMasterAcrossBlocks", 11, true, {{0, 0, 700, 1100}, 0, 2}, 1100, 700},
};
INSTANTIATE_TEST_SUITE_P(Modes, GlueRectangles, ::testing::ValuesIn(kPixelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Samples that a loader reads in place in the pad must survive every later message that
// overwrites the pad: a fetch of the mask inside the scope, and any message after it.
struct PadReadCase {
    const char* name;
    std::int16_t mode;
    bool otherByteOrder;
};

class GluePadReads : public ::testing::TestWithParam<PadReadCase> {};

// Mismatches between the whole 90 x 70 input plane 1 (or the mask) in the record and the pattern.
int inputMismatches(const FilterRecord* fr)
{
    const std::uint32_t bytes = HostDocument::bytesPerSample(fr->imageMode);
    int bad = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x) {
            std::uint32_t v = 0;
            std::memcpy(&v, static_cast<const std::uint8_t*>(fr->inData) + y * fr->inRowBytes + x * fr->inColumnBytes,
                        bytes);
            bad += v != HostDocument::patternSample(fr->imageMode, x, y, 1);
        }
    return bad;
}

int maskMismatches(const FilterRecord* fr)
{
    int bad = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x)
            bad += static_cast<const std::uint8_t*>(fr->maskData)[y * fr->maskRowBytes + x] !=
                   HostDocument::patternMask(x, y);
    return bad;
}

TEST_P(GluePadReads, SamplesReadInPlaceOutliveTheMessagesThatOverwriteThePad)
{
    const PadReadCase c = GetParam();
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.imageMode = c.mode;
    options.width = 90;
    options.height = 70;
    options.selectionMask = true;
    options.otherByteOrder = c.otherByteOrder;
    auto doc = vftest::makeDocument(options);
    auto filter = [](std::int16_t selector, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        int bad = 0;
        {
            PadReadScope inPlace;
            fr->inRect = Rect{0, 0, 70, 90};
            fr->inLoPlane = fr->inHiPlane = 1;
            bad += fr->advanceState() != 0 ? 1000 : inputMismatches(fr);
            // The mask's fetch overwrites the pad that held the input.
            fr->maskRect = Rect{0, 0, 70, 90};
            bad += fr->advanceState() != 0 ? 1000 : inputMismatches(fr) + maskMismatches(fr);
        }
        // A fetch after the scope overwrites the pad that held the mask.
        fr->inRect = Rect{0, 0, 10, 10};
        fr->inLoPlane = fr->inHiPlane = 0;
        bad += fr->advanceState() != 0 ? 1000 : maskMismatches(fr);
        *result = static_cast<std::int16_t>(std::min(bad, 30000));
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0) << "mismatches seen by the filter";
    // Each fetch went once: the input, the mask, the second input.
    EXPECT_EQ(doc->fetches.size(), 3u);
}

const PadReadCase kPadReadCases[] = {
    {"Rgb8", 3, false},
    {"Rgb48SwappedMaster", 11, true},
    {"Rgb96", 16, false},
};
INSTANTIATE_TEST_SUITE_P(Modes, GluePadReads, ::testing::ValuesIn(kPadReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlueRectangleFetch, GrowsRightAndDownWithinOnePayloadAndServesLaterRequestsFromIt)
{
    struct Case {
        std::int32_t width, height;
        RectRequestMsg expected; // left, top, bottom, right
    };
    // A payload of 49152 bytes and 3 bytes per pixel: 256 columns of 64 rows fit, or, on a
    // narrower image, all its columns and 163 rows, cut down to the 64-row grid.
    for (const Case& c : {Case{1000, 300, {32, 0, 0, 0, 64, 256, 0, 2, 0, 0, 0}},
                          Case{100, 300, {32, 0, 0, 0, 128, 100, 0, 2, 0, 0, 0}}}) {
        vftest::RpcTempDir dir;
        TestHost::DocumentOptions options;
        options.width = c.width;
        options.height = c.height;
        auto doc = vftest::makeDocument(options);
        auto filter = [](std::int16_t selector, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
            if (selector != filterSelectorStart)
                return;
            fr->inRect = Rect{0, 0, 64, 64};
            fr->inHiPlane = 2;
            OSErr e = fr->advanceState();
            // Inside what came: no further transfer; the data pointer moves within the buffer.
            fr->inRect = Rect{10, 40, 64, 90};
            fr->inLoPlane = 1;
            e |= fr->advanceState();
            const auto* p = static_cast<const std::uint8_t*>(fr->inData);
            *result =
                static_cast<std::int16_t>(e != 0 ? -1 : p[0] != HostDocument::patternSample(3, 40, 10, 1));
        };
        auto o = vftest::filterSession(dir, filter, doc);
        o.pad.maxDataSize = 49152;
        o.commands = {M2S_Start};
        const auto r = TestHost::runSession(o);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].result, 0);
        ASSERT_EQ(doc->fetches.size(), 1u) << c.width;
        const RectRequestMsg& f = doc->fetches[0];
        EXPECT_EQ(f.left, c.expected.left);
        EXPECT_EQ(f.top, c.expected.top);
        EXPECT_EQ(f.right, c.expected.right) << c.width;
        EXPECT_EQ(f.bottom, c.expected.bottom) << c.width;
        EXPECT_EQ(f.kind, 0);
        EXPECT_TRUE(vftest::traceHas(dir, "checkLoadRectData: expand rect from [0,0:64,64]"));
    }
}

TEST(GlueRectangleFetch, ARequestPastTheImageIsFetchedAsAsked)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    auto filter = [](std::int16_t selector, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        fr->inRect = Rect{50, 50, 80, 70};
        fr->inHiPlane = 2;
        *result = fr->advanceState();
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(doc->fetches.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_EQ(doc->fetches[0].right, 70);
    EXPECT_EQ(doc->fetches[0].bottom, 80);
}

// Requests the state advance must refuse, with -50 and its trace line, and never send.
struct BadLoad {
    const char* name;
    std::int16_t mode;
    Rect rect;
    std::int16_t lo, hi;
    bool big; // the image claims a big document, so the 32-bit rectangle is used
};

class GlueRectangleRefusal : public ::testing::TestWithParam<BadLoad> {};

TEST_P(GlueRectangleRefusal, FailsTheStateAdvanceWithoutATransfer)
{
    const BadLoad c = GetParam();
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.imageMode = c.mode;
    auto doc = vftest::makeDocument(options);
    if (c.big) {
        doc->record().imageWidth = doc->record().wholeWidth = 100000;
        doc->record().imageHeight = doc->record().wholeHeight = 100000;
    }
    auto filter = [c](std::int16_t selector, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        if (c.big) {
            fr->bigDocumentData->inRect32 = VRect{0, 0, 100000, 100000};
        } else {
            fr->inRect = c.rect;
        }
        fr->inLoPlane = c.lo;
        fr->inHiPlane = c.hi;
        *result = fr->advanceState();
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, -50);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(doc->fetches.empty());
    EXPECT_TRUE(vftest::traceHas(dir, "glueAdvanceState() : syncRectsLoad error\n"));
}

const BadLoad kBadLoads[] = {
    {"HighPlaneBelowLow", 3, {0, 0, 8, 8}, 2, 1, false},
    {"PlaneBeyondTheRequestsByte", 3, {0, 0, 8, 8}, 0, 300, false},
    {"ModeWithoutSampleSize", 2, {0, 0, 8, 8}, 0, 0, false},
    {"BufferBeyond32Bits", 3, {}, 0, 2, true},
};
INSTANTIATE_TEST_SUITE_P(Faults, GlueRectangleRefusal, ::testing::ValuesIn(kBadLoads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlueRectangleFetch, AnEmptyRectangleLoadsNothingAndSucceeds)
{
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.imageMode = 2; // no sample size: an empty request must not even look at it
    auto doc = vftest::makeDocument(options);
    auto filter = [](std::int16_t selector, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        fr->inRect = Rect{5, 5, 5, 9};
        fr->inHiPlane = 2;
        *result = fr->advanceState();
        if (fr->inData != nullptr || fr->inRowBytes != 0)
            *result = 1;
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_TRUE(doc->fetches.empty());
    EXPECT_TRUE(doc->stores.empty());
}

// The parameter text.

TEST(GlueParameterText, TheFiltersTreeTravelsAsInfoTextWithItsItemsInOrder)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    auto filter = [](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        Zenfa::ParamTree tree;
        Zenfa::putIntegerParam(tree, Zenfa::fourCC('k', 'Z', 'S', 'c'), 5);
        Zenfa::putBooleanParam(tree, Zenfa::fourCC('k', 'Z', 'C', 'f'), true);
        Zenfa::putTextParam(tree, Zenfa::fourCC('k', 'Z', 'I', 'm'), "base64:L3RtcA==");
        *result = write_parameters_to_host(tree) ? 0 : 1;
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    EXPECT_EQ(r.calls[0].result, 0);
    ASSERT_EQ(doc->written.size(), 1u);
    EXPECT_EQ(doc->written[0], "z\n{\n    v 5\n    n kZSc\n    t long\n    f 0\n}\n"
                               "z\n{\n    v true\n    n kZCf\n    t bool\n    f 0\n}\n"
                               "z\n{\n    v base64:L3RtcA==\n    n kZIm\n    t TEXT\n    f 0\n}\n");
}

TEST(GlueParameterText, TheHostsTextIsReadBackIntoTheTree)
{
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.parametersText = "z\n{\n    v 5\n    n kZSc\n    t long\n    f 0\n}\nz\n{\n    v \"two words\"\n"
                             "    n kZIm\n    t TEXT\n    f 0\n}\n";
    auto doc = vftest::makeDocument(options);
    auto filter = [](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        Zenfa::ParamTree tree;
        tree.put("stale", 1);
        const bool ok = read_parameters_from_host(tree);
        int bad = ok ? 0 : 100;
        bad += tree.size() != 2;
        auto it = tree.begin();
        bad += it->first != "z" || it->second.get<int>("v") != 5 ||
               Zenfa::decodeKey(it->second.get<std::string>("n")) != Zenfa::fourCC('k', 'Z', 'S', 'c');
        ++it;
        bad += it->second.get<std::string>("v") != "two words";
        *result = static_cast<std::int16_t>(bad);
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    EXPECT_EQ(r.calls[0].result, 0);
}

struct TextCase {
    const char* name;
    std::string text;
    bool ok;
};

class GlueParameterTextFromHost : public ::testing::TestWithParam<TextCase> {};

TEST_P(GlueParameterTextFromHost, IsParsedOrRefusedLeavingTheTreeEmpty)
{
    const TextCase c = GetParam();
    vftest::RpcTempDir dir;
    // A file the include would name: the reader must never get to open it.
    const std::string included = dir.file("inc.info");
    {
        std::FILE* f = std::fopen(included.c_str(), "w");
        std::fputs("z 1\n", f);
        std::fclose(f);
    }
    TestHost::DocumentOptions options;
    options.parametersText = c.text;
    const std::string::size_type at = options.parametersText.find("INC");
    if (at != std::string::npos)
        options.parametersText.replace(at, 3, included);
    auto doc = vftest::makeDocument(options);
    auto filter = [](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        Zenfa::ParamTree tree;
        tree.put("stale", 1);
        const bool ok = read_parameters_from_host(tree);
        *result = static_cast<std::int16_t>((ok ? 1 : 0) + (tree.empty() ? 0 : 10) + int(tree.size()) * 100);
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    if (c.ok)
        EXPECT_EQ(r.calls[0].result % 10, 1);
    else
        EXPECT_EQ(r.calls[0].result, 0) << "refused, with the tree left empty";
    EXPECT_EQ(r.status, 0);
}

const TextCase kTexts[] = {
    {"Empty", "", true},
    {"Include", "#include \"INC\"\n", false},
    {"IndentedIncludeAfterItems", "a 1\n   \t#include \"INC\"\n", false},
    {"UnknownDirective", "#define x\n", false},
    {"Unbalanced", "z\n{\n v 1\n", false},
    {"UnmatchedClose", "}\n", false},
    {"TooDeep", std::string(200, '{') + "\n", false},
    {"HashInsideAValue", "a \"#include x\"\nb c#include\n", true},
};
INSTANTIATE_TEST_SUITE_P(Texts, GlueParameterTextFromHost, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlueParameterText, AnAnnouncedLengthBeyondTheStreamLimitIsRefusedBeforeAllocation)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    doc->lieAboutParameterLength = true;
    doc->announcedParameterLength = 0xFFFFFFF0u;
    auto filter = [](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        Zenfa::ParamTree tree;
        *result = read_parameters_from_host(tree) ? 1 : 0;
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::count(doc->requests.begin(), doc->requests.end(), S2M_ClearToSend), 0);
    EXPECT_TRUE(vftest::traceHas(dir, "exceeds the stream limit"));
}

TEST(GlueParameterText, AnEmptyTreeIsSentAsLength0AndOneByte)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    doc->parametersText = "stale";
    auto filter = [](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector == filterSelectorStart)
            *result = write_parameters_to_host(Zenfa::ParamTree()) ? 0 : 1;
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    EXPECT_EQ(r.calls[0].result, 0);
    ASSERT_EQ(doc->written.size(), 1u);
    EXPECT_EQ(doc->written[0], "");
}

} // namespace
