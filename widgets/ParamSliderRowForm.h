#pragma once
// The form of the two parameter slider rows: a caption and the row's spin box on one line, the
// kit's slider under them.

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace Zenfa::GUI {

class GeneralSlider;

struct ParamSliderRowForm {
    // Builds the form on row around spinBox (already a child of row) and names the row rowName.
    ParamSliderRowForm(QWidget* row, QWidget* spinBox, const char* rowName);

    // After a slider change: when the row is shown, the spin box lacks the keyboard and the pointer
    // is over the slider (the user just touched it), the spin box takes the keyboard with its
    // whole text selected, ready for typing.
    void offerTyping(const QWidget* row) const;

    QVBoxLayout* verticalLayout;
    QHBoxLayout* horizontalLayout;
    QLabel* label;
    QWidget* spinBox;
    GeneralSlider* slider;
};

} // namespace Zenfa::GUI
