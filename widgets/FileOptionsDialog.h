#pragma once
// A frameless, translucent dialog that draws its own window: a soft shadow in its right and
// bottom margins, a rounded body and a 27-pixel title bar with the application icon, the title
// and close and maximise buttons. It moves when dragged by its body and, when resizable, resizes
// by its edges; an edge stopped by a size limit pulls the pointer back onto it. Derived dialogs
// reserve the title bar in their main layout with AddTitleBarMargin.

#include <QDialog>
#include <QIcon>
#include <QPoint>
#include <QRect>

class QLayout;
class QToolButton;

namespace Zenfa::GUI {

class FileOptionsDialog : public QDialog {
    Q_OBJECT

public:
    enum fTitleBar : uint {
        Movable = 0x1,
        Resizable = 0x2,
        AppIcon = 0x4,
        Title = 0x8,
        CloseButton = 0x10,
        TitleBar = 0x20,
        MaximizeButton = 0x40,
    };

    FileOptionsDialog(QWidget* parent, uint flags);

    // Adds the title bar's 27 pixels (unscaled) to the layout's top margin when the flags hold any
    // title-bar element.
    static void AddTitleBarMargin(QLayout* layout, uint flags);

    // The edge or corner under pos (dialog coordinates): 0 none, 1 left, 2 top, 3 right,
    // 4 bottom, 5 top-left, 6 top-right, 7 bottom-left, 8 bottom-right. Sets the cursor.
    bool hitTest(const QPoint& pos);
    int resizeZone() const { return zone; }
    bool isMaximized() const { return maximized; }
    const QIcon& appIcon() const { return applicationIcon; }

protected slots:
    void maximizeWindow();
    void closeWindow();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void resizeStep(const QPoint& globalPos);

    QPoint dragStart;
    QToolButton* maximizeButton = nullptr;
    QToolButton* closeButton = nullptr;
    QIcon applicationIcon;
    bool maximized = false;
    QRect savedSize;
    QPoint savedPosition;
    int zone = 0;
    bool resizing = false;
    QPoint lastGlobal;
    uint titleFlags = 0;
};

} // namespace Zenfa::GUI
