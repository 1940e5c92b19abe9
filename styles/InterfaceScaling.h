#pragma once
// The interface scale: one factor by which the whole interface is enlarged. The installed style
// carries it; these functions read it, derive the automatic value and the limit from the primary
// screen, and apply it to existing widgets and layouts. Scaling never compounds: the first pass
// with a factor other than 1.0 stores an object's unscaled sizes in dynamic properties
// ("MinSizeScaled", "MaxSizeScaled", "MarginsScaled", "SpacingScaled", "VSpacingScaled",
// "HSpacingScaled", "MinRowScaled", "MinColumnScaled"), and every later pass starts from them.
// An object carrying "IgnoreScale" keeps its own sizes. Main thread only.

#include <QSize>
#include <QVector>

class QComboBox;
class QFrame;
class QLayout;
class QObject;
class QWidget;

namespace Zenfa::Style {

// The installed style's scale; 1.0 when the application style is not one of the program's own
// or no application object exists.
double uiScale();
// x taken to the scale steps: quarters up to 2, halves above (1.9 gives 2.0, 2.3 gives 2.5).
double quantiseScale(double x);

// The largest scale a desktop of that size allows, between 1.0 and 3.0, on the steps.
double maximumScaleFor(const QSize& desktop);
// The ratio a screen of that many logical dots per inch asks for: trunc(dpi) / 72.
double dpiRatio(double logicalDpi);
// The automatic scale's ratio before quantising: the ratio (at least 1.0) limited to maximum.
double limitedDpiRatio(double ratio, double maximum);
// The scales the chooser offers under maximum: 1.0 to 1.75 by quarters, then 2.0 to 3.0 by halves.
QVector<double> scaleChoices(double maximum);

// The largest scale the primary screen's desktop allows.
double maximumScale();
// The scale that "Auto" stands for. The first call of the process measures the primary screen's
// logical dots per inch; later calls start from the (possibly limited) remembered ratio.
double autoScale();

// Changes the installed style's scale in place: the widgets are re-polished, every window is
// rescaled and the application announces the new scale (not a new style). A scale not above 0,
// NaN included, means Auto; the result is limited to maximumScale.
void setUIScale(double scale);

// Scales one widget's minimum and maximum sizes (unless its layout's size constraint owns them),
// its layouts and, when recursive, its child widgets.
void scaleWidget(QWidget* widget, bool recursive, double scale);
// Scales one layout's margins and spacings (a grid's row and column minimums too) and those of
// its nested layouts, then invalidates it.
void scaleLayout(QLayout* layout, double scale);
// scaleWidget with the installed style's scale; nothing under a style not of the program's.
void rescaleWidget(QWidget* widget, bool recursive);
// Sets "IgnoreScale" on a widget or layout, or removes it; when recursive, on every child widget
// and layout below it too.
void setIgnoreScale(QObject* object, bool ignore, bool recursive);
// The application font at the interface scale: its pixel size becomes trunc(uiScale x n), n
// being the application object's "FontSizeScaled" (12, and stored, when absent).
void scaleApplicationFont(QObject* application);
// Invalidates and re-activates the layouts of the widget's children first, then its own, so that
// size hints are current before a pop-up is sized.
void relayoutWidgetTree(QWidget* widget);
void invalidateLayoutTree(QLayout* layout);
// A line frame made plain and one pixel thick; exempt from scaling when ignoreScale is true.
void makeSeparatorLine(QFrame* frame, bool ignoreScale);
// Fills the scale chooser ("Auto", a separator, the percentages the screen allows) and selects
// the stored "UIScale" (Auto when it matches no item exactly).
void fillScaleCombo(QComboBox* combo);

} // namespace Zenfa::Style
