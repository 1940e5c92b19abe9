#pragma once
// A guideline as stored: one point it passes through and its direction, and its text form, which
// the workspace and the layered file formats share.

#include <QString>

namespace Zenfa::DataView {

struct GuideLine {
    // A point on the line, in image pixels.
    double x = 0.0;
    double y = 0.0;
    // Degrees, y growing downwards; in [-180, 180] after parsing. 0 is horizontal, 90 vertical.
    float angle = 0.0f;
};

// "x:y:angle", each number in the shortest 'g' form of six significant digits.
QString GuideLineToString(const GuideLine& line);
// False for anything but three numbers separated by ':' (empty parts ignored); out keeps the
// fields converted before the first bad one. An angle that is not finite, or so large that a turn
// no longer changes it, is refused.
bool GuideLineFromString(GuideLine& out, const QString& text);

} // namespace Zenfa::DataView
