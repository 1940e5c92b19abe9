#include "engine/PlaneRescale.h"

#include "engine/ResamplingFilters.h"
#include "frame/JobsPool.h"
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Zenfa::DataStorage {

namespace {

constexpr int kSide = DataChannel::TileSide;

void runJobs(std::uint32_t count, const JobsPool::RangeJob& job)
{
    JobsPool::parallelFor(0, count, job, 1, JobsPool::workerCount());
}

int tilesFor(int n)
{
    return std::max(1, (n + kSide - 1) / kSide);
}

// The ids of the source's 8-bit channels within 1..30, ascending.
std::vector<std::uint32_t> workChannels(const PixelPlane& src)
{
    std::vector<std::uint32_t> ids;
    const ChannelSet set = src.channels(PixelPlane::AllChannels);
    for (std::uint32_t id = 1; id < PixelPlane::SlotCount; ++id)
        if ((set >> id & 1u) && src.channel(id)->type() == TypeU8)
            ids.push_back(id);
    return ids;
}

// The destination's 8-bit channel of the id, private to it; created when missing.
DataChannel* destinationChannel(PixelPlane& dst, std::uint32_t id, bool overwrite)
{
    if (dst.channelType(id) != TypeU8)
        dst.setChannelType(id, TypeU8);
    return overwrite ? dst.channelForOverwrite(id) : dst.channelForWrite(id);
}

// Fills the destination channels whose source holds one value and drops them from work.
void fillUniform(const PixelPlane& src, PixelPlane& dst, std::vector<std::uint32_t>& work)
{
    std::vector<std::uint32_t> rest;
    for (std::uint32_t id : work) {
        std::uint8_t value = 0;
        if (src.channel(id)->isUniform(&value)) {
            destinationChannel(dst, id, true)->fillRect(IRect(0, 0, dst.width(), dst.height()), &value);
        } else {
            rest.push_back(id);
        }
    }
    work.swap(rest);
}

// The cubic pass from the current source (cw x ch) to dst, channel by channel, bands of 64
// destination rows split over the pool. Each band filters its source rows vertically into floats,
// then horizontally into bytes.
void cubicPass(const PixelPlane& current, PixelPlane& dst, const std::vector<std::uint32_t>& work,
               ProgressData* progress)
{
    const int cw = current.width(), ch = current.height();
    const int dw = dst.width(), dh = dst.height();
    std::vector<CubicTap> X, Y;
    buildCubicTaps(X, cw, dw);
    buildCubicTaps(Y, ch, dh);
    const std::uint32_t bands = std::uint32_t((dh + kSide - 1) / kSide);

    for (std::uint32_t id : work) {
        const DataChannel* S = current.channel(id);
        DataChannel* D = destinationChannel(dst, id, true);
        std::atomic<bool> stop{false};
        const auto job = [&, S, D](std::uint32_t b0, std::uint32_t b1) {
            std::vector<float> F;
            std::vector<std::uint8_t> B;
            for (std::uint32_t b = b0; b < b1; ++b) {
                const int y0 = int(b) * kSide, y1 = std::min(y0 + kSide, dh);
                int lo = ch, hi = -1;
                int pos[5];
                for (int y = y0; y < y1; ++y) {
                    tapPositions(Y[std::size_t(y)], ch, pos);
                    lo = std::min(lo, *std::min_element(pos, pos + 5));
                    hi = std::max(hi, *std::max_element(pos, pos + 5));
                }
                lo = std::max(lo, 0);
                hi = std::min(hi, ch - 1);
                B.assign(std::size_t(hi - lo + 1) * std::size_t(cw), 0);
                getData(*S, IRect(0, lo, cw, hi + 1), B.data(), unsigned(cw));
                F.assign(std::size_t(y1 - y0) * std::size_t(cw), 0.0f);
                for (int y = y0; y < y1; ++y) {
                    const CubicTap& tap = Y[std::size_t(y)];
                    tapPositions(tap, ch, pos);
                    const std::uint8_t* r[5];
                    for (int k = 0; k < 5; ++k)
                        r[k] = B.data() + std::size_t(pos[k] - lo) * std::size_t(cw);
                    float* out = F.data() + std::size_t(y - y0) * std::size_t(cw);
                    for (int x = 0; x < cw; ++x)
                        out[x] = tapSum(tap.weight, float(r[0][x]), float(r[1][x]), float(r[2][x]),
                                        float(r[3][x]), float(r[4][x]));
                    if (!progressStep(progress)) {
                        stop = true;
                        return;
                    }
                }
                B.assign(std::size_t(y1 - y0) * std::size_t(dw), 0);
                for (int y = y0; y < y1; ++y) {
                    const float* in = F.data() + std::size_t(y - y0) * std::size_t(cw);
                    std::uint8_t* out = B.data() + std::size_t(y - y0) * std::size_t(dw);
                    for (int x = 0; x < dw; ++x) {
                        const CubicTap& tap = X[std::size_t(x)];
                        tapPositions(tap, cw, pos);
                        out[x] = roundToByte(
                            tapSum(tap.weight, in[pos[0]], in[pos[1]], in[pos[2]], in[pos[3]], in[pos[4]]));
                    }
                    if (!progressStep(progress)) {
                        stop = true;
                        return;
                    }
                }
                setData(*D, IRect(0, y0, dw, y1), B.data(), unsigned(dw));
            }
        };
        runJobs(bands, job);
        if (stop || progressCancelled(progress))
            return;
    }
}

} // namespace

template <typename T, class Source, class Destination>
void rescaleSumming(const Source& srcPlane, Destination& dst, ProgressData* progress, bool)
{
    static_assert(sizeof(T) == 1, "planes resample 8-bit channels only");
    ProgressStage stage(progress);
    const int sw = srcPlane.width(), sh = srcPlane.height();
    const int dw = dst.width(), dh = dst.height();
    if (sw < 1 || sh < 1 || dw < 1 || dh < 1)
        return;
    if (dw > sw || dh > sh)
        throw std::invalid_argument("rescaleSumming: the destination is larger than the source");
    // A sharing copy: the destination may be the source itself, and its channels are replaced
    // while the source is still read.
    const PixelPlane src(srcPlane);
    std::vector<std::uint32_t> work = workChannels(src);
    fillUniform(src, dst, work);
    if (work.empty())
        return;

    std::vector<std::int32_t> xi, yi;
    std::vector<float> xf, yf;
    const float rx = buildSummingWeights(xi, xf, sw, dw);
    const float ry = buildSummingWeights(yi, yf, sh, dh);
    const float area = rx * ry;

    const int tilesX = tilesFor(dw), tilesY = tilesFor(dh);
    if (progress)
        progress->setTotal(tilesX * tilesY * int(work.size()));

    // Alpha first, so that its means are known before the colours of the same tile.
    const auto alphaAt = std::find(work.begin(), work.end(), std::uint32_t(ChannelAlpha));
    const bool hasAlpha = alphaAt != work.end();
    if (hasAlpha)
        std::iter_swap(work.begin(), alphaAt);
    std::vector<DataChannel*> out;
    for (std::uint32_t id : work)
        out.push_back(destinationChannel(dst, id, false));
    const DataChannel* srcAlpha = hasAlpha ? src.channel(ChannelAlpha) : nullptr;

    const auto job = [&](std::uint32_t t0, std::uint32_t t1) {
        std::vector<float> A(std::size_t(kSide) * kSide * (hasAlpha ? 2 : 1), 0.0f);
        float* M = hasAlpha ? A.data() + kSide * kSide : nullptr;
        std::vector<std::uint8_t> values, alphas;
        for (std::uint32_t t = t0; t < t1; ++t) {
            const int tx = int(t % std::uint32_t(tilesX)), ty = int(t / std::uint32_t(tilesX));
            const int x0 = kSide * tx, x1 = std::min(x0 + kSide, dw);
            const int y0 = kSide * ty, y1 = std::min(y0 + kSide, dh);
            int sx0 = int(std::int64_t(sw) * x0 / dw) - 1, sy0 = int(std::int64_t(sh) * y0 / dh) - 1;
            int sx1 = int((std::int64_t(dw) + std::int64_t(sw) * x1 - 1) / dw) + 1;
            int sy1 = int((std::int64_t(dh) + std::int64_t(sh) * y1 - 1) / dh) + 1;
            sx0 = std::max(sx0, 0), sy0 = std::max(sy0, 0), sx1 = std::min(sx1, sw), sy1 = std::min(sy1, sh);
            const int ww = sx1 - sx0, wh = sy1 - sy0;
            const IRect window(sx0, sy0, sx1, sy1);
            if (hasAlpha) {
                alphas.assign(std::size_t(ww) * std::size_t(wh), 0);
                getData(*srcAlpha, window, alphas.data(), unsigned(ww));
            }
            for (std::size_t k = 0; k < work.size(); ++k) {
                const std::uint32_t id = work[k];
                const bool weighted = hasAlpha && id != ChannelAlpha;
                std::fill(A.begin(), A.begin() + kSide * kSide, 0.0f);
                values.assign(std::size_t(ww) * std::size_t(wh), 0);
                getData(*src.channel(id), window, values.data(), unsigned(ww));
                const auto add = [&](int X, int Y, float v) {
                    if (X >= x0 && X < x1 && Y >= y0 && Y < y1)
                        A[std::size_t(Y - y0) * kSide + std::size_t(X - x0)] += v;
                };
                // Source tiles row by row, left to right, and within a tile its rows and columns
                // in order: the order of the float additions is part of the result.
                for (int tr = sy0 / kSide * kSide; tr < sy1; tr += kSide)
                    for (int tc = sx0 / kSide * kSide; tc < sx1; tc += kSide)
                        for (int j = std::max(tr, sy0); j < std::min(tr + kSide, sy1); ++j)
                            for (int i = std::max(tc, sx0); i < std::min(tc + kSide, sx1); ++i) {
                                const std::size_t at =
                                    std::size_t(j - sy0) * std::size_t(ww) + std::size_t(i - sx0);
                                float v = float(values[at]);
                                if (weighted)
                                    v = v * (float(alphas[at]) / 255.0f);
                                const int X = xi[std::size_t(i)], Y = yi[std::size_t(j)];
                                const float ax = xf[std::size_t(i)], ay = yf[std::size_t(j)];
                                add(X, Y, (ax * v) * ay);
                                add(X + 1, Y, ((1.0f - ax) * v) * ay);
                                add(X, Y + 1, (ax * v) * (1.0f - ay));
                                add(X + 1, Y + 1, ((1.0f - ax) * v) * (1.0f - ay));
                            }
                DataChannel::TileReadWrite writer(out[k], std::uint32_t(ty) * out[k]->tilesAcross() +
                                                              std::uint32_t(tx));
                std::uint8_t* tile = writer.elements<std::uint8_t>();
                for (int y = 0; y < y1 - y0; ++y)
                    for (int x = 0; x < x1 - x0; ++x) {
                        const std::size_t p = std::size_t(y) * kSide + std::size_t(x);
                        const float sum = A[p] * area;
                        std::uint8_t byte;
                        if (!hasAlpha) {
                            byte = roundToByte(sum);
                        } else if (!weighted) {
                            byte = roundToByte(sum);
                            M[p] = sum / 255.0f;
                        } else {
                            byte = M[p] < 1e-6f ? 0 : roundToByte(sum / M[p]);
                        }
                        tile[p] = byte;
                    }
                if (!progressStep(progress))
                    return;
            }
        }
    };
    runJobs(std::uint32_t(tilesX * tilesY), job);
}

template <typename T>
void reduceBoxed(const DataChannel* src, DataChannel* dst, int fx, int fy, ProgressData* progress)
{
    static_assert(sizeof(T) == 1, "channels reduce 8-bit elements only");
    if (!src || !dst)
        return;
    const int sw = src->width(), sh = src->height();
    const int dw = dst->width(), dh = dst->height();
    if (sw < 1 || sh < 1 || dw < 1 || dh < 1)
        return;
    if (fx < 1 || fy < 1 || dw != int((std::int64_t(sw) + fx - 1) / fx) ||
        dh != int((std::int64_t(sh) + fy - 1) / fy) || src->type() != TypeU8 || dst->type() != TypeU8)
        throw std::invalid_argument("reduceBoxed: the destination does not match the source and factors");
    ProgressStage stage(progress);
    const int tilesX = tilesFor(dw), tilesY = tilesFor(dh);
    if (progress)
        progress->setTotal(tilesX * tilesY);
    // The source may be the destination: read what the tile needs before writing it.
    const DataChannel source(*src);
    const auto job = [&](std::uint32_t t0, std::uint32_t t1) {
        std::vector<std::uint8_t> block(std::size_t(kSide) * fx * std::size_t(kSide) * fy, 0);
        const std::size_t stride = std::size_t(kSide) * std::size_t(fx);
        for (std::uint32_t t = t0; t < t1; ++t) {
            const int tx = int(t % std::uint32_t(tilesX)), ty = int(t / std::uint32_t(tilesX));
            const int x0 = kSide * tx, x1 = std::min(x0 + kSide, dw);
            const int y0 = kSide * ty, y1 = std::min(y0 + kSide, dh);
            if (x1 <= x0 || y1 <= y0)
                continue;
            const int bx0 = fx * x0, by0 = fy * y0;
            const int bx1 = int(std::min<std::int64_t>(std::int64_t(fx) * (x0 + kSide), sw));
            const int by1 = int(std::min<std::int64_t>(std::int64_t(fy) * (y0 + kSide), sh));
            getData(source, IRect(bx0, by0, bx1, by1), block.data(), unsigned(stride));
            DataChannel::TileReadWrite writer(dst,
                                              std::uint32_t(ty) * dst->tilesAcross() + std::uint32_t(tx));
            std::uint8_t* tile = writer.elements<std::uint8_t>();
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const int c0 = fx * x, c1 = int(std::min<std::int64_t>(std::int64_t(fx) * (x + 1), sw));
                    const int r0 = fy * y, r1 = int(std::min<std::int64_t>(std::int64_t(fy) * (y + 1), sh));
                    std::uint32_t sum = 0;
                    for (int r = r0; r < r1; ++r)
                        for (int c = c0; c < c1; ++c)
                            sum += block[std::size_t(r - by0) * stride + std::size_t(c - bx0)];
                    tile[std::size_t(y - y0) * kSide + std::size_t(x - x0)] =
                        std::uint8_t(boxMean(sum, std::uint32_t((r1 - r0) * (c1 - c0))));
                }
            if (!progressStep(progress))
                return;
        }
    };
    runJobs(std::uint32_t(tilesX * tilesY), job);
}

template <typename T, class Source, class Destination>
void rescaleBSpline(const Source* srcPlane, Destination* dst, ProgressData* progress, bool flag)
{
    static_assert(sizeof(T) == 1, "planes resample 8-bit channels only");
    if (!srcPlane || !dst)
        return;
    ProgressStage stage(progress);
    const int sw = srcPlane->width(), sh = srcPlane->height();
    const int dw = dst->width(), dh = dst->height();
    if (sw < 1 || sh < 1 || dw < 1 || dh < 1)
        return;
    const double preWeight = preReductionWeight(sw, sh, dw, dh);
    // A sharing copy: dst may be the source itself, and its channels are replaced while the
    // source is still read.
    const PixelPlane src(*srcPlane);
    std::vector<std::uint32_t> work = workChannels(src);
    fillUniform(src, *dst, work);
    if (work.empty())
        return;

    const ResampleRoad road = chooseResampleRoad(sw, sh, dw, dh);
    PixelPlane reduced;
    const PixelPlane* current = &src;
    switch (road.kind) {
    case ResampleRoad::Box:
        for (std::uint32_t id : work) {
            if (progress)
                progress->setNextWeight(1.0 / double(work.size()));
            reduceBoxed<T>(src.channel(id), destinationChannel(*dst, id, false), road.fx, road.fy, progress);
            if (progressCancelled(progress))
                break;
        }
        return;
    case ResampleRoad::Summing:
        rescaleSumming<T, PixelPlane, PixelPlane>(src, *dst, progress, flag);
        return;
    case ResampleRoad::SummingThenCubic:
        reduced = src;
        reduced.resize(ISize(road.w1, road.h1), false);
        if (progress)
            progress->setNextWeight(preWeight);
        rescaleSumming<T, PixelPlane, PixelPlane>(src, reduced, progress, flag);
        if (progressCancelled(progress))
            return;
        current = &reduced;
        break;
    case ResampleRoad::Cubic:
        break;
    }
    if (progress) {
        progress->setNextWeight(1.0 - preWeight);
        progress->setTotal(int(work.size()) * dh * 2);
    }
    cubicPass(*current, *dst, work, progress);
}

template void rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(const PixelPlane*, PixelPlane*,
                                                                    ProgressData*, bool);
template void rescaleSumming<unsigned char, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&,
                                                                    ProgressData*, bool);
template void reduceBoxed<unsigned char>(const DataChannel*, DataChannel*, int, int, ProgressData*);

} // namespace Zenfa::DataStorage
