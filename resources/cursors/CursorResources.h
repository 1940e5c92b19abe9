#pragma once
// The tool cursor images, a resource bundle of a static library: nothing registers such a bundle
// unless a reference pulls it into the program, so the cursor loader registers it before its
// first look-up.

namespace Zenfa {

// Registers the bundle serving ":/cursors/" once per process; later calls do nothing.
void registerCursorResources();

} // namespace Zenfa
