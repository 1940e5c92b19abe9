#pragma once
// The height animation of a roll-up box: each step fixes the box's height to the current value.

#include <QVariantAnimation>

namespace Zenfa::GUI {

class RollupBox;

class cAnimationHelper : public QVariantAnimation {
    Q_OBJECT

public:
    explicit cAnimationHelper(RollupBox* box);

protected:
    void updateCurrentValue(const QVariant& value) override;

private:
    RollupBox* box;
};

} // namespace Zenfa::GUI
