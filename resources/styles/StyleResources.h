#pragma once
// The images the styles' resource paths serve (the archive tree's folder pixmaps), a resource
// bundle of a static library: nothing registers such a bundle unless a reference pulls it into the
// program, so its users register it before their first look-up.

namespace Zenfa {

// Registers the bundle serving ":/Styles/<style>/skin/" once per process; later calls do nothing.
void registerStyleResources();

} // namespace Zenfa
