/*
 * Finds a drop's colour by the payload's run-time class; the result points into that payload.
 */
#include "pixels/DragAndDropColorExchange.h"

namespace Zenfa::DataStorage {

const ColorExchange* DragAndDropColorExchange::fromMimeData(const QMimeData* data)
{
    const auto* carried = qobject_cast<const DragAndDropColorExchange*>(data);
    return carried ? &carried->m_color : nullptr;
}

} // namespace Zenfa::DataStorage
