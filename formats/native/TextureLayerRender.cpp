/*
 * Renders a texture layer over an optional colour fill and relief, working in one interleaved
 * 8-bit RGBA cache. The cache first gets the fill, solid or a diagonal gradient; then the relief
 * map's slopes light that background, and the texture, lit by slopes from its own height channel,
 * is blended on top. Both lighting steps share one shading function. At the end the cache is split
 * into the channels of a scratch plane and converted into the destination, so the drawing itself
 * does not depend on the destination's pixel format.
 */
#include "formats/native/TextureLayerRender.h"

#include "frame/RoundHalfAwayExact.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Channel ids in the byte order of the interleaved buffers; index 3 is alpha.
constexpr uint32_t kRgbaIds[4] = {2, 3, 4, 13};

struct Vec {
    double x, y, z;
};

const Vec kFlat{0.0, 0.0, 1.0};

Vec normalised(double x, double y, double z)
{
    const double q = x * x + y * y + z * z;
    // Written as a negated comparison so that NaN, like a vector too short to divide by, gives the
    // flat normal.
    if (!(q >= 1e-5))
        return kFlat;
    const double l = std::sqrt(q);
    return {x / l, y / l, z / l};
}

// The shaded colour of an RGB pixel (bytes) under the normal.
void shade(const uint8_t* in, const Vec& n, uint8_t* out)
{
    const double R = in[0] / 255.0, G = in[1] / 255.0, B = in[2] / 255.0;
    const double D = std::max(0.0, n.x * kTextureLight[0] + n.y * kTextureLight[1] + n.z * kTextureLight[2]);
    // The z part of the light direction mirrored at the normal, which is the highlight seen from
    // straight above.
    const double S = std::max(0.0, 2.0 * D * n.z - kTextureLight[2]);
    double Y = 0.299 * R + 0.587 * G + 0.114 * B;
    // Only the luma is changed, and the chroma below comes from the unlit colour. D = 0.602 leaves
    // the luma as it is, D = 1 adds 0.199 and D = 0 takes away 0.301.
    Y += (D - 0.602) * 0.5;
    if (S > 0)
        Y += std::pow(S, 32) * std::min(1.0 - Y, 0.8 * Y);
    const double Cb = -0.16874 * R - 0.33126 * G + 0.5 * B;
    const double Cr = 0.5 * R - 0.41869 * G - 0.08131 * B;
    // Bytes of 0..1, limited to it, NaN 0.
    out[0] = roundHalfAwayExact<uint8_t>((Y + 1.402 * Cr) * 255.0);
    out[1] = roundHalfAwayExact<uint8_t>((Y - 0.34414 * Cb - 0.71414 * Cr) * 255.0);
    out[2] = roundHalfAwayExact<uint8_t>((Y + 1.772 * Cb) * 255.0);
}

// An interleaved RGBA copy of an image in 8 bits.
std::vector<uint8_t> rgbaBytes(const PixelPlane& image)
{
    PixelPlane eight(0x201C, -1, image.size(), image.profile());
    Zenfa::DataStorage::copyRectConverted(eight, image, {0, 0, image.width(), image.height()}, {0, 0});
    const size_t n = size_t(image.width()) * size_t(image.height());
    std::vector<uint8_t> out(n * 4), row(n);
    for (int c = 0; c < 4; ++c) {
        Zenfa::DataStorage::getData(*eight.channel(kRgbaIds[c]), eight.channel(kRgbaIds[c])->rect(),
                                    row.data(), unsigned(image.width()));
        for (size_t i = 0; i < n; ++i)
            out[i * 4 + size_t(c)] = row[i];
    }
    return out;
}

void colourBytes(const Zenfa::DataStorage::ColorExchange& colour, uint8_t* out)
{
    const QColor c = colour.toQColor();
    out[0] = uint8_t(c.red());
    out[1] = uint8_t(c.green());
    out[2] = uint8_t(c.blue());
}

// Map coordinates of a document coordinate: divided by the scale, rounded half away from zero
// and wrapped, in double so that no scale gives an undefined conversion.
int mapCoordinate(int v, double scale, int size)
{
    // fmod keeps the sign, so negative results are moved up by one size: v = -1 with scale 1 and
    // size 64 gives 63.
    double m = std::fmod(std::round(double(v) / scale), double(size));
    if (m < 0)
        m += size;
    const int i = int(m);
    return i >= size ? 0 : i;
}

} // namespace

// A visible texture needs textureHeight set, and both must have the destination's width and
// height, since their buffers are indexed with its coordinates. The relief map may have another
// size because its coordinates wrap.
void RenderTextureLayer(const TextureLayerParams& params, PixelPlane& destination,
                        Zenfa::DataStorage::tBufferMgr<PixelPlane>& buffers)
{
    const int w = destination.width(), h = destination.height();
    if (w <= 0 || h <= 0)
        return;
    const size_t count = size_t(w) * size_t(h);
    const bool haveTexture = params.texture && params.texture->width() > 0 && params.texture->height() > 0;
    std::vector<uint8_t> texture;
    bool visible = false;
    if (haveTexture) {
        texture = rgbaBytes(*params.texture);
        for (size_t i = 0; i < texture.size() / 4 && !visible; ++i)
            visible = texture[i * 4 + 3] != 0;
    }
    const bool relief = (params.flags & 1) && params.reliefMap && params.reliefMap->width() > 0 &&
                        params.reliefMap->height() > 0;
    const bool fill = (params.flags & 2) && params.fillOpacity > 0.0f;
    // With no visible texture pixel, any one of these cases ends the render early: no flags, a
    // fill with practically zero opacity, or relief asked for without a usable map.
    if (!visible && (params.flags == 0 || ((params.flags & 2) && std::fabs(params.fillOpacity) <= 1e-6f) ||
                     ((params.flags & 1) && !relief))) {
        for (uint32_t id = 0; id < PixelPlane::SlotCount; ++id)
            if (destination.hasChannel(id))
                destination.channelForWrite(id)->fillRect(destination.channel(id)->rect(), nullptr);
        return;
    }

    // The background: the colour fill, or transparent black.
    std::vector<uint8_t> cache(count * 4, 0);
    if (fill) {
        // Opacity above 1 is capped before the conversion to a byte; 0.5 gives 128.
        const uint8_t alpha = uint8_t(std::lround(255.0 * std::min(1.0f, params.fillOpacity)));
        uint8_t c1[3], c2[3];
        colourBytes(params.colour1, c1);
        colourBytes(params.colour2, c2);
        const float k = params.colourMix;
        if (k == 1.0f || k == -1.0f) {
            const uint8_t* c = k == 1.0f ? c1 : c2;
            for (size_t i = 0; i < count; ++i)
                std::copy(c, c + 3, &cache[i * 4]);
        } else {
            // The mix shifts the gradient's ends: a positive one moves the start towards the far
            // edge, giving more of colour 1, and a negative one pulls the end back. For size 101,
            // 0.5 gives 50 to 100 and -0.5 gives 0 to 50.
            const double a = k > 0 ? k : 0.0, b = k < 0 ? k + 1.0 : 1.0;
            auto ends = [&](int size, long& e0, long& e1) {
                e0 = std::lround(std::max(-1e9, std::min(1e9, double(size - 2) * a)));
                e1 = std::lround(std::max(-1e9, std::min(1e9, double(size - 1) * b)));
                // Keeps the ends at least one pixel apart, as their distance is a divisor below; a
                // size of 1 would otherwise give 0.
                if (e0 >= e1)
                    e0 = e1 - 1;
            };
            long x0, x1, y0, y1;
            ends(w, x0, x1);
            ends(h, y0, y1);
            // The fixed seed gives the same noise in every render. One number is drawn per pixel
            // in the order of the 64-pixel tiles, so changing the loop order changes the picture.
            std::minstd_rand noise(0);
            for (int ty = 0; ty < h; ty += 64)
                for (int tx = 0; tx < w; tx += 64)
                    for (int y = ty; y < std::min(h, ty + 64); ++y)
                        for (int x = tx; x < std::min(w, tx + 64); ++x) {
                            // The mean of the horizontal and vertical progress makes the gradient
                            // diagonal.
                            double t =
                                (double(x - x0) / double(x1 - x0) + double(y - y0) / double(y1 - y0)) / 2;
                            t = std::min(1.0, std::max(0.0, t));
                            // Noise from -0.4 to 0.4, the same for all three channels, breaks up
                            // banding. It stays below half a step, so 100.0 remains 100 while
                            // 100.3 can become 101.
                            const float n = float(int(noise() % 11) - 5) / 5.0f * 0.4f;
                            uint8_t* p = &cache[(size_t(y) * size_t(w) + size_t(x)) * 4];
                            for (int c = 0; c < 3; ++c) {
                                const double v = std::round(c1[c] * (1 - t) + c2[c] * t + n);
                                p[c] = uint8_t(std::min(255.0, std::max(0.0, v)));
                            }
                        }
        }
        for (size_t i = 0; i < count; ++i)
            cache[i * 4 + 3] = alpha;
    }

    if (relief || visible) {
        std::vector<uint8_t> bump;
        int mw = 0, mh = 0;
        const double depth = params.reliefDepth;
        double scale = params.reliefScale;
        // Ensures that mapCoordinate never divides by zero, a negative number or NaN.
        if (!(std::isfinite(scale) && scale > 0))
            scale = 1.0;
        if (relief) {
            const DataChannel map(*params.reliefMap, -1);
            mw = map.width();
            mh = map.height();
            bump.resize(size_t(mw) * size_t(mh));
            Zenfa::DataStorage::getData(map, map.rect(), bump.data(), unsigned(mw));
        }
        auto height = [&](int x, int y) {
            return double(
                bump[size_t(mapCoordinate(y, scale, mh)) * size_t(mw) + size_t(mapCoordinate(x, scale, mw))]);
        };
        std::vector<float> g;
        if (visible) {
            // Heights are read as floats, hence the row stride of w * 4 bytes.
            const DataChannel heights(*params.textureHeight, -3);
            g.resize(count);
            Zenfa::DataStorage::getData(heights, heights.rect(), g.data(), unsigned(w * 4));
        }
        auto gAt = [&](int x, int y, int cx, int cy) {
            // Beyond the edge the centre pixel's own height is used, so the slope there comes from
            // one neighbour only; the relief map wraps instead.
            if (x < 0 || y < 0 || x >= w || y >= h)
                return double(g[size_t(cy) * size_t(w) + size_t(cx)]);
            return double(g[size_t(y) * size_t(w) + size_t(x)]);
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &cache[(size_t(y) * size_t(w) + size_t(x)) * 4];
                Vec n1 = kFlat;
                // The normal leans away from rising heights. A greater depth shrinks z and so
                // steepens the relief: at depth 51 z is 5, and a height difference of 5 tilts the
                // normal by 45 degrees.
                if (relief && depth > 0)
                    n1 = normalised(height(x - 1, y) - height(x + 1, y), height(x, y - 1) - height(x, y + 1),
                                    255.0 / depth);
                // The lit colour goes into a copy, because what is finally stored in the cache
                // depends on the texture's alpha.
                uint8_t background[3] = {p[0], p[1], p[2]};
                if (relief)
                    shade(p, n1, background);
                const unsigned Ab = p[3];
                if (!visible) {
                    if (Ab == 0) {
                        std::fill(p, p + 4, uint8_t(0));
                    } else {
                        std::copy(background, background + 3, p);
                    }
                    continue;
                }
                const uint8_t* t = &texture[(size_t(y) * size_t(w) + size_t(x)) * 4];
                const unsigned At = t[3];
                Vec n2 = kFlat;
                if (At > 0)
                    n2 = normalised(gAt(x - 1, y, x, y) - gAt(x + 1, y, x, y),
                                    gAt(x, y - 1, x, y) - gAt(x, y + 1, x, y), 1.0);
                // Adds the two slopes; taking 1 from z means that a flat relief normal leaves the
                // texture's normal unchanged.
                const Vec nt =
                    relief && depth > 0 ? normalised(n2.x + n1.x, n2.y + n1.y, n2.z + n1.z - 1.0) : n2;
                uint8_t shaded[3];
                shade(t, nt, shaded);
                // No blending is needed here, and the branch also catches both alphas being 0, so
                // A below is never a zero divisor.
                if (Ab == 0 || At == 255) {
                    std::copy(shaded, shaded + 3, p);
                    p[3] = uint8_t(At);
                    continue;
                }
                // Source-over blending with straight alpha, in whole numbers. With At = Ab = 128,
                // A is 128 + 128 - 64 = 192; background 100 under shaded 200 gives (6374 + 25600)
                // / 192 = 166.
                const unsigned A = At + Ab - At * Ab / 255;
                for (int c = 0; c < 3; ++c)
                    p[c] =
                        uint8_t(std::min(255u, (background[c] * (255 - At) * Ab / 255 + shaded[c] * At) / A));
                p[3] = uint8_t(A);
            }
    }

    // The scratch plane has the cache's size and holds one byte per sample, so each channel can be
    // written from a tightly packed row buffer.
    PixelPlane& scratch = buffers.GetBuffer(QStringLiteral("cachePP"), -1, {w, h}, 0x201C, true);
    std::vector<uint8_t> row(count);
    for (int c = 0; c < 4; ++c) {
        for (size_t i = 0; i < count; ++i)
            row[i] = cache[i * 4 + size_t(c)];
        Zenfa::DataStorage::setData(*scratch.channelForWrite(kRgbaIds[c]), {0, 0, w, h}, row.data(),
                                    unsigned(w));
    }
    // Conversion to the destination's own format happens in this single step, after all four
    // channels are filled.
    Zenfa::DataStorage::copyRectConverted(destination, scratch, {0, 0, w, h}, {0, 0});
}

} // namespace Zenfa::Document::FileFormat
