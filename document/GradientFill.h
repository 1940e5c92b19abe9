#pragma once
// Paints a gradient into every channel of a plane, alpha included, over a region of rectangles,
// optionally only where a mask is not zero. The work is tile by tile, with one progress step per
// tile; a level above 0 draws the level-0 geometry into a reduced pyramid level.

#include "frame/Rect.h"
#include "frame/RectList.h"
#include "gradient/GradientData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"

#include <cstdint>
#include <random>
#include <vector>

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

// Element types outside 8-bit, 16-bit, float and double, in the plane (mixed included) or in the
// mask, leave the plane as it is. A gradient without stops writes nothing; one stop fills with its
// colour and opacity. The mask, when given, has the plane's size; pixels outside it count as zero.
void renderGradientFill(Zenfa::DataStorage::PixelPlane& plane, const GradientData& gradient,
                        const GradientFillParams& params, const Zenfa::RectList& region,
                        const Zenfa::DataStorage::DataChannel* mask, int level,
                        Zenfa::DataStorage::ProgressData* progress);

// A fill of a whole plane (no mask, level 0) made a few tiles at a time, where the plane is read
// only under a mask that leaves most of it out: each tile gets the bytes the one fill of the whole
// plane gives it. The dither draws the whole fill makes before each tile are counted when the
// plan is made, on the first call; a gradient whose stops are out of order is filled whole then,
// since its pair search depends on the pixel before.
struct GradientTilePlan {
    bool planned = false;
    // Per tile of the plane's grid: whether it is filled, and the draws before it (empty when the
    // fill draws none).
    std::vector<uint8_t> filled;
    std::vector<uint64_t> drawsBefore;
};

// Fills the listed tiles (numbers in the plane's tile grid; others are skipped) that the plan has
// not filled yet. A plan belongs to one plane, gradient and geometry: a change of any starts a
// fresh one.
void renderGradientTiles(Zenfa::DataStorage::PixelPlane& plane, const GradientData& gradient,
                         const GradientFillParams& params, const std::vector<uint32_t>& tiles,
                         GradientTilePlan& plan);

// The fill context of one call, for a plane of element type PlaneType and a mask of type MaskType
// (-1 also when there is no mask).
template <int PlaneType, int MaskType> class GradientFiller {
public:
    using Element = Zenfa::DataStorage::ElementType<PlaneType>;
    using MaskElement = Zenfa::DataStorage::ElementType<MaskType>;

    // With keep, the plane's shared channels are copied before the fill writes them, instead of
    // replaced by blank ones: a fill of some tiles keeps the others.
    GradientFiller(Zenfa::DataStorage::PixelPlane& plane, const GradientData& gradient,
                   const GradientFillParams& params, const Zenfa::DataStorage::DataChannel* mask, int level,
                   bool keep = false);
    GradientFiller(const GradientFiller&) = delete;
    GradientFiller& operator=(const GradientFiller&) = delete;
    ~GradientFiller();

    void Fill(const Zenfa::RectList& region, Zenfa::DataStorage::ProgressData* progress);
    void FillRect(const IRect& rect, Zenfa::DataStorage::ProgressData* progress);
    // False when the walk stopped on a cancel.
    bool FillTiles(const IRect& rect, Zenfa::DataStorage::ProgressData* progress);
    // 0: skip the tile; 1: every pixel; 2: the pixels under the mask.
    int BindTile(int32_t tx, int32_t ty, Zenfa::DataStorage::ProgressData* progress);
    // Writes the pixel at index (x & 63) + 64 (y & 63) of the bound tile.
    void FillPixel(int index);

    // Whether every pixel's colour follows from its parameter alone: with the stops in order, the
    // pair search finds one pair for a parameter from wherever it starts.
    bool PairsByParameter() const;
    // The dither draws FillTiles makes over rect (clipped to the plane).
    uint64_t Draws(const IRect& rect) const;
    // Fills tile (tx, ty) as FillRect(rect) does (no mask), after the draws of the tiles before.
    void FillTileOf(const IRect& rect, int32_t tx, int32_t ty, uint64_t drawsBefore);

    // The colour table: entry (j, k) is channel k of stop j, count x n entries.
    const std::vector<Element>& ColorTable() const { return m_table; }

private:
    double parameter(int32_t x, int32_t y) const;
    void findPairs(double t);
    double weight(double t, int a, int b) const;
    void store(Element* out, double v);
    bool maskSet(int index) const;

    IPoint m_tile{-1, -1};
    IRect m_rect;
    std::vector<Zenfa::DataStorage::DataChannel::TileReadWrite> m_writers;
    // The elements of each writer's bound tile, in channel order.
    std::vector<Element*> m_out;
    Zenfa::DataStorage::DataChannel::TileReadOnly m_mask;
    const Zenfa::DataStorage::DataChannel* m_maskChannel = nullptr;
    IRect m_clip;
    std::vector<GradientPoint> m_stops;
    int32_t m_smooth = 0;
    GradientFillParams m_params;
    float m_s = 0.0f;
    int m_n = 0;
    int m_alphaIndex = -1;
    std::vector<Element> m_table;
    IPoint m_origin;
    int m_colorA = 0, m_colorB = 0;
    int m_opacityA = 0, m_opacityB = 0;
    int m_segment = -1;
    bool m_derivedColor = false;
    bool m_derivedOpacity = false;
    double m_startX = 0.0, m_startY = 0.0;
    double m_ex = 0.0, m_ey = 0.0;
    double m_length = 0.0;
    double m_theta = 0.0;
    float m_levelScale = 1.0f;
    // Dither draws: a generator of the fill's own, seeded alike on every call, so that a fill
    // never depends on what other threads draw and a repeated fill gives the same pixels.
    std::minstd_rand m_random;
};

#define VF_GRADIENT_FILLER_EXTERN(P)                                                                         \
    extern template class GradientFiller<P, -1>;                                                             \
    extern template class GradientFiller<P, -2>;                                                             \
    extern template class GradientFiller<P, -3>;                                                             \
    extern template class GradientFiller<P, -4>;
VF_GRADIENT_FILLER_EXTERN(-1)
VF_GRADIENT_FILLER_EXTERN(-2)
VF_GRADIENT_FILLER_EXTERN(-3)
VF_GRADIENT_FILLER_EXTERN(-4)
#undef VF_GRADIENT_FILLER_EXTERN

} // namespace Zenfa::Document
