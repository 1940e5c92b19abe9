/*
 * Works in two stages that share member state. UpdateDamage derives the level, tile window, filter
 * modes and screen bounds from the viewport, stores them and has the texture grid update its
 * nodes. IntersectsRegion and Draw then rely on that result, so UpdateDamage has to run before
 * them in a frame. DrawTextureGrid takes the nodes as they stand and puts the tile calls between
 * the begin and end calls of the effect that the kind selects.
 */
#include "display/VirtualImage.h"

#include "display/DisplayLog.h"
#include "display/DrawPrimitives.h"
#include "display/FastViewport.h"
#include "pixels/DataPyramid.h"

#include <algorithm>
#include <cmath>

namespace Zenfa::GPU {

namespace {

constexpr DataStorage::ChannelSet ImageChannelIds = 0x1FFFE; // ids 1 to 16

bool overlaps(const IRect& bounds, const RectList& region)
{
    if (bounds.isEmpty())
        return false;
    for (const IRect& r : region)
        if (!bounds.intersected(r).isEmpty())
            return true;
    return false;
}

// A value in the integer range the texture window can hold.
std::int32_t clampInt(double v)
{
    // The clamp precedes the cast because converting a double outside the int32 range is
    // undefined. NaN becomes 1.0e9: it fails the comparison inside std::min, which then returns
    // its first argument.
    return std::int32_t(std::max(-1.0e9, std::min(1.0e9, v)));
}

} // namespace

VirtualImage::VirtualImage(FastViewport* viewport, DataStorage::DataPyramid* sourceIn, const DPoint& offsetIn,
                           int kindIn, float amountIn)
    : source(sourceIn), offset(offsetIn), kind(kindIn), amount(amountIn)
{
    (void)viewport;
    if (source && source->levelCount() > 0)
        channels = source->level(0).channels(ImageChannelIds);
    refuseBaseOffset();
}

VirtualImage::~VirtualImage() = default;

// Runs after each change of kind or offset, since either can break the rule. An offset of at most
// 1e-6 is kept as it is, while 0.5 is reset to zero. NaN needs its own test because it fails every
// > comparison.
void VirtualImage::refuseBaseOffset()
{
    if (kind != KindBaseImage)
        return;
    if (std::fabs(offset.x) > 1e-6 || std::fabs(offset.y) > 1e-6 || std::isnan(offset.x) ||
        std::isnan(offset.y)) {
        qCCritical(dataViewLog(), "At base image, offset not allowed\n");
        offset = DPoint(0, 0);
    }
}

void VirtualImage::SetOffset(const DPoint& o)
{
    offset = o;
    refuseBaseOffset();
}

// An offset dropped by a switch to the base image does not come back when the kind changes again.
void VirtualImage::SetKind(int k)
{
    kind = k;
    refuseBaseOffset();
}

bool VirtualImage::IsProfileIndependent()
{
    return grid.IsProfileIndependent();
}
void VirtualImage::SourceRecreated(int transaction)
{
    grid.SourceRecreated(transaction);
}
void VirtualImage::SourceUpdated(int transaction)
{
    grid.SourceUpdated(transaction);
}
bool VirtualImage::HasGPUData()
{
    return grid.HasGPUData();
}
void VirtualImage::ReleaseGPUData()
{
    grid.ReleaseGPUData();
}

bool VirtualImage::UpdateDamage(FastViewport* viewport, RectList& damage, const IRect& clip, bool, int*)
{
    // Emptied first, so that after an early return IntersectsRegion reports no overlap instead of
    // using the bounds of an earlier frame.
    drawnBounds = IRect();
    if (!visible || !source || source->levelCount() == 0 || !viewport)
        return false;
    const DRect visibleArea = viewport->ViewportRectToImageClipped(source, true);
    if (visibleArea.isEmpty())
        return false;
    if (!grid.Configure(source, channels, viewport->GetMonitorProfile()))
        return false;

    double zoom = viewport->GetZoom();
    const int level = source->levelForScale(zoom);
    shownLevel = level;
    residualZoom = zoom;
    // One level pixel spans 2^level image pixels, so level 2 gives 4. An image range of 300 to 998
    // becomes 75 to 250: the start rounds down and the end (249.5) rounds up, which keeps partly
    // visible pixels.
    const double factor = std::ldexp(1.0, level);
    const ISize levelSize = source->level(level).size();
    const IRect area =
        IRect(clampInt(std::floor(visibleArea.x1 / factor)), clampInt(std::floor(visibleArea.y1 / factor)),
              clampInt(std::ceil(visibleArea.x2 / factor)), clampInt(std::ceil(visibleArea.y2 / factor)))
            .intersected(IRect(0, 0, levelSize.width, levelSize.height));
    if (area.isEmpty())
        return false;

    // levelScale leads from level pixels straight to viewport pixels: scale 0.25 with factor 4
    // gives 1. The translation sits in the last row of the matrix.
    const DPoint origin = viewport->ImageToViewport(DPoint(0, 0), source);
    const DPoint s = viewport->GetScale();
    const DPoint levelScale(s.x * factor, s.y * factor);
    const DAffineTransform transform(levelScale.x, 0, 0, 0, levelScale.y, 0, origin.x, origin.y, 1);

    // Tiles are 128 level pixels wide and high, and right and bottom are exclusive. Pixels 75 to
    // 250 give 75 >> 7 = 0 and 377 >> 7 = 2, thus columns 0 and 1.
    IRect window(area.left >> 7, area.top >> 7, (area.right + 127) >> 7, (area.bottom + 127) >> 7);
    window.right = std::max(window.right, window.left + 1);
    window.bottom = std::max(window.bottom, window.top + 1);
    tileWindow = window;

    // Magnification follows bit 1 of the averaging mode: 2 and 3 give 1, 0 and 1 give 0. For
    // minification, a residual zoom of 1 or more or mode 0 comes first, then the palette's flags,
    // then the general value 1.
    const int m = source->averagingMode();
    magMode = (std::uint32_t(m) >> 1) & 1u;
    if (residualZoom >= 1.0 || m == 0)
        minMode = 0;
    else if (source->palette())
        minMode = source->palette()->flags;
    else
        minMode = 1;

    const int pending =
        grid.Update(window, level, levelScale, transform, minMode, magMode, kind != KindBaseImage);
    if (pending > 0)
        viewport->Repaint(1);

    // Taking min and max keeps the rectangle ordered under a negative scale. With scale 0.5,
    // origin 10 and pixels 75 to 250, the edges 47.5 and 135 round outwards to 47 and 135.
    const double x1 = levelScale.x * area.left + origin.x, x2 = levelScale.x * area.right + origin.x;
    const double y1 = levelScale.y * area.top + origin.y, y2 = levelScale.y * area.bottom + origin.y;
    IRect bounds(clampInt(std::floor(std::min(x1, x2))), clampInt(std::floor(std::min(y1, y2))),
                 clampInt(std::ceil(std::max(x1, x2))), clampInt(std::ceil(std::max(y1, y2))));
    if (bounds.right <= bounds.left)
        bounds.right = bounds.left + 1;
    if (bounds.bottom <= bounds.top)
        bounds.bottom = bounds.top + 1;
    const ISize size = viewport->GetSize();
    bounds = bounds.intersected(IRect(0, 0, size.width, size.height));
    // An empty clip means no restriction, not an empty result.
    if (!bounds.isEmpty() && !clip.isEmpty())
        bounds = bounds.intersected(clip);
    drawnBounds = bounds.isEmpty() ? IRect() : bounds;

    grid.CollectDamage(damage, clip);
    return true;
}

bool VirtualImage::IntersectsRegion(const RectList& region)
{
    return visible && overlaps(drawnBounds, region);
}

// Tests neither visible nor drawnBounds; IntersectsRegion answers for both.
void VirtualImage::Draw(FastViewport* viewport, const RectList& region)
{
    DrawTextureGrid(viewport, grid, kind, amount, region);
}

void DrawTextureGrid(FastViewport* viewport, cTextureGrid& grid, int kind, float amount,
                     const RectList& region)
{
    if (!viewport || !viewport->GetGPUWidget() || grid.Nodes().columns() * grid.Nodes().rows() <= 0 ||
        !grid.Nodes().data())
        return;
    GPUWidget* widget = viewport->GetGPUWidget();
    using TileFn = void (*)(GPUWidget*, const GLPoint[4], GLPoint, int, int, cTexture*);
    // Each case must set a matching begin, tile and end. The end call runs only after a begin that
    // returned true, and an unknown kind leaves before any begin.
    TileFn tile = nullptr;
    void (*end)(GPUWidget*) = nullptr;
    bool started = false;
    switch (kind) {
    case KindBaseImage:
        started = BeginBaseImage(widget, viewport->GetEffectTexture(FastViewport::EffectChecker));
        tile = DrawBaseImageTile;
        end = EndBaseImage;
        break;
    case KindPatternAlpha:
        started =
            BeginPatternAlpha(widget, viewport->GetEffectTexture(FastViewport::EffectSecondChecker), amount);
        tile = DrawPatternAlphaTile;
        end = EndPatternAlpha;
        break;
    case KindFaded:
    case KindFadedFormat:
        started = BeginFaded(widget, grid.Entry() ? grid.GetTextureFormat() : TF_None, amount);
        tile = DrawFadedTile;
        end = EndFaded;
        break;
    case KindAlphaGrey:
        started = BeginAlphaGrey(widget);
        tile = DrawAlphaGreyTile;
        end = EndAlphaGrey;
        break;
    case KindMaskTones:
        started = BeginMaskTones(widget);
        tile = DrawMaskTonesTile;
        end = EndMaskTones;
        break;
    case KindOverlay:
    case KindOverlayInverted:
    case KindSelection:
        started = BeginOverlay(widget, viewport->GetEffectTexture(FastViewport::EffectChecker),
                               viewport->GetOverlayColor(), kind != KindOverlay);
        tile = DrawOverlayTile;
        end = EndOverlay;
        break;
    case KindInvertMask:
        started = BeginInvertMask(widget);
        tile = DrawInvertMaskTile;
        end = EndInvertMask;
        break;
    default:
        return;
    }
    if (!started)
        return;
    auto& nodes = grid.Nodes();
    const cTextureGrid::sNodeInfo& first = nodes.data()[0];
    // All tiles receive this one anchor, even when the first node itself is skipped below.
    const GLPoint anchor{first.quad[0][0], first.quad[0][1]};
    const std::size_t count = std::size_t(nodes.columns()) * std::size_t(nodes.rows());
    for (std::size_t i = 0; i < count; ++i) {
        cTextureGrid::sNodeInfo& node = nodes.data()[i];
        // A node needs bit 0 of its flags, a texture with a GL name and an overlap with the
        // region. Bit 1 then marks it as drawn.
        if (!(node.flags & 1u) || !node.texture || node.texture->GLName() == 0 ||
            !overlaps(node.bounds, region))
            continue;
        node.flags |= 2u;
        GLPoint quad[4];
        for (int c = 0; c < 4; ++c)
            quad[c] = GLPoint{node.quad[c][0], node.quad[c][1]};
        tile(widget, quad, anchor, int(node.size[0]), int(node.size[1]), node.texture);
    }
    end(widget);
}

} // namespace Zenfa::GPU
