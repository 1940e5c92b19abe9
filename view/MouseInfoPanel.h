#pragma once
// A small frameless panel that floats beside the pointer while a view tool drags something and
// shows a line of information (coordinates, an angle). Its content is one widget in its layout.

#include <QPoint>
#include <QWidget>

#include <utility>

class QLabel;

namespace Zenfa::DataView {

class ViewOverlays;

class MouseInfoPanel : public QWidget {
    Q_OBJECT
public:
    MouseInfoPanel(ViewOverlays* owner, QWidget* parent);
    ~MouseInfoPanel() override;

    // Replaces the content (the old one is deleted later); null hides the panel.
    void SetContent(QWidget* content);
    QWidget* GetContent() const;
    // The content when it is a label, else a new label installed as the content.
    QLabel* GetLabel();
    // Moves the panel to PlaceNear(point, offset) and shows and raises it when hidden.
    void ShowNear(const QPoint& point, int offset);
    // Where the panel's top-left goes for a point of the drawing area: offset pixels right and
    // below it (offset >= 0) or above it (offset < 0), kept inside the screen's available area.
    QPoint PlaceNear(const QPoint& point, int offset) const;
    void HideIfVisible();
    int GetUnits() const;
    std::pair<double, double> GetResolution() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ViewOverlays* owner;
};

} // namespace Zenfa::DataView
