/*
 * The constructor records what the destructor puts back, so guards on one painter have to end in
 * reverse order.
 */
#include "styles/PainterStateSaver.h"

#include <QPainter>

namespace Zenfa::Style {

PainterStateSaver::PainterStateSaver(QPainter* p, bool useSaveRestore)
    : painter(p), saveRestore(useSaveRestore)
{
    if (!painter)
        return;
    if (saveRestore) {
        painter->save();
        return;
    }
    pen = painter->pen();
    brush = painter->brush();
    clipping = painter->hasClipping();
    if (clipping)
        clip = painter->clipRegion();
}

PainterStateSaver::~PainterStateSaver()
{
    if (!painter)
        return;
    if (saveRestore) {
        painter->restore();
        return;
    }
    painter->setPen(pen);
    painter->setBrush(brush);
    // The region is in logical coordinates, so the transform has to be the same here as at
    // construction.
    if (clipping)
        painter->setClipRegion(clip);
    else
        painter->setClipping(false);
}

} // namespace Zenfa::Style
