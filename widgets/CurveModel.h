#pragma once
// The two faces of a curve of the curves editor: a short list of control points in the unit
// square and a table of one row per column of a W x H drawing area (row 0 at the bottom). Tables
// are built from points with a natural cubic spline, points are fitted to tables, and freehand
// tables are rescaled, smoothed and converted to and from values in 0..1. Rounding is in single
// precision: "nearest" is ties away from zero, "truncate" is toward zero.

#include "widgets/CurvesWidget.h"

#include <vector>

namespace Zenfa::GUI {

// Writes width entries from the points: flat left of the first point and from the last point on,
// a straight pixel line between two points, the natural spline through three or more, clamped to
// 0..height-1. Coordinates are limited to 0..1 (NaN as 0) and a list out of X order is taken
// sorted; an X that repeats makes a step there. No point counts as the line (0, 0), (1, 1).
void BuildCurveTable(const std::vector<CurvePoint>& points, std::vector<int>& table, int width, int height);

// Replaces points with a short list (2 to 9 points) whose table lies within height / 25 rows of
// the given one, and returns true; returns false, points untouched, when no such list is found.
bool FitCurvePoints(std::vector<CurvePoint>& points, const std::vector<int>& table, int height);

// No point gives (0, 0), (1, 1); one point gets the missing end points; more are sorted by X.
// NaN coordinates become 0. The table then follows the points.
void NormalizeCurvePoints(CurvesWidget::Curve& curve);

// A freehand table of oldHeight rows rescaled to width x height, interpolating between entries.
std::vector<int> ResampleCurveTable(const std::vector<int>& table, int oldHeight, int width, int height);

// Every entry the rounded mean of the entries within 3 of it, from the unsmoothed values.
void SmoothCurveTable(std::vector<int>& table);

// Entries as values T[i] / (height - 1).
std::vector<float> CurveTableToValues(const std::vector<int>& table, int height);

// Refills the table at its own length from values in 0..1 (limited, NaN as 0), interpolated
// linearly.
void CurveTableFromValues(std::vector<int>& table, const std::vector<float>& values, int height);

} // namespace Zenfa::GUI
