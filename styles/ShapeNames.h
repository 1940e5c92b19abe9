#pragma once
// The drawing shapes a widget asks of the styles through its "zenfaShape" property; the setters
// and the drawing code share these texts. "None" is the plain shape.

namespace Zenfa::Style {

inline constexpr char ShapeNone[] = "None";
inline constexpr char ShapeToolType[] = "ToolType";
inline constexpr char ShapeToolButton[] = "ToolButton";
inline constexpr char ShapeAboutButton[] = "AboutButton";
inline constexpr char ShapePushLeft[] = "PushLeft";
inline constexpr char ShapePushRight[] = "PushRight";
inline constexpr char ShapePushWrapText[] = "PushWrapText";
inline constexpr char ShapeTopBar[] = "TopBar";
inline constexpr char ShapeToolBar[] = "ToolBar";
inline constexpr char ShapeRoundedBox[] = "RoundedBox";
inline constexpr char ShapeRoundedFill[] = "RoundedFill";
inline constexpr char ShapeRoundedFillBack[] = "RoundedFillBack";
inline constexpr char ShapeScrollMini[] = "ScrollMini";
inline constexpr char ShapeScrollMidi[] = "ScrollMidi";
inline constexpr char ShapeScrollOver[] = "ScrollOver";
inline constexpr char ShapeBorderOver[] = "BorderOver";
inline constexpr char ShapeBorderNone[] = "BorderNone";
inline constexpr char ShapeIconMenu[] = "IconMenu";
inline constexpr char ShapeSpinBoxDownArrow[] = "SpinBoxDownArrow";
inline constexpr char ShapeRectangularPushButton[] = "RectangularPushButton";

} // namespace Zenfa::Style
