/*
 * Calls restore once per counted save, and does nothing for a null painter.
 */
#include "styles/PainterSaveCounter.h"

#include <QPainter>

namespace Zenfa::Style {

PainterSaveCounter::~PainterSaveCounter()
{
    if (!painter)
        return;
    for (int i = 0; i < saves; ++i)
        painter->restore();
}

} // namespace Zenfa::Style
