/*
 * Keeps two spin boxes and one range slider on the same pair of integers and reports changes in
 * two stages. An edit in a box goes through MinValueChanged or MaxValueChanged to the slider; a
 * slider movement comes back through setMinValue or setMaxValue to the boxes. The slider holds the
 * pair that gets announced, and signal blockers and equality tests stop updates from going round
 * in circles. Both routes reach announceLive, which emits the live signal and restarts a timer,
 * and emitValueChanged later sends the final pair. The gap is counted in integer units here and
 * converted for the slider's real scale.
 */
#include "widgets/ZenfaDualParam.h"

#include "widgets/ZenfaDualSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

// Holds plain pointers: the widgets are children of the row, and layouts and spacers belong to its
// layout tree, so Qt deletes them and Form frees nothing.
struct ZenfaDualParam::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* line = nullptr;
    QSpinBox* MinValue = nullptr;
    QLabel* MinValueText = nullptr;
    QLabel* NameText = nullptr;
    QLabel* MaxValueText = nullptr;
    QSpinBox* MaxValue = nullptr;
    ZenfaDualSlider* MinMaxSlider = nullptr;

    static QLabel* label(QWidget* row, const char* name, const char* text)
    {
        auto* l = new QLabel(QLatin1String(text), row);
        l->setObjectName(QLatin1String(name));
        return l;
    }

    void build(QWidget* row)
    {
        if (row->objectName().isEmpty())
            row->setObjectName(QStringLiteral("ZenfaDualParamClass"));
        row->setWindowTitle(QStringLiteral("ZenfaDualParam"));
        row->resize(275, 36);
        verticalLayout = new QVBoxLayout(row);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(4);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        line = new QHBoxLayout();
        line->setObjectName(QStringLiteral("_2"));
        // Without spacing of its own, the line gets its gaps from the spacers: fixed ones of 4
        // pixels beside the boxes, and two expanding ones that share the spare width around the
        // name.
        line->setSpacing(0);
        line->setContentsMargins(0, 0, 0, 0);
        MinValue = new QSpinBox(row);
        MinValue->setObjectName(QStringLiteral("MinValue"));
        line->addWidget(MinValue);
        line->addItem(new QSpacerItem(4, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
        MinValueText = label(row, "MinValueText", "Text1");
        line->addWidget(MinValueText);
        line->addItem(new QSpacerItem(2, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
        NameText = label(row, "NameText", "Name");
        line->addWidget(NameText);
        line->addItem(new QSpacerItem(2, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
        MaxValueText = label(row, "MaxValueText", "Text2");
        line->addWidget(MaxValueText);
        line->addItem(new QSpacerItem(4, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
        MaxValue = new QSpinBox(row);
        MaxValue->setObjectName(QStringLiteral("MaxValue"));
        line->addWidget(MaxValue);
        verticalLayout->addLayout(line);
        MinMaxSlider = new ZenfaDualSlider(row);
        MinMaxSlider->setObjectName(QStringLiteral("MinMaxSlider"));
        verticalLayout->addWidget(MinMaxSlider);
    }
};

ZenfaDualParam::ZenfaDualParam(QWidget* parent) : QWidget(parent), form(std::make_unique<Form>())
{
    form->build(this);
    ZenfaDualSlider* s = form->MinMaxSlider;
    // The slider is set up before the connections exist, so its first signals do not reach this
    // row's slots. The boxes still have Qt's default range of 0 to 99, and both slider scales take
    // it over.
    s->setMinimumGap(0.0);
    s->setUserRange(form->MinValue->minimum(), form->MaxValue->maximum());
    s->setRealRange(form->MinValue->minimum(), form->MaxValue->maximum());

    connect(form->MinValue, qOverload<int>(&QSpinBox::valueChanged), this, &ZenfaDualParam::MinValueChanged);
    connect(form->MaxValue, qOverload<int>(&QSpinBox::valueChanged), this, &ZenfaDualParam::MaxValueChanged);
    connect(s, &ZenfaDualSlider::leftUserValueChanged, this, &ZenfaDualParam::setMinValue);
    connect(s, &ZenfaDualSlider::rightUserValueChanged, this, &ZenfaDualParam::setMaxValue);
    connect(form->MinValue, &QSpinBox::editingFinished, this, &ZenfaDualParam::emitValueChanged);
    connect(form->MaxValue, &QSpinBox::editingFinished, this, &ZenfaDualParam::emitValueChanged);
    connect(s, &ZenfaDualSlider::editingFinished, this, &ZenfaDualParam::emitValueChanged);
    // A typed value counts only on Enter or loss of focus.
    form->MinValue->setKeyboardTracking(false);
    form->MaxValue->setKeyboardTracking(false);

    // Starting from the slider's own pair means that leaving a box without a change announces
    // nothing.
    lastMinimum = s->leftUserValue();
    lastMaximum = s->rightUserValue();
    endEditing.setSingleShot(true);
    endEditing.setInterval(250);
    connect(&endEditing, &QTimer::timeout, this, &ZenfaDualParam::emitValueChanged);
}

// Defined where Form is complete, because unique_ptr cannot delete a type that is only
// forward-declared.
ZenfaDualParam::~ZenfaDualParam() = default;

QSpinBox* ZenfaDualParam::minimumBox() const
{
    return form->MinValue;
}

QSpinBox* ZenfaDualParam::maximumBox() const
{
    return form->MaxValue;
}

ZenfaDualSlider* ZenfaDualParam::slider() const
{
    return form->MinMaxSlider;
}

void ZenfaDualParam::setText(const QString& name)
{
    form->NameText->setText(name);
    form->MinValueText->clear();
    form->MaxValueText->clear();
}

void ZenfaDualParam::setColors(const QList<QColor>& colors)
{
    form->MinMaxSlider->setColors(colors);
}

// Converts a length in integer units to real units by subtracting two converted points. With a
// user range of 0 to 100 on a real range of 0.0 to 1.0, 5 units from 0 give 0.05. realFromUser
// stops at the ends, so a length reaching past the top comes out shorter.
double ZenfaDualParam::realSpan(int from, int units) const
{
    const ZenfaDualSlider* s = form->MinMaxSlider;
    return s->realFromUser(from + units) - s->realFromUser(from);
}

// Changes the limits with signals blocked, so neither sliderChanged nor valueChanged goes out
// here. The box ranges leave room for the gap: 0 to 100 with a gap of 5 lets the minimum box run
// up to 95 and the maximum box start at 5.
void ZenfaDualParam::setRange(int minimum, int maximum, double realMinimum, double realMaximum)
{
    ZenfaDualSlider* s = form->MinMaxSlider;
    {
        const QSignalBlocker blocker(form->MinValue);
        form->MinValue->setRange(minimum, maximum - gap);
    }
    {
        const QSignalBlocker blocker(form->MaxValue);
        form->MaxValue->setRange(minimum + gap, maximum);
    }
    const QSignalBlocker blocker(s);
    s->setUserRange(minimum, maximum);
    if (realMinimum == 0.0 && realMaximum == 0.0) {
        s->setRealRange(minimum, maximum);
        s->setMinimumGap(gap);
    } else {
        s->setRealRange(realMinimum, realMaximum);
        // realSpan reads the slider's scales, so both ranges must be set before the gap is
        // converted.
        s->setMinimumGap(gap == 0 ? 0.0 : realSpan(minimum, gap));
    }
    // Neither number equals the present value, so the next emitValueChanged announces the pair
    // even if it is unchanged.
    lastMinimum = s->leftUserValue() - 1;
    lastMaximum = s->rightUserValue() + 1;
}

// A gap as wide as the whole range is ignored, since it would leave the handles no room to move.
// The slider is not blocked here: handles pushed by the new gap report back, and the boxes follow.
void ZenfaDualParam::setGap(int g)
{
    if (g == gap || g >= form->MaxValue->maximum() - form->MinValue->minimum())
        return;
    gap = g;
    form->MinMaxSlider->setMinimumGap(g < 1 ? 0.0 : realSpan(form->MinValue->minimum(), g));
}

// Sends the pair the slider holds now, so callers must update the slider first. Restarting the
// timer puts off the final signal until the changes stop coming.
void ZenfaDualParam::announceLive()
{
    if (signalsBlocked())
        return;
    if (endEditing.interval() >= 90)
        endEditing.start();
    const ZenfaDualSlider* s = form->MinMaxSlider;
    emit sliderChanged(s->leftUserValue(), s->rightUserValue());
}

// The box range knows only the fixed limits, so the other handle is checked here: with the right
// value at 50 and a gap of 5, an entry of 48 becomes 45 in the box too.
void ZenfaDualParam::MinValueChanged(int v)
{
    ZenfaDualSlider* s = form->MinMaxSlider;
    const int limit = s->rightUserValue() - gap;
    if (v > limit) {
        // Without the blocker the correction would call this slot again from within itself.
        const QSignalBlocker blocker(form->MinValue);
        form->MinValue->setValue(limit);
        v = limit;
    }
    {
        // Blocked so that the slider's answer does not come back through setMinValue while the
        // box's own change is still being handled.
        const QSignalBlocker blocker(s);
        s->setLeftUserValue(v);
    }
    announceLive();
}

// Mirrors MinValueChanged with a lower limit: with the left value at 45 and a gap of 5, an entry
// of 48 becomes 50.
void ZenfaDualParam::MaxValueChanged(int v)
{
    ZenfaDualSlider* s = form->MinMaxSlider;
    const int limit = s->leftUserValue() + gap;
    if (v < limit) {
        const QSignalBlocker blocker(form->MaxValue);
        form->MaxValue->setValue(limit);
        v = limit;
    }
    {
        const QSignalBlocker blocker(s);
        s->setRightUserValue(v);
    }
    announceLive();
}

void ZenfaDualParam::setMinValue(int v)
{
    if (form->MinValue->value() == v)
        return;
    // Not blocked, so MinValueChanged runs inside this call; it normally finds the slider already
    // reading v and moves nothing.
    form->MinValue->setValue(v);
    announceLive();
    // The active part is NoPart when code set the value, so the focus moves only for a drag.
    // Dragging the whole stretch prefers this box, unless the maximum box already has the focus.
    const int part = form->MinMaxSlider->activePart();
    if (isVisible() && isEnabled() && !form->MinValue->hasFocus() &&
        (part == ZenfaDualSlider::LeftHandle ||
         (part == ZenfaDualSlider::Range && !form->MaxValue->hasFocus()))) {
        form->MinValue->setFocus(Qt::OtherFocusReason);
        form->MinValue->selectAll();
    }
}

void ZenfaDualParam::setMaxValue(int v)
{
    if (form->MaxValue->value() == v)
        return;
    form->MaxValue->setValue(v);
    announceLive();
    if (isVisible() && isEnabled() && !form->MaxValue->hasFocus() &&
        form->MinMaxSlider->activePart() == ZenfaDualSlider::RightHandle) {
        form->MaxValue->setFocus(Qt::OtherFocusReason);
        form->MaxValue->selectAll();
    }
}

// One user action can arrive here more than once, for example as a slider release and then as a
// loss of focus. The comparison with the last pair lets only the first through, and stopping the
// timer drops a timeout still pending.
void ZenfaDualParam::emitValueChanged()
{
    if (signalsBlocked())
        return;
    if (endEditing.isActive())
        endEditing.stop();
    const ZenfaDualSlider* s = form->MinMaxSlider;
    const int l = s->leftUserValue();
    const int r = s->rightUserValue();
    if (l == lastMinimum && r == lastMaximum)
        return;
    // Stored before the emit, so a slot that leads back here with the same pair causes no second
    // signal.
    lastMinimum = l;
    lastMaximum = r;
    emit valueChanged(l, r);
}

// Sets the pair from code and emits only the live signal. The blockers keep the boxes and the
// slider from answering separately with half of the new pair.
void ZenfaDualParam::setValues(int minimum, int maximum)
{
    ZenfaDualSlider* s = form->MinMaxSlider;
    if (s->leftUserValue() == minimum && s->rightUserValue() == maximum)
        return;
    {
        const QSignalBlocker blocker(form->MinValue);
        form->MinValue->setValue(minimum);
    }
    {
        const QSignalBlocker blocker(form->MaxValue);
        form->MaxValue->setValue(maximum);
    }
    {
        const QSignalBlocker blocker(s);
        s->setUserValues(minimum, maximum);
    }
    // Recorded as announced, so a later end of editing stays silent while the slider still holds
    // this pair.
    lastMinimum = minimum;
    lastMaximum = maximum;
    if (!signalsBlocked()) {
        emit sliderChanged(s->leftUserValue(), s->rightUserValue());
    }
}
