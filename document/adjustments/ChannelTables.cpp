/*
 * Rounds curve results into table entries of three element types and tells which colour-model code
 * a channel id belongs to.
 */
#include "document/adjustments/ChannelTables.h"

#include "frame/RoundHalfAway.h"

#include <type_traits>

namespace Zenfa::Document {

template <class T> T storeTableValue(float y)
{
    if constexpr (std::is_same_v<T, float>) {
        return y;
    } else {
        constexpr float top = sizeof(T) == 1 ? 255.0f : 65535.0f;
        return roundHalfAway<T>(y * top);
    }
}
// The template's body is in this source file, so other element types would fail to link.
template std::uint8_t storeTableValue<std::uint8_t>(float);
template std::uint16_t storeTableValue<std::uint16_t>(float);
template float storeTableValue<float>(float);

bool channelRecordFitsModel(int id, int model)
{
    if (id == 0)
        return model == 2 || model == 3;
    if (id == 1)
        return model == 1;
    if (id >= 2 && id <= 4)
        return model == 2;
    if (id >= 5 && id <= 8)
        return model == 3;
    if (id >= 9 && id <= 11)
        return model == 4;
    if (id == 12)
        return model == 5;
    // Ids outside 0..12 fit model code 0 and nothing else.
    return model == 0;
}

} // namespace Zenfa::Document
