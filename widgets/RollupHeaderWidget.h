#pragma once
// The header strip of a roll-up box: 18 pixels high at scale 1, in the style's roll-up header
// colours, re-applied whenever the style changes.

#include <QWidget>

namespace Zenfa::GUI {

class RollupHeaderWidget : public QWidget {
    Q_OBJECT

public:
    explicit RollupHeaderWidget(QWidget* parent);

protected:
    bool event(QEvent* e) override;

private:
    void applyColors();
};

} // namespace Zenfa::GUI
