/*
 * Node renders use these to decide whether drawing may begin above a cached backdrop, and to
 * refresh a cache level.
 */
#include "document/SceneGraphLevels.h"

#include "document/RenderNodes.h"

namespace Zenfa::Document::Detail {

bool CanStartAtAnchor(const cBaseNodeSG& node, int level, const ChannelRegions& region)
{
    const auto* anchor = dynamic_cast<const cAnchorBgrSG*>(&node);
    if (!anchor || !anchor->BackdropValid || level < 0 || level >= node.Levels.levelCount())
        return false;
    // Subtract works on a copy, so the node's own record of out-of-date regions survives the test.
    ChannelRegions pending = node.Levels[std::size_t(level)].pending;
    return !pending.Subtract(region);
}

PixelPlane& LevelPlane(DataStorage::PlanePyramidLevel& level, const RectList& region)
{
    return DataStorage::reduceLevels(level, region, level.plane.channels(PixelPlane::AllChannels));
}

} // namespace Zenfa::Document::Detail
