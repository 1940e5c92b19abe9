#pragma once
// The zoom scale shared by the image views, the navigator and the zoom tool: a ladder of
// preferred factors and the mapping between a factor and a zoom slider's position, with the
// factors below 1 on the left half of the slider and those above 1 on the right half.

namespace Zenfa {

double minZoom();
double maxZoom();

// The next ladder factor above (below) z, with a tolerance of 0.001.
double nextZoomIn(double z);
double nextZoomOut(double z);

// Slider positions run from 0 to 1; 1.0 sits at 0.5.
double zoomToSlider(double z);
// Stores the factor for slider position p into zoom when it is positive; zoom is left
// unchanged otherwise (a NaN position, for one).
void sliderToZoom(double p, double& zoom);

} // namespace Zenfa
