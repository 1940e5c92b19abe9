/*
 * Keeps a dial and a spin box on the same angle and reports changes through one signal. A change
 * in the box goes to the dial through my_valueChanged, and a change in the dial goes to the box
 * through my_shiftChanged; each blocks the receiver's signals so that the update does not echo.
 * setValue enters through the dial, so it updates both without emitting valueChanged. Wheel events
 * for the box are caught by an application-wide filter that does the stepping itself.
 */
#include "widgets/ZenfaAngleParam.h"

#include "styles/StyleElements.h"
#include "widgets/ZenfaAngle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

using Zenfa::GUI::ZenfaAngle;

namespace {

const QString degreeUnit()
{
    // Given as UTF-8 bytes and decoded explicitly, so the result does not depend on the source
    // file's encoding.
    return QString::fromUtf8(", \xC2\xB0");
}

} // namespace

struct ZenfaAngleParam::Form {
    QHBoxLayout* horizontalLayout = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* labelAngle = nullptr;
    QLabel* label = nullptr;
    ZenfaAngle* dial = nullptr;
    QSpinBox* spinBox = nullptr;

    void build(QFrame* row)
    {
        if (row->objectName().isEmpty())
            row->setObjectName(QStringLiteral("ZenfaAngleParamClass"));
        row->resize(201, 41);
        horizontalLayout = new QHBoxLayout(row);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(0);
        labelAngle = new QLabel(QStringLiteral("Angle"), row);
        labelAngle->setObjectName(QStringLiteral("labelAngle"));
        horizontalLayout_2->addWidget(labelAngle);
        label = new QLabel(degreeUnit(), row);
        label->setObjectName(QStringLiteral("label"));
        horizontalLayout_2->addWidget(label);
        horizontalLayout_2->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        dial = new ZenfaAngle(row);
        dial->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        dial->setMinimumSize(39, 39);
        horizontalLayout_2->addWidget(dial);
        horizontalLayout_2->addItem(new QSpacerItem(12, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
        horizontalLayout->addLayout(horizontalLayout_2);
        spinBox = new QSpinBox(row);
        spinBox->setObjectName(QStringLiteral("spinBox"));
        // Stepping up from the maximum continues at the minimum, as on the dial.
        spinBox->setWrapping(true);
        spinBox->setRange(-180, 180);
        horizontalLayout->addWidget(spinBox);
    }
};

ZenfaAngleParam::ZenfaAngleParam(QWidget* parent) : QFrame(parent), form(std::make_unique<Form>())
{
    form->build(this);
    form->spinBox->setMinimumWidth(QApplication::style()->pixelMetric(Zenfa::Style::PM_ZenfaSpinBoxWidth));
    // Range and value are copied from the dial before the signals are connected, so construction
    // emits nothing.
    form->spinBox->setRange(form->dial->minimum(), form->dial->minimum() + form->dial->period());
    form->spinBox->setValue(form->dial->value());
    // The filter sees the events of the whole application, and eventFilter reads form->spinBox for
    // each of them, so the form has to be built first.
    qApp->installEventFilter(this);
    connect(form->spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ZenfaAngleParam::my_valueChanged);
    connect(form->dial, &ZenfaAngle::valueChanged, this, &ZenfaAngleParam::my_valueChanged);
    connect(form->dial, &ZenfaAngle::shiftChanged, this, &ZenfaAngleParam::my_shiftChanged);
}

ZenfaAngleParam::~ZenfaAngleParam() = default;

ZenfaAngle* ZenfaAngleParam::dial() const
{
    return form->dial;
}

QSpinBox* ZenfaAngleParam::spinBox() const
{
    return form->spinBox;
}

void ZenfaAngleParam::setText(const QString& text)
{
    form->labelAngle->setText(text);
    form->label->setText(text.isEmpty() ? QString() : degreeUnit());
}

QString ZenfaAngleParam::text() const
{
    return form->labelAngle->text();
}

void ZenfaAngleParam::setValue(int value)
{
    form->dial->setValue(value);
}

void ZenfaAngleParam::setClockwise(bool on)
{
    form->dial->setClockwise(on);
}

void ZenfaAngleParam::rewindow(int minimum, int spinValue)
{
    {
        // setRange may clamp the box's value. Unblocked, that would emit valueChanged and push the
        // clamped number into a dial that still has its old window.
        const QSignalBlocker blocker(form->spinBox);
        const long long end = (long long)minimum + form->dial->period();
        form->spinBox->setRange(minimum, int(std::min<long long>(end, INT_MAX)));
    }
    // The window has to be set before the value, because setValue wraps into it. The dial's
    // shiftChanged then brings the box to the wrapped angle.
    form->dial->setMinimum(minimum);
    form->dial->setValue(spinValue);
}

void ZenfaAngleParam::setHalfCircle(bool on)
{
    form->dial->setHalfCircle(on);
    // The box's value is read before rewindow can clamp it. For -90 switched to a half circle, the
    // box is first clamped to 0, then the dial wraps -90 to 90 and the box follows. This also
    // replaces a window set earlier by setMinimum, so a custom minimum has to be set afterwards.
    rewindow(on ? 0 : -180, form->spinBox->value());
}

void ZenfaAngleParam::setMinimum(int minimum)
{
    rewindow(minimum, form->spinBox->value());
}

void ZenfaAngleParam::my_valueChanged(int value)
{
    // When the dial is the sender, at a release, the box already follows it through
    // my_shiftChanged and the value is only passed on.
    if (sender() == form->spinBox && form->dial->value() != value) {
        const QSignalBlocker blocker(form->dial);
        form->dial->setValue(value);
    }
    emit valueChanged(value);
}

void ZenfaAngleParam::my_shiftChanged(int value)
{
    // Without the blocker each step of a drag would emit valueChanged through the box, and not
    // just the release.
    const QSignalBlocker blocker(form->spinBox);
    form->spinBox->setValue(value);
}

bool ZenfaAngleParam::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != form->spinBox || event->type() != QEvent::Wheel)
        return QFrame::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    // A standard wheel sends 120 per notch; finer wheels and touch pads send less, which adds up
    // to whole notches here.
    const long long total = (long long)wheelRemainder + wheel->angleDelta().y();
    // Division cuts towards zero, so the remainder keeps its sign: 90 left over plus 60 makes one
    // notch and leaves 30, and -150 makes -1 and leaves -30.
    const long long notches = total / 120;
    wheelRemainder = int(total - notches * 120);
    QSpinBox* box = form->spinBox;
    // The steps the box itself would allow (its own test is not public).
    const bool upEnabled = !box->isReadOnly() && (box->wrapping() || box->value() < box->maximum());
    const bool downEnabled = !box->isReadOnly() && (box->wrapping() || box->value() > box->minimum());
    if ((notches > 0 && upEnabled) || (notches < 0 && downEnabled)) {
        long long steps = notches;
        // Control is tested first, so it wins when both keys are held.
        if (wheel->modifiers() & Qt::ControlModifier)
            steps *= 10;
        else if (wheel->modifiers() & Qt::ShiftModifier)
            steps *= 5;
        box->stepBy(int(std::clamp<long long>(steps, INT_MIN, INT_MAX)));
    }
    wheel->accept();
    // Returning true keeps the event from the box, whose own wheel handling would step a second
    // time.
    return true;
}
