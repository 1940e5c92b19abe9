#pragma once
// A gradient bar over a checkerboard with round stop markers along its lower edge. A click in the
// marker band adds a stop; a middle stop is dragged along the bar, and off it to remove it (back
// within the same drag brings it back); a double or right click on a stop edits it in a pop-up.

#include "gradient/GradientData.h"

#include <QPointer>
#include <QWidget>

class QPainter;
class QRect;

namespace Zenfa::GUI {

class GradientContextUI;
class PopupDialog;

class GradientEdit : public QWidget {
    Q_OBJECT

public:
    explicit GradientEdit(QWidget* parent = nullptr);
    ~GradientEdit() override;

    void SetGradient(const Zenfa::Document::GradientData& gradient);
    const Zenfa::Document::GradientData& Gradient() const { return gradient; }
    int SelectedStop() const { return selected; }
    GradientContextUI* StopEditor() const;
    PopupDialog* StopPopup() const;

    // The bar of a gradient in rect (corners inclusive), over a checkerboard; greyed when not
    // enabled. The widget names the screen the colours are shown on.
    static void DrawGradientBar(QPainter& painter, QWidget* widget,
                                const Zenfa::Document::GradientData& gradient, const QRect& rect,
                                bool enabled);

signals:
    void dataChanged();
    void EyedropperEnabled(bool enabled, int stop);

public slots:
    void OnContextChanged();
    void StopPopupForm(int result);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum Hit { Outside = 0, Band = 1, FirstStop = 2, LastStop = 3, MiddleStop = 4 };
    int radius() const;
    int hitTest(QPoint p);
    void refreshCursor();
    bool popupVisible() const;
    void openStopEditor(int i);

    Zenfa::Document::GradientData gradient;
    Zenfa::Document::GradientPoint spare;
    int hit = Outside;
    bool dragging = false;
    int selected = -1;
    int selectedX = 0;
    int dragOffset = 0;
    QPointer<GradientContextUI> stopEditor;
    QPointer<PopupDialog> popup;
};

} // namespace Zenfa::GUI
