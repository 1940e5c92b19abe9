/*
 * Sends the visit of every layer kind on to VisitLayer, which does nothing, so a visitor
 * overriding only VisitLayer sees groups and leaves alike. EnterGroup and LeaveGroup share the
 * group visit between them.
 */
#include "document/LayerVisitor.h"

#include "document/LayerGroup.h"
#include "document/AdjustLayer.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"

namespace Zenfa::Document {

LayerVisitor::~LayerVisitor() = default;

void LayerVisitor::EnterGroup(LayerGroup& group)
{
    if (visitGroupFirst)
        VisitGroup(group);
}

void LayerVisitor::LeaveGroup(LayerGroup& group)
{
    // The exact opposite of the test in EnterGroup, so a group is visited once as long as the flag
    // does not change in between.
    if (!visitGroupFirst)
        VisitGroup(group);
}

void LayerVisitor::VisitGroup(LayerGroup& group)
{
    VisitLayer(group);
}

void LayerVisitor::VisitAdjustLayer(AdjustLayer& layer)
{
    VisitLayer(layer);
}

void LayerVisitor::VisitRasterLayer(RasterLayer& layer)
{
    VisitLayer(layer);
}

void LayerVisitor::VisitShapesLayer(ShapesLayer& layer)
{
    VisitLayer(layer);
}

void LayerVisitor::VisitTextLayer(TextLayer& layer)
{
    VisitLayer(layer);
}

void LayerVisitor::VisitTextOnPathLayer(TextOnPathLayer& layer)
{
    VisitLayer(layer);
}

void LayerVisitor::VisitLayer(Layer&) {}

} // namespace Zenfa::Document
