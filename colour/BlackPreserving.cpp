/*
 * Fills a four-input, four-output grid that turns CMYK into CMYK while mapping black-only input to
 * black-only output. The tone curves of both profiles' black channels are joined into one K-to-K
 * curve, and a set of private transforms supplies the colours for the other nodes. Curve,
 * transforms and ink total travel in one cargo struct, which the sampler callbacks receive as a
 * void pointer. The grid is walked twice, first to find the largest ink total and then to write
 * the nodes, and that order matters because the black-plane sampler reads the total.
 */
#include "colour/BlackPreserving.h"

#include "colour/Colorimetry.h"
#include "colour/CurveEval.h"
#include "colour/cLUT.h"
#include "colour/cProcessing.h"
#include "colour/cProfile.h"
#include "colour/cXForm.h"
#include "frame/RoundHalfAway.h"

#include <algorithm>
#include <memory>

namespace Zenfa::CMM {

namespace {

constexpr cColorFormat kCmyk16 = makeColorFormat(ColorModelCMYK, 4, 0, Sample16);
constexpr cColorFormat kLab16 = makeColorFormat(ColorModelLab, 3, 0, Sample16);
constexpr cColorFormat kLabFloat = makeColorFormat(ColorModelLab, 3, 0, SampleFloat);

// A private transform with its one-pixel processor.
struct sPrivateXForm {
    // XForm has to stay declared before Processor: members are initialised in this order, and
    // Processor is built from XForm.get().
    cXForm::ptr_t XForm;
    std::unique_ptr<cInternalProcessing> Processor;

    sPrivateXForm(const cProfile& in, cColorFormat inFormat, const cProfile& out, cColorFormat outFormat,
                  int32_t intent, uint32_t flags)
        : XForm(
              new cXForm(&in, inFormat, &out, outFormat, intent, flags, nullptr, IntentAbsoluteColorimetric)),
          Processor(new cInternalProcessing(XForm.get(), inFormat, outFormat))
    {
    }
    void operator()(const uint16_t* in, uint16_t* out) const { Processor->Process(in, out, 1); }
};

// State shared by the sampling passes. TotalInkLimit starts at 0, is raised by SampleInkLimit and
// is read by SampleBlackPlane, in 16-bit ink units summed over four channels.
struct sBlackCargo {
    std::unique_ptr<sPrivateXForm> Link, InputToLab, OutputRoundTrip, OutputToLab;
    cCurve KToK;
    cLUT OutputTable;
    int32_t TotalInkLimit = 0;
};

} // namespace

int32_t blackPreservationStrategy()
{
    return 0;
}

cCurve& KToneCurve(cCurve& curve, const cProfile& profile, uint32_t samples, int32_t intent, uint32_t flags,
                   const cProfile& lab)
{
    curve = cCurve();
    // The step below divides by samples - 1, so fewer than two samples yield an empty curve, which
    // callers can detect by its count.
    if (samples < 2)
        return curve;
    const sPrivateXForm xform(profile, kCmyk16, lab, kLab16, intent, flags | cXForm::FlagNoPrecalculation);
    curve.Samples.assign(samples, 0);
    for (uint32_t i = 0; i < samples; ++i) {
        // Spreads the samples evenly over the 16-bit range with both ends exact: for 256 samples,
        // i = 1 gives 257 and i = 255 gives 65535.
        const uint16_t k = roundHalfAway<uint16_t>(double(i) * 65535.0 / double(samples - 1));
        const uint16_t cmyk[4] = {0, 0, 0, k};
        uint16_t labWords[kWorkingSlots] = {};
        xform(cmyk, labWords);
        // Lightness is inverted so that the curve measures darkness and rises as black ink is
        // added, which the reverse lookup in KToKCurve relies on.
        curve.Samples[i] = uint16_t(65535 - labWords[0]);
    }
    return curve;
}

cCurve& KToKCurve(const cXForm& transform, cCurve& curve, const cProfile& input, const cProfile& output,
                  const cProfile& lab, uint32_t samples)
{
    curve = cCurve();
    const uint32_t cmyk = iccSignature("CMYK");
    if (input.colorSpace() != cmyk || output.colorSpace() != cmyk || samples < 2)
        return curve;
    cCurve in, out;
    KToneCurve(in, input, samples, transform.intent(), transform.flags(), lab);
    KToneCurve(out, output, samples, transform.intent(), transform.flags(), lab);
    curve.Samples.assign(256, 0);
    // The first curve turns input black into darkness, and the reverse lookup finds the output
    // black with that same darkness. i * 257 stretches 0..255 to 0..65535. The result has 256
    // entries whatever the value of samples, which sets the resolution of the two tone curves.
    for (uint32_t i = 0; i < 256; ++i)
        curve.Samples[i] = CurveEvalReverse(out, CurveEval16(in, uint16_t(i * 257)));
    if (!isCurveNonDecreasing(curve))
        curve = cCurve();
    return curve;
}

int SampleInkLimit(const uint16_t* in, uint16_t*, void* cargo)
{
    sBlackCargo& c = *static_cast<sBlackCargo*>(cargo);
    uint16_t out[kWorkingSlots] = {};
    (*c.OutputRoundTrip)(in, out);
    // Four full channels add up to 262140, too much for 16 bits, hence the widening before the
    // sum.
    c.TotalInkLimit = std::max(c.TotalInkLimit, int32_t(out[0]) + out[1] + out[2] + out[3]);
    return 1;
}

int SamplePureBlack(const uint16_t* in, uint16_t* out, void* cargo)
{
    const sBlackCargo& c = *static_cast<const sBlackCargo*>(cargo);
    // The test is for exact zeros: (0, 0, 0, k) takes its black from the curve, while (0, 0, 1, k)
    // already goes through the ordinary link.
    if (in[0] == 0 && in[1] == 0 && in[2] == 0) {
        out[0] = out[1] = out[2] = 0;
        out[3] = CurveEval16(c.KToK, in[3]);
        return 1;
    }
    uint16_t result[kWorkingSlots] = {};
    (*c.Link)(in, result);
    std::copy(result, result + 4, out);
    return 1;
}

int SampleBlackPlane(const uint16_t* in, uint16_t* out, void* cargo)
{
    const sBlackCargo& c = *static_cast<const sBlackCargo*>(cargo);
    const uint16_t k = CurveEval16(c.KToK, in[3]);
    if (in[0] == 0 && in[1] == 0 && in[2] == 0) {
        out[0] = out[1] = out[2] = 0;
        out[3] = k;
        return 1;
    }
    uint16_t result[kWorkingSlots] = {};
    (*c.Link)(in, result);
    // When the link already yields the wanted black, its colour stands. Otherwise the inks are
    // solved again with black held at k: the target is the input's Lab colour plus k, and the
    // link's result, copied because result is overwritten, serves as the starting guess.
    if (result[3] != k) {
        uint16_t labWords[kWorkingSlots] = {};
        (*c.InputToLab)(in, labWords);
        const uint16_t target[4] = {labWords[0], labWords[1], labWords[2], k};
        uint16_t hint[4] = {result[0], result[1], result[2], result[3]};
        c.OutputTable.EvalReverse(target, result, hint);
    }
    const int32_t s = int32_t(result[0]) + result[1] + result[2];
    const int32_t t = s + result[3];
    // Ink above the limit is taken out of C, M and Y in proportion, leaving black alone. With s =
    // 180000, K = 60000 and a limit of 200000, t is 240000, the factor is 1 - 40000 / 180000 =
    // 0.778 and the total returns to about 200000. The clamp to 0 covers black that exceeds the
    // limit by itself, and s > 0 guards the division.
    if (t > c.TotalInkLimit && s > 0) {
        const float factor = std::max(0.0f, 1.0f - float(t - c.TotalInkLimit) / float(s));
        for (int i = 0; i < 3; ++i)
            result[i] = roundHalfAway<uint16_t>(float(result[i]) * factor);
    }
    std::copy(result, result + 4, out);
    return 1;
}

void BuildBlackPreservingLink(const cXForm& transform, cLUT& table, const cProfile& input,
                              const cProfile& output, const cProfile& lab, uint32_t flags)
{
    // Clearing the table first means that each early return below leaves it empty, which is how
    // callers learn that no link was built.
    table = cLUT();
    const int32_t intent = transform.intent();
    // The intent indexes kIntentTags below, so anything outside 0 to 3 has to be turned away here.
    if (intent < 0 || intent > 3)
        return;
    const cLUT* outputAToB = output.lutTag(kIntentTags[DirectionInput][intent]);
    if (!outputAToB || !outputAToB->IsValid())
        return;
    sBlackCargo cargo;
    cargo.OutputTable = *outputAToB;
    KToKCurve(transform, cargo.KToK, input, output, lab, 256);
    if (cargo.KToK.count() == 0)
        return;
    // Black point compensation is the one caller flag passed on to these transforms. The round
    // trip leaves it out, as it converts the output profile to itself.
    const uint32_t bpc = flags & cXForm::FlagBlackPointCompensation;
    cargo.Link.reset(
        new sPrivateXForm(input, kCmyk16, output, kCmyk16, intent, bpc | cXForm::FlagNoPrecalculation));
    cargo.InputToLab.reset(
        new sPrivateXForm(input, kCmyk16, lab, kLab16, intent, bpc | cXForm::FlagNoPrecalculation));
    cargo.OutputRoundTrip.reset(
        new sPrivateXForm(output, kCmyk16, output, kCmyk16, intent, cXForm::FlagNoPrecalculation));
    cargo.OutputToLab.reset(
        new sPrivateXForm(output, kCmyk16, lab, kLabFloat, intent, bpc | cXForm::FlagNoPrecalculation));
    // Without a working link there is nothing to preserve; the plain precalculation reports it.
    if (!cargo.Link->XForm->IsValid())
        return;

    cLUT grid(cXForm::GridPointsFor(transform.inputColorSpace(), flags), 4, 4, false);
    // Inspect-only sampling visits the nodes without storing results, so this pass just gathers
    // the ink total.
    if (!grid.SampleCLUT(SampleInkLimit, &cargo, cLUT::SampleInspectOnly))
        return;
    const cLUT::SamplerFn second = blackPreservationStrategy() == 0 ? SamplePureBlack : SampleBlackPlane;
    if (!grid.SampleCLUT(second, &cargo, 0))
        return;
    // The grid is built locally and swapped in at the end, so a failed pass cannot leave a
    // half-filled table with the caller.
    table.swap(grid);
}

} // namespace Zenfa::CMM
