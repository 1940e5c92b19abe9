/*
 * Translates between channel ids, their names and the text of a channel set. One table serves the
 * id-to-name direction, and the set writer builds its text from it. The reverse direction switches
 * on single characters instead of searching the table, so a name added or changed there may need a
 * matching change in the switch.
 */
#include "pixels/DataTypes.h"

#include "frame/SettingsGroup.h"
#include "pixels/DataStorageLog.h"

#include <QMetaType>
#include <QString>

namespace Zenfa::DataStorage {

Q_LOGGING_CATEGORY(dataStorageLog, "lib.ds")

namespace {

const char* const kChannelNames[] = {
    "(None)",      "Gray",        "Red",         "Green",       "Blue",        "Cyan",        "Magenta",
    "Yellow",      "Black",       "L",           "A",           "B",           "Indexed",     "Alpha",
    "Mask",        "Selection",   "Extra",       "(UserType0)", "(UserType1)", "(UserType2)", "(UserType3)",
    "(UserType4)", "(UserType5)", "(UserType6)", "(UserType7)",
};
static_assert(sizeof(kChannelNames) / sizeof(kChannelNames[0]) == 25, "ids 0 to 24 are named");

// Queued signals and variants carry channel sets under their own type name.
const int kChannelSetMetaType = qRegisterMetaType<ChannelSet>("Zenfa::DataStorage::ChannelSet");

} // namespace

const char* channelIdName(uint32_t id)
{
    (void)kChannelSetMetaType;
    // The comparison is also the table's bounds check: ids 0 to 24 have entries, and anything
    // larger gets the fixed text.
    return id <= ChannelUserType7 ? kChannelNames[id] : "(wrong channel id)";
}

uint32_t channelIdFromName(const QString& name)
{
    if (name.isEmpty())
        return ChannelNone;
    // Positions past the end read as 0, so short text can be tested at any index.
    const auto at = [&name](int i) { return i < name.size() ? name.at(i).unicode() : 0; };
    switch (at(0)) {
    case '(': {
        // In "(UserType3)" the digit is character 9, which gives 17 + 3 = 20; "(None)" has no
        // character there and ends as ChannelNone.
        const ushort digit = at(9);
        if (name.startsWith(QLatin1String("(UserType")) && digit >= '0' && digit <= '7')
            return ChannelUserType0 + (digit - '0');
        return ChannelNone;
    }
    case 'A':
        return name.size() > 1 ? ChannelAlpha : ChannelA;
    case 'B':
        if (name.size() == 1)
            return ChannelB;
        // "Black" and "Blue" first differ at their third character.
        return at(2) == 'a' ? ChannelBlack : ChannelBlue;
    case 'C':
        return ChannelCyan;
    case 'E':
        return ChannelExtra;
    case 'G':
        return at(2) == 'a' ? ChannelGray : ChannelGreen;
    case 'I':
        return ChannelIndexed;
    case 'L':
        return ChannelL;
    case 'M':
        return at(2) == 'g' ? ChannelMagenta : ChannelMask;
    case 'R':
        return ChannelRed;
    case 'S':
        return ChannelSelection;
    case 'Y':
        return ChannelYellow;
    default:
        return ChannelNone;
    }
}

} // namespace Zenfa::DataStorage

namespace Zenfa::DataStorage {

void channelMaskText(ChannelSet set, SettingsGroupRW& group)
{
    QString text;
    for (uint32_t id = 0; id < 32; ++id) {
        // 0x201C holds bits 2, 3, 4 and 13 and becomes "Red|Green|Blue|Alpha"; an empty set still
        // writes the value, as empty text.
        if (!(set & channelBit(id)))
            continue;
        if (!text.isEmpty())
            text += QLatin1Char('|');
        text += QLatin1String(channelIdName(id));
    }
    group.setValue(QStringLiteral("Set"), text);
}

} // namespace Zenfa::DataStorage
