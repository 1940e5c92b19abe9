#pragma once
// A tool button showing a colour swatch (as the screen shows the colour) that opens the colour
// dialog; every change of the colour is announced as valueChanged with its RGBA value. A marching
// dashed outline can draw attention to it.

#include <QColor>
#include <QPen>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

#include "widgets/DefaultColorDialog.h"

namespace Zenfa::GUI {

class colorButton : public QToolButton {
    Q_OBJECT

public:
    // Opens the colour buttons' dialogs; replaceable, initially runDefaultColorDialog.
    static ColorDialogHook colorDialogHook;

    enum ClickMode { OpenOnClick = 0, OpenOnDoubleClick = 1, OpenNever = 2 };

    explicit colorButton(QWidget* parent = nullptr);

    QColor color() const { return currentColor; }
    void setColor(const QColor& color);
    // 0 opens the dialog on a click, 1 on a double click, 2 never.
    void setClickMode(int mode);
    int clickMode() const { return openMode; }
    void setAnimated(bool on);

signals:
    void valueChanged(int rgba);
    void mouseDblClickEvent();

public slots:
    void showDialog();
    void setColor(int rgba);
    void updateAnimate();

private slots:
    void onColorSelected(Zenfa::DataStorage::ColorExchange color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QColor currentColor;
    QColor shownColor;
    // No owner turns it on: setColor(int) always makes the colour opaque.
    bool alphaOption = false;
    bool animated = false;
    int openMode = OpenNever;
    QPixmap checker;
    int phase = 0;
    QTimer animationTimer;
    QPen antsPen;
};

} // namespace Zenfa::GUI
