#pragma once
// A slider whose integer positions can also be read and set as real numbers through a linear
// scale. Without a scale (the two real ends equal) the real operations fall back to the integers.

#include <QSlider>

namespace Zenfa::GUI {

class SkinnedSlider : public QSlider {
    Q_OBJECT

public:
    explicit SkinnedSlider(QWidget* parent = nullptr);

    double doubleValue() const;
    double doubleFromValue(int v) const;
    int valueFromDouble(double d) const;
    // Sets the two real ends; emits nothing and leaves the slider where it is.
    void setDoubleRange(double minimum, double maximum);
    double doubleMinimum() const { return doubleMin; }
    double doubleMaximum() const { return doubleMax; }
    // The two ends differ; two NaNs count as different.
    bool hasDoubleScale() const { return !(doubleMin == doubleMax); }

public slots:
    void setValue(int v);
    void setDoubleValue(double d);

signals:
    void valueDoubleChanged(double value);

protected:
    void sliderChange(SliderChange change) override;

private:
    double doubleMin = 0.0;
    double doubleMax = 0.0;
};

} // namespace Zenfa::GUI
