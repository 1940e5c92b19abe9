#pragma once
// A lighter frameless dialog: shadow, rounded body, a 25-pixel title bar with minimise, maximise
// and close buttons, dragged by its body, and a central widget that holds the caller's layout.
// Minimised, it keeps only its title bar.

#include <QDialog>
#include <QPoint>
#include <QRect>

class QLayout;
class QToolButton;
class QVBoxLayout;

namespace Zenfa::GUI {

class RoundedShadowdedDialog : public QDialog {
    Q_OBJECT

public:
    enum fDialogButtons : uint {
        MinimizeButton = 0x1,
        MaximizeButton = 0x2,
        CloseButton = 0x4,
    };

    RoundedShadowdedDialog(QWidget* parent, uint buttons);

    void setCentralLayout(QLayout* layout);
    QWidget* centralWidget() const { return central; }
    bool isMinimized() const { return minimized; }
    bool isMaximized() const { return maximized; }

protected slots:
    void minimizeWindow();
    void maximizeWindow();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPoint dragStart;
    uint buttonFlags = 0;
    QToolButton* closeButton = nullptr;
    QToolButton* minimizeButton = nullptr;
    QToolButton* maximizeButton = nullptr;
    QVBoxLayout* mainLayout = nullptr;
    QWidget* central = nullptr;
    bool minimized = false;
    int savedHeight = 0;
    bool maximized = false;
    QRect savedSize;
};

} // namespace Zenfa::GUI
