#pragma once
// What the product window is still to draw by itself once its handlers have returned, for the
// player's grabs: a render of the view on the render graph's thread, a frame a view has deferred
// (the navigator waits half a second after each pass of a render), the image window's deferred
// update after a zoom or a resize. Said as the reason a grab waits; empty when nothing is pending.

#include <QString>

class PluginUI;

namespace Session {

QString pendingDrawing(PluginUI& window);

} // namespace Session
