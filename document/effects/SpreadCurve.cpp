#include "document/effects/SpreadCurve.h"

#include <algorithm>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

namespace {

struct SpreadOp {
    int TryUniformTile(SpreadCurve& job) { return SpreadCurve::TryUniformTile(job); }
    void Elements(SpreadCurve& job, const IRect& part)
    {
        DataStorage::DataChannel* channel = job.Writer.channel();
        const std::uint32_t tile = job.CurrentTile.row * channel->tilesAcross() + job.CurrentTile.column;
        job.Writer.switchTo(tile);
        float* e = job.Writer.elements<float>();
        const int x0 = part.left - int(job.CurrentTile.column * 64),
                  x1 = part.right - int(job.CurrentTile.column * 64);
        for (int y = part.top; y < part.bottom; ++y) {
            float* row = e + std::size_t(y - int(job.CurrentTile.row * 64)) * 64;
            for (int x = x0; x < x1; ++x)
                row[x] = SpreadCurve::Curve(row[x], job.SpreadFactor, job.Threshold);
        }
    }
};

} // namespace

float SpreadCurve::Curve(float v, float k, float t)
{
    if (!(v > t))
        return v;
    if (k == 1.0f)
        return 1.0f;
    const float u = (v - t) / (1.0f - k) + t;
    return u < 0.0f ? 0.0f : std::min(1.0f, u);
}

void SpreadCurve::RunRegion(SpreadCurve& job, const RectList& region)
{
    for (const IRect& r : region) {
        job.Observer = nullptr;
        Run(job, r);
    }
}

void SpreadCurve::Run(SpreadCurve& job, const IRect& rect)
{
    DataStorage::DataChannel* channel = job.Writer.channel();
    if (!channel)
        return;
    const IRect r = rect.intersected(channel->rect());
    if (r.isEmpty())
        return;
    setTileRange(job, r);
    SpreadOp op;
    walkTiles(job, op);
}

int SpreadCurve::TryUniformTile(SpreadCurve& job)
{
    DataStorage::DataChannel* channel = job.Writer.channel();
    const int left = int(job.CurrentTile.column * 64), top = int(job.CurrentTile.row * 64);
    if (left < job.Rect.left || left + 64 > job.Rect.right || top < job.Rect.top ||
        top + 64 > job.Rect.bottom)
        return 1;
    const std::uint32_t tile = job.CurrentTile.row * channel->tilesAcross() + job.CurrentTile.column;
    if (!channel->isTileUniform(tile))
        return 1;
    // The writer must not hold the tile whose slot is replaced.
    if (job.Writer.tileNumber() == tile)
        job.Writer.switchTo(DataStorage::DataChannel::NoTile);
    float v = 0.0f;
    channel->tileValue(tile, &v);
    const float result = Curve(v, job.SpreadFactor, job.Threshold);
    channel->setTileValue(tile, &result);
    return 0;
}

} // namespace Zenfa::Document
