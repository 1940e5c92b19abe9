/*
 * Translates a format word into the row function that unpacks or packs its pixels. Both SetFormat
 * methods let choose pick a family from the sample size and a variant from the channel order, then
 * look up the function for that pair. Usable becomes true only when a function was found, and the
 * pixel loop relies on it before calling through the pointer.
 */
#include "colour/Processing.h"

#include "colour/CmmLog.h"

namespace Zenfa::CMM::Detail {

bool sCommonConv::choose(uint32_t word, RowFamily& family, RowVariant& variant)
{
    // The word is stored before any check because elements and extrasStart read it further down.
    Format = word;
    Single = false;
    Usable = false;
    const uint32_t bytes = formatBytes(word);
    const uint32_t channels = formatChannels(word);
    const uint32_t order = formatOrder(word);
    if (formatColorModel(word) == 4 && bytes == 0) {
        family = RowFamily::LabFloat;
        // The two order bits give four cases; the last one, 0xC00, has both set.
        variant = order == 0       ? RowVariant::Plain
                  : order == 0x400 ? RowVariant::Reversed
                  : order == 0x800 ? RowVariant::Rotated
                                   : RowVariant::ReversedButLast;
        // The Lab encoding reads three elements.
        if (channels < 3)
            return false;
    } else {
        switch (bytes) {
        case 1:
            family = RowFamily::U8;
            break;
        case 2:
            family = RowFamily::U16;
            break;
        case 0:
            family = RowFamily::Float;
            break;
        default:
            VF_CMM_CRITICAL() << "Unsupported bytes size:" << bytes;
            return false;
        }
        // A lone channel has its own variants for order 0 and 0x400; the other two orders use the
        // plain one.
        if (channels == 1 && order == 0)
            variant = RowVariant::Single;
        else if (channels == 1 && order == 0x400)
            variant = RowVariant::SingleReversed;
        else if (channels == 1)
            variant = RowVariant::Plain;
        else
            variant = order == 0       ? RowVariant::Plain
                      : order == 0x400 ? RowVariant::Reversed
                      : order == 0x800 ? RowVariant::Rotated
                                       : RowVariant::ReversedButLast;
    }
    // Must be set before extrasStart is called: one channel with one extra needs four slots, not
    // two.
    Single = variant == RowVariant::Single || variant == RowVariant::SingleReversed;
    // A pixel without elements, or one whose working values would not fit the array, has no
    // formatter.
    const uint32_t needed = extrasStart() + formatExtras(word);
    if (channels == 0 || needed > kWorkingSlots || elements() > kWorkingSlots)
        return false;
    return true;
}

void sInputConv::SetFormat(uint32_t word)
{
    RowFamily family;
    RowVariant variant;
    // Cleared first, so that a rejected word cannot leave the previous formatter in place.
    Unpack = nullptr;
    if (choose(word, family, variant))
        Unpack = unpackRowFor(family, variant);
    Usable = Unpack != nullptr;
}

void sOutputConv::SetFormat(uint32_t word)
{
    RowFamily family;
    RowVariant variant;
    Pack = nullptr;
    if (choose(word, family, variant))
        Pack = packRowFor(family, variant);
    Usable = Pack != nullptr;
}

} // namespace Zenfa::CMM::Detail
