#pragma once
// A hexagon of six colour weights, one per sector (red, green, blue, cyan, magenta, yellow), each
// between -2 (the inner hexagon) and 3 (the outer one). A press on the inner hexagon resets every
// weight to 0.5. Changes made while the button is held are announced once, at the release.

#include <QWidget>

#include <array>

namespace Zenfa::GUI {

class GrayMixer : public QWidget {
    Q_OBJECT

public:
    using Values = std::array<float, 6>;

    explicit GrayMixer(QWidget* parent = nullptr);

    const Values& values() const { return weights; }
    void setValues(const Values& values);

    // The sector under a point given relative to the centre, as a value index (0 red, 1 green,
    // 2 blue, 3 cyan, 4 magenta, 5 yellow), and the weight its distance stands for.
    struct Hit {
        int sector;
        float value;
    };
    static Hit hitTest(QPoint fromCentre, double scale);

    QSize sizeHint() const override;

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint centre() const;
    void announce();

    Values weights;
    int activeSector = -1;
    bool changePending = false;
    bool pressed = false;
};

} // namespace Zenfa::GUI
