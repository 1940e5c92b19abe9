#include "widgets/cAnimationHelper.h"

#include "widgets/RollupBox.h"

namespace Zenfa::GUI {

cAnimationHelper::cAnimationHelper(RollupBox* boxArg) : QVariantAnimation(boxArg), box(boxArg) {}

void cAnimationHelper::updateCurrentValue(const QVariant& value)
{
    // Setting the start and end values also reports a value; only running steps move the box.
    if (state() == QAbstractAnimation::Running && value.isValid())
        box->setBoxHeight(value.toInt());
}

} // namespace Zenfa::GUI
