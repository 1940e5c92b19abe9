// The sample scene: the mask follows the objects with a soft edge, the objects keep a wide range
// of shading for the re-texturing to preserve, the variants have their formats, and the command
// line refuses what it cannot draw.

#include "tools/scene/SceneDraw.h"
#include "tools/scene/SceneTool.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Only size and kind are set, and the other options keep their defaults. At 360 x 240 a scene has
// 86400 pixels, few enough for the tests below to visit each one.
SceneOptions smallScene(SceneKind kind)
{
    SceneOptions o;
    o.width = 360;
    o.height = 240;
    o.kind = kind;
    return o;
}

// A file that cannot be opened gives an empty array, the same as an empty file. Two missing files
// would therefore compare equal, so a caller has to check for emptiness before it compares.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Expects three bytes in the order red, green, blue. The weights add up to 1000, so white stays
// 255, and the division truncates: (200, 10, 20) gives 67950 / 1000 = 67.
int luma(const uchar* p)
{
    return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
}

class SceneKinds : public ::testing::TestWithParam<SceneKind> {};

// The result becomes part of a test name, so each kind needs a distinct string of letters and
// digits only. A new kind needs a case here and an entry in the instantiation below.
const char* kindName(SceneKind kind)
{
    switch (kind) {
    case SceneKind::Cloth:
        return "Cloth";
    case SceneKind::Sphere:
        return "Sphere";
    case SceneKind::Both:
        return "Both";
    }
    return "Unknown";
}

} // namespace

// Test names and failure messages show the kind by name.
void PrintTo(SceneKind kind, std::ostream* os)
{
    *os << kindName(kind);
}

namespace {

INSTANTIATE_TEST_SUITE_P(Scene, SceneKinds,
                         ::testing::Values(SceneKind::Cloth, SceneKind::Sphere, SceneKind::Both),
                         [](const ::testing::TestParamInfo<SceneKind>& info) {
                             return std::string(kindName(info.param));
                         });

// Where the mask is empty the picture is the neutral backdrop; where it is full it has the
// object's colour (the cloth is warm, the sphere cool). A mask shifted off its object fails here.
TEST_P(SceneKinds, MaskCoversTheObjectsAndOnlyThem)
{
    const SceneImages s = drawScene(smallScene(GetParam()));
    // The loops below read raw bytes, three per scene pixel and one per mask pixel, with the same
    // x and y for both. These checks have to stop the test first if a format or size differs.
    ASSERT_EQ(s.scene.format(), QImage::Format_RGB888);
    ASSERT_EQ(s.mask.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(s.mask.size(), s.scene.size());

    qint64 full = 0, empty = 0;
    for (int y = 0; y < s.scene.height(); ++y) {
        const uchar* m = s.mask.constScanLine(y);
        const uchar* p = s.scene.constScanLine(y);
        for (int x = 0; x < s.scene.width(); ++x, p += 3) {
            // Red minus blue, so it is positive for warm colours, negative for cool ones and near
            // zero for gray. The casts keep the difference signed.
            const int warmth = int(p[0]) - int(p[2]);
            if (m[x] == 0) {
                ++empty;
                ASSERT_LE(std::abs(warmth), 12) << "backdrop pixel " << x << "," << y;
            } else if (m[x] == 255) {
                ++full;
                // Either sign passes because the scene with both objects holds warm and cool
                // pixels. Mask values from 1 to 254 are neither counted nor checked, as the edge
                // has its own test.
                ASSERT_TRUE(warmth >= 15 || warmth <= -15) << "object pixel " << x << "," << y;
            }
        }
    }
    // The colour checks would pass unnoticed on a mask with no full or no empty pixels. With 86400
    // pixels, more than 17280 must be full and more than 8640 empty.
    const qint64 all = qint64(s.scene.width()) * s.scene.height();
    EXPECT_GT(full, all / 5);
    EXPECT_GT(empty, all / 10);
}

// The edge is soft but thin: no full pixel touches an empty one, and every partial pixel has both
// a full and an empty pixel within two pixels.
TEST_P(SceneKinds, MaskEdgeIsSoftAndThin)
{
    const QImage mask = drawScene(smallScene(GetParam())).mask;
    const int w = mask.width(), h = mask.height();
    // Does no bounds check, so each use tests its coordinates against w and h first.
    auto at = [&](int x, int y) { return mask.constScanLine(y)[x]; };
    qint64 partial = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int v = at(x, y);
            if (v == 255) {
                // Looking right and down is enough: each pair of side-by-side or stacked pixels is
                // met once, from its left or upper member. This branch finds full before empty,
                // and the branch for 0 finds the reverse order.
                for (const auto& d : {std::make_pair(1, 0), std::make_pair(0, 1)}) {
                    if (x + d.first < w && y + d.second < h) {
                        ASSERT_NE(at(x + d.first, y + d.second), 0) << x << "," << y;
                    }
                }
            } else if (v == 0) {
                for (const auto& d : {std::make_pair(1, 0), std::make_pair(0, 1)}) {
                    if (x + d.first < w && y + d.second < h) {
                        ASSERT_NE(at(x + d.first, y + d.second), 255) << x << "," << y;
                    }
                }
            } else {
                ++partial;
                bool seesFull = false, seesEmpty = false;
                // Searches the 5 x 5 square around the pixel, cut off at the picture's border.
                // Across a straight edge, 0, 90, 200, 255 passes, since 90 has the 255 two pixels
                // away. A third partial value in between would put it three away and fail.
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= w || yy >= h)
                            continue;
                        seesFull |= at(xx, yy) == 255;
                        seesEmpty |= at(xx, yy) == 0;
                    }
                ASSERT_TRUE(seesFull && seesEmpty) << "wide edge at " << x << "," << y;
            }
        }
    }
    // A mask that is entirely empty or entirely full passes the loop above and is caught only
    // here.
    EXPECT_GT(partial, 0) << "a hard edge";
}

// Re-texturing keeps the object's shading, so the object must span dark troughs to bright crests.
TEST_P(SceneKinds, ShadingInsideTheMaskSpansAWideRange)
{
    const SceneImages s = drawScene(smallScene(GetParam()));
    std::vector<int> values;
    for (int y = 0; y < s.scene.height(); ++y) {
        const uchar* m = s.mask.constScanLine(y);
        const uchar* p = s.scene.constScanLine(y);
        for (int x = 0; x < s.scene.width(); ++x)
            if (m[x] == 255)
                values.push_back(luma(p + 3 * x));
    }
    ASSERT_FALSE(values.empty());
    std::sort(values.begin(), values.end());
    // The 5th and 95th percentiles, so a few extreme pixels cannot supply the range on their own.
    // For 1000 values these are the entries 50 and 950. The list must be sorted and not empty.
    const int low = values[values.size() / 20], high = values[values.size() * 19 / 20];
    EXPECT_LE(low, 70);
    EXPECT_GE(high, 150);
    // Not implied by the two limits above, which alone would allow a span of 80.
    EXPECT_GE(high - low, 100);
}

TEST(Scene, SameOptionsGiveTheSameFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath("a"), b = dir.filePath("b");
    // Neither folder exists yet, so the tool has to create it as well as write the files.
    ASSERT_EQ(sceneToolMain({"--size", "200x150", a}), 0);
    ASSERT_EQ(sceneToolMain({"--size", "200x150", b}), 0);
    for (const char* name : {"scene.png", "mask.png"}) {
        const QByteArray first = fileBytes(QDir(a).filePath(name));
        ASSERT_FALSE(first.isEmpty()) << name;
        EXPECT_EQ(first, fileBytes(QDir(b).filePath(name))) << name;
    }
    const QImage scene(QDir(a).filePath("scene.png"));
    EXPECT_EQ(scene.size(), QSize(200, 150));
}

// Each variant read back from its file: the format a reader sees, and the same picture as the
// 8-bit colour scene (a swapped channel or byte order in the 16-bit path shows as a difference).
TEST(Scene, VariantsHaveTheirFormatsAndTheSamePicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        QStringList args;
        QImage::Format format;
    };
    // The plain colour case must stay first, because its picture becomes the reference for the
    // others.
    const Case cases[] = {
        {{}, QImage::Format_RGB32},
        {{"--depth", "16"}, QImage::Format_RGBX64},
        {{"--gray"}, QImage::Format_Grayscale8},
        {{"--gray", "--depth", "16"}, QImage::Format_Grayscale16},
    };
    QImage reference;
    int n = 0;
    for (const Case& c : cases) {
        const QString folder = dir.filePath(QString::number(n++));
        ASSERT_EQ(sceneToolMain(QStringList{"--size", "120x80"} + c.args + QStringList{folder}), 0);
        const QImage scene(QDir(folder).filePath("scene.png"));
        const QImage mask(QDir(folder).filePath("mask.png"));
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(scene.format(), c.format);
        EXPECT_EQ(mask.format(), QImage::Format_Grayscale8);
        ASSERT_EQ(scene.size(), QSize(120, 80));
        // True only in the first round, which has nothing to compare with yet.
        if (reference.isNull()) {
            reference = scene.convertToFormat(QImage::Format_RGB888);
            continue;
        }
        const bool gray = c.args.contains("--gray");
        // Brings each variant to three 8-bit channels, so one loop can compare them all; a gray
        // picture gets three equal channels.
        const QImage asRgb = scene.convertToFormat(QImage::Format_RGB888);
        int worst = 0;
        for (int y = 0; y < 80; ++y) {
            const uchar* p = asRgb.constScanLine(y);
            const uchar* r = reference.constScanLine(y);
            for (int i = 0; i < 3 * 120; i += 3)
                worst = std::max(worst, gray ? std::abs(luma(p + i) - luma(r + i))
                                             : std::max({std::abs(p[i] - r[i]), std::abs(p[i + 1] - r[i + 1]),
                                                         std::abs(p[i + 2] - r[i + 2])}));
        }
        // Gray takes its luminance from linear light, the comparison from encoded values.
        EXPECT_LE(worst, gray ? 24 : 1);
    }
}

TEST(Scene, CommandLineRefusesWhatItCannotDraw)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("out");
    // Covers missing values, malformed or out-of-range sizes, unknown words, a surplus folder and
    // a side-by-side call without its output. In 9000x9000 neither side reaches the 16385 refused
    // above it.
    const QStringList bad[] = {
        {},
        {"--size", "0x100", out},
        {"--size", "100", out},
        {"--size", "axb", out},
        {"--size", "100x-5", out},
        {"--size", "15x100", out},
        {"--size", "16385x100", out},
        {"--size", "9000x9000", out},
        {"--size"},
        {"--kind", "cube", out},
        {"--kind"},
        {"--depth", "32", out},
        {"--frobnicate", out},
        {out, out + "2"},
        {"--side-by-side", "a.png", "b.png"},
    };
    for (const QStringList& args : bad) {
        // Exit code 2 stands for a refused command line, while pictures that cannot be read give
        // 1, as the last test expects.
        EXPECT_EQ(sceneToolMain(args), 2) << args.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(out)) << args.join(' ').toStdString();
    }
}

TEST(Scene, SideBySidePutsBeforeLeftAndAfterRight)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Width, height and pixel format all differ, so the joined picture has to handle unequal
    // heights and a 16-bit input.
    QImage before(40, 30, QImage::Format_RGB888), after(50, 20, QImage::Format_RGBX64);
    before.fill(QColor(200, 10, 20));
    after.fill(QColor(5, 100, 250));
    ASSERT_TRUE(before.save(dir.filePath("before.png")));
    ASSERT_TRUE(after.save(dir.filePath("after.png")));
    const QString out = dir.filePath("contact.png");
    ASSERT_EQ(sceneToolMain({"--side-by-side", dir.filePath("before.png"), dir.filePath("after.png"), out}),
              0);

    const QImage joined(out);
    // The strip is 8 pixels wide, which makes 98 x 30 in total. The right picture therefore covers
    // columns 48 to 97 and rows 0 to 19.
    ASSERT_EQ(joined.size(), QSize(40 + 8 + 50, 30));
    EXPECT_EQ(joined.pixelColor(0, 0), QColor(200, 10, 20));
    EXPECT_EQ(joined.pixelColor(39, 29), QColor(200, 10, 20));
    EXPECT_EQ(joined.pixelColor(48, 0), QColor(5, 100, 250));
    EXPECT_EQ(joined.pixelColor(97, 19), QColor(5, 100, 250));
    // The strip between them and below the shorter picture is neutral.
    EXPECT_EQ(joined.pixelColor(44, 10), QColor(128, 128, 128));
    // Column 60 belongs to the right picture, but row 25 lies below its 20 rows.
    EXPECT_EQ(joined.pixelColor(60, 25), QColor(128, 128, 128));
}

TEST(Scene, SideBySideReportsUnreadablePictures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Starts with the valid PNG signature, so the file looks like a PNG by its first bytes and
    // fails only when its content is decoded.
    junk.write("\x89PNG\r\n\x1a\n not really");
    junk.close();
    ASSERT_EQ(sceneToolMain({"--size", "64x64", dir.path()}), 0);
    const QString good = dir.filePath("scene.png"), out = dir.filePath("contact.png");
    // The bad picture comes first here and second in the next call, so both inputs are tested,
    // once as a corrupt file and once as a missing one.
    EXPECT_EQ(sceneToolMain({"--side-by-side", junk.fileName(), good, out}), 1);
    EXPECT_EQ(sceneToolMain({"--side-by-side", good, dir.filePath("missing.png"), out}), 1);
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
