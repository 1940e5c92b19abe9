/*
 * Answers from a profile's tags whether it can serve a rendering intent, and finds its black point
 * in XYZ. FindBlackPoint chooses between a fixed perceptual black, a round trip through CMYK and
 * the darkest colorant of the colour space. The last two send one colour through temporary
 * transforms to Lab, and finishBlackPoint makes that result neutral. No result is cached, so each
 * call builds the transforms it needs again.
 */
#include "colour/Intents.h"

#include "colour/CmmLog.h"
#include "colour/Colorimetry.h"
#include "colour/cProcessing.h"
#include "colour/cProfile.h"
#include "colour/cXForm.h"

#include <algorithm>

namespace Zenfa::CMM {

namespace {

constexpr cColorFormat kLabFloat = makeColorFormat(ColorModelLab, 3, 0, SampleFloat);
constexpr cColorFormat kCmyk16 = makeColorFormat(ColorModelCMYK, 4, 0, Sample16);

// One colour through a private, unprecalculated transform; an invalid transform leaves the
// output as it was.
void convertOne(const cProfile& from, cColorFormat fromFormat, const cProfile& to, cColorFormat toFormat,
                int32_t intent, const void* in, void* out)
{
    const cXForm::ptr_t xform(new cXForm(&from, fromFormat, &to, toFormat, intent,
                                         cXForm::FlagNoPrecalculation, nullptr, IntentAbsoluteColorimetric));
    // The processor receives a bare pointer, so xform is declared first and is destroyed after it.
    const cInternalProcessing processor(xform.get(), fromFormat, toFormat);
    processor.Process(in, out, 1);
}

// L* clipped to 50, a* = b* = 0, to XYZ, then to the media white unless D50-relative.
void finishBlackPoint(sCIEXYZ& out, const cProfile& profile, float lab[3], bool d50Relative)
{
    // A measured L* 62, a* 5, b* -3 becomes 50, 0, 0, while L* 12 keeps its lightness and loses
    // only its colour.
    const sCIELab clipped = {std::min(lab[0], 50.0f), 0.0f, 0.0f};
    sCIEXYZ xyz;
    labToXYZ(clipped, xyz);
    if (d50Relative) {
        out = xyz;
        return;
    }
    Matrix3 a;
    if (ChromaticAdaptationMatrix(a, kD50White, profile.mediaWhitePoint()))
        out = a * xyz;
}

} // namespace

bool HasMatrixShaper(const cProfile& profile)
{
    if (profile.colorSpace() == iccSignature("RGB ")) {
        for (const char* s : {"rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"}) {
            // Gives iccSignature the same form as a literal: four letters and a terminating zero.
            const char sig[5] = {s[0], s[1], s[2], s[3], 0};
            if (!profile.hasTag(iccSignature(sig)))
                return false;
        }
        return true;
    }
    if (profile.colorSpace() == iccSignature("GRAY"))
        return profile.hasTag(iccSignature("kTRC"));
    return false;
}

bool SupportsIntent(const cProfile& profile, int32_t intent, int32_t direction)
{
    // A device link serves just the intent in its header, whatever the direction.
    if (profile.deviceClass() == iccSignature("link"))
        return int64_t(profile.renderingIntent()) == intent;
    if (direction >= 3 || direction < 0) {
        VF_CMM_CRITICAL() << "Unexpected direction " << direction;
        return false;
    }
    // Both indexes must be in range before the tag table is read.
    if (intent < 0 || intent > 3)
        return false;
    if (profile.hasTag(kIntentTags[direction][intent]))
        return true;
    // Without a table for the intent, colorants and curves serve all four intents in each
    // direction.
    return HasMatrixShaper(profile);
}

bool FindBlackPoint(sCIEXYZ& out, const cProfile& profile, int32_t intent, bool d50Relative,
                    const cProfile& lab)
{
    // Version 4 fixes the black of the perceptual and saturation tables, so only profiles without
    // such tables need measuring.
    if ((intent == IntentPerceptual || intent == IntentSaturation) && profile.version() >= 0x04000000u) {
        if (HasMatrixShaper(profile))
            return DarkestColorantBlackPoint(out, profile, IntentRelativeColorimetric, d50Relative, lab);
        if (d50Relative) {
            out = kPerceptualBlack;
            return true;
        }
        // The constant is relative to D50; the matrix carries it to the profile's media white.
        Matrix3 a;
        if (ChromaticAdaptationMatrix(a, kD50White, profile.mediaWhitePoint()))
            out = a * kPerceptualBlack;
        return true;
    }
    if (intent == IntentRelativeColorimetric && profile.deviceClass() == iccSignature("prtr") &&
        profile.colorSpace() == iccSignature("CMYK")) {
        if (!SupportsIntent(profile, IntentPerceptual, DirectionInput)) {
            out = {0, 0, 0};
            return false;
        }
        const float black[3] = {0, 0, 0};
        uint16_t cmyk[4] = {};
        // Lab black goes through the perceptual intent to get the ink mix the profile itself uses
        // for black, rather than full ink in all four channels. Reading that mix back
        // colorimetrically then gives its real lightness.
        convertOne(lab, kLabFloat, profile, kCmyk16, IntentPerceptual, black, cmyk);
        float back[3] = {0, 0, 0};
        convertOne(profile, kCmyk16, lab, kLabFloat, IntentRelativeColorimetric, cmyk, back);
        finishBlackPoint(out, profile, back, d50Relative);
        return true;
    }
    return DarkestColorantBlackPoint(out, profile, intent, d50Relative, lab);
}

bool DarkestColorantBlackPoint(sCIEXYZ& out, const cProfile& profile, int32_t intent, bool d50Relative,
                               const cProfile& lab)
{
    if (!SupportsIntent(profile, intent, DirectionInput)) {
        out = {0, 0, 0};
        return false;
    }
    const uint16_t* black = nullptr;
    const int channels = endPointsOfSpace(profile.colorSpace(), nullptr, &black);
    if (channels == 0 || !black) {
        out = {0, 0, 0};
        return false;
    }
    // Colour model 0 leaves the model open; the channel count alone describes the pixel.
    const cColorFormat format = makeColorFormat(0, uint32_t(channels), 0, Sample16);
    float labValue[3] = {0, 0, 0};
    convertOne(profile, format, lab, kLabFloat, intent, black, labValue);
    // For the absolute intent the XYZ value is returned as converted, without the step to the
    // media white.
    if (intent == IntentAbsoluteColorimetric)
        d50Relative = true;
    finishBlackPoint(out, profile, labValue, d50Relative);
    return true;
}

} // namespace Zenfa::CMM
