// Fuzzed bytes loaded as an ICC profile, then built into colour transforms with it on either side
// (to and from sRGB, onto itself, as a device link), with each intent and a choice of building
// flags, and a few pixels evaluated. Building must end in a usable or an invalid transform, never
// a crash, a hang or a read outside a table.

#include "colour/BuiltinProfiles.h"
#include "colour/CIEMath.h"
#include "colour/ColorFormat.h"
#include "colour/cProfile.h"
#include "colour/cXForm.h"

#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace Zenfa::CMM;

namespace {

// The 16-bit format of a profile's colour space, or 0 when the engine has no model for it.
cColorFormat formatOf(uint32_t space)
{
    const int model = colorModelOfSpace(space);
    const int channels = channelsOfSpace(space);
    if (model <= 0 || channels <= 0 || channels > 15)
        return 0;
    return makeColorFormat(uint32_t(model), uint32_t(channels), 0, Sample16);
}

// Flags that need nothing but the two profiles (soft proofing and the gamut check get a proofing
// profile below).
const uint32_t kFlagChoices[] = {
    0,
    cXForm::FlagBlackPointCompensation,
    cXForm::FlagNoPrecalculation,
    cXForm::FlagHighResPrecalc,
    cXForm::FlagLowResPrecalc | cXForm::FlagNoWhiteFixup,
    cXForm::FlagPreserveBlack,
    cXForm::FlagNoPrelinearization,
    cXForm::FlagIgnoreInputLUT | cXForm::FlagIgnoreOutputLUT,
    cXForm::FlagGamutCheck,
    cXForm::FlagSoftProofing,
};

void evaluateSome(const cXForm& x, const uint8_t* data, size_t size)
{
    if (!x.IsValid())
        return;
    uint16_t in[16] = {}, out[16] = {};
    const uint16_t corners[] = {0, 65535, 32768, 1};
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 16; ++c)
            in[c] = (c + k) % 2 ? corners[k] : uint16_t(65535 - corners[k]);
        x.evaluate16(in, out);
    }
    // And a few words of the profile's own bytes as a pixel.
    for (size_t at = 0; at + sizeof in <= size && at < 4 * sizeof in; at += sizeof in) {
        std::memcpy(in, data + at, sizeof in);
        x.evaluate16(in, out);
    }
}

cProfile::ptr_t srgb;

} // namespace

// What every input shares is made before the first one: the sRGB profile and whatever the engine
// computes once per process on its first transform. An input run then frees all it allocates, so
// libFuzzer has no reason to run it a second time in search of a leak.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("lib.cmm.critical=false"));
    srgb = makeSrgbProfile();
    const cColorFormat rgb = formatOf(srgb->colorSpace());
    cXForm warm(srgb.get(), rgb, srgb.get(), rgb, 0, 0, nullptr);
    evaluateSome(warm, nullptr, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks intent and flags; the profile is the rest.
    if (size < 2)
        return 0;
    const uint8_t choice = data[0];
    cProfile::ptr_t loaded(new cProfile);
    if (!loaded->LoadFromMemory(reinterpret_cast<const char*>(data + 1), int64_t(size - 1)))
        return 0;
    const int32_t intent = choice & 3;
    const uint32_t flags = kFlagChoices[(choice >> 2) % (sizeof kFlagChoices / sizeof kFlagChoices[0])];
    const cProfile* proofing =
        (flags & (cXForm::FlagGamutCheck | cXForm::FlagSoftProofing)) ? srgb.get() : nullptr;
    const cColorFormat own = formatOf(loaded->colorSpace());
    const cColorFormat rgb = formatOf(srgb->colorSpace());

    if (loaded->deviceClass() == iccSignature("link")) {
        cXForm link(loaded.get(), own, nullptr, formatOf(loaded->pcs()), intent, flags, proofing);
        evaluateSome(link, data + 1, size - 1);
        return 0;
    }
    {
        cXForm toRgb(loaded.get(), own, srgb.get(), rgb, intent, flags, proofing);
        evaluateSome(toRgb, data + 1, size - 1);
    }
    {
        cXForm fromRgb(srgb.get(), rgb, loaded.get(), own, intent, flags, proofing);
        evaluateSome(fromRgb, data + 1, size - 1);
    }
    if (choice & 0x80) {
        cXForm onto(loaded.get(), own, loaded.get(), own, intent, flags, proofing ? loaded.get() : nullptr);
        evaluateSome(onto, data + 1, size - 1);
    }
    return 0;
}
