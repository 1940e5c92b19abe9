#pragma once
// The walk of the tile processors over a region: one progress stage for the whole region, each
// rectangle a sub-stage weighted by its share of the region's area, stopped before the next
// rectangle once the record is cancelled. A region of one rectangle counts its bounding area; a
// region whose rectangles are all empty gives each the share 0.

#include "frame/ProgressData.h"
#include "frame/RectList.h"

#include <memory>

namespace Zenfa::Document {

template <class F>
void walkRegionByArea(const RectList& region, DataStorage::ProgressData* progress, F&& perRect)
{
    std::unique_ptr<DataStorage::ProgressStageGuard> stage;
    if (progress) {
        progress->pushStage();
        stage = std::make_unique<DataStorage::ProgressStageGuard>(progress);
    }
    double total = 0.0;
    if (region.size() == 1) {
        total = double(region.boundingRect().area());
    } else {
        for (const IRect& r : region)
            total += double(r.area());
    }
    for (const IRect& r : region) {
        if (DataStorage::progressCancelled(progress))
            break;
        if (progress)
            progress->setNextWeight(total > 0.0 ? double(r.area()) / total : 0.0);
        perRect(r);
    }
}

} // namespace Zenfa::Document
