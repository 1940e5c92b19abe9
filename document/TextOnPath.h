#pragma once
// The text record of a text-on-path layer: its layout along the path and its drawing into the
// layer. No document of this build holds such a layer, so the record carries no text and both
// operations leave the layer as it is.

#include "frame/Rect.h"

#include <QString>

namespace Zenfa::Document {

class Layer;

class TextOnPath {
public:
    QString Text;

    bool HasText() const { return !Text.isEmpty(); }
    void UpdateLayout(Layer& layer, const IRect& region);
    // Draws into the layer; changed receives the area it touched in layer coordinates.
    void Render(const ISize& documentSize, const IPoint& layerPosition, const IRect& region, IRect& changed);
};

} // namespace Zenfa::Document
