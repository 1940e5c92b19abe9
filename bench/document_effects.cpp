// The inner shadow's render and composite on a 4000 x 3000 ellipse coverage, 8-bit and float, at
// Size 5, 30 and 100, against the same steps in OpenCV on one thread (shift, GaussianBlur with a
// replicated border, invert and stretch, colour composite) and in libvips at concurrency 1
// (vips_embed, vips_gaussblur, vips_linear, vips_composite2); and the colour overlay's render
// against cv::Mat::setTo. The outer and inner glow, the drop shadow and the satin at Size 5, 30
// and 100: the glows and the shadow against OpenCV's and libvips' shift, Gaussian blur, stretch
// and colour composite; the satin against two shifted copies, two Gaussian blurs, an absolute
// difference and an inversion. The emboss at Size 5, 20 and 60 (Smooth 5) against OpenCV's
// threshold, exact distance transforms inside and outside, Gaussian blur, Sobel, lighting and
// blur of the amounts; the colour stroke at Size 3, 10 and 40 against a distance transform with
// its band and blur, and against a dilation by an elliptic kernel; the stroke combiner's 16-bit
// alpha rule and the emboss's smoothed gradient, vector against scalar. And every effect again on
// a picture-like layer (a photograph-like colour texture cut out by a soft-edged, grained alpha),
// composited onto that picture, beside the same OpenCV pipelines and (the glows, the shadows and
// the satin) the same libvips ones on it. Everything runs on one processor. "Mpx/s" is megapixels
// per second.

// Before any toolkit header: the toolkit's keyword macros ("signals") break the GLib headers.
#if defined(VF_HAVE_VIPS)
#include <vips/vips.h>
#endif

#include "bench/BenchMain.h"
#include "bench/BenchPeers.h"
#include "document/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/GaussianGradient.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "document/effects/StrokeAlpha.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"
#include "pixels/tBufferMgr.h"

#include <QColor>

#include <benchmark/benchmark.h>
#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// An antialiased ellipse filling most of the image, unit values.
const std::vector<float>& ellipse()
{
    static const std::vector<float> v = [] {
        std::vector<float> out(std::size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double dx = (x + 0.5 - kWidth / 2.0) / 1700.0, dy = (y + 0.5 - kHeight / 2.0) / 1200.0;
                const double d = (std::sqrt(dx * dx + dy * dy) - 1.0) * 1200.0;
                out[std::size_t(y) * kWidth + x] = float(std::clamp(0.5 - d, 0.0, 1.0));
            }
        return out;
    }();
    return v;
}

std::vector<std::uint8_t> ellipse8()
{
    std::vector<std::uint8_t> out(ellipse().size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::uint8_t(std::lround(ellipse()[i] * 255.0f));
    return out;
}

DataChannel coverage(int type)
{
    DataChannel c(ISize(kWidth, kHeight), type);
    if (type == TypeU8) {
        const std::vector<std::uint8_t> b = ellipse8();
        setData(c, c.rect(), b.data(), kWidth, 1);
    } else {
        setData(c, c.rect(), ellipse().data(), kWidth * 4, 1);
    }
    return c;
}

// The picture-like layer: a photograph-like colour texture (smooth tones, mid-sized shapes and a
// fine grain, distinct per channel) cut out by a soft-edged alpha: blobs at three scales, each
// edge a ramp of a few to a few dozen pixels, the inside textured by a grain, the outside clear.
// Most tiles hold varied values, as on a cut-out photograph; some are wholly clear.
struct Picture {
    std::vector<float> alpha;         // unit values
    std::vector<std::uint8_t> alpha8; // the same, rounded to 8 bits
    std::vector<std::uint8_t> rgb;    // interleaved, 8-bit
    std::vector<std::uint8_t> rgba;   // interleaved with alpha8
};

// Value noise: a lattice of random values every `cell` pixels, blended with a smoothstep, into
// `out` scaled by `amplitude`.
void addValueNoise(std::vector<float>& out, int cell, float amplitude, std::uint32_t seed)
{
    const int across = kWidth / cell + 2, down = kHeight / cell + 2;
    std::vector<float> lattice(std::size_t(across) * down);
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (float& v : lattice) {
        state = state * 1664525u + 1013904223u;
        v = float(state >> 8) / float(1u << 24);
    }
    const auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    for (int y = 0; y < kHeight; ++y) {
        const int gy = y / cell;
        const float ty = smooth(float(y % cell) / float(cell));
        const float* r0 = &lattice[std::size_t(gy) * across];
        const float* r1 = r0 + across;
        float* row = &out[std::size_t(y) * kWidth];
        for (int x = 0; x < kWidth; ++x) {
            const int gx = x / cell;
            const float tx = smooth(float(x % cell) / float(cell));
            const float top = r0[gx] + (r0[gx + 1] - r0[gx]) * tx;
            const float bottom = r1[gx] + (r1[gx + 1] - r1[gx]) * tx;
            row[x] += amplitude * (top + (bottom - top) * ty);
        }
    }
}

const Picture& picture()
{
    static const Picture made = [] {
        const std::size_t n = std::size_t(kWidth) * kHeight;
        Picture p;
        std::vector<float> shape(n, 0.0f), grain(n, 0.0f);
        addValueNoise(shape, 700, 0.55f, 1);
        addValueNoise(shape, 230, 0.30f, 2);
        addValueNoise(shape, 70, 0.15f, 3);
        addValueNoise(grain, 9, 0.6f, 4);
        addValueNoise(grain, 3, 0.4f, 5);
        p.alpha.resize(n);
        p.alpha8.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            // The ramp between 0.46 and 0.54 of the shape's value: soft edges of varied widths.
            const float t = std::clamp((shape[i] - 0.46f) / 0.08f, 0.0f, 1.0f);
            const float edge = t * t * (3.0f - 2.0f * t);
            const float a = edge * (0.8f + 0.2f * grain[i]);
            p.alpha[i] = std::clamp(a, 0.0f, 1.0f);
            p.alpha8[i] = std::uint8_t(std::lround(p.alpha[i] * 255.0f));
        }
        p.rgb.resize(3 * n);
        for (int c = 0; c < 3; ++c) {
            std::vector<float> tone(n, 0.0f);
            addValueNoise(tone, 900, 0.45f, 10 + c);
            addValueNoise(tone, 120, 0.30f, 20 + c);
            addValueNoise(tone, 25, 0.15f, 30 + c);
            addValueNoise(tone, 2, 0.10f, 40 + c);
            for (std::size_t i = 0; i < n; ++i)
                p.rgb[3 * i + c] = std::uint8_t(std::clamp(std::lround(tone[i] * 255.0f), 0l, 255l));
        }
        p.rgba.resize(4 * n);
        for (std::size_t i = 0; i < n; ++i) {
            for (int c = 0; c < 3; ++c)
                p.rgba[4 * i + c] = p.rgb[3 * i + c];
            p.rgba[4 * i + 3] = p.alpha8[i];
        }
        return p;
    }();
    return made;
}

DataChannel pictureCoverage(int type)
{
    DataChannel c(ISize(kWidth, kHeight), type);
    if (type == TypeU8)
        setData(c, c.rect(), picture().alpha8.data(), kWidth, 1);
    else
        setData(c, c.rect(), picture().alpha.data(), kWidth * 4, 1);
    return c;
}

// The picture as a layer plane: its colour in channels 2 to 4 and its alpha in channel 13.
void setPictureLayer(PixelPlane& layer, int type)
{
    const std::size_t n = std::size_t(kWidth) * kHeight;
    for (int c = 0; c < 3; ++c) {
        DataChannel* channel = layer.channelForWrite(2 + c);
        if (type == TypeU8) {
            std::vector<std::uint8_t> plane(n);
            for (std::size_t i = 0; i < n; ++i)
                plane[i] = picture().rgb[3 * i + c];
            setData(*channel, channel->rect(), plane.data(), kWidth, 1);
        } else {
            std::vector<float> plane(n);
            for (std::size_t i = 0; i < n; ++i)
                plane[i] = float(picture().rgb[3 * i + c]) / 255.0f;
            setData(*channel, channel->rect(), plane.data(), kWidth * 4, 1);
        }
    }
    DataChannel* alpha = layer.channelForWrite(13);
    if (type == TypeU8)
        setData(*alpha, alpha->rect(), picture().alpha8.data(), kWidth, 1);
    else
        setData(*alpha, alpha->rect(), picture().alpha.data(), kWidth * 4, 1);
}

void rate(benchmark::State& state)
{
    vfbench::mpxRate(state, double(kWidth) * kHeight);
}

using vfbench::OneProcessor;

// The render of an effect over the whole coverage and the composite of its plane onto a grey
// layer; or, on the picture, over the picture's alpha and onto the picture itself.
void renderAndComposite(benchmark::State& state, const LayerEffect& e, int type, bool onPicture = false)
{
    const DataChannel cover = onPicture ? pictureCoverage(type) : coverage(type);
    const IRect whole(0, 0, kWidth, kHeight);
    RectList all;
    all.unite(whole);
    const ChannelRegions region(0x201C, all);
    PixelPlane effect(PixelFormat(0x201C, type), ISize(kWidth, kHeight), PixelPlane::ProfilePtr());
    PixelPlane layer(PixelFormat(0x201C, type), ISize(kWidth, kHeight), PixelPlane::ProfilePtr());
    if (onPicture) {
        setPictureLayer(layer, type);
    } else {
        const std::uint8_t grey[4] = {120, 130, 140, 255};
        fillRect(layer, whole, grey, PixelFormat(0x201C, TypeU8));
    }
    tBufferMgr<PixelPlane> buffers;
    const LayerCombinerHandle combiner = e.Combiner();
    OneProcessor one;
    for (auto _ : state) {
        IRect request = whole;
        e.Render(region, cover, effect, request, nullptr, 1.0f, buffers);
        combiner->Combine(layer, all, 0x1C, effect, *effect.channel(13), IPoint(), true, &buffers);
    }
    rate(state);
}

// Arguments: element type (0 8-bit, 1 float), Size.
void BM_InnerShadow(benchmark::State& state)
{
    InnerShadow e;
    e.ParamsForEdit().Size = int(state.range(1));
    renderAndComposite(state, e, state.range(0) ? TypeFloat : TypeU8);
}

// The effects the coverage and picture cases race, each of the same Size: 0 outer glow, 1 inner
// glow, 2 drop shadow, 3 satin, 4 inner shadow, 5 emboss (its default Smooth), 6 colour stroke.
struct SizedEffects {
    explicit SizedEffects(int size)
    {
        outer.ParamsForEdit().Size = size;
        inner.ParamsForEdit().Size = size;
        drop.ParamsForEdit().Size = size;
        satin.ParamsForEdit().Size = size;
        shadow.ParamsForEdit().Size = size;
        emboss.ParamsForEdit().Size = size;
        stroke.paramsForEdit().Size = size;
    }
    const LayerEffect& operator[](int i) const
    {
        const LayerEffect* all[] = {&outer, &inner, &drop, &satin, &shadow, &emboss, &stroke};
        return *all[i];
    }

    OuterGlow outer;
    InnerGlow inner;
    DropShadow drop;
    Satin satin;
    InnerShadow shadow;
    Emboss emboss;
    ColorStroke stroke;
};

// Arguments: effect (0 outer glow, 1 inner glow, 2 drop shadow, 3 satin), element type (0 8-bit,
// 1 float), Size.
void BM_CoverageEffect(benchmark::State& state)
{
    const SizedEffects effects(int(state.range(2)));
    renderAndComposite(state, effects[int(state.range(0))], state.range(1) ? TypeFloat : TypeU8);
}

// Arguments: element type, Size; Smooth 5.
void BM_Relief(benchmark::State& state)
{
    Emboss e;
    e.ParamsForEdit().Size = int(state.range(1));
    renderAndComposite(state, e, state.range(0) ? TypeFloat : TypeU8);
}

// Arguments: element type, Size; Smooth 0, across the edge.
void BM_Stroke(benchmark::State& state)
{
    ColorStroke e;
    e.paramsForEdit().Size = int(state.range(1));
    renderAndComposite(state, e, state.range(0) ? TypeFloat : TypeU8);
}

// The stroke's alpha rule over one 64 x 64 tile's worth of 16-bit elements, vector or scalar.
void BM_StrokeAlpha16(benchmark::State& state)
{
    const bool vector = state.range(0) != 0;
    std::vector<std::uint16_t> d(1 << 16), s(1 << 16);
    for (std::size_t i = 0; i < d.size(); ++i) {
        d[i] = std::uint16_t(i * 2654435761u >> 16);
        s[i] = std::uint16_t(i * 40503u);
    }
    std::vector<std::uint16_t> work = d;
    for (auto _ : state) {
        if (vector)
            strokeAlphaRow<std::uint16_t>(work.data(), s.data(), work.size(), 0.75f);
        else
            strokeAlphaRowScalar<std::uint16_t>(work.data(), s.data(), work.size(), 0.75f);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(work.size()));
}

// The emboss's smoothed gradient of a 4000 x 3000 signed distance-like field (Smooth 5), vector or
// one element at a time.
void BM_EmbossGradient(benchmark::State& state)
{
    const bool vector = state.range(0) != 0;
    const IRect frame(0, 0, kWidth, kHeight);
    const std::size_t n = std::size_t(kWidth) * kHeight;
    std::vector<float> field(n), gx(n), gy(n);
    for (std::size_t i = 0; i < n; ++i)
        field[i] = (picture().alpha[i] - 0.5f) * 40.0f;
    RectList region;
    region.unite(frame);
    tBufferMgr<PixelPlane> buffers;
    for (auto _ : state) {
        if (vector)
            gaussianGradient(5, frame, field.data(), gx.data(), gy.data(), region, &buffers);
        else
            gaussianGradientScalar(5, frame, field.data(), gx.data(), gy.data(), region, &buffers);
        benchmark::DoNotOptimize(gx.data());
        benchmark::ClobberMemory();
    }
    rate(state);
}

// Arguments: effect (0 outer glow, 1 inner glow, 2 drop shadow, 3 satin, 4 inner shadow, 5 emboss
// with Smooth 5, 6 colour stroke), element type, Size; on the picture.
void BM_PictureEffect(benchmark::State& state)
{
    const SizedEffects effects(int(state.range(2)));
    renderAndComposite(state, effects[int(state.range(0))], state.range(1) ? TypeFloat : TypeU8, true);
}

void BM_ColorOverlay(benchmark::State& state)
{
    const int type = state.range(0) ? TypeFloat : TypeU8;
    ColorOverlay e;
    const IRect whole(0, 0, kWidth, kHeight);
    RectList all;
    all.unite(whole);
    const ChannelRegions region(0x201C, all);
    PixelPlane effect(PixelFormat(0x201C, type), ISize(kWidth, kHeight), PixelPlane::ProfilePtr());
    const DataChannel unused(ISize(1, 1), type);
    tBufferMgr<PixelPlane> buffers;
    OneProcessor one;
    for (auto _ : state) {
        IRect request = whole;
        e.Render(region, unused, effect, request, nullptr, 1.0f, buffers);
        benchmark::ClobberMemory();
    }
    rate(state);
}

#if defined(VF_HAVE_OPENCV)
// The coverages and layers the OpenCV peers start from: the ellipse on a grey layer, or the
// picture's alpha on the picture's colour.
struct CvInputs {
    cv::Mat cover;
    cv::Mat layer;
};

CvInputs cvInputs(bool isFloat, bool onPicture)
{
    CvInputs in;
    static const std::vector<std::uint8_t> bytes = ellipse8();
    if (onPicture) {
        in.cover = isFloat
                       ? cv::Mat(kHeight, kWidth, CV_32F, const_cast<float*>(picture().alpha.data()))
                       : cv::Mat(kHeight, kWidth, CV_8U, const_cast<std::uint8_t*>(picture().alpha8.data()));
        const cv::Mat rgb(kHeight, kWidth, CV_8UC3, const_cast<std::uint8_t*>(picture().rgb.data()));
        if (isFloat)
            rgb.convertTo(in.layer, CV_32FC3, 1.0 / 255.0);
        else
            in.layer = rgb.clone();
    } else {
        in.cover = isFloat ? cv::Mat(kHeight, kWidth, CV_32F, const_cast<float*>(ellipse().data()))
                           : cv::Mat(kHeight, kWidth, CV_8U, const_cast<std::uint8_t*>(bytes.data()));
        in.layer = cv::Mat(kHeight, kWidth, isFloat ? CV_32FC3 : CV_8UC3,
                           isFloat ? cv::Scalar(0.47, 0.51, 0.55) : cv::Scalar(120, 130, 140));
    }
    return in;
}

// The peers' intermediate images, kept from one iteration to the next as the effects keep their
// scratch planes.
struct CvScratch {
    cv::Mat moved, blurred, alpha, alpha3, inverse3, layerF, mixed, colourTerm, a, b, ba, bb, d;
    cv::Mat inside, outside, din, dout, field, smooth, gx, gy, lit, amount, dist, band, grown;
};

// The inner shadow: shift, blur with a replicated border, invert and stretch, colour composite.
void cvInnerShadow(const cv::Mat& in, cv::Mat& layer, double sigma, bool isFloat, CvScratch& t)
{
    const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, -7, 0, 1, 7);
    const cv::Scalar colour = cv::Scalar::all(0);
    cv::Mat &moved = t.moved, &blurred = t.blurred, &alpha = t.alpha, &alpha3 = t.alpha3,
            &inverse3 = t.inverse3, &mixed = t.mixed, &colourTerm = t.colourTerm, &layerF = t.layerF;
    cv::warpAffine(in, moved, shift, in.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
    if (sigma > 0)
        cv::GaussianBlur(moved, blurred, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
    else
        blurred = moved;
    // Inverted and stretched (a choke of 0 stretches by 1).
    blurred.convertTo(alpha, CV_32F, isFloat ? -1.0 : -1.0 / 255.0, 1.0);
    cv::Mat planes[] = {alpha, alpha, alpha};
    cv::merge(planes, 3, alpha3);
    layer.convertTo(layerF, CV_32FC3);
    cv::subtract(cv::Scalar::all(1.0), alpha3, inverse3);
    cv::multiply(layerF, inverse3, mixed);
    cv::multiply(alpha3, colour, colourTerm);
    mixed += colourTerm;
    mixed.convertTo(layer, layer.type());
}

// The colour composite of the peers: the layer (float, three channels) mixed with a black colour
// by the alpha.
void cvColourOver(cv::Mat& layer, const cv::Mat& alpha, CvScratch& t)
{
    cv::Mat &alpha3 = t.alpha3, &inverse3 = t.inverse3, &layerF = t.layerF, &mixed = t.mixed;
    cv::Mat planes[] = {alpha, alpha, alpha};
    cv::merge(planes, 3, alpha3);
    layer.convertTo(layerF, CV_32FC3);
    cv::subtract(cv::Scalar::all(1.0), alpha3, inverse3);
    cv::multiply(layerF, inverse3, mixed);
    mixed.convertTo(layer, layer.type());
}

// Kind 0 outer glow, 1 inner glow, 2 drop shadow: the shift (the drop shadow only), the blur, the
// stretch and the colour composite.
void cvGlow(int kind, const cv::Mat& in, cv::Mat& layer, double sigma, bool isFloat, CvScratch& t)
{
    const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, -7, 0, 1, 7);
    cv::Mat &blurred = t.blurred, &alpha = t.alpha;
    cv::Mat moved;
    if (kind == 2)
        cv::warpAffine(in, t.moved, shift, in.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
    moved = kind == 2 ? t.moved : in;
    cv::GaussianBlur(moved, blurred, cv::Size(0, 0), sigma, sigma, cv::BORDER_CONSTANT);
    // The stretch by 1 / (1 - 0.5), inverted for the inner glow.
    const double unit = isFloat ? 1.0 : 1.0 / 255.0;
    blurred.convertTo(alpha, CV_32F, kind == 1 ? -2.0 * unit : 2.0 * unit, kind == 1 ? 2.0 : 0.0);
    cv::min(alpha, 1.0, alpha);
    cvColourOver(layer, alpha, t);
}

// Two shifted copies, two blurs, the absolute difference and its inversion, the colour composite.
void cvSatin(const cv::Mat& in, cv::Mat& layer, double sigma, bool isFloat, CvScratch& t)
{
    const cv::Mat ahead = (cv::Mat_<double>(2, 3) << 1, 0, 7, 0, 1, -7);
    const cv::Mat back = (cv::Mat_<double>(2, 3) << 1, 0, -7, 0, 1, 7);
    cv::Mat &a = t.a, &b = t.b, &ba = t.ba, &bb = t.bb, &d = t.d, &alpha = t.alpha;
    cv::warpAffine(in, a, ahead, in.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::warpAffine(in, b, back, in.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::GaussianBlur(a, ba, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
    cv::GaussianBlur(b, bb, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
    cv::absdiff(ba, bb, d);
    d.convertTo(alpha, CV_32F, isFloat ? -1.0 : -1.0 / 255.0, 1.0);
    cvColourOver(layer, alpha, t);
}

// The emboss's steps with whole-image transforms: threshold, exact distance transforms inside and
// outside, Gaussian blur, Sobel, lighting and blur of the amounts.
void cvRelief(const cv::Mat& in, cv::Mat& layer, int size, bool isFloat, CvScratch& t)
{
    cv::Mat &inside = t.inside, &outside = t.outside, &din = t.din, &dout = t.dout, &field = t.field,
            &smooth = t.smooth, &gx = t.gx, &gy = t.gy, &lit = t.lit, &amount = t.amount, &alpha = t.alpha;
    const float lx = -0.5f, ly = 0.5f, lz = 0.7f;
    cv::threshold(in, inside, isFloat ? 0.1 : 25.5, 255, cv::THRESH_BINARY);
    inside.convertTo(inside, CV_8U);
    cv::bitwise_not(inside, outside);
    cv::distanceTransform(inside, din, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    cv::distanceTransform(outside, dout, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    cv::subtract(din, dout, field);
    cv::min(field, float(size), field);
    cv::max(field, -float(size), field);
    cv::GaussianBlur(field, smooth, cv::Size(0, 0), 5.0 / 3.0);
    cv::Sobel(smooth, gx, CV_32F, 1, 0);
    cv::Sobel(smooth, gy, CV_32F, 0, 1);
    lit = gx * lx + gy * ly + lz;
    cv::GaussianBlur(lit, amount, cv::Size(0, 0), 5.0 / 3.0);
    cv::min(cv::abs(amount), 1.0, alpha);
    cvColourOver(layer, alpha, t);
}

// The stroke: a distance transform with its band and blur, or a dilation by an elliptic kernel.
void cvStroke(const cv::Mat& in, cv::Mat& layer, const cv::Mat& kernel, int size, bool dilation, bool isFloat,
              CvScratch& t)
{
    cv::Mat &inside = t.inside, &outside = t.outside, &dist = t.dist, &band = t.band, &grown = t.grown,
            &alpha = t.alpha;
    cv::threshold(in, inside, isFloat ? 0.1 : 25.5, 255, cv::THRESH_BINARY);
    inside.convertTo(inside, CV_8U);
    if (dilation) {
        cv::dilate(inside, grown, kernel);
        cv::subtract(grown, inside, band);
        band.convertTo(alpha, CV_32F, 1.0 / 255.0);
    } else {
        cv::bitwise_not(inside, outside);
        cv::distanceTransform(outside, dist, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        // The band's fall-off at (Size + 1) / 2 from the edge.
        dist.convertTo(band, CV_32F, -1.0, (size + 1) * 0.5);
        cv::min(band, 1.0, band);
        cv::max(band, 0.0, band);
        cv::GaussianBlur(band, alpha, cv::Size(0, 0), 0.5);
    }
    cvColourOver(layer, alpha, t);
}

// Kind as BM_PictureEffect (the stroke by its distance transform), element type, Size.
void cvEffect(int kind, const cv::Mat& in, cv::Mat& layer, const cv::Mat& kernel, int size, bool isFloat,
              CvScratch& t)
{
    const double sigma = double(size) / 3.0;
    switch (kind) {
    case 3:
        cvSatin(in, layer, sigma, isFloat, t);
        break;
    case 4:
        cvInnerShadow(in, layer, sigma, isFloat, t);
        break;
    case 5:
        cvRelief(in, layer, size, isFloat, t);
        break;
    case 6:
        cvStroke(in, layer, kernel, size, false, isFloat, t);
        break;
    default:
        cvGlow(kind, in, layer, sigma, isFloat, t);
        break;
    }
}

void BM_OpenCvInnerShadow(benchmark::State& state)
{
    const bool isFloat = state.range(0) != 0;
    CvInputs in = cvInputs(isFloat, false);
    CvScratch t;
    OneProcessor one;
    for (auto _ : state) {
        cvInnerShadow(in.cover, in.layer, double(state.range(1)) / 3.0, isFloat, t);
        benchmark::DoNotOptimize(in.layer.data);
    }
    rate(state);
}

// Arguments: effect (0 outer glow, 1 inner glow, 2 drop shadow), element type, Size.
void BM_OpenCvGlow(benchmark::State& state)
{
    const bool isFloat = state.range(1) != 0;
    CvInputs in = cvInputs(isFloat, false);
    CvScratch t;
    OneProcessor one;
    for (auto _ : state) {
        cvGlow(int(state.range(0)), in.cover, in.layer, double(state.range(2)) / 3.0, isFloat, t);
        benchmark::DoNotOptimize(in.layer.data);
    }
    rate(state);
}

// Arguments: element type, Size.
void BM_OpenCvSatin(benchmark::State& state)
{
    const bool isFloat = state.range(0) != 0;
    CvInputs in = cvInputs(isFloat, false);
    CvScratch t;
    OneProcessor one;
    for (auto _ : state) {
        cvSatin(in.cover, in.layer, double(state.range(1)) / 3.0, isFloat, t);
        benchmark::DoNotOptimize(in.layer.data);
    }
    rate(state);
}

// Arguments: element type, Size.
void BM_OpenCvRelief(benchmark::State& state)
{
    const bool isFloat = state.range(0) != 0;
    CvInputs in = cvInputs(isFloat, false);
    CvScratch t;
    OneProcessor one;
    for (auto _ : state) {
        cvRelief(in.cover, in.layer, int(state.range(1)), isFloat, t);
        benchmark::DoNotOptimize(in.layer.data);
    }
    rate(state);
}

// Arguments: element type, Size, method (0 distance transform with a band, 1 elliptic dilation).
void BM_OpenCvStroke(benchmark::State& state)
{
    const bool isFloat = state.range(0) != 0;
    CvInputs in = cvInputs(isFloat, false);
    CvScratch t;
    const int size = int(state.range(1));
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(size + 1, size + 1));
    OneProcessor one;
    for (auto _ : state) {
        cvStroke(in.cover, in.layer, kernel, size, state.range(2) != 0, isFloat, t);
        benchmark::DoNotOptimize(in.layer.data);
    }
    rate(state);
}

// Arguments as BM_PictureEffect: the same steps as the peers above, on the picture.
void BM_OpenCvPicture(benchmark::State& state)
{
    const bool isFloat = state.range(1) != 0;
    CvInputs in = cvInputs(isFloat, true);
    CvScratch t;
    const int size = int(state.range(2));
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(size + 1, size + 1));
    OneProcessor one;
    for (auto _ : state) {
        cvEffect(int(state.range(0)), in.cover, in.layer, kernel, size, isFloat, t);
        benchmark::DoNotOptimize(in.layer.data);
    }
    rate(state);
}

void BM_OpenCvSetTo(benchmark::State& state)
{
    cv::Mat m(kHeight, kWidth, state.range(0) ? CV_32FC4 : CV_8UC4);
    OneProcessor one;
    for (auto _ : state) {
        m.setTo(cv::Scalar(200, 100, 50, 255));
        benchmark::DoNotOptimize(m.data);
    }
    rate(state);
}
#endif

#if defined(VF_HAVE_VIPS)
// The images of one vips pipeline, released together.
class VipsImages {
public:
    VipsImages() = default;
    VipsImages(const VipsImages&) = delete;
    VipsImages& operator=(const VipsImages&) = delete;
    ~VipsImages()
    {
        for (VipsImage* im : m_images)
            if (im)
                g_object_unref(im);
    }
    VipsImage** next()
    {
        m_images.push_back(nullptr);
        return &m_images.back();
    }

private:
    std::deque<VipsImage*> m_images;
};

// Kind as BM_PictureEffect (0 to 4): the effect's offset, blur and stretch of the coverage with
// vips_embed, vips_gaussblur, vips_subtract, vips_abs and vips_linear, joined to a black colour
// and composited over the layer with vips_composite2, written to memory. False after an error.
bool vipsEffect(int kind, bool isFloat, double sigma, bool onPicture)
{
    static const std::vector<std::uint8_t> bytes = ellipse8();
    const std::vector<float>& unit = onPicture ? picture().alpha : ellipse();
    const std::vector<std::uint8_t>& eight = onPicture ? picture().alpha8 : bytes;
    VipsImages images;
    VipsImage* in = *images.next() =
        isFloat
            ? vips_image_new_from_memory(unit.data(), unit.size() * 4, kWidth, kHeight, 1, VIPS_FORMAT_FLOAT)
            : vips_image_new_from_memory(eight.data(), eight.size(), kWidth, kHeight, 1, VIPS_FORMAT_UCHAR);
    // A float coverage is stretched by 255 more to land in the 8-bit alpha.
    const double scale = isFloat ? 255.0 : 1.0;
    VipsImage** alpha = images.next();
    const auto blurred = [&](VipsImage* moved) {
        if (sigma <= 0)
            return moved;
        VipsImage** b = images.next();
        vips_gaussblur(moved, b, sigma, nullptr);
        return *b;
    };
    if (kind == 3) {
        VipsImage **a = images.next(), **b = images.next(), **diff = images.next(), **mag = images.next();
        vips_embed(in, a, 7, -7, kWidth, kHeight, nullptr);
        vips_embed(in, b, -7, 7, kWidth, kHeight, nullptr);
        vips_subtract(blurred(*a), blurred(*b), diff, nullptr);
        vips_abs(*diff, mag, nullptr);
        vips_linear1(*mag, alpha, -scale, 255.0, "uchar", TRUE, nullptr);
    } else if (kind == 4) {
        VipsImage** moved = images.next();
        vips_embed(in, moved, -7, 7, kWidth, kHeight, nullptr);
        vips_linear1(blurred(*moved), alpha, -scale, 255.0, "uchar", TRUE, nullptr);
    } else {
        VipsImage* moved = in;
        if (kind == 2) {
            VipsImage** m = images.next();
            vips_embed(in, m, -7, 7, kWidth, kHeight, nullptr);
            moved = *m;
        }
        // The stretch by 1 / (1 - 0.5), inverted for the inner glow; the 8-bit cast clamps it.
        if (kind == 1)
            vips_linear1(blurred(moved), alpha, -2.0 * scale, 510.0, "uchar", TRUE, nullptr);
        else
            vips_linear1(blurred(moved), alpha, 2.0 * scale, 0.0, "uchar", TRUE, nullptr);
    }
    VipsImage **black = images.next(), **colour = images.next(), **layer = images.next();
    vips_black(black, kWidth, kHeight, "bands", 3, nullptr);
    vips_bandjoin2(*black, *alpha, colour, nullptr);
    if (onPicture) {
        *layer = vips_image_new_from_memory(picture().rgba.data(), picture().rgba.size(), kWidth, kHeight, 4,
                                            VIPS_FORMAT_UCHAR);
    } else {
        VipsImage** grey = images.next();
        vips_black(grey, kWidth, kHeight, "bands", 4, nullptr);
        vips_linear1(*grey, layer, 1.0, 130.0, "uchar", TRUE, nullptr);
    }
    // Both as sRGB, the compositing space.
    VipsImage **layerRgb = images.next(), **colourRgb = images.next(), **out = images.next();
    vips_copy(*layer, layerRgb, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
    vips_copy(*colour, colourRgb, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
    vips_composite2(*layerRgb, *colourRgb, out, VIPS_BLEND_MODE_OVER, nullptr);
    std::size_t size = 0;
    void* mem = *out ? vips_image_write_to_memory(*out, &size) : nullptr;
    if (!mem)
        return false;
    g_free(mem);
    return true;
}

void vipsRun(benchmark::State& state, int kind, bool isFloat, int size, bool onPicture)
{
    OneProcessor one;
    for (auto _ : state)
        if (!vipsEffect(kind, isFloat, double(size) / 3.0, onPicture)) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
    rate(state);
}

// Arguments as BM_OpenCvInnerShadow.
void BM_VipsInnerShadow(benchmark::State& state)
{
    vipsRun(state, 4, state.range(0) != 0, int(state.range(1)), false);
}

// Arguments as BM_OpenCvSatin.
void BM_VipsSatin(benchmark::State& state)
{
    vipsRun(state, 3, state.range(0) != 0, int(state.range(1)), false);
}

// Arguments as BM_PictureEffect, effects 0 to 4, on the picture.
void BM_VipsPicture(benchmark::State& state)
{
    vipsRun(state, int(state.range(0)), state.range(1) != 0, int(state.range(2)), true);
}
#endif

void sizes(benchmark::internal::Benchmark* b)
{
    for (int type : {0, 1})
        for (int size : {5, 30, 100})
            b->Args({type, size});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

void effectSizes(benchmark::internal::Benchmark* b)
{
    for (int kind : {0, 1, 2, 3})
        for (int type : {0, 1})
            for (int size : {5, 30, 100})
                b->Args({kind, type, size});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

#if defined(VF_HAVE_OPENCV)
void glowSizes(benchmark::internal::Benchmark* b)
{
    for (int kind : {0, 1, 2})
        for (int type : {0, 1})
            for (int size : {5, 30, 100})
                b->Args({kind, type, size});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}
#endif

void reliefSizes(benchmark::internal::Benchmark* b)
{
    for (int type : {0, 1})
        for (int size : {5, 20, 60})
            b->Args({type, size});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

void strokeSizes(benchmark::internal::Benchmark* b)
{
    for (int type : {0, 1})
        for (int size : {3, 10, 40})
            b->Args({type, size});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

#if defined(VF_HAVE_OPENCV)
void strokePeerSizes(benchmark::internal::Benchmark* b)
{
    for (int method : {0, 1})
        for (int type : {0, 1})
            for (int size : {3, 10, 40})
                b->Args({type, size, method});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}
#endif

// The picture's cases: every effect at its three sizes, in both element types; peers is the number
// of effects a peer has (the first ones).
void pictureCases(benchmark::internal::Benchmark* b, int effects)
{
    // The sizes the ellipse's cases race: the emboss's and the stroke's own, the others'.
    static const int sizes[3][3] = {{5, 30, 100}, {5, 20, 60}, {3, 10, 40}};
    for (int kind = 0; kind < effects; ++kind)
        for (int type : {0, 1})
            for (int size : sizes[kind == 5 ? 1 : kind == 6 ? 2 : 0])
                b->Args({kind, type, size});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

void pictureSizes(benchmark::internal::Benchmark* b)
{
    pictureCases(b, 7);
}

#if defined(VF_HAVE_VIPS)
void vipsPictureSizes(benchmark::internal::Benchmark* b)
{
    pictureCases(b, 5);
}
#endif

void types(benchmark::internal::Benchmark* b)
{
    b->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_InnerShadow)->Apply(sizes);
BENCHMARK(BM_ColorOverlay)->Apply(types);
BENCHMARK(BM_CoverageEffect)->Apply(effectSizes);
BENCHMARK(BM_Relief)->Apply(reliefSizes);
BENCHMARK(BM_Stroke)->Apply(strokeSizes);
BENCHMARK(BM_StrokeAlpha16)->Arg(1)->Arg(0);
BENCHMARK(BM_PictureEffect)->Apply(pictureSizes);
BENCHMARK(BM_EmbossGradient)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
#if defined(VF_HAVE_OPENCV)
BENCHMARK(BM_OpenCvInnerShadow)->Apply(sizes);
BENCHMARK(BM_OpenCvGlow)->Apply(glowSizes);
BENCHMARK(BM_OpenCvSatin)->Apply(sizes);
BENCHMARK(BM_OpenCvSetTo)->Apply(types);
BENCHMARK(BM_OpenCvRelief)->Apply(reliefSizes);
BENCHMARK(BM_OpenCvStroke)->Apply(strokePeerSizes);
BENCHMARK(BM_OpenCvPicture)->Apply(pictureSizes);
#endif
#if defined(VF_HAVE_VIPS)
BENCHMARK(BM_VipsInnerShadow)->Apply(sizes);
BENCHMARK(BM_VipsSatin)->Apply(sizes);
BENCHMARK(BM_VipsPicture)->Apply(vipsPictureSizes);
#endif

int main(int argc, char** argv)
{
#if defined(VF_HAVE_VIPS)
    if (VIPS_INIT(argv[0]))
        return 1;
    vips_concurrency_set(1);
#endif
    return vfbench::runBenchmarks(argc, argv);
}
