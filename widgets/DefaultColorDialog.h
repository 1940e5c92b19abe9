#pragma once
// The toolkit's colour dialog, reporting the accepted colour as a colour value to the answer its
// parent gives.

#include "pixels/ColorExchange.h"

#include <QColorDialog>

#include <functional>

namespace Zenfa::GUI {

// Receives an accepted colour; called in the parent's thread while the parent lives.
using ColorAnswer = std::function<void(const Zenfa::DataStorage::ColorExchange& color)>;

// How the colour button and the colour widget open their colour dialog: (colour, parent, title,
// the parent's answer).
using ColorDialogHook = void (*)(const Zenfa::DataStorage::ColorExchange& color, QWidget* parent,
                                 const QString& title, const ColorAnswer& answer);

// The hooks' default: a DefaultColorDialog with the colour (in its default profile), run modally.
void runDefaultColorDialog(const Zenfa::DataStorage::ColorExchange& color, QWidget* parent,
                           const QString& title, const ColorAnswer& answer);

class DefaultColorDialog : public QColorDialog {
    Q_OBJECT

public:
    // Without a parent, or without an answer, an accepted colour goes nowhere.
    DefaultColorDialog(const QColor& initial, QWidget* parent, const QString& title, const ColorAnswer& answer);

    void done(int result) override;

signals:
    // Beside the toolkit's own colorSelected(QColor), which the base still emits.
    void colorSelected(Zenfa::DataStorage::ColorExchange color);
};

} // namespace Zenfa::GUI
