#pragma once
// A strip of small swatches holding the most recently used colours, newest first, each colour
// once. A left press on a filled swatch reports its colour; a right click empties it. The list
// is kept under "Gradient/RecentColors" at the root of the settings store.

#include "pixels/ColorExchange.h"

#include <QWidget>

#include <vector>

namespace Zenfa {
class SettingsGroupRO;
} // namespace Zenfa

namespace Zenfa::GUI {

class ColorWidget;

class RecentColors : public QWidget {
    Q_OBJECT

public:
    explicit RecentColors(QWidget* parent = nullptr, int capacity = 9);

    int count() const { return used; }
    int capacity() const { return int(swatches.size()); }
    ColorWidget* swatch(int index) const { return swatches[size_t(index)]; }

    // Both write and read the store that group belongs to, whatever group's own path.
    void Save(const Zenfa::SettingsGroupRO& group) const;
    void Load(const Zenfa::SettingsGroupRO& group);

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void PushColor(Zenfa::DataStorage::ColorExchange color);

signals:
    void ColorSelected(Zenfa::DataStorage::ColorExchange color);

private:
    int used = 0;
    std::vector<ColorWidget*> swatches;
    QWidget* frame;
};

} // namespace Zenfa::GUI
