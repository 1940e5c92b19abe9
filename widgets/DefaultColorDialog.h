#pragma once
// The toolkit's colour dialog, reporting the accepted colour as a colour value to its parent's
// slot onColorSelected(Zenfa::DataStorage::ColorExchange), which the parent must offer.

#include "pixels/ColorExchange.h"

#include <QColorDialog>

namespace Zenfa::GUI {

// How the colour button and the colour widget open their colour dialog: (colour, parent, title).
// The parent receives an accepted colour in its slot onColorSelected.
using ColorDialogHook = void (*)(const Zenfa::DataStorage::ColorExchange& color, QWidget* parent,
                                 const QString& title);

// The hooks' default: a DefaultColorDialog with the colour (in its default profile), run modally.
void runDefaultColorDialog(const Zenfa::DataStorage::ColorExchange& color, QWidget* parent,
                           const QString& title);

class DefaultColorDialog : public QColorDialog {
    Q_OBJECT

public:
    DefaultColorDialog(const QColor& initial, QWidget* parent, const QString& title);

    void done(int result) override;

signals:
    // Beside the toolkit's own colorSelected(QColor), which the base still emits.
    void colorSelected(Zenfa::DataStorage::ColorExchange color);
};

} // namespace Zenfa::GUI
