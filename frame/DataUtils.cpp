/*
 * Gives out the object's own plane A as the result plane and decides from a plane's alpha channel
 * whether the image has transparency.
 */
#include "frame/DataUtils.h"

#include "pixels/DataTypes.h"

#include <QtGlobal>

#include <cstring>

namespace Zenfa {

using DataStorage::PixelPlane;

DataUtils::DataUtils(Zenfa::Document::WorkSpace* workspace, QObject* parent)
    : QObject(parent), m_workspace(workspace)
{
}

DataUtils::~DataUtils()
{
    qWarning("~DataUtils() exec\n");
}

PixelPlane& DataUtils::resultPlane()
{
    return m_planeA;
}

bool DataUtils::canUndo() const
{
    return false;
}

bool DataUtils::canRedo() const
{
    return false;
}

void DataUtils::undo() {}

void DataUtils::redo() {}

void DataUtils::selectionCommand(int) {}

// A plane without alpha counts as opaque, and one whose alpha varies as transparent, whatever its
// values.
bool hasTransparency(const PixelPlane& plane)
{
    const DataStorage::DataChannel* alpha = plane.channel(DataStorage::ChannelAlpha);
    if (!alpha)
        return false;
    // Eight bytes hold the widest sample read below, a double; memcpy avoids reading the byte
    // buffer through another type.
    unsigned char value[8] = {};
    if (!alpha->isUniform(value))
        return true;
    switch (alpha->type()) {
    case DataStorage::TypeU8:
        return value[0] < 255;
    case DataStorage::TypeU16: {
        quint16 v;
        std::memcpy(&v, value, sizeof v);
        return v < 65535;
    }
    case DataStorage::TypeFloat: {
        float v;
        std::memcpy(&v, value, sizeof v);
        // Values above 1.0 count as opaque, as does NaN, which fails this comparison.
        return v < 1.0f;
    }
    case DataStorage::TypeDouble: {
        double v;
        std::memcpy(&v, value, sizeof v);
        return v < 1.0;
    }
    default:
        return false;
    }
}

} // namespace Zenfa
