#include "widgets/DefaultColorDialog.h"

namespace Zenfa::GUI {

DefaultColorDialog::DefaultColorDialog(const QColor& initial, QWidget* parent, const QString& title,
                                       const ColorAnswer& answer)
    : QColorDialog(initial, parent)
{
    setWindowTitle(title);
    // The toolkit's own widgets, so that the dialog answers keys the same on every desktop.
    setOption(QColorDialog::DontUseNativeDialog);
    if (parent && answer)
        connect(this, &DefaultColorDialog::colorSelected, parent, answer);
}

void DefaultColorDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        // The toolkit's dialog turns an invalid colour into opaque black on its own; the guard
        // keeps the report defined should a current colour ever be invalid.
        const QColor current = currentColor();
        emit colorSelected(
            Zenfa::DataStorage::ColorExchange(current.isValid() ? current : QColor(Qt::transparent)));
    }
    QColorDialog::done(result);
}

void runDefaultColorDialog(const Zenfa::DataStorage::ColorExchange& color, QWidget* parent,
                           const QString& title, const ColorAnswer& answer)
{
    DefaultColorDialog dialog(color.toQColor(), parent, title, answer);
    dialog.exec();
}

} // namespace Zenfa::GUI
