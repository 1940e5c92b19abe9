#pragma once
// The images of the formats' save-options panels, a resource bundle of a static library: nothing
// registers such a bundle unless a reference pulls it into the program, so the panels register it
// before their first look-up.

namespace Zenfa {

// Registers the bundle serving ":/png/" once per process; later calls do nothing.
void registerFormatResources();

} // namespace Zenfa
