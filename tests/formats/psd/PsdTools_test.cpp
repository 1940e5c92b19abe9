// Layered files read by psd-tools, an independent reader run as a program, and by our loader give
// the same tree: order, kinds, names, bounds, opacity, visibility, blend keys and clipping.

#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdLayerKeys.h"

#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/adjustments/Adjustment_HueSaturation.h"
#include "document/adjustments/Adjustment_Invert.h"
#include "pixels/PixelPlane.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/PsdBuilder.h"
#include "tests/support/QtApplication.h"
#include "tests/support/TiffFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::psdBlock;
using vftest::PsdBuilder;
using vftest::PsdLayer;
using vftest::psdPut16;
using vftest::psdPut32;
using Zenfa::Document::Layer;

namespace {

const char* const Python = "/usr/bin/python3";

// Prints one line per layer, top-most first, each group's children after it one level deeper.
const char* const TreeScript = R"(import sys
from psd_tools import PSDImage


def key(layer):
    try:
        value = layer.blend_mode.value
        return value.decode("latin-1") if isinstance(value, bytes) else str(value)
    except Exception:
        return "?"


def walk(group, depth):
    for layer in reversed(list(group)):
        left, top, right, bottom = (0, 0, 0, 0) if layer.is_group() or layer.kind != "pixel" else layer.bbox
        print("%d|%s|%s|%d,%d,%d,%d|%d|%d|%s|%d" % (depth, layer.kind, layer.name, left, top, right, bottom,
                                                   layer.opacity, int(layer.visible), key(layer),
                                                   int(layer.clipping_layer)))
        if layer.is_group():
            walk(layer, depth + 1)


walk(PSDImage.open(sys.argv[1]), 0)
)";

// gtest builds a new fixture for each test, so each test has its own directory and its own copy of
// the script.
class PsdTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Importing the module exits non-zero when it is absent. GTEST_SKIP then returns from
        // SetUp and the test body does not run, so a machine without psd-tools reports a skip and
        // not a failure.
        const vftest::ChildResult probe = vftest::runChild(Python, {"-c", "import psd_tools"});
        if (probe.exitCode != 0)
            GTEST_SKIP() << "psd-tools is not installed";
        ASSERT_TRUE(dir.isValid());
        QFile script(dir.filePath("tree.py"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script is complete on disk when the local QFile closes at the end of SetUp, before a
        // test body starts Python on it.
        script.write(TreeScript);
    }

    std::string theirs(const QString& file)
    {
        const vftest::ChildResult r =
            vftest::runChild(Python, {dir.filePath("tree.py").toStdString(), file.toStdString()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }

    QString save(const QByteArray& bytes, const char* name)
    {
        const QString file = dir.filePath(QString::fromLatin1(name));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    }

    QTemporaryDir dir;
};

// The words must match what psd-tools gives as a layer's kind, since the lines are compared as
// text. A class that is neither a group nor an adjust layer counts as pixel.
std::string kindOf(const Layer& layer)
{
    if (dynamic_cast<const Zenfa::Document::LayerGroup*>(&layer))
        return "group";
    if (const auto* adjust = dynamic_cast<const Zenfa::Document::AdjustLayer*>(&layer)) {
        const int type = adjust->GetAdjustment() ? adjust->GetAdjustment()->TypeId() : 0;
        return type == Zenfa::Document::Adjustment_Invert::kTypeId          ? "invert"
               : type == Zenfa::Document::Adjustment_HueSaturation::kTypeId ? "huesaturation"
                                                                            : "adjustment";
    }
    return "pixel";
}

// Appends lines in the stored order of the layers, while the script reverses psd-tools' order. The
// two texts can therefore agree only if our lists run from the topmost layer down.
void walk(const std::vector<Layer::ptr_t>& layers, int depth, std::string& out)
{
    for (const Layer::ptr_t& layer : layers) {
        const std::string kind = kindOf(*layer);
        int left = 0, top = 0, right = 0, bottom = 0;
        if (kind == "pixel") {
            left = layer->Position().x, top = layer->Position().y;
            right = left + layer->PixelPlane().width(), bottom = top + layer->PixelPlane().height();
        }
        const uint32_t key = BlendKeyFromMode(layer->Combiner()->Mode());
        // The key's first character sits in the top byte: 0x6d756c20 gives "mul ". The closing 0
        // ends the string for %s.
        const char keyText[] = {char(key >> 24), char(key >> 16), char(key >> 8), char(key), 0};
        char line[512];
        // Fields and separators repeat the script's format string and must change together with
        // it. Opacity is rounded because 100 becomes a fraction near 0.392, and cutting off after
        // the multiplication could yield 99.
        std::snprintf(line, sizeof line, "%d|%s|%s|%d,%d,%d,%d|%d|%d|%s|%d\n", depth, kind.c_str(),
                      layer->Name().toStdString().c_str(), left, top, right, bottom,
                      int(std::lround(layer->Combiner()->OpacityCoeff() * 255.0f)), int(layer->Flags() & 1),
                      keyText, int((layer->Flags() & 0x400) != 0));
        out += line;
        if (const auto* group = dynamic_cast<const Zenfa::Document::LayerGroup*>(layer.get()))
            walk(group->Children(), depth + 1, out);
    }
}

std::string ours(const QString& file)
{
    vftest::offscreenApplication<QGuiApplication>();
    QFile device(file);
    EXPECT_TRUE(device.open(QIODevice::ReadOnly));
    FileFormatPSD format;
    DocumentList list;
    EXPECT_TRUE(format.LoadData(&device, list, nullptr)) << format.GetLastError().toStdString();
    std::string out;
    if (!list.entries.empty())
        walk(list.entries[0].document->Root()->Children(), 0, out);
    return out;
}

PsdLayer pixels(int32_t left, int32_t top, int32_t width, int32_t height, const char* name)
{
    PsdLayer layer;
    layer.left = left, layer.top = top, layer.right = left + width, layer.bottom = top + height;
    // Channel -1 is the transparency and 0 to 2 are the colours; the fill is 60 + 40 * id, so 20,
    // 60, 100 and 140.
    for (int16_t id : {-1, 0, 1, 2})
        layer.channels.emplace_back(id, PsdLayer::rawFill(width, height, uint8_t(60 + 40 * id)));
    layer.name = name;
    return layer;
}

// A group marker without pixels: type 3 closes a group from below, 1 is an open folder and 2 a
// closed one. Type 3 carries its 4 type bytes alone; the others add a signature and the group's
// blend key, 12 bytes together.
PsdLayer section(uint32_t type, const char* name, const char* key = "pass")
{
    PsdLayer layer;
    QByteArray data;
    psdPut32(data, type);
    if (type != 3)
        data += QByteArray("8BIM") + key;
    layer.blocks = psdBlock("lsct", data);
    layer.name = name;
    return layer;
}

// The count is in UTF-16 units, not bytes, and no final zero follows: "Clipped été" gives 11 and
// then 22 bytes of text.
QByteArray unicodeName(const QString& name)
{
    QByteArray data;
    psdPut32(data, uint32_t(name.size()));
    for (QChar c : name)
        psdPut16(data, c.unicode());
    return psdBlock("luni", data);
}

} // namespace

TEST_F(PsdTools, AssembledFileReadsToTheSameTree)
{
    PsdLayer bottom = pixels(0, 0, 8, 6, "Bottom");
    bottom.blendKey = "mul ";
    // Five entries of 8 bytes, one more than the layer's four channels. Neither these ranges nor
    // the two blocks below appear in the printed lines; they are there to be stepped over or
    // parsed without upsetting the rest.
    bottom.ranges =
        QByteArray::fromHex("0a141e28000000ff") + QByteArray::fromHex("0000ffff0000ffff").repeated(4);
    QByteArray restricted;
    psdPut32(restricted, 2);
    QByteArray id;
    psdPut32(id, 17);
    bottom.blocks = psdBlock("lyid", id) + psdBlock("brst", restricted);

    PsdLayer clipped = pixels(2, 1, 3, 4, "Clipped");
    clipped.clipping = 1;
    clipped.opacity = 100;
    clipped.blendKey = "scrn";
    // The Unicode name differs from the plain one, so both readers have to prefer the same of the
    // two.
    clipped.blocks = unicodeName(QString::fromUtf16(u"Clipped \u00e9t\u00e9"));

    // Starts outside the canvas: the bounds are -2,-1,3,4 and must not be clipped to it.
    PsdLayer masked = pixels(-2, -1, 5, 5, "Masked");
    masked.channels.emplace_back(-2, PsdLayer::rawFill(4, 4, 128));
    // The mask's rectangle is stored apart from the layer's: four numbers of 4 bytes, a default
    // colour, a flag byte and two bytes of padding, 20 in all.
    QByteArray mask;
    for (int32_t v : {0, 0, 4, 4})
        psdPut32(mask, uint32_t(v));
    mask.append(char(255));
    mask.append(char(0));
    mask.append(2, '\0');
    masked.mask = mask;
    // Value 2 is the hidden bit, so the visible column is 0.
    masked.flags = 2;
    masked.blendKey = "diff";

    PsdLayer invert;
    invert.name = "Invert";
    // Invert has no settings, so the presence of an empty block is what makes the layer an
    // adjustment.
    invert.blocks = psdBlock("nvrt", {}) + psdBlock("lnsr", "cont");
    invert.blendKey = "lum ";
    invert.opacity = 200;

    PsdLayer hue;
    hue.name = "Hue";
    QByteArray hueData = QByteArray::fromHex("0002 0000 0000 0000 0000 001e 0014 fff6");
    for (int m = 0; m < 6; ++m)
        hueData += QByteArray::fromHex("0000 005a 010e 0168 0005 0006 0007");
    hue.blocks = psdBlock("hue2", hueData) + psdBlock("lnsr", "cont");

    PsdLayer inner = pixels(1, 1, 2, 2, "Inner");
    inner.blendKey = "hLit";

    // Records run from the bottom up, so a group's closing marker comes before its contents and
    // its header after them. Read from the top this is Hue, then Closed with Invert, Open (holding
    // Inner), Masked and Clipped, then Bottom.
    const std::vector<PsdLayer> layers = {bottom,
                                          section(3, "</Layer group>"),
                                          clipped,
                                          masked,
                                          section(3, "</Layer group>"),
                                          inner,
                                          section(1, "Open", "norm"),
                                          invert,
                                          section(2, "Closed"),
                                          hue};
    PsdBuilder psd;
    psd.width = 8;
    psd.height = 6;
    psd.layerSection = vftest::psdLayerSection(vftest::psdLayerInfo(layers, 1), 1);
    psd.imageData = PsdBuilder::rawData({QByteArray(48, 'r'), QByteArray(48, 'g'), QByteArray(48, 'b')});
    const QString file = save(psd.build(), "assembled.psd");
    const std::string expected = theirs(file);
    // Equal texts could also be two equally empty ones, so the loop below looks for known layers.
    EXPECT_EQ(ours(file), expected);
    // The tree holds every kind of the file.
    for (const char* kind :
         {"|group|Closed|", "|group|Open|", "|invert|Invert|", "|huesaturation|Hue|", "|pixel|Masked|"})
        EXPECT_NE(expected.find(kind), std::string::npos) << kind << "\n" << expected;
}

TEST_F(PsdTools, ImageMagickLayersReadToTheSameTree)
{
    const QString convert = QStringLiteral("/usr/bin/convert");
    if (!QFile::exists(convert))
        GTEST_SKIP() << "ImageMagick is not installed";
    const QString merged = dir.filePath("merged.png");
    const QString first = dir.filePath("first.png");
    const QString second = dir.filePath("second.png");
    ASSERT_TRUE(vftest::runTool(convert, {"-size", "31x19", "-seed", "3", "plasma:fractal", merged}));
    ASSERT_TRUE(vftest::runTool(convert, {"-size", "12x7", "-seed", "4", "plasma:fractal", first}));
    ASSERT_TRUE(vftest::runTool(convert, {"-size", "9x13", "-seed", "5", "plasma:fractal", second}));
    struct Case {
        const char* name;
        QStringList options;
    };
    // The cases vary colour mode, depth and compression; the .psb name makes ImageMagick write the
    // large document format.
    for (const Case& c : {Case{"rgb.psd", {"-depth", "8", "-compress", "RLE"}},
                          Case{"gray.psd", {"-colorspace", "Gray", "-depth", "16", "-compress", "Zip"}},
                          Case{"cmyk.psd", {"-colorspace", "CMYK", "-depth", "8", "-compress", "None"}},
                          Case{"large.psb", {"-depth", "8", "-compress", "RLE"}}}) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        // ImageMagick takes the first picture as the flattened image and the later ones as layers,
        // with the label as the name and the page offset as the position.
        ASSERT_TRUE(vftest::runTool(convert, QStringList{merged, "(", first, "-set", "label", "One",
                                                         "-repage", "+2+3", ")", "(", second, "-set", "label",
                                                         "Two", "-repage", "+15+1", ")"}
                                                 << c.options << file));
        const std::string expected = theirs(file);
        EXPECT_EQ(ours(file), expected);
        // The second layer is 9 by 13 at 15,1 and so ends at 24,14.
        EXPECT_NE(expected.find("0|pixel|Two|15,1,24,14|255|1|"), std::string::npos) << expected;
    }
}
