#pragma once
// Fake-disabled widgets: panels that stop taking input for a while without turning grey. A marked
// widget gets a palette whose Disabled group repeats the Active colours, and the styles draw a
// widget that isFakeDisabled reports with the enabled look. Main thread only.

class QPalette;
class QWidget;

namespace Zenfa::Style {

// True when w or an ancestor up to its window carries "FakeDisabled" (or inherited is true), unless
// a widget disabled explicitly and not marked itself lies on the way up. Callers pass false.
bool isFakeDisabled(const QWidget* w, bool inherited);
// mode 1 marks w, mode -1 unmarks it and resets the palettes the marking set; other values, a
// null widget, or a widget already in the asked state, change nothing.
void setFakeDisabled(QWidget* w, int mode, bool recursive);
// Gives marked widgets palette and widgets disabled explicitly the installed style's standard
// palette, recording each with "FakePalette". A widget with a palette of its own is left alone,
// together with its descendants.
void applyFakePalette(QWidget* w, const QPalette& palette, bool recursive);
// Resets every palette that applyFakePalette set, so that it is inherited again.
void restoreFakePalette(QWidget* w, bool recursive);

} // namespace Zenfa::Style
