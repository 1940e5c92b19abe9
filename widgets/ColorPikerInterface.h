#pragma once
// What a colour picker needs of the place it picks from: picking begins and ends (nested), and
// for a point on the screen whether it lies over the image and the colour there.

#include "pixels/ColorExchange.h"

#include <QPoint>

namespace Zenfa::GUI {

class ColorPikerInterface {
public:
    virtual ~ColorPikerInterface() = default;
    virtual void EndPick() = 0;
    virtual void BeginPick() = 0;
    virtual bool IsOverImage(const QPoint& global) = 0;
    // An empty colour value (the plain kind) when the point is not over the image.
    virtual Zenfa::DataStorage::ColorExchange PickColor(const QPoint& global) = 0;
};

} // namespace Zenfa::GUI
