#pragma once
// A plain strip with a black-to-white gradient along its longer side, beside a curve editor's
// axis: horizontal strips (squares included) dark on the left, vertical ones bright at the top,
// both reversed when inverted. The gradient is rebuilt at each resize only.

#include <QBrush>
#include <QFrame>

namespace Zenfa::GUI {

class GradientWidget : public QFrame {
    Q_OBJECT

public:
    explicit GradientWidget(QWidget* parent = nullptr);

    // Takes effect at the next resize.
    void SetInverted(bool inverted);
    void RebuildGradient();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QBrush brush;
    bool inverted = false;
};

} // namespace Zenfa::GUI
