#pragma once
// The widget kit's slider. Its range is its own usable length in pixels (a value is the handle
// centre's distance from its first position), its groove can show a colour gradient, only the
// left button drags it, and finalizedValue tells the owner about finished changes: once at the
// end of a drag, and once for every change made while no drag runs.

#include <QBrush>
#include <QColor>
#include <QSlider>

#include <cstddef>
#include <vector>

namespace Zenfa::GUI {

class GeneralSlider : public QSlider {
    Q_OBJECT

public:
    explicit GeneralSlider(QWidget* parent = nullptr);

    // The number of handle positions: the length less the handle.
    int PixelLength() const;
    // Replaces the groove colours, converts them for the screen and rebuilds the groove.
    void SetColors(const QColor* colors, size_t count);
    // Replaces the groove colours only: the groove takes them, unconverted, at the next resize.
    void SetColors(const std::vector<QColor>& colors);
    // Converts the groove colours from sRGB into the profile of the widget's screen, opaque.
    void ConvertColorsToScreen();
    virtual void UpdateGroove();
    // A left-button drag is in progress.
    bool IsPressed() const { return pressed; }

signals:
    void finalizedValue(int value);

private slots:
    void OnValueChanged(int value);
    void OnReleasedValue();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    int length() const;
    // The value a pointer position stands for, before the range's clamping.
    int valueAt(const QPointF& position) const;

    bool pressed = false;
    bool hovered = false;
    std::vector<QColor> colors;
    int halfHandle = 0;
    QBrush grooveBrush{Qt::transparent, Qt::SolidPattern};

private:
    int styleHalfHandle();
};

} // namespace Zenfa::GUI
