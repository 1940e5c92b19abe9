// Two-layer files of every blend key, loaded and rendered by the workspace, against the combine
// function of the key's mode applied to the same two planes.

#include "formats/psd/FileFormatPSD.h"

#include "compositing/BlendModes.h"
#include "compositing/CombineFunctions.h"
#include "document/DocumentData.h"
#include "document/UndoRedoTree.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataPyramid.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "pixels/tBufferMgr.h"
#include "workspace/WorkSpace.h"

#include "tests/support/PsdBuilder.h"
#include "tests/support/QtApplication.h"
#include "tests/support/TiffFixtures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::PsdBuilder;
using vftest::PsdLayer;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelPlane;

namespace {

constexpr int Width = 16;
constexpr int Height = 4;

// Sample k of a channel as a fraction, spread over the whole range with both ends present.
double fraction(int k, int channel, int layer)
{
    // Samples 0 and 1 fix both ends in each plane, so the two layers meet as 0 on 0 and as 1 on 1.
    if (k == 0)
        return 0.0;
    if (k == 1)
        return 1.0;
    // 37 is odd, so k * 37 differs modulo 256 for each of the 64 samples and no value repeats from
    // k = 2 on. The channel and layer terms shift the planes against each other: k = 2, channel 1,
    // layer 1 gives 74 + 71 + 113 = 258, so 2 / 255.
    return double((k * 37 + channel * 71 + layer * 113) % 256) / 255.0;
}

// Encodes one plane at the given depth. Channel -1, the alpha, is 1 throughout, so the results
// depend on the blend function and not on coverage. Adding 0.5 rounds to the nearest integer: 2 /
// 255 becomes 2 at 8 bits and 514 at 16, while 32 bits keeps the float.
QByteArray channelData(uint16_t depth, int channel, int layer)
{
    QByteArray bytes;
    std::vector<uint16_t> wide;
    std::vector<float> floats;
    for (int k = 0; k < Width * Height; ++k) {
        const double f = channel < 0 ? 1.0 : fraction(k, channel, layer);
        if (depth == 8)
            bytes.append(char(uint8_t(f * 255.0 + 0.5)));
        else if (depth == 16)
            wide.push_back(uint16_t(f * 65535.0 + 0.5));
        else
            floats.push_back(float(f));
    }
    if (depth == 16)
        bytes = PsdBuilder::samples16(wide);
    else if (depth == 32)
        bytes = PsdBuilder::samples32(floats);
    return PsdBuilder::rawData({bytes});
}

// The file lists the lower layer first, but the loaded tree has it last: children[0] is the layer
// named top. Only that layer gets the key under test.
QByteArray twoLayerFile(uint16_t depth, const char* key)
{
    std::vector<PsdLayer> layers(2);
    for (int l = 0; l < 2; ++l) {
        PsdLayer& layer = layers[size_t(l)];
        layer.right = Width;
        layer.bottom = Height;
        for (int16_t id : {-1, 0, 1, 2})
            layer.channels.emplace_back(id, channelData(depth, id, l));
        layer.name = l == 0 ? "bottom" : "top";
    }
    layers[1].blendKey = key;
    const QByteArray info = vftest::psdLayerInfo(layers, 1);
    PsdBuilder psd;
    psd.width = Width;
    psd.height = Height;
    psd.depth = depth;
    // At 8 bits the layer records sit directly in the layer section. At 16 and 32 bits the
    // ordinary layer info is left empty and the records go into a tagged Lr16 or Lr32 block.
    if (depth == 8)
        psd.layerSection = vftest::psdLayerSection(info, 1);
    else
        psd.layerSection =
            vftest::psdLayerSection({}, 1, vftest::psdBlock(depth == 16 ? "Lr16" : "Lr32", info));
    // The merged image is all zero bytes, 16 * 4 * 2 * 3 = 384 of them at 16 bits, so a result
    // taken from it instead of from the layers would show as a mismatch.
    psd.imageData = PsdBuilder::rawData({QByteArray(Width * Height * depth / 8 * 3, '\0')});
    return psd.build();
}

// Reads one channel as floats in its own units, not scaled to 0..1: a U8 sample of 255 comes back
// as 255. A plane without the channel gives an empty vector. The row strides passed to getData are
// in bytes, hence the width times 1, 2 or 4.
std::vector<float> samples(const PixelPlane& plane, uint32_t id)
{
    std::vector<float> out;
    const auto* channel = plane.channel(id);
    if (!channel)
        return out;
    const size_t n = size_t(plane.width()) * size_t(plane.height());
    const IRect all(0, 0, plane.width(), plane.height());
    if (channel->type() == Zenfa::DataStorage::TypeU8) {
        std::vector<uint8_t> v(n);
        Zenfa::DataStorage::getData(*channel, all, v.data(), unsigned(plane.width()), 1);
        out.assign(v.begin(), v.end());
    } else if (channel->type() == Zenfa::DataStorage::TypeU16) {
        std::vector<uint16_t> v(n);
        Zenfa::DataStorage::getData(*channel, all, v.data(), unsigned(plane.width() * 2), 1);
        out.assign(v.begin(), v.end());
    } else {
        out.resize(n);
        Zenfa::DataStorage::getData(*channel, all, out.data(), unsigned(plane.width() * 4), 1);
    }
    return out;
}

// The workspace's composite of the document.
PixelPlane render(Zenfa::Document::DocumentData::ptr_t& document)
{
    Zenfa::Document::WorkSpace ws(QThread::NormalPriority, true);
    Zenfa::Document::UndoHistory history;
    history.Items.push_back({document, QString()});
    // From here the history entry holds the document for the workspace. The caller's pointer is
    // null afterwards, so it must take what it needs from the layers before calling.
    document.reset();
    ws.SetDocument(history, QStringLiteral("render"), true);
    // The result of this first request is ignored. Events are processed so that work it may have
    // queued can run, and the second request is the one read. The returned plane is constructed
    // before ws is destroyed.
    ws.ImagePyramid(2);
    QCoreApplication::processEvents();
    return PixelPlane(ws.ImagePyramid(2)->level(0));
}

Zenfa::Document::DocumentData::ptr_t loadDocument(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FileFormatPSD format;
    DocumentList list;
    // A failed load and an empty list both give a null pointer, which the callers assert on.
    if (!format.LoadData(&buffer, list, nullptr) || list.entries.empty())
        return {};
    return list.entries[0].document;
}

} // namespace

TEST(PsdRender, EveryBlendKeyRendersAsItsCombineFunction)
{
    vftest::offscreenApplication<QGuiApplication>();
    const char* keys[] = {"pass", "norm", "diss", "dark", "mul ", "idiv", "lbrn", "dkCl", "lite", "scrn",
                          "div ", "lddg", "lgCl", "over", "sLit", "hLit", "lLit", "vLit", "pLit", "hMix",
                          "diff", "smud", "fsub", "fdiv", "hue ", "sat ", "colr", "lum "};
    // modes[k] belongs to keys[k], so the two lists must keep the same length and order; the key
    // at index 4, "mul ", expects mode 11.
    const int modes[] = {1,  2,  3,  10, 11, 12, 13, 14, 20, 21, 22, 23, 24, 30,
                         31, 32, 33, 34, 35, 36, 40, 41, 42, 43, 51, 52, 53, 54};
    for (uint16_t depth : {8, 16, 32})
        for (size_t k = 0; k < 28; ++k) {
            const char* key = keys[k];
            SCOPED_TRACE(testing::Message() << depth << " bits, \"" << key << "\"");
            Zenfa::Document::DocumentData::ptr_t document = loadDocument(twoLayerFile(depth, key));
            ASSERT_TRUE(document);
            const auto& children = document->Root()->Children();
            ASSERT_EQ(children.size(), 2u);
            const PixelPlane& top = children[0]->PixelPlane();
            const PixelPlane& bottom = children[1]->PixelPlane();
            const int mode = children[0]->Combiner()->Mode();
            EXPECT_EQ(mode, modes[k]);

            // The bottom layer is the backdrop, and combine blends top into this copy in place.
            // The mask 0x201C has bits 2, 3, 4 and 13 set, the same numbers as the channel ids
            // used here.
            PixelPlane expected(bottom);
            // Pass-through, a group's mode, has no function: on a layer it leaves the backdrop.
            if (Zenfa::Document::CombineFunction combine = Zenfa::Document::CombineFunctionForMode(mode)) {
                Zenfa::RectList rects;
                rects.unite(IRect(0, 0, Width, Height));
                Zenfa::DataStorage::tBufferMgr<PixelPlane> scratch;
                combine(expected, rects, 0x201C, expected, expected.channel(13), top, *top.channel(13),
                        {0, 0}, {0, 0}, 1.0f, &scratch);
            }

            // expected is finished before this call because render() gives up the document, and
            // top and bottom refer to planes inside it.
            const PixelPlane rendered = render(document);
            ASSERT_EQ(rendered.size(), ISize(Width, Height));
            for (uint32_t id : {2u, 3u, 4u}) {
                const std::vector<float> want = samples(expected, id);
                const std::vector<float> got = samples(rendered, id);
                ASSERT_EQ(got.size(), want.size()) << id;
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(got[i], want[i]) << "channel " << id << " sample " << i;
            }
        }
}

TEST(PsdRender, SeparableModesAgreeWithImageMagickComposites)
{
    const QString convert = QStringLiteral("/usr/bin/convert");
    if (!QFile::exists(convert))
        GTEST_SKIP() << "ImageMagick is not installed";
    vftest::offscreenApplication<QGuiApplication>();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The two layers' pixels as ImageMagick pictures.
    for (int l = 0; l < 2; ++l) {
        // Same formula and rounding as the 8-bit branch of channelData(), so ImageMagick and the
        // PSD loader start from equal bytes.
        QByteArray rgb;
        for (int k = 0; k < Width * Height; ++k)
            for (int c = 0; c < 3; ++c)
                rgb.append(char(uint8_t(fraction(k, c, l) * 255.0 + 0.5)));
        QFile raw(dir.filePath(QStringLiteral("layer%1.rgb").arg(l)));
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
        raw.write(rgb);
    }
    struct Case {
        const char* key;
        const char* compose;
    };
    // Measured: ImageMagick's composites differ from ours by at most 1 of 255, from its own rounding
    // of the 16-bit quantum it works in.
    constexpr float Bound = 1.0f;
    float largest = 0.0f;
    for (const Case& c :
         {Case{"norm", "Over"}, Case{"mul ", "Multiply"}, Case{"scrn", "Screen"}, Case{"dark", "Darken"},
          Case{"lite", "Lighten"}, Case{"diff", "Difference"}, Case{"smud", "Exclusion"}}) {
        SCOPED_TRACE(c.compose);
        const QString size = QStringLiteral("%1x%2").arg(Width).arg(Height);
        const QString out = dir.filePath(QStringLiteral("out.rgb"));
        // Raw rgb files carry no header, so size and depth are given before each input. The first
        // picture is the backdrop and the second is laid over it, matching bottom and top.
        ASSERT_TRUE(
            vftest::runTool(convert, {"-size", size, "-depth", "8", "rgb:" + dir.filePath("layer0.rgb"),
                                      "-size", size, "-depth", "8", "rgb:" + dir.filePath("layer1.rgb"),
                                      "-compose", c.compose, "-composite", "-depth", "8", "rgb:" + out}));
        QFile in(out);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray magick = in.readAll();
        ASSERT_EQ(magick.size(), Width * Height * 3);
        Zenfa::Document::DocumentData::ptr_t document = loadDocument(twoLayerFile(8, c.key));
        ASSERT_TRUE(document);
        const PixelPlane rendered = render(document);
        for (uint32_t id : {2u, 3u, 4u}) {
            const std::vector<float> got = samples(rendered, id);
            ASSERT_EQ(got.size(), size_t(Width * Height));
            for (int k = 0; k < Width * Height; ++k) {
                // The bytes are interleaved RGB and the channel ids start at 2: sample 5 of
                // channel 3 is byte 5 * 3 + 1 = 16.
                const float want = float(uint8_t(magick[k * 3 + int(id - 2)]));
                largest = std::max(largest, std::fabs(got[size_t(k)] - want));
                EXPECT_LE(std::fabs(got[size_t(k)] - want), Bound) << "channel " << id << " sample " << k;
            }
        }
    }
    RecordProperty("LargestDifference", std::to_string(largest));
}
