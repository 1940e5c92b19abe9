#pragma once
// Two level operations of the render graph that the node kinds call while they render: whether a
// render may start at a restart node, and a cache level brought up to date over a region.

#include "document/RenderNodeBase.h"
#include "frame/RectList.h"
#include "pixels/ChannelRegions.h"
#include "pixels/PlanePyramid.h"

namespace Zenfa::Document::Detail {

// True when the node reported itself as a restart point at its last CollectChanges (an anchor
// whose cached backdrop is valid) and its level holds nothing out of date within region, so that
// the cached backdrop may stand in for the nodes beneath wherever this pass draws.
bool CanStartAtAnchor(const cBaseNodeSG& node, int level, const ChannelRegions& region);

// The level's plane with every channel it holds derived afresh from the finer levels over the
// region where it was out of date.
PixelPlane& LevelPlane(DataStorage::PlanePyramidLevel& level, const RectList& region);

} // namespace Zenfa::Document::Detail
