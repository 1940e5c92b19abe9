#pragma once
// The interface scale: one factor by which the whole interface is enlarged. The installed style
// carries it; these functions read it and derive the automatic value and the limit from the
// primary screen. Main thread only.

namespace Zenfa::Style {

// The installed style's scale; 1.0 when the application style is not one of the program's own
// or no application object exists.
double uiScale();
// x taken to the scale steps: quarters up to 2, halves above (1.9 gives 2.0, 2.3 gives 2.5).
double quantiseScale(double x);
// The largest scale the primary screen's desktop allows, between 1.0 and 3.0.
double maximumScale();
// The scale that "Auto" stands for: the primary screen's logical dots per inch over 72, limited to
// maximumScale. The first call of the process measures the screen; later calls reuse the result.
double autoScale();

} // namespace Zenfa::Style
