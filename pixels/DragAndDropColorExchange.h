#pragma once
// The drag-and-drop payload of a colour: mime data that carries one colour value.

#include "pixels/ColorExchange.h"

#include <QMimeData>

namespace Zenfa::DataStorage {

class DragAndDropColorExchange : public QMimeData {
    Q_OBJECT
public:
    explicit DragAndDropColorExchange(const ColorExchange& color) : m_color(color) {}

    const ColorExchange& color() const { return m_color; }

    // The value carried by a drop's data, or null when the data is not a colour's.
    static const ColorExchange* fromMimeData(const QMimeData* data);

private:
    ColorExchange m_color;
};

} // namespace Zenfa::DataStorage
