/*
 * Tests the SVG format from its registration down to the size of the canvas. The upper tests treat
 * FileFormatSVG as a caller would, through the registry, its fixed answers and its load errors.
 * The lower ones work on SvgFileStruct: SizeCanvas combines the root's viewBox, width and height
 * with the content's bounds, and CanvasToPixels follows it before pixel sizes are compared. The
 * last test lets ReadFile do the same from SVG text, so the bounds come from parsed elements.
 */
#include "formats/svg/FileFormatSVG.h"

#include "formats/FileFormatManager.h"
#include "formats/FormatSwitches.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgNodeData.h"

#include "support/CriticalLogCapture.h"
#include "support/QtApplication.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zenfa::Document::FileFormat;

namespace {

void ensureApplication()
{
    vftest::offscreenApplication<QGuiApplication>();
}

QByteArray pngBytes()
{
    // Encodes a real image in memory, which gives LoadErrors well-formed input of another format.
    // The format name must be passed to save, since a buffer has no file suffix to derive it from.
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "png"));
    return bytes;
}

} // namespace

TEST(SvgFormat, RegistryWithTheSvgSwitchPlacesItAfterRaw)
{
    ensureApplication();
    // SVG is off by default here, so the test turns it on in its own copy of the switches and
    // builds a separate registry from that.
    EXPECT_FALSE(svgFormatEnabled());
    FormatSwitches switches = FormatSwitches::OfThisBuild();
    switches.svg = true;
    FileFormatManager registry(switches, nullptr);
    std::vector<int> ids;
    for (FileFormatBase* format : registry.GetFormats())
        ids.push_back(format->GetFormatId());
    // 9 is the id that FileFormatSVG reports. It comes last here, and its extension is likewise
    // the last in the table.
    EXPECT_EQ(ids, (std::vector<int>{2, 1, 3, 4, 11, 12, 9}));
    ASSERT_EQ(registry.GetExtensionTable().size(), 37u);
    EXPECT_EQ(registry.GetExtensionTable().back().first, QStringLiteral("svg"));
    for (int mode : {0, 1}) {
        FileFormatBase* found = registry.FindFormat(QStringLiteral("svg"), mode, 0, true);
        ASSERT_NE(found, nullptr) << mode;
        EXPECT_EQ(found->GetFormatId(), 9);
    }
}

TEST(SvgFormat, Identity)
{
    FileFormatSVG svg;
    EXPECT_EQ(svg.GetFormatFlags(), 0u);
    EXPECT_EQ(svg.GetExtension(), QByteArray("svg"));
    EXPECT_EQ(svg.GetFilterString(), QByteArray("Scalable Vector Graphics (*.svg)"));
    EXPECT_EQ(svg.GetCapabilities(), 71u);
    EXPECT_EQ(svg.GetMaxDimension(), 0xFFFFFFFFu);
    EXPECT_EQ(svg.GetFormatId(), 9);
    // Model 1 is kept, and the other models tried fall back to 2.
    EXPECT_EQ(svg.GetSaveColorModel(1), 1);
    for (int model : {0, 2, 3, 4, 5})
        EXPECT_EQ(svg.GetSaveColorModel(model), 2) << model;
    EXPECT_EQ(svg.GetSaveDataType(-2), -2);
    for (int type : {-1, -3, 0, 1})
        EXPECT_EQ(svg.GetSaveDataType(type), -1) << type;
    // The set is masked first: alpha and the mask bit do not stop gray from being gray.
    const struct {
        // For example, 0x4003 loses 0x4001 and leaves 2, which is gray and becomes 0x2002. 0x6
        // still has 4 beside the 2, so it becomes 0x201C, as does an empty set.
        uint32_t in, out;
    } channels[] = {{2, 0x2002},   {0x2002, 0x2002}, {0x4003, 0x2002}, {0x1C, 0x201C},
                    {0x6, 0x201C}, {0, 0x201C},      {0x1E0, 0x201C},  {0x1000, 0x201C}};
    for (const auto& c : channels)
        EXPECT_EQ(svg.GetSaveChannels(c.in), c.out) << c.in;

    EXPECT_FALSE(svg.GetImageInfo(nullptr, nullptr));
    EXPECT_TRUE(svg.GetThumbnailSizes(nullptr).isEmpty());
    QByteArray bytes("<svg/>");
    QBuffer buffer(&bytes);
    Zenfa::DataStorage::PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
    // The bytes are an SVG element, yet loading a plane is refused with the same error that
    // LoadData gives for PNG bytes.
    EXPECT_FALSE(svg.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr));
    EXPECT_EQ(svg.GetLastError(), QStringLiteral("Bad File Format"));
    EXPECT_FALSE(svg.LoadMetaInfo(&buffer, metadata));
}

TEST(SvgFormat, LoadErrors)
{
    ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Lower-case utf-8 passes the encoding check and fails later, because the file yields no
    // layers; UTF8 without the hyphen is rejected by name. The svg element must be the root and
    // carry no prefix, so both the html and the svg:svg rows count as missing it.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error;
        // False for input turned away without an exception. The other failures are thrown inside
        // LoadData, which catches them and logs one line.
        bool logged;
    } cases[] = {
        {"png bytes", pngBytes(), "Bad File Format", false},
        {"utf-8 lower case", "<?xml version=\"1.0\" encoding=\"utf-8\"?><svg></svg>", "Read error!", true},
        {"UTF8", "<?xml version=\"1.0\" encoding=\"UTF8\"?><svg/>", "Unsupported encoding: UTF8", true},
        {"iso-8859-15", "<?xml version='1.0' encoding='iso-8859-15'?><svg/>",
         "Unsupported encoding: iso-8859-15", true},
        {"no svg", "<?xml version=\"1.0\"?><html><svg/></html>", "Missing 'svg' section!", true},
        {"prefixed svg", "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"/>", "Missing 'svg' section!",
         true},
        {"svg without layers", "<svg width=\"10\" height=\"10\"><title/><g><desc/></g></svg>", "Read error!",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row keeps the last error of one row from satisfying the next.
        FileFormatSVG svg;
        QByteArray bytes = c.bytes;
        // The buffer is handed over unopened; LoadData opens it itself.
        QBuffer buffer(&bytes);
        DocumentList documents;
        // Must exist before LoadData runs, and lives for one row, so the line count belongs to
        // this input alone.
        vftest::CriticalLogCapture log("default");
        EXPECT_FALSE(svg.LoadData(&buffer, documents, nullptr));
        EXPECT_EQ(svg.GetLastError(), QString::fromLatin1(c.error));
        EXPECT_TRUE(documents.entries.empty());
        if (c.logged) {
            ASSERT_EQ(log.lines().size(), 1);
            EXPECT_EQ(log.lines()[0],
                      QStringLiteral("FileFormatSVG::LoadData() : exception caught %1\n").arg(c.error));
        } else {
            EXPECT_TRUE(log.lines().isEmpty());
        }
    }

    FileFormatSVG svg;
    DocumentList documents;
    EXPECT_FALSE(svg.Check(nullptr));
    EXPECT_FALSE(svg.LoadData(nullptr, documents, nullptr));
    // The directory was just created and nothing is written to it, so opening this path has to
    // fail.
    QFile missing(dir.filePath("missing.svg"));
    EXPECT_FALSE(svg.LoadData(&missing, documents, nullptr));
    EXPECT_EQ(svg.GetLastError(), QStringLiteral("Can not open file"));
    EXPECT_TRUE(documents.entries.empty());

    // The probe reads one token and leaves a valid file usable from its start.
    QByteArray bytes("<svg/>");
    QBuffer buffer(&bytes);
    EXPECT_TRUE(svg.Check(&buffer));
}

namespace {

// A root node with the attributes given ("" leaves one out), as the element walker files them.
SvgNodePtr rootWith(const char* viewBox, const char* width, const char* height)
{
    // The viewBox is stored as raw text, so reading it, and falling back when it has too few
    // numbers, is left to SizeCanvas. Width and height are stored already parsed, with their
    // units.
    SvgNodePtr root = SvgNodeData::Create("svg");
    if (*viewBox)
        root->SetAttribute("viewBox", QByteArray(viewBox));
    if (*width)
        root->SetAttribute("width", ParseLengthList(width));
    if (*height)
        root->SetAttribute("height", ParseLengthList(height));
    return root;
}

// The order of the members matters: buffer points at bytes, and file receives the buffer. The
// comma expression opens the buffer before file is constructed with it.
struct Canvas {
    Canvas() : buffer(&bytes), file((buffer.open(QIODevice::ReadOnly), &buffer)) {}
    QByteArray bytes;
    QBuffer buffer;
    SvgFileStruct file;
};

} // namespace

TEST(SvgFormat, CanvasAndScale)
{
    const struct {
        const char* name;
        const char *viewBox, *width, *height;
        // Left, top, right and bottom of the content, not its sides: 110.6 - 10.4 gives 100.2,
        // which becomes 100 pixels. A content side goes to the nearest pixel, whereas a viewBox
        // side of 302.6 goes up to 303.
        double box[4];
        uint32_t pixelWidth, pixelHeight;
        // The smaller ratio of picture to viewBox wins, and the space left over is halved. For 100
        // by 50 in 200 by 200 the ratios are 2 and 4, so the scale is 2, the drawing is 200 by
        // 100, and dy is (200 - 100) / 2 = 50.
        double scale, dx, dy;
    } cases[] = {
        {"content box alone", "", "", "", {10.4, 20, 110.6, 70}, 100, 50, 1.0, -10.4, -20},
        // The picture takes width and height; the viewBox is fitted in, centred (xMidYMid meet).
        {"viewBox with width and height", "0 0 100 50", "200", "200", {}, 200, 200, 2.0, 0, 50},
        {"viewBox narrower than the picture", "0 0 48 48", "64", "48", {}, 64, 48, 1.0, 8, 0},
        {"width alone keeps the viewBox's aspect", "0 0 48 24", "64", "", {}, 64, 32, 64.0 / 48, 0, 0},
        {"fractional viewBox rounds up", "0 0 302.6 188.4", "", "", {}, 303, 189, 1.0, 0, 0},
        {"fractional width and height round up", "", "302.6", "188.4", {}, 303, 189, 1.0, 0, 0},
        {"viewBox origin moves nothing", "30 40 100 50", "", "", {1, 2, 3, 4}, 100, 50, 1.0, 0, 0},
        {"width alone keeps the content's y", "", "300", "", {5, 6, 15, 26}, 300, 20, 1.0, 0, -6},
        {"absolute units", "", "1in", "72pt", {}, 96, 96, 1.0, 0, 0},
        {"percentages of the viewBox", "0 0 100 50", "200%", "200%", {}, 200, 100, 2.0, 0, 0},
        {"unreadable viewBox falls back to the content", "0 0 100", "", "", {0, 0, 7, 8}, 7, 8, 1.0, 0, 0},
        {"negative viewBox side clamps to nothing", "0 0 -10 5", "", "", {}, 0, 5, 1.0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        SvgNodePtr root = rootWith(c.viewBox, c.width, c.height);
        // A translation by (1, 1), set before SizeCanvas because that call changes the root's
        // transform in place. The origin then lands on scale + dx and scale + dy; in the opposite
        // order the scale would not reach the translation.
        root->transform = Zenfa::DAffineTransform(1, 0, 0, 0, 1, 0, 1, 1, 1);
        const Zenfa::DAffineTransform m = canvas.file.SizeCanvas(root.get(), c.box);
        canvas.file.CanvasToPixels();
        EXPECT_EQ(canvas.file.canvasWidth, c.pixelWidth);
        EXPECT_EQ(canvas.file.canvasHeight, c.pixelHeight);
        EXPECT_DOUBLE_EQ(canvas.file.canvasScale, c.scale);
        const Zenfa::DPoint origin = m.map(0, 0);
        EXPECT_DOUBLE_EQ(origin.x, c.dx);
        EXPECT_DOUBLE_EQ(origin.y, c.dy);
        // Subtracting the mapped origin removes the offset and leaves the scale alone.
        EXPECT_DOUBLE_EQ(m.map(1, 1).x - origin.x, c.scale);
        // The root's own transform applies first, then the canvas matrix.
        const Zenfa::DPoint moved = root->transform.map(0, 0);
        EXPECT_DOUBLE_EQ(moved.x, c.scale + c.dx);
        EXPECT_DOUBLE_EQ(moved.y, c.scale + c.dy);
    }

    // 0/0 and an infinite scale fail; huge sizes saturate instead of wrapping.
    const double none[4] = {0, 0, 0, 0};
    // The first root divides a width of 0 by a viewBox width of 0; the second divides 5 by 0.
    for (const auto& root : {rootWith("0 0 0 0", "0", ""), rootWith("0 0 0 0", "5", "5")}) {
        Canvas canvas;
        EXPECT_THROW(canvas.file.SizeCanvas(root.get(), none), FileFormatError);
    }
    Canvas canvas;
    // Both sizes are finite as doubles but far beyond 32 bits. The temporary root lives until the
    // end of this statement, so the raw pointer stays valid during the call.
    canvas.file.SizeCanvas(rootWith("", "1e300", "1e30in").get(), none);
    canvas.file.CanvasToPixels();
    EXPECT_EQ(canvas.file.canvasWidth, 0xFFFFFFFFu);
    EXPECT_EQ(canvas.file.canvasHeight, 0xFFFFFFFFu);
    // No root: the canvas is the content box.
    const double box[4] = {-1, -1, 2.5, 4};
    // The same canvas is reused, so the saturated sizes must be replaced: 2.5 + 1 = 3.5 gives 4,
    // and 4 + 1 gives 5.
    canvas.file.SizeCanvas(nullptr, box);
    EXPECT_EQ(canvas.file.canvasWidth, 4u);
    EXPECT_EQ(canvas.file.canvasHeight, 5u);
}

// The load core sizes the canvas from the walked tree's content.
TEST(SvgFormat, CanvasFromTheFilesContent)
{
    // The circle spans 5 to 15 on both axes, and scale(2) makes that 10 to 30, hence 20 by 20.
    // Explicit sizes override the 999 rectangle. A hidden group adds nothing to the bounds, and
    // the resulting 0 by 0 canvas is not an error.
    const struct {
        const char* svg;
        uint32_t width, height;
    } cases[] = {
        {"<svg><rect x='10.4' y='20' width='100.2' height='50'/></svg>", 100, 50},
        {"<svg><g transform='scale(2)'><circle cx='10' cy='10' r='5'/></g></svg>", 20, 20},
        {"<svg viewBox='0 0 40 30' width='80' height='60'><rect width='999' height='999'/></svg>", 80, 60},
        {"<svg><g display='none'><rect width='50' height='50'/></g></svg>", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.svg);
        Canvas canvas;
        // The buffer is already open at this point, but it reads through its pointer to bytes, so
        // text assigned before ReadFile is what gets parsed.
        canvas.bytes = c.svg;
        FileFormatSVG::ReadFile(canvas.file);
        // These are already pixel sizes after ReadFile, with no separate CanvasToPixels call.
        EXPECT_EQ(canvas.file.canvasWidth, c.width);
        EXPECT_EQ(canvas.file.canvasHeight, c.height);
    }
}
