#pragma once
// A frameless tool window that behaves like a light dialog: shown beside the control that opened
// it, it closes with a result on Escape (0) or Return (1), and closes as accepted when another
// window becomes active, unless that window was opened from it or is the widget held in its
// "IgnoreWidget" property. The property "IgnoreAll", with any value, keeps it open on
// deactivation. Closing a nested pop-up by deactivation lets its parent pop-up check its own.

#include "widgets/PointerDrag.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

namespace Zenfa::GUI {

class PopupDialog : public QWidget {
    Q_OBJECT

public:
    PopupDialog(QWidget* parent, bool draggable);

    void Popup(const QPoint& globalPos);
    void SetDeferredDeactivation();
    // False while a deferred close is pending, so that the click that closed the pop-up does not
    // reopen it.
    bool CanPopup() const;
    void setMovable(bool value) { movable = value; }
    int result() const { return lastResult; }
    bool isFinished() const { return finishedFlag; }

    virtual void done(int r);
    virtual void accept();
    virtual void reject();

    // The rectangle at pos with w's bounded size hint, moved into the available geometry of the
    // screen under pos, 2 pixels from its left and top edges at least. Null for a null widget.
    static QRect FitToScreen(const QPoint& pos, QWidget* w);

signals:
    void finished(int r);
    void accepted();
    void rejected();
    void leave();

public slots:
    void Activate();
    void SetIgnoreKeyboard();
    void SetEnabledKeyboard();

protected slots:
    void TryDeactivate();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void closeByDeactivation();

    int lastResult = 0;
    bool finishedFlag = false;
    bool ignoreKeyboard = false;
    bool deferredDeactivation = false;
    int deactivationTimer = 0;
    bool movable = false;
    PointerDrag drag;
    QPoint dragStart;
    bool draggable = false;
};

} // namespace Zenfa::GUI
