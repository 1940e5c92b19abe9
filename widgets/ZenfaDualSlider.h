/*
 * Stores the two values as doubles and computes the integer ones at each reading, so the user
 * range can change without touching the stored pair. The value setters clamp and emit signals,
 * while the mouse handlers keep their own hover and press state and change the values through
 * those setters.
 */
#pragma once
// A range slider: two handles on one groove that keep a minimum gap, and the stretch between
// them can be dragged as a whole. The values live on a real scale and are also announced on an
// integer user scale; the application style paints the control from DualSliderStyleOption.

#include <QColor>
#include <QList>
#include <QWidget>

class ZenfaDualSlider : public QWidget {
    Q_OBJECT

public:
    // The hover and active fields hold these as int; Range is the stretch between the handles.
    enum Part { NoPart = 0, LeftHandle = 1, RightHandle = 2, Range = 3 };

    explicit ZenfaDualSlider(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void setUserRange(int minimum, int maximum);
    void setRealRange(double minimum, double maximum);
    // Counted in units of the real scale, not in user steps.
    void setMinimumGap(double gap);
    void setUserValues(int left, int right);
    void setColors(const QList<QColor>& colors);

    int userFromReal(double r) const;
    double realFromUser(int u) const;

    int userMinimum() const { return userMin; }
    int userMaximum() const { return userMax; }
    double realMinimum() const { return realMin; }
    double realMaximum() const { return realMax; }
    double leftValue() const { return left; }
    double rightValue() const { return right; }
    int leftUserValue() const { return userFromReal(left); }
    int rightUserValue() const { return userFromReal(right); }
    double minimumGap() const { return gap; }
    int activePart() const { return active; }
    int hoverPart() const { return hover; }
    bool rangeDragging() const { return dragRange; }
    // When off, partAt finds nothing between the handles, so no drag can start there.
    void setRangeDragging(bool on) { dragRange = on; }

    // The handles' x positions in widget pixels.
    int leftPosition() const;
    int rightPosition() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setLeftUserValue(int u);
    void setRightUserValue(int u);
    void setLeftRealValue(double r);
    void setRightRealValue(double r);

signals:
    void leftUserValueChanged(int value);
    void rightUserValueChanged(int value);
    void leftRealValueChanged(double value);
    void rightRealValueChanged(double value);
    void userRangeChanged(int minimum, int maximum);
    void realRangeChanged(double minimum, double maximum);
    // Ends a mouse drag that changed the values; setting values from code does not emit it.
    void editingFinished();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void readHandleMetrics();
    void announceLeft();
    void announceRight();
    int halfHandle() const { return handleWidth / 2; }
    int trackLength() const;
    int trackPosition(double value) const;
    double realAt(int trackX) const;
    int partAt(int x) const;

    int userMin = 0;
    int userMax = 100;
    double realMin = 0.0;
    double realMax = 100.0;
    double left = 0.0;
    double right = 100.0;
    double gap = 3.0;
    // left + right at the press, compared at release to detect a change.
    double sumAtPress = -1.0;
    // Pixels added to the right handle's position; equal to the handle width once the metrics are
    // read.
    int handleSpacing = 0;
    bool dragRange = true;
    // The part held by the mouse, set on press and back to NoPart at release.
    int active = NoPart;
    // The part under the cursor, not updated while the left button is down; it decides what a
    // press takes hold of.
    int hover = NoPart;
    // The last x of the drag, clamped to the handles' reach, from which a drag of the stretch
    // measures its next move.
    int lastX = 0;
    bool pressed = false;
    int handleWidth = 0;
    int handleHeight = 0;
    QList<QColor> colors;
};
