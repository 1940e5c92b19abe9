#pragma once
// Draws a fake-disabled widget with the enabled look. While the guard lives, an option that is not
// enabled and belongs to a widget that isFakeDisabled reports carries State_Enabled, and its
// palette's current group is Active where it was Disabled. The option is the caller's: the guard
// writes into it in place and puts both back when it goes out of scope, on every path out of the
// drawing, an exception included.

class QStyleOption;
class QWidget;

namespace Zenfa::Style {

class FakeDisabledGuard {
public:
    FakeDisabledGuard(const QStyleOption* option, const QWidget* widget);
    ~FakeDisabledGuard();
    FakeDisabledGuard(const FakeDisabledGuard&) = delete;
    FakeDisabledGuard& operator=(const FakeDisabledGuard&) = delete;

    // True when the option is being drawn as enabled.
    bool active() const { return option != nullptr; }

private:
    QStyleOption* option = nullptr;
    bool groupChanged = false;
};

} // namespace Zenfa::Style
