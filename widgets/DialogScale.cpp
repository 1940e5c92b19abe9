/*
 * Multiplies pixel sizes by uiScale(): at scale 1.5, 5 pixels become 7 when truncated, 8 when
 * rounded.
 */
#include "widgets/DialogScale.h"

#include "frame/RoundHalfAwayExact.h"
#include "styles/InterfaceScaling.h"

namespace Zenfa::GUI {

int scaledPixels(int pixels)
{
    return static_cast<int>(pixels * Zenfa::Style::uiScale());
}

int roundedPixels(int pixels)
{
    return roundHalfAwayExact<int>(pixels * Zenfa::Style::uiScale());
}

} // namespace Zenfa::GUI
