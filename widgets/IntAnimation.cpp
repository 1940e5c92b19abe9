/*
 * Supplies whole-number steps to Qt's variant animation and passes each on as an int signal.
 */
#include "widgets/IntAnimation.h"

namespace Zenfa::GUI {

IntAnimation::IntAnimation(QObject* parent) : QVariantAnimation(parent) {}

int IntAnimation::interpolate(int from, int to, qreal progress)
{
    // From 0 to 10 at 0.37 gives 3, and from 0 to -10 gives -3.
    const float value = float(from) + float(to - from) * float(progress);
    return static_cast<int>(value);
}

QVariant IntAnimation::interpolated(const QVariant& from, const QVariant& to, qreal progress) const
{
    return interpolate(from.toInt(), to.toInt(), progress);
}

void IntAnimation::updateCurrentValue(const QVariant& value)
{
    emit valueChanged(value.toInt());
}

} // namespace Zenfa::GUI
