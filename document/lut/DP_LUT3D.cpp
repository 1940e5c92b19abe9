#include "document/lut/DP_LUT3D.h"

#include "document/RegionWalk.h"
#include "document/lut/LUT_1D3_3D.h"
#include "frame/ProgressData.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <cmath>
#include <memory>

namespace Zenfa::Document {

using DataStorage::DataChannel;
using DataStorage::ProgressData;

namespace {

constexpr int kTile = DataChannel::TileSide;

template <class T> struct Conversion;
template <> struct Conversion<std::uint8_t> {
    static constexpr int code = DataStorage::TypeU8;
    static float in(std::uint8_t v) { return float(v) / 255.0f; }
    static std::uint8_t out(float v)
    {
        const float s = v * 255.0f;
        if (!(s > 0.0f))
            return 0;
        return s >= 255.0f ? 255 : std::uint8_t(s + 0.5f);
    }
};
template <> struct Conversion<std::uint16_t> {
    static constexpr int code = DataStorage::TypeU16;
    static float in(std::uint16_t v) { return float(v) / 65535.0f; }
    static std::uint16_t out(float v)
    {
        const float s = v * 65535.0f;
        if (!(s > 0.0f))
            return 0;
        return s >= 65535.0f ? 65535 : std::uint16_t(s + 0.5f);
    }
};
template <> struct Conversion<float> {
    static constexpr int code = DataStorage::TypeFloat;
    static float in(float v) { return v; }
    static float out(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
};
template <> struct Conversion<double> {
    static constexpr int code = DataStorage::TypeDouble;
    static float in(double v) { return float(v); }
    static double out(float v) { return v > 0.0f ? (v < 1.0f ? double(v) : 1.0) : 0.0; }
};

bool channelFits(const DataChannel* c, int type, ISize size)
{
    return c && c->type() == type && c->size() == size;
}

} // namespace

template <class T>
DP_LUT3D<T>::DP_LUT3D(const cLUT_1D3_3D* lut, const DataStorage::PixelPlane& source,
                      DataStorage::PixelPlane& destination)
    : m_lut(lut), m_inPlace(&source == &destination)
{
    const int type = Conversion<T>::code;
    const ISize size = destination.size();
    for (std::uint32_t k = 0; k < 3; ++k) {
        if (!channelFits(destination.channel(k + 2), type, size))
            return;
        if (!m_inPlace && !channelFits(source.channel(k + 2), type, size))
            return;
    }
    for (std::uint32_t k = 0; k < 3; ++k) {
        m_write[k] = DataChannel::TileReadWrite(destination.channelForWrite(k + 2), DataChannel::NoTile);
        if (!m_inPlace)
            m_read[k] = DataChannel::TileReadOnly(source.channel(k + 2), DataChannel::NoTile);
    }
    m_bounds = IRect(0, 0, size.width, size.height);
    m_tilesAcross = m_write[0].channel()->tilesAcross();
    m_valid = lut != nullptr;
}

template <class T> void DP_LUT3D<T>::Run(const RectList& region, ProgressData* progress)
{
    if (!m_valid)
        return;
    m_progress = progress;
    // A rectangle stops early only when the record was cancelled, which ends the walk too.
    walkRegionByArea(region, progress, [this](const IRect& r) { ProcessRect(r); });
}

template <class T> bool DP_LUT3D<T>::ProcessRect(const IRect& rect)
{
    m_rect = rect.intersected(m_bounds);
    if (m_rect.isEmpty())
        return true;
    const int tx0 = m_rect.left / kTile, tx1 = (m_rect.right + kTile - 1) / kTile;
    const int ty0 = m_rect.top / kTile, ty1 = (m_rect.bottom + kTile - 1) / kTile;
    std::unique_ptr<DataStorage::ProgressStageGuard> stage;
    if (m_progress) {
        m_progress->pushStage();
        stage = std::make_unique<DataStorage::ProgressStageGuard>(m_progress);
        m_progress->setTotal((tx1 - tx0) * (ty1 - ty0));
    }
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            SwitchTile(std::uint32_t(ty) * m_tilesAcross + std::uint32_t(tx));
            ProcessTile(
                m_rect.intersected(IRect(tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile)));
            if (DataStorage::progressCancelled(m_progress))
                return false;
        }
    }
    return true;
}

template <class T> void DP_LUT3D<T>::SwitchTile(std::uint32_t tileNum)
{
    DataStorage::progressStep(m_progress);
    for (int k = 0; k < 3; ++k) {
        m_write[k].switchTo(tileNum);
        if (!m_inPlace)
            m_read[k].switchTo(tileNum);
    }
}

template <class T> void DP_LUT3D<T>::ProcessTile(const IRect& part)
{
    using C = Conversion<T>;
    const T* src[3];
    T* dst[3];
    for (int k = 0; k < 3; ++k) {
        dst[k] = m_write[k].template elements<T>();
        src[k] = m_inPlace ? dst[k] : m_read[k].template elements<T>();
    }
    const int x0 = part.left % kTile, x1 = x0 + part.width();
    const int y0 = part.top % kTile, y1 = y0 + part.height();
    for (int y = y0; y < y1; ++y) {
        const std::size_t row = std::size_t(y) * kTile;
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = row + std::size_t(x);
            const float in[3] = {C::in(src[0][i]), C::in(src[1][i]), C::in(src[2][i])};
            float out[3];
            m_lut->Apply(in, out);
            dst[0][i] = C::out(out[0]);
            dst[1][i] = C::out(out[1]);
            dst[2][i] = C::out(out[2]);
        }
    }
}

template class DP_LUT3D<std::uint8_t>;
template class DP_LUT3D<std::uint16_t>;
template class DP_LUT3D<float>;
template class DP_LUT3D<double>;

void runLUT3D(int elementType, const RectList& region, ProgressData* progress,
              const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
              const cLUT_1D3_3D* lut)
{
    if (!lut || lut->IsEmpty())
        return;
    switch (elementType) {
    case DataStorage::TypeU8:
        DP_LUT3D<std::uint8_t>(lut, source, destination).Run(region, progress);
        break;
    case DataStorage::TypeU16:
        DP_LUT3D<std::uint16_t>(lut, source, destination).Run(region, progress);
        break;
    case DataStorage::TypeFloat:
        DP_LUT3D<float>(lut, source, destination).Run(region, progress);
        break;
    case DataStorage::TypeDouble:
        DP_LUT3D<double>(lut, source, destination).Run(region, progress);
        break;
    default:
        break;
    }
}

} // namespace Zenfa::Document
