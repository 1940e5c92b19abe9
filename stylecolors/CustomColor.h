#pragma once
// The custom colour roles of the application style, for code below the styles themselves: the
// display and the widget kit ask by role number and fall back when the style lacks the role.

#include <QColor>

namespace Zenfa::Style {

// The colour of the custom palette role of the current application style, or fallback when the
// style is not one of the program's styles or does not define the role. The program's styles
// answer through their invokable customRoleColor(int), which returns an invalid colour for a role
// they lack.
QColor customColor(int role, const QColor& fallback);

} // namespace Zenfa::Style
