/*
 * Leaves the layer untouched; Render still empties changed, so callers read no old area.
 */
#include "document/TextOnPath.h"

namespace Zenfa::Document {

void TextOnPath::UpdateLayout(Layer&, const IRect&) {}

void TextOnPath::Render(const ISize&, const IPoint&, const IRect&, IRect& changed)
{
    changed = IRect();
}

} // namespace Zenfa::Document
