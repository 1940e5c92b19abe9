#pragma once
// The vocabulary of pixel storage: element type codes, channel ids and channel sets. The storage
// layer's logging category is in pixels/DataStorageLog.h: the toolkit's headers would otherwise be
// parsed by every pixel kernel, which uses none of them.

#include <cstdint>

class QString;

namespace Zenfa {
class SettingsGroupRW;
}

namespace Zenfa::DataStorage {

// Element type codes. Negative codes are the standard types; a code n from 1 to 255 is an
// opaque user element of n bytes; 0 is invalid. The enumerations here and in the colour and
// display headers are named: templates over their values would otherwise mangle an unnamed
// type's number, which depends on what else a translation unit included before.
enum ElementTypeCode : int32_t {
    TypeInvalid = 0,
    TypeU8 = -1,
    TypeU16 = -2,
    TypeFloat = -3,
    TypeDouble = -4,
};

constexpr bool isStandardType(int type)
{
    return type >= TypeDouble && type <= TypeU8;
}
constexpr bool isUserType(int type)
{
    return type >= 1 && type <= 255;
}

// Bytes per element: 1 << (-type - 1) for the standard types, the code itself for user types,
// 0 for anything else.
constexpr uint32_t elementSize(int type)
{
    return isStandardType(type) ? (1u << (-type - 1)) : isUserType(type) ? uint32_t(type) : 0u;
}

// The value that stands for "full": 255, 65535, or 1.0 for the floating types; 0 for user types.
constexpr double fullScale(int type)
{
    return type == TypeU8                              ? 255.0
           : type == TypeU16                           ? 65535.0
           : (type == TypeFloat || type == TypeDouble) ? 1.0
                                                       : 0.0;
}

// The element of a standard type code, for templates over type codes.
template <int Type> struct ElementOf;
template <> struct ElementOf<TypeU8> {
    using type = uint8_t;
};
template <> struct ElementOf<TypeU16> {
    using type = uint16_t;
};
template <> struct ElementOf<TypeFloat> {
    using type = float;
};
template <> struct ElementOf<TypeDouble> {
    using type = double;
};
template <int Type> using ElementType = typename ElementOf<Type>::type;

// Channel ids. 1-12 are the colour channels, 13-16 the non-colour channels, 17-24 user types.
enum ChannelId : uint32_t {
    ChannelNone = 0,
    ChannelGray = 1,
    ChannelRed = 2,
    ChannelGreen = 3,
    ChannelBlue = 4,
    ChannelCyan = 5,
    ChannelMagenta = 6,
    ChannelYellow = 7,
    ChannelBlack = 8,
    ChannelL = 9,
    ChannelA = 10,
    ChannelB = 11,
    ChannelIndexed = 12,
    ChannelAlpha = 13,
    ChannelMask = 14,
    ChannelSelection = 15,
    ChannelExtra = 16,
    ChannelUserType0 = 17,
    ChannelUserType7 = 24,
};

// A bit set of channel ids, bit (1 << id); walked from the lowest set bit up. Registered with
// the toolkit's meta types under the name "Zenfa::DataStorage::ChannelSet".
using ChannelSet = uint32_t;

constexpr ChannelSet channelBit(uint32_t id)
{
    return id < 32 ? ChannelSet(1) << id : 0;
}

enum ChannelSetMask : ChannelSet {
    GraySet = 0x2,
    RgbSet = 0x1C,
    CmykSet = 0x1E0,
    LabSet = 0xE00,
    IndexedSet = 0x1000,
    ColorChannelsSet = 0x1FFE,
    NonColorChannelsSet = 0x1E000,
    RgbAlphaSet = 0x201C,
};

// The channel set of each colour-model code (0 none, 1 gray, 2 RGB, 3 CMYK, 4 Lab, 5 indexed),
// without alpha in row 0 and with alpha in row 1; the indexed model takes no alpha.
inline constexpr ChannelSet modelChannelSetTable[2][6] = {
    {0, GraySet, RgbSet, CmykSet, LabSet, IndexedSet},
    {0, 0x2002, RgbAlphaSet, 0x21E0, 0x2E00, IndexedSet},
};

// The colour-model code of a channel set, over its colour channels (ids 1 to 12): 1 gray (exactly
// gray), 2 RGB, 3 CMYK and 4 Lab (any non-empty subset of the model's channels), 5 indexed
// (exactly indexed), 0 none or mixed. Unlike the adjustment layer's check, subsets count.
constexpr int ChannelSetColorModel(ChannelSet set)
{
    const ChannelSet colour = set & 0x1FFEu;
    if (colour == 0)
        return 0;
    if (colour == GraySet)
        return 1;
    if (colour == IndexedSet)
        return 5;
    if ((colour & ~ChannelSet(RgbSet)) == 0)
        return 2;
    if ((colour & ~ChannelSet(CmykSet)) == 0)
        return 3;
    if ((colour & ~ChannelSet(LabSet)) == 0)
        return 4;
    return 0;
}

// The display name of a channel id; ids above 24 give "(wrong channel id)".
const char* channelIdName(uint32_t id);

// The channel id a name stands for, judged on its first (and where needed second or third)
// character; 0 when the text is not recognised.
uint32_t channelIdFromName(const QString& name);

// Writes the set as its names joined by "|" to the value "Set" of the group.
void channelMaskText(ChannelSet set, SettingsGroupRW& group);

} // namespace Zenfa::DataStorage
