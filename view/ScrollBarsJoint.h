#pragma once
// The corner piece where the image window's two scroll bars meet; it only paints.

#include <QWidget>

namespace Zenfa::DataView {

class ScrollBarsJoint : public QWidget {
    Q_OBJECT
public:
    explicit ScrollBarsJoint(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Zenfa::DataView
