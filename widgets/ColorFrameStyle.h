#pragma once
// The frame look of a colour swatch, shared by the colour widget and the colour palette.

#include <QColor>

namespace Zenfa::GUI {

struct ColorFrameStyle {
    QColor frameColor = QColor(131, 130, 129);
    int frameWidth = 1; // 0 draws no frame
    int cornerRadius = 0;
    bool bevel = false;   // drawn in the style's bevel colours instead of frameColor
    bool innerGap = true; // a one-pixel line in the window colour between frame and colour
};

} // namespace Zenfa::GUI
