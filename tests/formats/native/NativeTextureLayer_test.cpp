/*
 * Checks how a texture layer record from a document file becomes the pixels of a raster layer. A
 * case fills a TextureRecord, load() writes it by hand into a minimal document with one layer and
 * reads that back, and textureLayer() picks the rendered layer out of the result. The last test
 * leaves the file out: it calls RenderTextureLayer directly and compares the output, pixel by
 * pixel, with a second evaluation of the formulas in Reference. Random content comes from
 * generators with fixed seeds, so the order of the drawing calls decides what each case holds.
 */
#include "NativeDocumentFixtures.h"
#include "support/PlaneFixtures.h"
#include "support/QtApplication.h"

#include "document/LayerGroup.h"
#include "formats/native/TextureLayerRender.h"
#include "pixels/DataChannel_ops.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>

#include <cmath>
#include <random>

using namespace Zenfa::Document::FileFormat;
using nativetest::DocumentFile;
using nativetest::named;
using Zenfa::ISize;
using Zenfa::DataStorage::ColorExchange;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::DocumentData;
using Zenfa::Document::RasterLayer;

namespace {

class NativeTextureLayer : public ::testing::Test {
protected:
    // Googletest calls this once, before the first test of the suite, so the tests share the one
    // application object instead of creating their own.
    static void SetUpTestSuite() { vftest::offscreenApplication<QGuiApplication>(); }
};

// A texture layer record as older files hold it, written in the test (the writer has no such kind).
struct TextureRecord {
    // With the default flags and colour mix, a clear texture shows colour1 alone at the given
    // opacity. The cases change single fields from here, which keeps the cause of a different
    // result in one place.
    uint32_t flags = 2;
    float scale = 1.0f, depth = 0.0f, opacity = 0.5f, mix = 1.0f;
    QColor colour1 = Qt::red, colour2 = Qt::blue;
    bool marker = false;
    PixelPlane::shared_ptr_t image;
    DataChannel::shared_ptr_t height, second, relief;
    // Writes the image and channel bytes as usual but lists none of them in the record's
    // directory.
    bool emptyDirectory = false;
    // The channels in the older record form, under the older ids 10, 11 and 12.
    bool older = false;
};

// A channel record of the older form: no form byte after the element type.
uint64_t writeOlderChannel(ZenfaFileStruct& s, const DataChannel& channel)
{
    // Width and height take four bytes each and the type one, which gives the 9 that size starts
    // from. A negative type keeps its low byte, so -1 is stored as 0xFF and -3 as 0xFD.
    s.WriteUInt32(uint32_t(channel.width()));
    s.WriteUInt32(uint32_t(channel.height()));
    s.WriteUInt8(uint8_t(channel.type() & 0xFF));
    uint64_t size = 9;
    // The channel stores tile numbers, not pixels: RegisterTile hands out the number and the tile
    // data goes elsewhere in the file. The size of each number is taken from the writer's return
    // value rather than assumed.
    for (uint32_t i = 0; i < channel.tileCount(); ++i)
        size += Native::WriteTileNumber(s, Native::RegisterTile(s, channel.tileAt(i)));
    return size;
}

const DocumentData* load(DocumentFile& file, const TextureRecord& r, ISize size)
{
    // The callback must return the exact number of bytes it wrote, since that becomes the block's
    // size. Three sizes are kept for the nested records: texture goes into rootSize, and rootSize
    // into the document's total. Each record ends with a directory of its inner blocks, so an
    // inner size must be complete before the directory around it is written.
    file.f.add(0x80000D, [&](ZenfaFileStruct& s) {
        uint64_t total = Native::WriteUtf16String(s, "D");
        s.WriteUInt32(uint32_t(size.width));
        s.WriteUInt32(uint32_t(size.height));
        // The plane's channels as a bit mask: 0x201C has bits 2, 3, 4 and 13 set, the three colour
        // channels and alpha that the tests read back.
        s.WriteUInt32(0x201C);
        s.WriteUInt8(0xFF);
        s.WriteUInt32(0);
        // Three 32-bit values, one byte and another 32-bit value: 12 + 1 + 4 = 17.
        total += 17;
        ZenfaLayerStruct root;
        root.blendMode = 1;
        uint64_t rootSize = Native::WriteLayerHeader(s, root);
        uint64_t texture = Native::WriteLayerHeader(s, named(5, "texture"));
        s.WriteUInt32(r.flags);
        for (float v : {r.scale, r.depth, r.opacity, r.mix})
            s.WriteFloat(v);
        // The 20 counts the flags and the four floats written above, five values of four bytes.
        // The colours report their own sizes because a colour record varies in length.
        texture += 20 + Native::WriteColor(s, ColorExchange(r.colour1)) +
                   Native::WriteColor(s, ColorExchange(r.colour2));
        std::vector<BlockDirectoryItem> items;
        // Called after the block's bytes are written, because the size is the result of that
        // write. The directory lists the items in the order of their bytes, and texture grows by
        // the same amount so that the two agree.
        auto add = [&](uint32_t id, uint64_t n) {
            items.push_back({id, n});
            texture += n;
        };
        // The marker is a directory entry with no bytes behind it; its id alone carries the
        // meaning.
        if (r.marker)
            add(35, 0);
        if (r.image)
            add(9, Native::WritePlane(s, *r.image));
        // A null channel adds neither bytes nor an entry, which is how the cases leave one out.
        // The id and the record form change together, so an older id never comes with a current
        // record.
        auto channel = [&](uint32_t id, uint32_t olderId, const DataChannel::shared_ptr_t& c) {
            if (c)
                add(r.older ? olderId : id,
                    r.older ? writeOlderChannel(s, *c) : Native::WriteChannel(s, *c));
        };
        channel(27, 10, r.height);
        channel(28, 11, r.second);
        channel(29, 12, r.relief);
        // Only the entries go. The bytes stay in the record and in its size, so the enclosing
        // records remain consistent and the empty directory is the single fault.
        if (r.emptyDirectory)
            items.clear();
        texture += Native::WriteBlockDirectory(s, items);
        rootSize += texture + Native::WriteBlockDirectory(s, {{0x80000C, texture}});
        return total + rootSize + Native::WriteBlockDirectory(s, {{0x800006, rootSize}});
    });
    file.f.finish();
    return file.read();
}

PixelPlane::shared_ptr_t image(ISize size, std::mt19937& rng, uint8_t alpha, bool withAlpha = true)
{
    // Without alpha the mask loses bit 13 (0x201C becomes 0x1C), and the alpha argument is then
    // unused because the plane has no channel 13 to fill.
    PixelPlane::shared_ptr_t p(new PixelPlane(withAlpha ? 0x201C : 0x1C, -1, size, {}));
    for (uint32_t id : {2u, 3u, 4u})
        vftest::randomize(rng, *p->channelForWrite(id), 0);
    if (withAlpha)
        p->channelForWrite(13)->fillRect(p->channel(13)->rect(), &alpha);
    return p;
}

DataChannel::shared_ptr_t floatHeights(ISize size, std::mt19937& rng)
{
    // Type -3 is the four-byte float element.
    DataChannel::shared_ptr_t c(new DataChannel(size, -3));
    vftest::randomize(rng, *c, 0);
    return c;
}

std::vector<uint8_t> bytesOf(const PixelPlane& p, uint32_t id)
{
    return vftest::contents(p.channel(id));
}

const RasterLayer* textureLayer(const DocumentData* d)
{
    // Gives null for a failed load, for a root without layers and for a first layer of another
    // class, so callers assert on the pointer before they use it.
    if (!d || d->Root()->Children().empty())
        return nullptr;
    return dynamic_cast<const RasterLayer*>(d->Root()->Children()[0].get());
}

TEST_F(NativeTextureLayer, ReadingCases)
{
    std::mt19937 rng(8);
    // Wider than the 64 pixels of a tile, so the channels span two tiles, and smaller than the 101
    // x 51 document the cases are loaded into.
    const ISize size{70, 50};
    // A complete, valid record. The fault cases below start from it and spoil one thing, so the
    // expected error can only come from that. Each call advances the shared generator, so a new
    // case in the middle changes the random content of the later ones.
    auto textured = [&](uint8_t alpha) {
        TextureRecord r;
        r.image = image(size, rng, alpha);
        r.height = floatHeights(size, rng);
        r.second = floatHeights(size, rng);
        return r;
    };
    struct Case {
        const char* what;
        TextureRecord record;
        QString error;
        // Null in the cases that expect an error, since there is no layer to look at.
        std::function<void(const RasterLayer&)> check;
    };
    std::vector<Case> cases;
    {
        TextureRecord r;
        r.marker = true;
        cases.push_back({"no texture image: no pixels", r, "(none)",
                         [](const RasterLayer& l) { EXPECT_EQ(l.PixelPlane().width(), 0); }});
    }
    cases.push_back(
        {"a clear texture over a red fill at half opacity", textured(0), "(none)", [](const RasterLayer& l) {
             const PixelPlane& p = l.PixelPlane();
             ASSERT_EQ(p.size(), ISize(70, 50));
             // Red gives 255, 0 and 0 in the colour channels. The default opacity of 0.5 gives 0.5
             // * 255 = 127.5, which rounds up to an alpha of 128.
             for (auto [id, v] : {std::pair<uint32_t, uint8_t>{2, 255}, {3, 0}, {4, 0}, {13, 128}}) {
                 const std::vector<uint8_t> b = bytesOf(p, id);
                 EXPECT_EQ(std::count(b.begin(), b.end(), v), long(b.size())) << id;
             }
         }});
    {
        TextureRecord r = textured(0);
        // The texture is as clear as in the case before and only the flags differ, 0 instead of 2.
        // The fill therefore depends on that bit, and without it all four channels must end at
        // zero.
        r.flags = 0;
        cases.push_back({"nothing to draw clears the plane", r, "(none)", [](const RasterLayer& l) {
                             for (uint32_t id : {2u, 3u, 4u, 13u}) {
                                 const std::vector<uint8_t> b = bytesOf(l.PixelPlane(), id);
                                 EXPECT_EQ(std::count(b.begin(), b.end(), 0), long(b.size())) << id;
                             }
                         }});
    }
    {
        TextureRecord r;
        // A mix of 0 shows the gradient between both colours, where the default of 1 shows colour1
        // alone. Full opacity and a clear texture leave the gradient as the only thing in the
        // pixels.
        r.mix = 0.0f;
        r.opacity = 1.0f;
        r.colour1 = QColor(200, 100, 50);
        r.colour2 = QColor(10, 20, 240);
        r.image = image({101, 51}, rng, 0);
        r.height = floatHeights({101, 51}, rng);
        r.second = floatHeights({101, 51}, rng);
        cases.push_back({"the gradient runs from corner to corner", r, "(none)", [](const RasterLayer& l) {
                             const PixelPlane& p = l.PixelPlane();
                             ASSERT_EQ(p.size(), ISize(101, 51));
                             const std::vector<uint8_t> red = bytesOf(p, 2), blue = bytesOf(p, 4);
                             EXPECT_EQ(red.front(), 200);
                             EXPECT_EQ(blue.front(), 50);
                             EXPECT_EQ(red.back(), 10);
                             EXPECT_EQ(blue.back(), 240);
                             // The noise moves the middle by less than half a level either way.
                             const size_t mid = size_t(25) * 101 + 50;
                             EXPECT_NEAR(red[mid], 105, 1);
                         }});
    }
    {
        TextureRecord r = textured(255);
        // Replaces the float heights with one-byte ones of the same size. The check asks only that
        // the record is accepted and keeps its size, not for particular pixels.
        r.height = DataChannel::shared_ptr_t(new DataChannel(size, -1));
        vftest::randomize(rng, *r.height, 0);
        cases.push_back({"8-bit heights are shaded as floats", r, "(none)",
                         [](const RasterLayer& l) { EXPECT_EQ(l.PixelPlane().size(), ISize(70, 50)); }});
    }
    {
        TextureRecord r = textured(0);
        r.emptyDirectory = true;
        cases.push_back({"an empty directory", r, "Damaged file!", nullptr});
    }
    {
        TextureRecord r;
        // The relief channel makes the directory non-empty, so this case differs from the empty
        // directory above: there are entries, but none of the required ones.
        r.relief = DataChannel::shared_ptr_t(new DataChannel(ISize(8, 8), -1));
        cases.push_back({"neither the marker nor an image", r, "Damaged file!", nullptr});
    }
    {
        TextureRecord r = textured(0);
        r.height.reset();
        cases.push_back({"an image without its height channel", r, "Damaged file!", nullptr});
    }
    {
        TextureRecord r = textured(0);
        r.second.reset();
        cases.push_back({"an image without its second channel", r, "Damaged file!", nullptr});
    }
    {
        TextureRecord r = textured(0);
        r.image = image(size, rng, 0, false);
        cases.push_back({"an image without alpha", r, "Damaged file!", nullptr});
    }
    {
        TextureRecord r = textured(0);
        // 64 columns against the 70 of the image and the second channel.
        r.height = floatHeights({64, 50}, rng);
        cases.push_back({"a height channel of another size", r, "Damaged file!", nullptr});
    }
    {
        TextureRecord r = textured(0);
        // The image and both channels agree on 102 columns, so the only thing wrong is that the
        // document has 101.
        r.image = image({102, 50}, rng, 0);
        r.height = floatHeights({102, 50}, rng);
        r.second = floatHeights({102, 50}, rng);
        cases.push_back({"a texture wider than its document", r, "Damaged file!", nullptr});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentFile file;
        // The returned pointer is used only while file is in scope, within this pass of the loop.
        const DocumentData* d = load(file, c.record, {101, 51});
        EXPECT_EQ(file.error, c.error);
        if (!c.check)
            continue;
        const RasterLayer* layer = textureLayer(d);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->Name(), "texture");
        c.check(*layer);
    }
}

// An older record (channels of the older form under 10, 11 and 12) renders what the current one
// does: its heights and relief map are read from the older ids.
TEST_F(NativeTextureLayer, OlderChannelIdsRenderAsTheCurrentOnes)
{
    std::mt19937 rng(5);
    const ISize size{70, 50};
    TextureRecord r;
    r.flags = 3;
    r.scale = 2.0f;
    r.depth = 3.0f;
    // An alpha of 200 lets both the texture and the fill below contribute to every pixel, so a
    // difference in either would show.
    r.image = image(size, rng, 200);
    r.height = floatHeights(size, rng);
    r.second = floatHeights(size, rng);
    // Wider than one tile: an older 8-bit record of one tile number reads as a uniform channel.
    r.relief = DataChannel::shared_ptr_t(new DataChannel(ISize(100, 12), -1));
    vftest::randomize(rng, *r.relief, 0);
    std::vector<uint8_t> rendered[2][4];
    // The same record object is written both times, so the pixels and heights are identical and
    // only the stored form changes.
    for (bool older : {false, true}) {
        SCOPED_TRACE(older ? "older ids" : "current ids");
        r.older = older;
        DocumentFile file;
        const RasterLayer* layer = textureLayer(load(file, r, size));
        ASSERT_TRUE(layer) << file.error.toStdString();
        ASSERT_EQ(layer->PixelPlane().size(), size);
        for (uint32_t k = 0; k < 4; ++k)
            rendered[older][k] = bytesOf(layer->PixelPlane(), std::array<uint32_t, 4>{2, 3, 4, 13}[k]);
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(rendered[1][k], rendered[0][k]) << k;
    // Other heights shade otherwise: the comparison above sees the height channel.
    r.older = false;
    // Only the heights are drawn anew; image, second channel and relief map stay. Without this
    // counter-check the comparison would also pass if the heights had no effect at all.
    r.height = floatHeights(size, rng);
    DocumentFile file;
    const RasterLayer* other = textureLayer(load(file, r, size));
    ASSERT_TRUE(other);
    EXPECT_NE(bytesOf(other->PixelPlane(), 2), rendered[0][0]);
}

// The shading and compositing evaluated apart, in double precision, from the formulas: light
// L, diffuse D, specular S, luminance moved by D and lifted by S^32, back through YCbCr.
struct Reference {
    // The vector has length 1. Its z part is about 0.602, the same number that shade() subtracts
    // from the diffuse light.
    static constexpr double L[3] = {-0.3993177, -0.6916387, 0.6018150};

    static std::array<double, 3> unit(double x, double y, double z)
    {
        const double q = x * x + y * y + z * z;
        // Very short vectors count as a flat surface facing the viewer. This also avoids dividing
        // by zero when the parts of a combined normal cancel out.
        if (q < 1e-5)
            return {0, 0, 1};
        const double l = std::sqrt(q);
        return {x / l, y / l, z / l};
    }
    static std::array<int, 3> shade(const std::array<int, 3>& rgb, const std::array<double, 3>& n)
    {
        const double r = rgb[0] / 255.0, g = rgb[1] / 255.0, b = rgb[2] / 255.0;
        const double d = std::max(0.0, n[0] * L[0] + n[1] * L[1] + n[2] * L[2]);
        // The z part of the light mirrored at the normal, 2(N·L)N - L, as seen by a viewer
        // straight above. Light from behind the surface counts as none.
        const double s = std::max(0.0, 2 * d * n[2] - L[2]);
        // A flat normal (0, 0, 1) gives d = 0.6018, and (0.6018 - 0.602) * 0.5 is about -0.0001,
        // so flat areas keep their brightness. Slopes towards the light brighten, the others
        // darken.
        double y = 0.299 * r + 0.587 * g + 0.114 * b + (d - 0.602) * 0.5;
        if (s > 0)
            y += std::pow(s, 32.0) * std::min(1 - y, 0.8 * y);
        // The chroma comes from the unshaded colour while y has already moved, so shading changes
        // the brightness and leaves the colour difference alone.
        const double cb = -0.16874 * r - 0.33126 * g + 0.5 * b;
        const double cr = 0.5 * r - 0.41869 * g - 0.08131 * b;
        auto out = [](double v) { return int(std::round(std::clamp(v, 0.0, 1.0) * 255)); };
        return {out(y + 1.402 * cr), out(y - 0.34414 * cb - 0.71414 * cr), out(y + 1.772 * cb)};
    }
};

TEST_F(NativeTextureLayer, ShadingFollowsTheFormulasAndRendersAlike)
{
    std::mt19937 rng(21);
    const ISize size{70, 50};
    TextureLayerParams params;
    params.flags = 3;
    params.reliefScale = 1.5f;
    params.reliefDepth = 4.0f;
    params.fillOpacity = 0.75f;
    // With the mix at 1 the second colour has no share, so colour2 is not set.
    params.colourMix = 1.0f;
    params.colour1 = ColorExchange(QColor(30, 60, 200));
    params.texture = image(size, rng, 0);
    // Opaque, half-covering and clear areas.
    const uint8_t opaque = 255, half = 100;
    params.texture->channelForWrite(13)->fillRect({0, 0, 35, 50}, &opaque);
    params.texture->channelForWrite(13)->fillRect({35, 0, 55, 50}, &half);
    params.textureHeight = floatHeights(size, rng);
    // Smaller than the plane on purpose. Even stretched by 1.5 it covers about 30 x 23 pixels, so
    // the map has to repeat to fill 70 x 50.
    params.reliefMap = DataChannel::shared_ptr_t(new DataChannel(ISize(20, 15), -1));
    vftest::randomize(rng, *params.reliefMap, 0);

    PixelPlane out(0x201C, -1, size, {});
    Zenfa::DataStorage::tBufferMgr<PixelPlane> buffers;
    RenderTextureLayer(params, out, buffers);

    const std::vector<uint8_t> tex[4] = {bytesOf(*params.texture, 2), bytesOf(*params.texture, 3),
                                         bytesOf(*params.texture, 4), bytesOf(*params.texture, 13)};
    std::vector<float> g(size_t(size.width * size.height));
    // The last argument is the row stride in bytes, four per float, so g holds the rows without
    // gaps and can be indexed as y * width + x.
    Zenfa::DataStorage::getData(*params.textureHeight, params.textureHeight->rect(), g.data(),
                                unsigned(size.width * 4));
    const std::vector<uint8_t> map = vftest::contents(params.reliefMap.get());
    const std::vector<uint8_t> got[4] = {bytesOf(out, 2), bytesOf(out, 3), bytesOf(out, 4), bytesOf(out, 13)};
    auto h = [&](int x, int y) {
        // The second remainder brings negative coordinates back into range. For x = -1 the scaled
        // value -0.67 rounds to -1, and (-1 % 20 + 20) % 20 gives column 19, the far edge of the
        // map.
        auto wrap = [](double v, int n) { return int(((long(std::round(v)) % n) + n) % n); };
        return double(map[size_t(wrap(y / 1.5, 15) * 20 + wrap(x / 1.5, 20))]);
    };
    // Unlike the relief map, the texture's heights do not repeat: a neighbour outside the plane
    // takes the height of the centre pixel. At x = 0 the slope is therefore g(0) - g(1).
    auto gh = [&](int x, int y, int cx, int cy) {
        if (x < 0 || y < 0 || x >= size.width || y >= size.height)
            return double(g[size_t(cy * size.width + cx)]);
        return double(g[size_t(y * size.width + x)]);
    };
    int worst = 0;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const size_t i = size_t(y * size.width + x);
            // The x and y parts are differences of opposite neighbours. The map's heights run from
            // 0 to 255, and z = 255 / depth scales the slope: depth 4 gives 63.75, and a greater
            // depth a steeper relief. The float heights below use z = 1.
            const auto n1 = Reference::unit(h(x - 1, y) - h(x + 1, y), h(x, y - 1) - h(x, y + 1), 255 / 4.0);
            const auto n2 = Reference::unit(gh(x - 1, y, x, y) - gh(x + 1, y, x, y),
                                            gh(x, y - 1, x, y) - gh(x, y + 1, x, y), 1);
            // Subtracting the flat normal's z of 1 makes the sum neutral: two flat normals add up
            // to (0, 0, 1) again, and one flat normal leaves the other as it was.
            const auto nt = Reference::unit(n1[0] + n2[0], n1[1] + n2[1], n1[2] + n2[2] - 1);
            const auto ct = Reference::shade({tex[0][i], tex[1][i], tex[2][i]}, nt);
            // The fill is shaded by the relief map alone, the texture by both normals.
            const auto cb = Reference::shade({30, 60, 200}, n1);
            // The fill's alpha is its opacity in bytes: 0.75 * 255 = 191.25, rounded to 191.
            const int at = tex[3][i], ab = 191;
            std::array<int, 4> want;
            if (at == 255) {
                want = {ct[0], ct[1], ct[2], 255};
            } else {
                // Integer arithmetic that truncates at each division. For at = 100 the alpha is
                // 100 + 191 - 74 = 217. A fill value of 200 under a texture value of 100 then
                // gives (23219 + 10000) / 217 = 153. Changing the order of the divisions changes
                // the result.
                const int a = at + ab - at * ab / 255;
                for (int c = 0; c < 3; ++c)
                    want[size_t(c)] =
                        std::min(255, (cb[size_t(c)] * (255 - at) * ab / 255 + ct[size_t(c)] * at) / a);
                want[3] = a;
            }
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(int(got[c][i]) - want[size_t(c)]));
        }
    // Measured: 0 (both evaluate in double; a level of rounding is allowed for the order of terms).
    EXPECT_LE(worst, 1);
    RecordProperty("worst", worst);
}

} // namespace
