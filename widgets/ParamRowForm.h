#pragma once
// The form the three parameter rows share: a caption line ("label", "labelSuffix" and the spin
// box in "horizontalLayout") over a ZenfaSlider, in an outer vertical layout.

class QAbstractSpinBox;
class QFrame;
class QWidget;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class ZenfaSlider;

struct ParamRowForm {
    // Builds the form on row around box, which it names "ParamBox" and sizes to the style's
    // least spin-box width. The row is named rowName unless it has a name already.
    void build(QFrame* row, QAbstractSpinBox* box, const char* rowName, const char* outerLayoutName);

    // After a slider change: the box should take the keyboard when the row is shown, the box
    // lacks the focus and the pointer is over the slider (the user just touched it).
    bool boxWantsFocus(const QWidget* row) const;
    // Gives the box the keyboard with its whole text selected, ready for typing.
    void focusBox() const;

    QAbstractSpinBox* spin = nullptr;
    QVBoxLayout* outerLayout = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QLabel* label = nullptr;
    QLabel* labelSuffix = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    ZenfaSlider* slider = nullptr;
};
