#pragma once
// The kit's colour swatch: one colour value shown (converted for the screen, opaque) inside a
// frame. Clicks select it or open the colour dialog, a right click empties it, colour values
// dropped from inside the process replace it.

#include "pixels/ColorExchange.h"
#include "widgets/ColorFrameStyle.h"
#include "widgets/DefaultColorDialog.h"
#include "widgets/IColorExchanger.h"

#include <QColor>
#include <QWidget>

namespace Zenfa::GUI {

class ColorWidget : public QWidget, public IColorExchanger {
    Q_OBJECT
    Q_INTERFACES(Zenfa::GUI::IColorExchanger)

public:
    // Opens every colour widget's dialog; replaceable, initially runDefaultColorDialog.
    static ColorDialogHook colorDialogHook;

    explicit ColorWidget(QWidget* parent = nullptr);

    const Zenfa::DataStorage::ColorExchange& color() const { return value; }
    // The painted colour; alpha 0 marks an empty swatch.
    const QColor& shownColor() const { return shown; }
    bool isEmpty() const { return shown.alpha() == 0; }
    const ColorFrameStyle& frameStyle() const { return frame; }

    void SetFrameStyle(const ColorFrameStyle& style);
    void clearColor();

    bool ExchangeColor(int kind, int index, Zenfa::DataStorage::ColorExchange& color) override;

    // Set by the owner after construction.
    bool rightClickClears = true;
    int id = -1;       // 0 or more: every change is also announced as changed(id)
    int clickMode = 1; // 0 dialog on a click; 1 select on press, dialog on a double click; else select

public slots:
    void setColor(Zenfa::DataStorage::ColorExchange color);

signals:
    void colorSelected(Zenfa::DataStorage::ColorExchange color);
    void colorChanged(Zenfa::DataStorage::ColorExchange color);
    void colorDropped();
    void colorHoverEnter(Zenfa::DataStorage::ColorExchange color);
    void colorHoverLeave();
    void changed(int id);

private slots:
    void callColorDlg();
    void onColorSelected(Zenfa::DataStorage::ColorExchange color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void openDialogLater();

    QColor shown = QColor(0, 0, 0, 0);
    Zenfa::DataStorage::ColorExchange value{QColor(Qt::transparent)};
    ColorFrameStyle frame;
};

} // namespace Zenfa::GUI
