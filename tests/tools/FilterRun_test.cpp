// Whole filter runs without the dialog, through the test host and the real worker: the host holds
// the parameter tree, the start call carries descriptor parameters with playInfo 0, and the
// worker loads the image, the selection and the texture, runs the processing and writes the
// result back.

#include "support/ChildProcess.h"
#include "support/TestHostSupport.h"

#include "engine/FilterParams.h"
#include "frame/ParamTree.h"
#include "hostbridge/GlueExchange.h"
#include "tools/testhost/RunParameters.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

// ---------------------------------------------------------------------------------------------
// The host's parameter text as the worker reads it.

TEST(HostParameterText, TheWorkersReaderGetsTheIntendedRecord)
{
    TestHost::RunParameters p;
    p.monoColour = true;
    p.monoColourName = "#ff8000";
    // Holds a UTF-8 letter of two bytes and a space, so the comparison further down shows that
    // both survive the text form.
    p.texturePath = "osfile:///tmp/textures/Gr\xC3\xBCn weave.png";
    p.scale = 150;
    p.rotate = -45;
    p.lightX = 50;
    p.lightY = -25;
    p.relief = 67;

    Zenfa::Glue::ParameterTree tree;
    std::string error;
    const std::string text = TestHost::parameterText(p);
    ASSERT_TRUE(Zenfa::Glue::parseParameterText(text, tree, &error)) << error << "\n" << text;
    // An item missing from the host's text, or one too many, stops the test here, before single
    // fields are compared.
    ASSERT_EQ(tree.size(), 12u);
    FilterParamRecord record;
    // Filled with a non-zero pattern so that a field the reader leaves unset does not look like a
    // plausible zero.
    std::memset(&record, 0xA5, sizeof record);
    readFilterParams(record, tree);

    ProcessParams params;
    setParamsFromUi(record, params);
    EXPECT_TRUE(params.monoColorUse);
    EXPECT_EQ(params.monoColor, QColor(255, 128, 0));
    // The record keeps the percent number and the parameters hold the factor: 150 becomes 1.5.
    EXPECT_EQ(record.TScale, 150);
    EXPECT_FLOAT_EQ(params.TScale, 1.5f);
    EXPECT_EQ(params.TRotate, -45);
    // The light is divided by 100 in the same way, 50 to 0.5 and -25 to -0.25. Both are exact in
    // binary, so going through float loses nothing.
    EXPECT_DOUBLE_EQ(params.Sv_x, double(0.5f));
    EXPECT_DOUBLE_EQ(params.Sv_y, double(-0.25f));
    EXPECT_EQ(record.ru, 67);
    EXPECT_EQ(params.texturePath, QString::fromUtf8("osfile:///tmp/textures/Gr\xC3\xBCn weave.png"));
    // The items the options do not set carry the filter's defaults.
    const ProcessParams defaults;
    EXPECT_EQ(params.kIn, defaults.kIn);
    EXPECT_EQ(params.colorPow, defaults.colorPow);
    EXPECT_EQ(params.useColor, defaults.useColor);
    EXPECT_EQ(params.TMColor, defaults.TMColor);

    // The host writes the very text the filter itself writes for that record.
    Zenfa::Glue::ParameterTree own;
    // Goes the other way, from record to tree to text. Comparing whole strings also fixes the
    // order of the items and the way numbers are written.
    writeFilterParams(record, own);
    EXPECT_EQ(Zenfa::Glue::formatParameterText(own), text);
}

TEST(HostParameterText, DefaultsReadAsTheFiltersDefaultRecord)
{
    Zenfa::Glue::ParameterTree tree;
    ASSERT_TRUE(Zenfa::Glue::parseParameterText(TestHost::parameterText({}), tree));
    FilterParamRecord fromHost, defaults;
    // Both records are zeroed because the comparison below is on raw bytes: any byte that neither
    // function writes, padding included, has to be equal too.
    std::memset(&fromHost, 0, sizeof fromHost);
    std::memset(&defaults, 0, sizeof defaults);
    readFilterParams(fromHost, tree);
    ASSERT_TRUE(setUiFromParams(defaults, ProcessParams()));
    EXPECT_EQ(std::memcmp(&fromHost, &defaults, 1092), 0);
}

TEST(HostParameterText, TexturePathsAndColourNames)
{
    EXPECT_EQ(TestHost::texturePathFor("zipframe://Stone/Granite.jpg"), "zipframe://Stone/Granite.jpg");
    EXPECT_EQ(TestHost::texturePathFor("/a/b.png"), "osfile:///a/b.png");
    // A relative file is made absolute against the working folder.
    EXPECT_EQ(TestHost::texturePathFor("b.png"),
              "osfile://" + QDir::current().absoluteFilePath("b.png").toStdString());

    struct Case {
        const char* text;
        bool ok;
        const char* normal;
    };
    // The accepted name is rewritten in place in lower case. The refused ones have five digits, no
    // leading sign, a letter that is not hexadecimal, and seven digits.
    for (const Case& c :
         {Case{"#FFa000", true, "#ffa000"}, Case{"#12345", false, ""}, Case{"ffa000", false, ""},
          Case{"#12345g", false, ""}, Case{"#1234567", false, ""}}) {
        std::string name = c.text;
        EXPECT_EQ(TestHost::normaliseColourName(name), c.ok) << c.text;
        if (c.ok) {
            // Checked for accepted names only; the text left behind after a refusal is not part of
            // the test.
            EXPECT_EQ(name, c.normal);
        }
    }
}

// The slave's rectangle requests are outside input for the host: it refuses, before allocating,
// what it cannot answer.
TEST(HostDocumentRequests, RectangleSizesAreCheckedBeforeUse)
{
    struct Case {
        // The order is left, top, bottom, right, with bottom before right, and the rows below
        // follow it.
        std::int32_t left, top, bottom, right;
        std::uint8_t lo, hi;
        std::uint32_t bytes;
        bool ok;
        std::size_t size;
    };
    // The plane range includes both ends: 4 rows x 8 columns x 3 planes (0 to 2) x 2 bytes = 192.
    // An empty rectangle is valid and needs 0 bytes.
    for (const Case& c : {Case{0, 0, 4, 8, 0, 2, 2, true, 4 * 8 * 3 * 2}, Case{5, 5, 5, 5, 0, 0, 1, true, 0},
                          Case{8, 0, 4, 0, 0, 0, 1, false, 0}, Case{0, 4, 0, 8, 0, 0, 1, false, 0},
                          Case{0, 0, 4, 8, 2, 1, 1, false, 0},
                          Case{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 255, 4, false, 0},
                          Case{0, 0, 32768, 32768, 0, 0, 1, true, std::size_t(1) << 30},
                          Case{0, 0, 32768, 32769, 0, 0, 1, false, 0}}) {
        auto r = makeRecord<RectRequestMsg>();
        r.left = c.left;
        r.top = c.top;
        r.bottom = c.bottom;
        r.right = c.right;
        r.loPlane = c.lo;
        r.hiPlane = c.hi;
        // A start value that no row expects, so an accepted request that never sets the size is
        // noticed.
        std::size_t size = 12345;
        EXPECT_EQ(TestHost::HostDocument::rectBytes(r, c.bytes, size), c.ok) << c.left << "," << c.right;
        if (c.ok) {
            EXPECT_EQ(size, c.size);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// End-to-end runs.

constexpr int kWidth = 72, kHeight = 56;

// A lit sphere on a graded backdrop, and its selection: 255 on the sphere, 0 on the backdrop and
// partial coverage on a thin ring.
struct Scene {
    // image and mask are file paths for the host. maskBytes holds the same coverage row by row
    // without padding, index y * kWidth + x, so the checks need not read the mask file again.
    std::string image, mask;
    std::vector<std::uint8_t> maskBytes;
};

Scene writeScene(const vftest::RpcTempDir& dir, bool sixteenBit)
{
    Scene s;
    // The same colours are stored with 16 bits per channel for the deep document modes. The mask
    // has 8 bits in either case.
    QImage image(kWidth, kHeight, sixteenBit ? QImage::Format_RGBX64 : QImage::Format_RGB888);
    QImage mask(kWidth, kHeight, QImage::Format_Grayscale8);
    // With 72 x 56 pixels the centre is (36, 28) and the radius 21.28, so the sphere stays clear
    // of all four edges.
    const double cx = kWidth * 0.5, cy = kHeight * 0.5, radius = kHeight * 0.38;
    s.maskBytes.resize(std::size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Offsets are taken at pixel centres and divided by the radius, which puts the rim at
            // d = 1.
            const double dx = (x + 0.5 - cx) / radius, dy = (y + 0.5 - cy) / radius;
            const double d = std::sqrt(dx * dx + dy * dy);
            double r = 0.35 + 0.3 * y / kHeight, g = 0.4 + 0.2 * x / kWidth, b = 0.55;
            if (d < 1.0) {
                // The height of the surface normal on a unit sphere. The test for d < 1 keeps the
                // root real.
                const double nz = std::sqrt(1.0 - d * d);
                // The normal's dot product with a light from the upper left, cut off at 0 on the
                // side turned away. That light vector is about one unit long, so red peaks near
                // 0.95 and the colours stay within the 0 to 1 that QColor expects.
                const double light = std::max(0.0, -0.4 * dx - 0.5 * dy + 0.77 * nz);
                r = 0.15 + 0.8 * light;
                g = 0.12 + 0.7 * light;
                b = 0.1 + 0.6 * light;
            }
            image.setPixelColor(x, y, QColor::fromRgbF(r, g, b));
            // (1 - d) * radius is the distance to the rim in pixels, and the added 0.5 puts half
            // coverage on the rim itself, so the partial ring is one pixel wide. A pixel centre
            // 0.25 inside has cover 0.75, stored as 191.
            const double cover = std::min(1.0, std::max(0.0, (1.0 - d) * radius + 0.5));
            const auto m = static_cast<std::uint8_t>(std::lround(cover * 255.0));
            // The same byte goes to the list and to the picture, so the checks and the host work
            // from identical coverage.
            s.maskBytes[std::size_t(y) * kWidth + x] = m;
            mask.scanLine(y)[x] = m;
        }
    }
    s.image = dir.file("scene.png");
    s.mask = dir.file("mask.png");
    image.save(QString::fromStdString(s.image));
    mask.save(QString::fromStdString(s.mask));
    return s;
}

// A seamless pattern of coloured stripes and dots, as a texture file.
std::string writeTexture(const vftest::RpcTempDir& dir)
{
    QImage t(48, 48, QImage::Format_RGB888);
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            // Diagonal bands six pixels wide repeat every 12 pixels, and 48 is a multiple of 12,
            // so opposite edges join.
            const bool stripe = ((x + y) / 6) % 2 == 0;
            // One dot per 12 x 12 cell, around (6, 6) with a radius just under 3. It is tested
            // before the stripe, so it lies on top.
            const bool dot = (x % 12 - 6) * (x % 12 - 6) + (y % 12 - 6) * (y % 12 - 6) < 9;
            t.setPixelColor(x, y,
                            dot      ? QColor(240, 230, 40)
                            : stripe ? QColor(200, 40, 60)
                                     : QColor(30, 60, 190));
        }
    const std::string path = dir.file("texture.png");
    t.save(QString::fromStdString(path));
    return path;
}

// What one run leaves behind. The document is the same object the session worked on, so its lists
// of requests, fetches and stores and its samples show the state after the run.
struct FilterRunResult {
    TestHost::SessionResult session;
    std::shared_ptr<TestHost::HostDocument> document;
    std::string log, err;

    // The result of the n-th start call (0 first); -1 when it did not answer.
    std::int32_t start(std::size_t n = 0) const
    {
        // The countdown stands last in the condition, so only answered start calls use it up. With
        // n = 1 the first answered start lowers it to 0 and the second is returned.
        for (const TestHost::CallResult& c : session.calls)
            if (c.command == M2S_Start && c.answer && n-- == 0)
                return c.result;
        return -1;
    }
    bool imageFetched() const
    {
        // A fetch of kind 2 does not count, so a run that made only such requests still reports
        // that no image was fetched.
        for (const RectRequestMsg& r : document->fetches)
            if (r.kind != 2)
                return true;
        return false;
    }
    bool parametersWritten() const
    {
        // Either sign is enough: a tree that arrived, or a write request that was made even if
        // nothing came of it.
        return !document->written.empty() ||
               std::count(document->requests.begin(), document->requests.end(), S2M_WriteParameters) != 0;
    }
};

// The usual order of calls for one run, from the parameters to the finish.
const std::vector<std::uint32_t> kRun{M2S_Parameters, M2S_Prepare, M2S_Start, M2S_Continue, M2S_Finish};

// Runs one whole session in dir and gathers what it left. The document options are taken by value
// because the parameter fields are overwritten here, whatever the caller set.
FilterRunResult runFilter(const vftest::RpcTempDir& dir, TestHost::DocumentOptions document,
                          const TestHost::RunParameters& parameters,
                          const std::vector<std::uint32_t>& commands = kRun)
{
    document.descriptorParameters = true;
    document.playInfo = 0; // plugInDialogDontDisplay
    document.parametersText = TestHost::parameterText(parameters);
    auto o = vftest::workerSession(dir);
    // The entry's step lines (which texture loader ran) are warnings of the "default" category.
    o.workerEnv.push_back("ZENFA_LOG_RULES=default=debug");
    o.commands = commands;
    o.workerStderr = dir.file("worker.err");
    o.timeoutMs = 240000;
    // The host document is created before the session so that an unreadable image or mask shows up
    // as its error text, and so that the result can share it.
    o.document = std::make_shared<TestHost::HostDocument>(document);
    EXPECT_EQ(o.document->error(), "");
    FilterRunResult r;
    r.session = TestHost::runSession(o);
    r.document = o.document;
    // Read after runSession has returned. Both files have fixed names within dir, so a test that
    // makes several runs and looks at their logs needs a folder for each.
    r.log = vftest::readTextFile(dir.file("main.log"));
    r.err = vftest::readTextFile(dir.file("worker.err"));
    // The first problem is evaluated only when the check fails, that is, when the list has an
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(r.session.problems.empty()) << r.session.problems.front();
    return r;
}

TestHost::DocumentOptions sceneDocument(const Scene& scene, std::int16_t mode)
{
    TestHost::DocumentOptions d;
    d.imageMode = mode;
    d.imageFile = scene.image;
    d.maskFile = scene.mask;
    return d;
}

// Counts from one comparison of result and source. Pixels with partial coverage belong to neither
// group, as a change there would prove nothing either way.
struct Changes {
    int outsideChanged = 0; // pixels changed where nothing is selected
    std::string firstOutside;
    int insideChanged = 0; // fully selected pixels of which a sample changed
    int inside = 0;
};

Changes compare(const FilterRunResult& r, const Scene& scene)
{
    Changes c;
    const TestHost::HostDocument& d = *r.document;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t m = scene.maskBytes[std::size_t(y) * kWidth + x];
            bool changed = false;
            // One differing plane marks the pixel as changed. Samples must match exactly, so
            // outside the selection even a rounding step of 1 counts.
            for (int p = 0; p < d.planes(); ++p)
                changed = changed || d.resultSample(x, y, p) != d.sourceSample(x, y, p);
            // The counter goes up for every such pixel, but the text is written for the first one
            // only, which keeps a failure message short.
            if (m == 0 && changed && c.outsideChanged++ == 0)
                c.firstOutside = "at " + std::to_string(x) + "," + std::to_string(y) + " plane 0 " +
                                 std::to_string(d.sourceSample(x, y, 0)) + " became " +
                                 std::to_string(d.resultSample(x, y, 0));
            if (m == 255) {
                ++c.inside;
                c.insideChanged += changed ? 1 : 0;
            }
        }
    return c;
}

// The document kinds of a run: 8-bit and 16-bit RGB, 8-bit and 16-bit gray.
struct ModeCase {
    std::int16_t mode;
    const char* name;
};
// Found by GoogleTest through the argument's type. Without it a failing case would be shown as raw
// bytes.
void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}
const ModeCase kModes[] = {{3, "Rgb8"}, {11, "Rgb16"}, {1, "Gray8"}, {10, "Gray16"}};

bool sixteenBit(std::int16_t mode)
{
    return mode == 11 || mode == 10;
}

// Fully selected, lit pixels of the sphere, and how many of them pass a test of their colour.
template <class Test> std::pair<int, int> litPixels(const FilterRunResult& r, const Scene& scene, Test test)
{
    // Full scale is 255 for 8-bit samples and 32768, not 65535, for the host's 16-bit samples.
    const std::uint32_t full = r.document->sampleBytes() == 1 ? 255 : 32768;
    int lit = 0, passed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Reads planes 0 to 2, so callers must first make sure that the mode has three colour
            // planes.
            const std::uint32_t red = r.document->resultSample(x, y, 0),
                                green = r.document->resultSample(x, y, 1),
                                blue = r.document->resultSample(x, y, 2);
            // Leaves out pixels below one sixteenth of full scale, where rounding could decide
            // which channel leads. In 8 bits, 15 * 16 = 240 is below 255 and is skipped, while 16
            // * 16 = 256 is kept.
            if (scene.maskBytes[std::size_t(y) * kWidth + x] != 255 || std::max(red, blue) * 16 < full)
                continue;
            ++lit;
            passed += test(red, green, blue, full) ? 1 : 0;
        }
    return {lit, passed};
}

class PlainColourRun : public testing::TestWithParam<ModeCase> {};

TEST_P(PlainColourRun, RecoloursTheSelectionOnlyAndLoadsNoTexture)
{
    const std::int16_t mode = GetParam().mode;
    vftest::RpcTempDir dir;
    const Scene scene = writeScene(dir, sixteenBit(mode));
    TestHost::RunParameters p;
    p.monoColour = true;
    p.monoColourName = "#ff8000";
    const FilterRunResult r = runFilter(dir, sceneDocument(scene, mode), p);
    // A run that failed leaves nothing to compare, so the test ends here and prints the worker's
    // error stream.
    ASSERT_EQ(r.start(), 0) << r.err;
    EXPECT_EQ(r.session.status, 0);
    const Changes c = compare(r, scene);
    EXPECT_EQ(c.outsideChanged, 0) << c.firstOutside;
    // Nine tenths and not all, since a pixel may happen to keep its value.
    EXPECT_GT(c.insideChanged, c.inside * 9 / 10);
    EXPECT_FALSE(r.parametersWritten());
    // This step line must be present first. Otherwise an empty log would also satisfy the two
    // checks below that the texture loaders left no line.
    EXPECT_NE(r.log.find("UI.10"), std::string::npos) << "the entry's step lines are missing from the log";
    EXPECT_EQ(r.log.find("UI.13a+"), std::string::npos);
    EXPECT_EQ(r.log.find("UI.13b+"), std::string::npos);
    // The gray modes have no hue to look at, so for them the counts above are the whole check.
    if (TestHost::HostDocument::colourPlanes(mode) == 3) {
        // The plain colour is orange: red leads green and green leads blue.
        const auto orange = litPixels(r, scene,
                                      [](std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                                         std::uint32_t) { return red > green && green > blue; });
        EXPECT_GT(orange.second, orange.first * 9 / 10);
    }
}

// Runs the test once for each document kind. The names become the last part of the test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(FilterRun, PlainColourRun, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                             return std::string(info.param.name);
                         });

std::string archiveEntry()
{
    // An entry of the built archive, which the worker finds in its installed-data folder.
    return "zipframe://Fabrics/Linen.png";
}

// Pairs a document kind with the source of the texture: an entry of the installed archive, or a
// file the test writes.
struct TextureCase {
    std::int16_t mode;
    bool archive;
    const char* name;
};

void PrintTo(const TextureCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextureRun : public testing::TestWithParam<TextureCase> {};

TEST_P(TextureRun, RetexturesTheSelectionOnly)
{
    const TextureCase& c = GetParam();
    vftest::RpcTempDir dir;
    const Scene scene = writeScene(dir, sixteenBit(c.mode));
    TestHost::RunParameters p;
    // The texture file is written only when the case needs it, into the same folder as the scene.
    p.texturePath = c.archive ? archiveEntry() : TestHost::texturePathFor(writeTexture(dir));
    const FilterRunResult r = runFilter(dir, sceneDocument(scene, c.mode), p);
    ASSERT_EQ(r.start(), 0) << r.err;
    EXPECT_EQ(r.session.status, 0);
    const Changes changes = compare(r, scene);
    EXPECT_EQ(changes.outsideChanged, 0) << changes.firstOutside;
    EXPECT_GT(changes.insideChanged, changes.inside / 2);
    EXPECT_FALSE(r.parametersWritten());
    // Each source has its own loader line. Requiring one and ruling out the other shows that the
    // path's prefix chose the right loader.
    EXPECT_NE(r.log.find(c.archive ? "UI.13a+" : "UI.13b+"), std::string::npos);
    EXPECT_EQ(r.log.find(c.archive ? "UI.13b+" : "UI.13a+"), std::string::npos);
    EXPECT_EQ(r.log.find("failed"), std::string::npos) << r.log;
    // The colours tested are those of writeTexture, so the archive case is left out, and so are
    // the gray modes.
    if (!c.archive && TestHost::HostDocument::colourPlanes(c.mode) == 3) {
        // The texture's red and blue stripes both show on the sphere: not one flat colour.
        const auto reddish =
            litPixels(r, scene, [](std::uint32_t red, std::uint32_t, std::uint32_t blue, std::uint32_t full) {
                // The lead must exceed an eighth of full scale, 31 in 8 bits and 4096 in 16 bits,
                // so that near-gray pixels count for neither colour.
                return red > blue + full / 8;
            });
        const auto bluish =
            litPixels(r, scene, [](std::uint32_t red, std::uint32_t, std::uint32_t blue, std::uint32_t full) {
                return blue > red + full / 8;
            });
        // A tenth for each is a low bar on purpose of the pattern: dots, both stripes and the
        // shading share the lit pixels.
        EXPECT_GT(reddish.second, reddish.first / 10);
        EXPECT_GT(bluish.second, bluish.first / 10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FilterRun, TextureRun,
    testing::Values(TextureCase{3, false, "FileRgb8"}, TextureCase{11, false, "FileRgb16"},
                    TextureCase{1, false, "FileGray8"}, TextureCase{10, false, "FileGray16"},
                    TextureCase{3, true, "ArchiveRgb8"}),
    [](const testing::TestParamInfo<TextureCase>& info) { return std::string(info.param.name); });

// One session with two starts, where the second prepare follows without a parameters call. The
// host still holds the tree, so the worker can read it again.
TEST(FilterRun, ASecondStartWithoutParametersCallRunsWithoutTheWindow)
{
    vftest::RpcTempDir dir;
    const Scene scene = writeScene(dir, false);
    TestHost::RunParameters p;
    p.monoColour = true;
    p.monoColourName = "#2040c0";
    const FilterRunResult r = runFilter(dir, sceneDocument(scene, 3), p,
                                        {M2S_Parameters, M2S_Prepare, M2S_Start, M2S_Continue, M2S_Prepare,
                                         M2S_Start, M2S_Continue, M2S_Finish});
    // Eight calls were sent, and all of them must have been recorded before the two starts are
    // looked up by position.
    ASSERT_EQ(r.session.calls.size(), 8u);
    EXPECT_EQ(r.start(0), 0) << r.err;
    EXPECT_EQ(r.start(1), 0) << r.err;
    EXPECT_EQ(r.session.status, 0);
    // Both runs read the host's tree and wrote the whole result back; neither wrote a tree.
    EXPECT_EQ(std::count(r.document->requests.begin(), r.document->requests.end(), S2M_ReadParameters), 2);
    EXPECT_FALSE(r.parametersWritten());
    std::size_t stored = 0;
    for (const RectRequestMsg& s : r.document->stores)
        stored +=
            std::size_t(s.right - s.left) * std::size_t(s.bottom - s.top) * (s.hiPlane - s.loPlane + 1u);
    // 72 x 56 pixels x 3 planes is 12096 samples for one run and 24192 for both.
    EXPECT_EQ(stored, 2u * kWidth * kHeight * 3u);
    const Changes c = compare(r, scene);
    EXPECT_EQ(c.outsideChanged, 0) << c.firstOutside;
    EXPECT_GT(c.insideChanged, c.inside * 9 / 10);
    // With the blue of the parameters, blue leads red on the lit part of the sphere.
    int blue = 0, lit = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Skips pixels that are not fully selected and those whose blue is below 16, too dark
            // to tell which channel leads.
            if (scene.maskBytes[std::size_t(y) * kWidth + x] != 255 || r.document->resultSample(x, y, 2) < 16)
                continue;
            ++lit;
            blue += r.document->resultSample(x, y, 2) > r.document->resultSample(x, y, 0) ? 1 : 0;
        }
    EXPECT_GT(blue, lit * 9 / 10);
}

// The document options name an image but no mask file, so the host has no selection to offer.
TEST(FilterRun, WithoutASelectionTheRunStopsBeforeAnyImageTransfer)
{
    vftest::RpcTempDir dir;
    const Scene scene = writeScene(dir, false);
    TestHost::DocumentOptions d;
    d.imageMode = 3;
    d.imageFile = scene.image;
    TestHost::RunParameters p;
    p.monoColour = true;
    const FilterRunResult r = runFilter(dir, d, p);
    // start() gives -1 when there was no answer, so -128 shows that the worker did reply, with a
    // refusal. The session status is still 0, because a refused run ends in an orderly way.
    EXPECT_EQ(r.start(), -128);
    EXPECT_EQ(r.session.status, 0);
    EXPECT_NE(r.err.find("Select mask is not presented..."), std::string::npos) << r.err;
    EXPECT_FALSE(r.imageFetched());
    EXPECT_TRUE(r.document->stores.empty());
    // Compares the whole document, which also covers a change made without a recorded store.
    EXPECT_TRUE(r.document->result() == r.document->source());
}

TEST(FilterRun, ATextureThatCannotBeLoadedFailsTheRun)
{
    vftest::RpcTempDir dir;
    const Scene scene = writeScene(dir, false);
    {
        // The braces close the stream, so the text is on disk before a worker opens the file.
        std::ofstream junk(dir.file("junk.png"), std::ios::binary);
        junk << "not a picture at all";
    }
    // Three ways to fail: a file that does not exist, a file that is not a picture, and an archive
    // entry that is not there.
    for (const std::string& path :
         {TestHost::texturePathFor(dir.file("missing.png")), TestHost::texturePathFor(dir.file("junk.png")),
          std::string("zipframe://Fabrics/NoSuchTexture.png")}) {
        SCOPED_TRACE(path);
        // A folder for each run, so the error text found below comes from this run. The scene is
        // written once and shared, as the runs only read it.
        vftest::RpcTempDir runDir;
        TestHost::RunParameters p;
        p.texturePath = path;
        const FilterRunResult r = runFilter(runDir, sceneDocument(scene, 3), p);
        EXPECT_EQ(r.start(), -128);
        EXPECT_EQ(r.session.status, 0);
        // The parameter check's box says why, as one line on the worker's error stream.
        EXPECT_NE(r.err.find("Texture image is not selected..."), std::string::npos) << r.err;
        EXPECT_TRUE(r.document->stores.empty());
        EXPECT_TRUE(r.document->result() == r.document->source());
    }
}

// The test host program as a person runs it: the options put the tree on the host and --out
// writes the document after the run.
TEST(FilterRunCommand, ColourRunWritesTheDocumentAsPng)
{
    // The last field is the format expected when the written PNG is read back: depth and gray or
    // colour must follow the document mode.
    struct Case {
        const char* mode;
        bool sixteen;
        QImage::Format format;
    };
    for (const Case& c :
         {Case{"3", false, QImage::Format_RGB32}, Case{"11", true, QImage::Format_RGBX64},
          Case{"1", false, QImage::Format_Grayscale8}, Case{"10", true, QImage::Format_Grayscale16}}) {
        SCOPED_TRACE(c.mode);
        vftest::RpcTempDir dir;
        const Scene scene = writeScene(dir, c.sixteen);
        const std::string out = dir.file("out.png");
        vftest::ChildOptions options;
        // No display is needed with this platform plugin. The folders set below keep settings and
        // logs of the run inside the temporary folder.
        options.setEnv["QT_QPA_PLATFORM"] = "offscreen";
        options.setEnv["HOME"] = dir.path();
        options.setEnv["XDG_CONFIG_HOME"] = dir.file("config");
        options.setEnv["XDG_DATA_HOME"] = dir.file("data");
        options.setEnv["XDG_STATE_HOME"] = dir.file("state");
        options.setEnv["XDG_CACHE_HOME"] = dir.file("cache");
        options.timeoutMs = 240000;
        std::vector<std::string> args{"--worker",     vftest::workerPath(),
                                      "--pad",        dir.padPath(),
                                      "--log",        dir.file("main.log"),
                                      "--image-mode", c.mode,
                                      "--image",      scene.image,
                                      "--mask",       scene.mask,
                                      "--colour",     "#FF8000",
                                      "--scale",      "120",
                                      "--rotate",     "30",
                                      "--light",      "0.5,-0.25",
                                      "--relief",     "50",
                                      "--out",        out};
        // Half the cases put the command before the options, as people write it.
        if (c.sixteen)
            args.insert(args.begin() + 2, "run");
        else
            args.push_back("run");
        const auto r = vftest::runChild(vftest::testHostPath(), args, options);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        // The start result is checked in the printed text as well, because the exit code alone
        // does not say what the start call returned.
        EXPECT_NE(r.out.find("start: result 0\n"), std::string::npos) << r.out;
        const QImage written(QString::fromStdString(out));
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(written.size(), QSize(kWidth, kHeight));
        // Qt reads a file back in the depth and kind it was written with.
        EXPECT_EQ(written.format(), c.format);
        // A corner far from the selection holds the document as it was, within the rounding of
        // the host's scale (8 bits, or 16-bit samples on 0..32768); the middle of the sphere is
        // orange (in gray, no longer what it was).
        const bool gray = written.isGrayscale();
        // The source is brought to 16 bits per channel so that both pictures are compared on one
        // scale, 0 to 65535, whatever the document's depth.
        const QImage before = QImage(QString::fromStdString(scene.image))
                                  .convertToFormat(gray ? QImage::Format_Grayscale16 : QImage::Format_RGBX64);
        // One 8-bit step is 257 on this scale, so rounding can shift a value by half of it, 128.5,
        // and 129 allows that. A step of the 0 to 32768 scale is about 2, which 3 covers.
        const int slack = c.sixteen ? 3 : 129;
        const QRgba64 corner = written.pixelColor(1, 1).rgba64(), was = before.pixelColor(1, 1).rgba64();
        EXPECT_LE(std::abs(int(corner.red()) - int(was.red())), slack);
        EXPECT_LE(std::abs(int(corner.green()) - int(was.green())), slack);
        EXPECT_LE(std::abs(int(corner.blue()) - int(was.blue())), slack);
        // The picture's middle is the centre of the sphere, where the selection is full.
        const QRgba64 middle = written.pixelColor(kWidth / 2, kHeight / 2).rgba64(),
                      middleWas = before.pixelColor(kWidth / 2, kHeight / 2).rgba64();
        if (gray)
            EXPECT_GT(std::abs(int(middle.red()) - int(middleWas.red())), slack);
        else
            EXPECT_TRUE(middle.red() > middle.green() && middle.green() > middle.blue());
    }
}

// Each list has one thing wrong, so an exit code of 2 can be traced to that option.
TEST(FilterRunCommand, ParameterOptionsAreCheckedBeforeTheWorkerStarts)
{
    // In order: a colour word, a colour together with a texture, a scale with neither, a scale too
    // small, a rotation past 180, a light with one number, a light with a letter, a relief past
    // 100, and an empty texture path.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--colour", "orange", "run"},
                                                {"--colour", "#ff8000", "--texture", "a.png", "run"},
                                                {"--scale", "120", "run"},
                                                {"--colour", "#ff8000", "--scale", "5", "run"},
                                                {"--colour", "#ff8000", "--rotate", "181", "run"},
                                                {"--colour", "#ff8000", "--light", "0.5", "run"},
                                                {"--colour", "#ff8000", "--light", "0.5,x", "run"},
                                                {"--colour", "#ff8000", "--relief", "101", "run"},
                                                {"--texture", "", "run"}}) {
        vftest::RpcTempDir dir;
        std::vector<std::string> args{"--worker", vftest::workerPath(), "--pad", dir.padPath()};
        // The worker and pad options are valid and come first, so the refusal cannot be due to
        // them.
        args.insert(args.end(), bad.begin(), bad.end());
        const auto r = vftest::runChild(vftest::testHostPath(), args);
        EXPECT_EQ(r.exitCode, 2) << bad[0] << " " << bad[1];
        // This line belongs to a run in which a worker was started, so its absence shows that the
        // options were refused before that.
        EXPECT_EQ(r.out.find("worker exit status"), std::string::npos);
    }
}

} // namespace
