#pragma once
// The form the save-options panels share: the panel's name, first size and size policy, named
// layouts with their spacing and margins, the bold title, named check boxes and the value row.
// Each panel lays these out in its own arrangement.

#include <QMargins>
#include <QSizePolicy>

class QBoxLayout;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QSize;
class QVBoxLayout;
class QWidget;

namespace Zenfa::GUI {
class Param;
}

namespace Zenfa::Document::FileFormat::Form {

// The panel's object name, first size and size policy (height for width as the panel had it).
void SetUpPanel(QWidget& panel, const char* name, const QSize& size, QSizePolicy::Policy horizontal,
                QSizePolicy::Policy vertical);
// A named layout with its spacing and margins; installed on owner when one is given.
QHBoxLayout* Row(const char* name, int spacing, const QMargins& margins, QWidget* owner = nullptr);
QVBoxLayout* Column(const char* name, int spacing, const QMargins& margins, QWidget* owner = nullptr);
// A bold label of the panel.
QLabel* Title(QWidget& panel, const char* name = "label");
// A named check box of the panel, with a size policy when one is given.
QCheckBox* Box(QWidget& panel, const char* name);
QCheckBox* Box(QWidget& panel, const char* name, const QSizePolicy& policy);
// A named value row of the panel.
Zenfa::GUI::Param* Value(QWidget& panel, const char* name);
// The value row in a row layout of its own named "hboxLayout1" (margins 0, 3, 0, 0), added to
// column; the row layout is returned through row when asked for.
Zenfa::GUI::Param* ValueRow(QWidget& panel, QBoxLayout& column, const char* name, int spacing,
                            QHBoxLayout** row = nullptr);

} // namespace Zenfa::Document::FileFormat::Form
