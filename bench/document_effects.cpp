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
// alpha rule, vector against scalar. Everything runs on one processor. "Mpx/s" is megapixels per
// second.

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

#include <cmath>
#include <cstdint>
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

void rate(benchmark::State& state)
{
    vfbench::mpxRate(state, double(kWidth) * kHeight);
}

using vfbench::OneProcessor;

// The render of an effect over the whole coverage and the composite of its plane onto a grey layer.
void renderAndComposite(benchmark::State& state, const LayerEffect& e, int type)
{
    const DataChannel cover = coverage(type);
    const IRect whole(0, 0, kWidth, kHeight);
    RectList all;
    all.unite(whole);
    const ChannelRegions region(0x201C, all);
    PixelPlane effect(PixelFormat(0x201C, type), ISize(kWidth, kHeight), PixelPlane::ProfilePtr());
    PixelPlane layer(PixelFormat(0x201C, type), ISize(kWidth, kHeight), PixelPlane::ProfilePtr());
    const std::uint8_t grey[4] = {120, 130, 140, 255};
    fillRect(layer, whole, grey, PixelFormat(0x201C, TypeU8));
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

// Arguments: effect (0 outer glow, 1 inner glow, 2 drop shadow, 3 satin), element type (0 8-bit,
// 1 float), Size.
void BM_CoverageEffect(benchmark::State& state)
{
    const int size = int(state.range(2));
    OuterGlow outer;
    outer.ParamsForEdit().Size = size;
    InnerGlow inner;
    inner.ParamsForEdit().Size = size;
    DropShadow drop;
    drop.ParamsForEdit().Size = size;
    Satin satin;
    satin.ParamsForEdit().Size = size;
    const LayerEffect* effects[] = {&outer, &inner, &drop, &satin};
    renderAndComposite(state, *effects[state.range(0)], state.range(1) ? TypeFloat : TypeU8);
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
void BM_OpenCvInnerShadow(benchmark::State& state)
{
    const bool isFloat = state.range(0) != 0;
    const double sigma = double(state.range(1)) / 3.0;
    cv::Mat cover(kHeight, kWidth, CV_32F, const_cast<float*>(ellipse().data()));
    const std::vector<std::uint8_t> bytes = ellipse8();
    cv::Mat cover8(kHeight, kWidth, CV_8U, const_cast<std::uint8_t*>(bytes.data()));
    const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, -7, 0, 1, 7);
    cv::Mat layer(kHeight, kWidth, isFloat ? CV_32FC3 : CV_8UC3,
                  isFloat ? cv::Scalar(0.47, 0.51, 0.55) : cv::Scalar(120, 130, 140));
    const cv::Scalar colour = cv::Scalar::all(0);
    cv::Mat moved, blurred, alpha, alpha3, inverse3, mixed, colourTerm;
    OneProcessor one;
    for (auto _ : state) {
        cv::warpAffine(isFloat ? cover : cover8, moved, shift, cover.size(), cv::INTER_NEAREST,
                       cv::BORDER_CONSTANT, cv::Scalar(0));
        if (sigma > 0)
            cv::GaussianBlur(moved, blurred, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        else
            blurred = moved;
        // Inverted and stretched (a choke of 0 stretches by 1).
        blurred.convertTo(alpha, CV_32F, isFloat ? -1.0 : -1.0 / 255.0, 1.0);
        cv::Mat planes[] = {alpha, alpha, alpha};
        cv::merge(planes, 3, alpha3);
        cv::Mat layerF;
        layer.convertTo(layerF, CV_32FC3);
        cv::subtract(cv::Scalar::all(1.0), alpha3, inverse3);
        cv::multiply(layerF, inverse3, mixed);
        cv::multiply(alpha3, colour, colourTerm);
        mixed += colourTerm;
        mixed.convertTo(layer, layer.type());
        benchmark::DoNotOptimize(layer.data);
    }
    rate(state);
}

// The colour composite of the peers: the layer (float, three channels) mixed with a black colour
// by the alpha.
void cvColourOver(cv::Mat& layer, const cv::Mat& alpha)
{
    cv::Mat alpha3, inverse3, layerF, mixed;
    cv::Mat planes[] = {alpha, alpha, alpha};
    cv::merge(planes, 3, alpha3);
    layer.convertTo(layerF, CV_32FC3);
    cv::subtract(cv::Scalar::all(1.0), alpha3, inverse3);
    cv::multiply(layerF, inverse3, mixed);
    mixed.convertTo(layer, layer.type());
}

// Arguments: effect (0 outer glow, 1 inner glow, 2 drop shadow), element type, Size: the shift
// (the drop shadow only), the blur, the stretch and the colour composite.
void BM_OpenCvGlow(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const bool isFloat = state.range(1) != 0;
    const double sigma = double(state.range(2)) / 3.0;
    cv::Mat cover(kHeight, kWidth, CV_32F, const_cast<float*>(ellipse().data()));
    const std::vector<std::uint8_t> bytes = ellipse8();
    cv::Mat cover8(kHeight, kWidth, CV_8U, const_cast<std::uint8_t*>(bytes.data()));
    const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, -7, 0, 1, 7);
    cv::Mat layer(kHeight, kWidth, isFloat ? CV_32FC3 : CV_8UC3,
                  isFloat ? cv::Scalar(0.47, 0.51, 0.55) : cv::Scalar(120, 130, 140));
    cv::Mat moved, blurred, alpha;
    OneProcessor one;
    for (auto _ : state) {
        const cv::Mat& in = isFloat ? cover : cover8;
        if (kind == 2)
            cv::warpAffine(in, moved, shift, cover.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT,
                           cv::Scalar(0));
        else
            moved = in;
        cv::GaussianBlur(moved, blurred, cv::Size(0, 0), sigma, sigma, cv::BORDER_CONSTANT);
        // The stretch by 1 / (1 - 0.5), inverted for the inner glow.
        const double unit = isFloat ? 1.0 : 1.0 / 255.0;
        blurred.convertTo(alpha, CV_32F, kind == 1 ? -2.0 * unit : 2.0 * unit, kind == 1 ? 2.0 : 0.0);
        cv::min(alpha, 1.0, alpha);
        cvColourOver(layer, alpha);
        benchmark::DoNotOptimize(layer.data);
    }
    rate(state);
}

// Arguments: element type, Size: two shifted copies, two blurs, the absolute difference and its
// inversion, the colour composite.
void BM_OpenCvSatin(benchmark::State& state)
{
    const bool isFloat = state.range(0) != 0;
    const double sigma = double(state.range(1)) / 3.0;
    cv::Mat cover(kHeight, kWidth, CV_32F, const_cast<float*>(ellipse().data()));
    const std::vector<std::uint8_t> bytes = ellipse8();
    cv::Mat cover8(kHeight, kWidth, CV_8U, const_cast<std::uint8_t*>(bytes.data()));
    const cv::Mat ahead = (cv::Mat_<double>(2, 3) << 1, 0, 7, 0, 1, -7);
    const cv::Mat back = (cv::Mat_<double>(2, 3) << 1, 0, -7, 0, 1, 7);
    cv::Mat layer(kHeight, kWidth, isFloat ? CV_32FC3 : CV_8UC3,
                  isFloat ? cv::Scalar(0.47, 0.51, 0.55) : cv::Scalar(120, 130, 140));
    cv::Mat a, b, ba, bb, d, alpha;
    OneProcessor one;
    for (auto _ : state) {
        const cv::Mat& in = isFloat ? cover : cover8;
        cv::warpAffine(in, a, ahead, cover.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
        cv::warpAffine(in, b, back, cover.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
        cv::GaussianBlur(a, ba, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        cv::GaussianBlur(b, bb, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        cv::absdiff(ba, bb, d);
        d.convertTo(alpha, CV_32F, isFloat ? -1.0 : -1.0 / 255.0, 1.0);
        cvColourOver(layer, alpha);
        benchmark::DoNotOptimize(layer.data);
    }
    rate(state);
}

// Arguments: element type, Size: the emboss's steps with whole-image transforms.
void BM_OpenCvRelief(benchmark::State& state)
{
    const bool isFloat = state.range(0) != 0;
    const int size = int(state.range(1));
    cv::Mat cover(kHeight, kWidth, CV_32F, const_cast<float*>(ellipse().data()));
    const std::vector<std::uint8_t> bytes = ellipse8();
    cv::Mat cover8(kHeight, kWidth, CV_8U, const_cast<std::uint8_t*>(bytes.data()));
    cv::Mat layer(kHeight, kWidth, isFloat ? CV_32FC3 : CV_8UC3,
                  isFloat ? cv::Scalar(0.47, 0.51, 0.55) : cv::Scalar(120, 130, 140));
    cv::Mat inside, outside, din, dout, field, smooth, gx, gy, lit, amount, alpha;
    const float lx = -0.5f, ly = 0.5f, lz = 0.7f;
    OneProcessor one;
    for (auto _ : state) {
        const cv::Mat& in = isFloat ? cover : cover8;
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
        cvColourOver(layer, alpha);
        benchmark::DoNotOptimize(layer.data);
    }
    rate(state);
}

// Arguments: element type, Size, method (0 distance transform with a band, 1 elliptic dilation).
void BM_OpenCvStroke(benchmark::State& state)
{
    const bool isFloat = state.range(0) != 0;
    const int size = int(state.range(1));
    const bool dilation = state.range(2) != 0;
    cv::Mat cover(kHeight, kWidth, CV_32F, const_cast<float*>(ellipse().data()));
    const std::vector<std::uint8_t> bytes = ellipse8();
    cv::Mat cover8(kHeight, kWidth, CV_8U, const_cast<std::uint8_t*>(bytes.data()));
    cv::Mat layer(kHeight, kWidth, isFloat ? CV_32FC3 : CV_8UC3,
                  isFloat ? cv::Scalar(0.47, 0.51, 0.55) : cv::Scalar(120, 130, 140));
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(size + 1, size + 1));
    cv::Mat inside, outside, dist, band, grown, alpha;
    OneProcessor one;
    for (auto _ : state) {
        const cv::Mat& in = isFloat ? cover : cover8;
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
        cvColourOver(layer, alpha);
        benchmark::DoNotOptimize(layer.data);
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
void BM_VipsInnerShadow(benchmark::State& state)
{
    const bool isFloat = state.range(0) != 0;
    const double sigma = double(state.range(1)) / 3.0;
    const std::vector<std::uint8_t> bytes = ellipse8();
    OneProcessor one;
    for (auto _ : state) {
        VipsImage* in = isFloat ? vips_image_new_from_memory(ellipse().data(), ellipse().size() * 4, kWidth,
                                                             kHeight, 1, VIPS_FORMAT_FLOAT)
                                : vips_image_new_from_memory(bytes.data(), bytes.size(), kWidth, kHeight, 1,
                                                             VIPS_FORMAT_UCHAR);
        VipsImage *moved = nullptr, *blurred = nullptr, *alpha = nullptr, *colour = nullptr, *layer = nullptr,
                  *out = nullptr;
        vips_embed(in, &moved, -7, 7, kWidth, kHeight, nullptr);
        if (sigma > 0)
            vips_gaussblur(moved, &blurred, sigma, nullptr);
        else {
            blurred = moved;
            g_object_ref(moved);
        }
        const double a = isFloat ? -255.0 : -1.0, b = 255.0;
        vips_linear1(blurred, &alpha, a, b, "uchar", TRUE, nullptr);
        VipsImage* black = nullptr;
        vips_black(&black, kWidth, kHeight, "bands", 3, nullptr);
        vips_bandjoin2(black, alpha, &colour, nullptr);
        VipsImage* grey = nullptr;
        vips_black(&grey, kWidth, kHeight, "bands", 4, nullptr);
        vips_linear1(grey, &layer, 1.0, 130.0, "uchar", TRUE, nullptr);
        // Both as sRGB, the compositing space.
        VipsImage *layerRgb = nullptr, *colourRgb = nullptr;
        vips_copy(layer, &layerRgb, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
        vips_copy(colour, &colourRgb, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
        vips_composite2(layerRgb, colourRgb, &out, VIPS_BLEND_MODE_OVER, nullptr);
        std::size_t size = 0;
        void* mem = out ? vips_image_write_to_memory(out, &size) : nullptr;
        if (!mem) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        g_free(mem);
        for (VipsImage* im :
             {in, moved, blurred, alpha, black, colour, grey, layer, layerRgb, colourRgb, out})
            if (im)
                g_object_unref(im);
    }
    rate(state);
}
// Arguments as BM_OpenCvSatin: the same steps with vips_embed, vips_gaussblur, vips_subtract,
// vips_abs, vips_linear and vips_composite2.
void BM_VipsSatin(benchmark::State& state)
{
    const bool isFloat = state.range(0) != 0;
    const double sigma = double(state.range(1)) / 3.0;
    const std::vector<std::uint8_t> bytes = ellipse8();
    OneProcessor one;
    for (auto _ : state) {
        VipsImage* in = isFloat ? vips_image_new_from_memory(ellipse().data(), ellipse().size() * 4, kWidth,
                                                             kHeight, 1, VIPS_FORMAT_FLOAT)
                                : vips_image_new_from_memory(bytes.data(), bytes.size(), kWidth, kHeight, 1,
                                                             VIPS_FORMAT_UCHAR);
        VipsImage *a = nullptr, *b = nullptr, *ba = nullptr, *bb = nullptr, *diff = nullptr, *mag = nullptr,
                  *alpha = nullptr, *black = nullptr, *colour = nullptr, *grey = nullptr, *layer = nullptr,
                  *layerRgb = nullptr, *colourRgb = nullptr, *out = nullptr;
        vips_embed(in, &a, 7, -7, kWidth, kHeight, nullptr);
        vips_embed(in, &b, -7, 7, kWidth, kHeight, nullptr);
        vips_gaussblur(a, &ba, sigma, nullptr);
        vips_gaussblur(b, &bb, sigma, nullptr);
        vips_subtract(ba, bb, &diff, nullptr);
        vips_abs(diff, &mag, nullptr);
        vips_linear1(mag, &alpha, isFloat ? -255.0 : -1.0, 255.0, "uchar", TRUE, nullptr);
        vips_black(&black, kWidth, kHeight, "bands", 3, nullptr);
        vips_bandjoin2(black, alpha, &colour, nullptr);
        vips_black(&grey, kWidth, kHeight, "bands", 4, nullptr);
        vips_linear1(grey, &layer, 1.0, 130.0, "uchar", TRUE, nullptr);
        vips_copy(layer, &layerRgb, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
        vips_copy(colour, &colourRgb, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
        vips_composite2(layerRgb, colourRgb, &out, VIPS_BLEND_MODE_OVER, nullptr);
        std::size_t size = 0;
        void* mem = out ? vips_image_write_to_memory(out, &size) : nullptr;
        if (!mem) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        g_free(mem);
        for (VipsImage* im :
             {in, a, b, ba, bb, diff, mag, alpha, black, colour, grey, layer, layerRgb, colourRgb, out})
            if (im)
                g_object_unref(im);
    }
    rate(state);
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

void glowSizes(benchmark::internal::Benchmark* b)
{
    for (int kind : {0, 1, 2})
        for (int type : {0, 1})
            for (int size : {5, 30, 100})
                b->Args({kind, type, size});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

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

void strokePeerSizes(benchmark::internal::Benchmark* b)
{
    for (int method : {0, 1})
        for (int type : {0, 1})
            for (int size : {3, 10, 40})
                b->Args({type, size, method});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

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
#if defined(VF_HAVE_OPENCV)
BENCHMARK(BM_OpenCvInnerShadow)->Apply(sizes);
BENCHMARK(BM_OpenCvGlow)->Apply(glowSizes);
BENCHMARK(BM_OpenCvSatin)->Apply(sizes);
BENCHMARK(BM_OpenCvSetTo)->Apply(types);
BENCHMARK(BM_OpenCvRelief)->Apply(reliefSizes);
BENCHMARK(BM_OpenCvStroke)->Apply(strokePeerSizes);
#endif
#if defined(VF_HAVE_VIPS)
BENCHMARK(BM_VipsInnerShadow)->Apply(sizes);
BENCHMARK(BM_VipsSatin)->Apply(sizes);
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
