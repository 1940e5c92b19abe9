#pragma once
// What a widget implements to hand out its colour, found through qt_metacast("IColorExchanger").

#include "pixels/ColorExchange.h"

#include <QtPlugin>

namespace Zenfa::GUI {

class IColorExchanger {
public:
    virtual ~IColorExchanger() = default;
    // The colour for a request identified by (kind, index); true when color was written.
    virtual bool ExchangeColor(int kind, int index, Zenfa::DataStorage::ColorExchange& color) = 0;
};

} // namespace Zenfa::GUI

Q_DECLARE_INTERFACE(Zenfa::GUI::IColorExchanger, "IColorExchanger")
