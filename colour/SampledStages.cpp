/*
 * Fills lookup tables by running colours through chains of transforms. The proofing table sends
 * Lab through a device and back, the gamut table reduces one or two such round trips to a single
 * alarm value per node, and the prelinearization curves are measured by sending a ramp through the
 * processors. Each builder makes its transforms, wraps them in local processors and hands these to
 * a sampler through the cargo pointer. The new table is sampled in a local and swapped in at the
 * end; if a transform is invalid, the caller's table is replaced by a default-constructed one.
 */
#include "colour/SampledStages.h"

#include "colour/Colorimetry.h"
#include "colour/Intents.h"
#include "colour/cLUT.h"
#include "colour/cProcessing.h"
#include "colour/cProfile.h"
#include "colour/cXForm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace Zenfa::CMM {

namespace {

constexpr cColorFormat kLab16 = 0x4001A;
// Equals 4 << 3 | 2, four channels of 16-bit samples, the same layout buildGamutCheckStage
// computes for its device word.
constexpr cColorFormat kProofDevice = 0x22;
constexpr uint32_t kRampSize = 4096;

const cXForm* transformOf(const cProcessing* p)
{
    return p ? p->transform() : nullptr;
}

// The result may be invalid, so callers test IsValid() before use. They must also keep it alive
// while a processor built on its raw pointer is in use.
cXForm::ptr_t makeTransform(const cProfile& in, cColorFormat inFormat, const cProfile& out,
                            cColorFormat outFormat, int32_t intent)
{
    return cXForm::ptr_t(new cXForm(&in, inFormat, &out, outFormat, intent, cXForm::FlagNoPrecalculation,
                                    nullptr, IntentAbsoluteColorimetric));
}

// No sample from index 5 on differs from the straight ramp by 769 or more.
bool isLinearResponse(const cCurve& c)
{
    const uint32_t n = c.count();
    // Fewer than six samples skip the loop and count as linear, which also avoids dividing by zero
    // for n = 1. With 4096 samples the ramp at i = 1000 is 16004, so 16772 still passes and 16773
    // does not.
    for (uint32_t i = 5; i < n; ++i) {
        const int32_t ramp = int32_t(float(i) * 65535.0f / float(n - 1) + 0.5f);
        if (std::abs(int32_t(c.Samples[i]) - ramp) >= 769)
            return false;
    }
    return true;
}

void processOne(const cProcessing* p, const uint16_t* in, uint16_t* out)
{
    p->Process(in, out, 1);
}

} // namespace

// Measures the whole chain's response and installs it as the table's curves when both ends are
// gray or RGB. The table keeps its curves when a check fails or the spaces match neither case
// below.
void addPrelinearizationCurves(cLUT& table, const cProcessing* const* processors, int32_t count)
{
    if (!processors || count < 1)
        return;
    const cXForm* first = transformOf(processors[0]);
    const cXForm* last = transformOf(processors[count - 1]);
    if (!first || !last)
        return;
    const uint32_t inSpace = first->inputColorSpace(), outSpace = last->outputColorSpace();
    const uint32_t gray = iccSignature("GRAY"), rgb = iccSignature("RGB "), labSpace = iccSignature("Lab ");
    if ((inSpace == gray || inSpace == rgb) && (outSpace == gray || outSpace == rgb)) {
        const uint32_t channels = std::min(table.InputChannels, kMaxLUTChannels);
        if (channels == 0)
            return;
        cCurve curves[kMaxLUTChannels];
        for (uint32_t c = 0; c < channels; ++c)
            curves[c].Samples.assign(kRampSize, 0);
        for (uint32_t i = 0; i < kRampSize; ++i) {
            const uint16_t v = uint16_t(float(i) * 65535.0f / float(kRampSize - 1) + 0.5f);
            uint16_t in[kWorkingSlots], out[kWorkingSlots] = {};
            // The same value in all slots makes a neutral ramp, whatever number of channels the
            // first processor reads.
            std::fill(in, in + kWorkingSlots, v);
            processOne(processors[0], in, out);
            for (int32_t k = 1; k < count; ++k) {
                // A fresh zeroed buffer for each step keeps input and output apart and stops
                // values of an earlier step from showing in slots this one does not write.
                uint16_t next[kWorkingSlots] = {};
                processOne(processors[k], out, next);
                std::copy(next, next + kWorkingSlots, out);
            }
            for (uint32_t c = 0; c < channels; ++c)
                curves[c].Samples[i] = out[c];
        }
        // All or nothing: a single channel that is nearly straight, falls somewhere or misses the
        // full range drops the curves of all channels.
        for (uint32_t c = 0; c < channels; ++c) {
            const cCurve& curve = curves[c];
            if (curve.count() < 6 || isLinearResponse(curve) || !isCurveNonDecreasing(curve) ||
                !isCurveFullRange(curve))
                return;
        }
        // Limiting alters the samples, so it waits until the measured curves have passed the
        // tests.
        for (uint32_t c = 0; c < channels; ++c)
            limitCurveStartSlope(curves[c]);
        table.SetCurves(1, curves);
        return;
    }
    if (inSpace == labSpace && outSpace != labSpace) {
        CurveTriple identity;
        makeIdentityCurveTriple(identity);
        table.SetCurves(1, identity.Curves);
    }
}

int proofingSampler(const uint16_t* in, uint16_t* out, void* cargo)
{
    const sProofingChain& chain = *static_cast<const sProofingChain*>(cargo);
    uint16_t device[kWorkingSlots] = {}, lab[kWorkingSlots] = {};
    processOne(chain.Forward, in, device);
    processOne(chain.Reverse, device, lab);
    std::copy(lab, lab + 3, out);
    return 1;
}

void buildProofingStage(cLUT& table, const cProfile& proof, int32_t intent, const cProfile& lab)
{
    // The reverse leg is relative colorimetric in all cases; an absolute request is lowered to the
    // same intent for the forward leg.
    const int32_t forwardIntent = intent == IntentAbsoluteColorimetric ? IntentRelativeColorimetric : intent;
    const cXForm::ptr_t forward = makeTransform(lab, kLab16, proof, kProofDevice, forwardIntent);
    const cXForm::ptr_t reverse = makeTransform(proof, kProofDevice, lab, kLab16, IntentRelativeColorimetric);
    if (!forward->IsValid() || !reverse->IsValid()) {
        cLUT().swap(table);
        return;
    }
    cLUT result(33, 3, 3, false);
    CurveTriple identity;
    makeIdentityCurveTriple(identity);
    result.SetCurves(1, identity.Curves);
    // The processors take raw pointers to the transforms, so they are declared after them and
    // destroyed first.
    const cInternalProcessing pf(forward.get(), forward->inputFormat(), forward->outputFormat());
    const cInternalProcessing pr(reverse.get(), reverse->inputFormat(), reverse->outputFormat());
    sProofingChain chain{nullptr, &pf, &pr};
    result.SampleCLUT(proofingSampler, &chain, result.Flags & 0xA);
    result.swap(table);
}

namespace {

// The alarm value of one node from its Lab and its first and second round trips through the gamut.
uint16_t gamutAlarm(const uint16_t lab[3], const uint16_t l1[3], const uint16_t l2[3], float t)
{
    sCIELab a, b, c;
    decodeLab16(lab, a);
    decodeLab16(l1, b);
    decodeLab16(l2, c);
    const float dE1 = deltaE76(a, b), dE2 = deltaE76(b, c);
    float value = 0.0f;
    // The first trip decides while the second is stable: with t = 5, dE1 = 12 and dE2 = 1 give
    // 7.5, stored as 7. The added 0.5 makes the final truncation round to nearest.
    if (dE1 < t && dE2 < t)
        value = 0.0f;
    else if (dE1 < t && dE2 > t)
        value = 0.0f;
    else if (dE1 > t && dE2 < t)
        value = dE1 - t + 0.5f;
    else {
        // Reached when both errors exceed t or one equals it. With t = 5, errors 40 and 6 give a
        // ratio of 6.67 and an alarm of 2. The divisor 1 covers dE2 near 0, as when dE1 is exactly
        // t; the ratio is then t and the alarm 0.
        const float r = dE1 / (std::fabs(dE2) > 1e-6f ? dE2 : 1.0f);
        value = r > t ? r - t + 0.5f : 0.0f;
    }
    // Large errors saturate rather than wrap.
    return value >= 65535.0f ? 65535 : uint16_t(value);
}

bool allWhite(const uint16_t v[3])
{
    // Not the encoding of white, whose a and b would be 0x8000. gamutNode gives a round trip
    // ending here the fixed alarm 0xFF00.
    return v[0] == 0xFFFF && v[1] == 0xFFFF && v[2] == 0xFFFF;
}

// The alarm of a node whose colour is lab: the first round trip, then the second only when its
// result can count. A first trip that comes back within a threshold of at least 1 gives 0 whatever
// the second does (below, above or at the threshold, where the ratio stays under 1).
uint16_t gamutNode(const sGamutCheckChain& chain, const uint16_t lab[kWorkingSlots])
{
    uint16_t p1[kWorkingSlots] = {}, l1[kWorkingSlots] = {};
    processOne(chain.Forward, lab, p1);
    processOne(chain.Reverse, p1, l1);
    if (allWhite(l1))
        return 0xFF00;
    // Below 1 the shortcut could change the result: with a threshold of 0.2, dE1 = 0.19 and dE2 =
    // 0.2 give a ratio of 0.95 and an alarm of 1.
    if (chain.Threshold >= 1.0f) {
        sCIELab a, b;
        decodeLab16(lab, a);
        decodeLab16(l1, b);
        if (deltaE76(a, b) < chain.Threshold)
            return 0;
    }
    uint16_t p2[kWorkingSlots] = {}, l2[kWorkingSlots] = {};
    // The second trip starts from the result of the first, so it measures whether a colour already
    // brought into the gamut stays put.
    processOne(chain.Forward, l1, p2);
    processOne(chain.Reverse, p2, l2);
    return gamutAlarm(lab, l1, l2, chain.Threshold);
}

// A walk over the grid remembers the last node's colour and alarm: neighbours along the last axis
// that an input ignores come to the same colour, and their round trips to the same alarm.
struct sGamutWalk {
    const sGamutCheckChain* Chain = nullptr;
    // Without this flag a first node of Lab 0, 0, 0 would match the zeroed Lab below and return an
    // alarm never computed.
    bool Known = false;
    uint16_t Lab[3] = {};
    uint16_t Alarm = 0;
};

int gamutWalkSampler(const uint16_t* in, uint16_t* out, void* cargo)
{
    sGamutWalk& walk = *static_cast<sGamutWalk*>(cargo);
    const sGamutCheckChain& chain = *walk.Chain;
    uint16_t lab[kWorkingSlots] = {};
    if (chain.Input)
        processOne(chain.Input, in, lab);
    else
        std::copy(in, in + 3, lab);
    // gamutNode depends on the Lab colour and the chain alone, so reuse is exact while the chain
    // stays unchanged. The visiting order affects speed, not results.
    if (!walk.Known || !std::equal(lab, lab + 3, walk.Lab)) {
        walk.Alarm = gamutNode(chain, lab);
        std::copy(lab, lab + 3, walk.Lab);
        walk.Known = true;
    }
    out[0] = walk.Alarm;
    return 1;
}

} // namespace

// Gives the same alarm as gamutWalkSampler without its memory. The cargo here is the chain itself,
// not an sGamutWalk; the void pointer hides a mix-up from the compiler.
int gamutCheckSampler(const uint16_t* in, uint16_t* out, void* cargo)
{
    const sGamutCheckChain& chain = *static_cast<const sGamutCheckChain*>(cargo);
    uint16_t lab[kWorkingSlots] = {};
    if (chain.Input)
        processOne(chain.Input, in, lab);
    else
        std::copy(in, in + 3, lab);
    out[0] = gamutNode(chain, lab);
    return 1;
}

void buildGamutCheckStage(cLUT& table, const cProfile* input, const cProfile& gamut, int32_t intent,
                          const cProfile& lab)
{
    const uint32_t n = uint32_t(channelsOfSpace(gamut.colorSpace()));
    const cColorFormat device = ((n & 15) << 3) | 2;
    // Without an input profile the nodes are Lab colours: 53 points on three axes, 148877 nodes.
    uint32_t grid = 53, inputs = 3;
    cXForm::ptr_t inputXForm;
    if (input) {
        // The table is indexed by the input profile's own device values, so its channel count
        // and grid come from the input side.
        const uint32_t nIn = uint32_t(channelsOfSpace(input->colorSpace()));
        grid = cXForm::GridPointsFor(input->colorSpace(), cXForm::FlagHighResPrecalc);
        inputs = nIn;
        if (!cXForm::sampledGridFits(grid, inputs)) {
            cLUT().swap(table);
            return;
        }
        // The caller's intent shapes this leg alone; both legs of the round trip are relative
        // colorimetric.
        inputXForm = makeTransform(*input, ((nIn & 15) << 3) | 2, lab, kLab16, intent);
    }
    const cXForm::ptr_t forward = makeTransform(lab, kLab16, gamut, device, IntentRelativeColorimetric);
    const cXForm::ptr_t reverse = makeTransform(gamut, device, lab, kLab16, IntentRelativeColorimetric);
    if (!forward->IsValid() || !reverse->IsValid() || (inputXForm && !inputXForm->IsValid())) {
        cLUT().swap(table);
        return;
    }
    cLUT result(grid, inputs, 1, false);
    if (!input) {
        CurveTriple identity;
        makeIdentityCurveTriple(identity);
        result.SetCurves(1, identity.Curves);
    }
    sGamutCheckChain chain;
    // Both values are at least 1, so the early exit in gamutNode can apply to tables built here.
    chain.Threshold =
        SupportsIntent(gamut, intent, DirectionInput) || SupportsIntent(gamut, intent, DirectionOutput)
            ? 5.0f
            : 1.0f;
    const cInternalProcessing pf(forward.get(), forward->inputFormat(), forward->outputFormat());
    const cInternalProcessing pr(reverse.get(), reverse->inputFormat(), reverse->outputFormat());
    std::unique_ptr<cInternalProcessing> pi;
    if (inputXForm)
        pi.reset(
            new cInternalProcessing(inputXForm.get(), inputXForm->inputFormat(), inputXForm->outputFormat()));
    // Stays null without an input profile, which tells the sampler to take the node itself as Lab.
    chain.Input = pi.get();
    chain.Forward = &pf;
    chain.Reverse = &pr;
    sGamutWalk walk;
    walk.Chain = &chain;
    result.SampleCLUT(gamutWalkSampler, &walk, result.Flags & 0xA);
    result.swap(table);
}

} // namespace Zenfa::CMM
