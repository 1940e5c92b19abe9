#pragma once
// A property animation over whole numbers: values between the integer start and end are taken
// in single precision and truncated toward zero, and each new value is announced as an int.

#include <QVariantAnimation>

namespace Zenfa::GUI {

class IntAnimation : public QVariantAnimation {
    Q_OBJECT

public:
    explicit IntAnimation(QObject* parent = nullptr);

    static int interpolate(int from, int to, qreal progress);

signals:
    void valueChanged(int value);

protected:
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;
    void updateCurrentValue(const QVariant& value) override;
};

} // namespace Zenfa::GUI
