#pragma once
// The elements of an 8-bit channel, row after row, for comparing masks byte for byte.

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"

#include <QByteArray>

namespace vftest {

inline QByteArray channelBytes(const Zenfa::DataStorage::DataChannel& channel)
{
    QByteArray bytes(channel.width() * channel.height(), '\0');
    if (!bytes.isEmpty())
        Zenfa::DataStorage::getData(channel, channel.rect(), bytes.data(), unsigned(channel.width()));
    return bytes;
}

} // namespace vftest
