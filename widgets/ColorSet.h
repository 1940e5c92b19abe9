#pragma once
// The process-wide working colours the colour widgets share: foreground, background and 25
// custom slots. At most one set lives at a time; holders keep it alive through shared pointers.
// It reads "Components/SharedColorSet" when created and writes it back when the last holder lets
// go. Main thread only.

#include "pixels/ColorExchange.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace Zenfa::GUI {

class ColorSet : public QObject {
    Q_OBJECT

public:
    struct CustomColor {
        QString name;
        Zenfa::DataStorage::ColorExchange color{Zenfa::DataStorage::ColorExchange::KindRGB};
        // The slot's colour as last shown (QRgb); an alpha byte of 0 marks an empty slot,
        // whatever color holds.
        uint32_t drawed = 0;

        bool filled() const { return drawed >= 0x01000000u; }
    };
    static constexpr int CustomCount = 25;

    // The live set, or a new one read from the settings.
    static std::shared_ptr<ColorSet> instance();

    ColorSet();
    ~ColorSet() override;

    Zenfa::DataStorage::ColorExchange& foreground() { return foregroundColor; }
    Zenfa::DataStorage::ColorExchange& background() { return backgroundColor; }
    const std::vector<CustomColor>& customColors() const { return custom; }

public slots:
    void setForegroundColor(Zenfa::DataStorage::ColorExchange color);
    void setBackgroundColor(Zenfa::DataStorage::ColorExchange color);
    void setCustomColor(int index, Zenfa::DataStorage::ColorExchange color);

signals:
    void foregroundChanged(Zenfa::DataStorage::ColorExchange color);
    void backgroundChanged(Zenfa::DataStorage::ColorExchange color);
    void customChanged(int index);

private:
    void load();
    void save() const;

    Zenfa::DataStorage::ColorExchange foregroundColor;
    Zenfa::DataStorage::ColorExchange backgroundColor;
    std::vector<CustomColor> custom;
};

} // namespace Zenfa::GUI
