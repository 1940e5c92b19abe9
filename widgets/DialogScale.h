#pragma once
// Pixel sizes of the kit's own window frames at the interface scale: "scaled" truncates the
// product, "rounded" takes it to the nearest integer with halves away from zero.

#include <cmath>

namespace Zenfa::GUI {

int scaledPixels(int pixels);
int roundedPixels(int pixels);

} // namespace Zenfa::GUI
