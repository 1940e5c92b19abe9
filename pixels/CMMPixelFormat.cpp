/*
 * Translates both ways between the engine's packed format word and a channel list with one sample
 * type. Towards the word, the colour set picks the model and the channel positions decide the
 * reverse and extra-first flags; a layout that fits no word yields 0. On the way back the same
 * flags are replayed as a rotation and then a reversal of the channel ids. Both functions must
 * agree that reversal covers the extra channels too.
 */
#include "pixels/CMMPixelFormat.h"

#include "colour/CmmLog.h"
#include "pixels/PixelFormat.h"

#include <algorithm>
#include <vector>

namespace Zenfa::CMM {

using namespace Zenfa::DataStorage;

namespace {

bool isColourId(uint32_t id)
{
    return id >= 1 && id <= 12;
}

} // namespace

cColorFormat checkCMMPixelFormat(const PixelFormat& format)
{
    const int type = format.commonType();
    if (type == 0) {
        if (format.count() > 0)
            VF_CMM_CRITICAL() << "Not identical pixel type in Zenfa pixel format not supported\n";
        return 0;
    }
    uint32_t model = 0;
    std::vector<uint32_t> order;
    // The colour set must match a model exactly: bits 2 to 4 (0x1C) are RGB, while red and green
    // alone (0xC) end in the default.
    switch (format.channelSet() & ColorChannelsSet) {
    case 0x2:
        model = ColorModelGray;
        order = {ChannelGray};
        break;
    case 0x1C:
        model = ColorModelRGB;
        order = {ChannelRed, ChannelGreen, ChannelBlue};
        break;
    case 0x1E0:
        model = ColorModelCMYK;
        order = {ChannelCyan, ChannelMagenta, ChannelYellow, ChannelBlack};
        break;
    case 0xE00:
        model = ColorModelLab;
        order = {ChannelL, ChannelA, ChannelB};
        break;
    default:
        return 0;
    }
    bool reversed = false;
    // The colours must lie side by side, in model order or its exact reverse. B, G, R puts red,
    // green and blue at 2, 1, 0, so only backward survives; R, A, G, B fails both.
    if (order.size() > 1) {
        bool forward = true, backward = true;
        for (size_t k = 1; k < order.size(); ++k) {
            const int prev = format.index(order[k - 1]), next = format.index(order[k]);
            forward = forward && next == prev + 1;
            backward = backward && next == prev - 1;
        }
        if (!forward && !backward)
            return 0;
        reversed = !forward;
    }
    uint32_t size;
    switch (type) {
    case TypeFloat:
        size = SampleFloat;
        break;
    case TypeU16:
        size = Sample16;
        break;
    case TypeU8:
        size = Sample8;
        break;
    default:
        return 0;
    }
    const uint32_t colours = uint32_t(order.size());
    cColorFormat word =
        makeColorFormat(model, colours, 0, size, reversed ? uint32_t(ColorFormatReverse) : 0u);
    const uint32_t n = format.count();
    const uint32_t extras = n - colours;
    if (extras == 0)
        return word;
    // The extra field holds at most 7 channels; more have no faithful word.
    if (extras > 7)
        return 0;
    // A last channel that is no colour means that the extras trail. R, G, B, A needs no flag, but
    // B, G, R, A needs both, because reversal alone would put the extra in front.
    if (!isColourId(format.channelId(n - 1))) {
        for (uint32_t k = n - extras; k < n; ++k)
            if (isColourId(format.channelId(k)))
                return 0;
        return word | extras << 7 | (reversed ? uint32_t(ColorFormatExtraFirst) : 0u);
    }
    // Here the extras must lead: A, R, G, B takes the extra-first flag, A, B, G, R the reverse
    // flag alone.
    for (uint32_t k = 0; k < extras; ++k)
        if (isColourId(format.channelId(k)))
            return 0;
    return word | extras << 7 | (reversed ? 0u : uint32_t(ColorFormatExtraFirst));
}

PixelFormat pixelFormatFromCMMFormat(cColorFormat word)
{
    if (word & ColorFormatFlavor) {
        VF_CMM_CRITICAL() << "CMM Flavor in color format not supported\n";
        return PixelFormat();
    }
    const uint32_t size = colorFormatSampleSize(word);
    if (size >= 3)
        return PixelFormat();
    const int type = size == SampleFloat ? TypeFloat : size == Sample8 ? TypeU8 : TypeU16;
    ChannelSet set = 0;
    switch (colorFormatModel(word)) {
    case ColorModelLab:
        set = 0xE00;
        break;
    case ColorModelGray:
        set = 0x2;
        break;
    case ColorModelRGB:
        set = 0x1C;
        break;
    case ColorModelCMYK:
        set = 0x1E0;
        break;
    default:
        break;
    }
    if (set && colorFormatExtras(word) == 1)
        set |= channelBit(ChannelAlpha);
    PixelFormat format(set, type);
    if (format.count() == 0 || !(word & (ColorFormatReverse | ColorFormatExtraFirst)))
        return format;
    std::vector<uint32_t> ids;
    for (uint32_t k = 0; k < format.count(); ++k)
        ids.push_back(format.channelId(k));
    // Rotation has to precede reversal: R, G, B, A becomes A, R, G, B and then B, G, R, A. The
    // other order would end in R, A, B, G.
    if ((word & ColorFormatExtraFirst) && ids.size() > 1)
        std::rotate(ids.begin(), ids.end() - 1, ids.end());
    if (word & ColorFormatReverse)
        std::reverse(ids.begin(), ids.end());
    return PixelFormat(ids.data(), uint32_t(ids.size()), type);
}

} // namespace Zenfa::CMM
