/*
 * Builds a colour transform from profiles and evaluates 16-bit pixels through it. The constructor
 * validates its arguments and runs build(), which chooses the tags; pickPipeline() then fills the
 * device-side steps, setupStages() the conversions between connection spaces, and precalculate()
 * samples the finished chain into the DeviceLink grid unless the transform has to run per pixel.
 * That order matters, since each step reads the phases, tables or evaluator left by the one
 * before. The outcome is the member pointer Evaluate, which names the road a pixel takes and is
 * set to null when the pipeline or the grid cannot be made. Device links skip the chain and use
 * their own table as the grid.
 */
#include "colour/cXForm.h"

#include "colour/BlackPreserving.h"
#include "colour/BuiltinProfiles.h"
#include "colour/CmmLog.h"
#include "colour/Colorimetry.h"
#include "colour/Intents.h"
#include "colour/SampledStages.h"
#include "colour/cProcessing.h"
#include "colour/cProfile.h"

#include <QtGlobal>
#include <algorithm>
#include <utility>

namespace Zenfa::CMM {

// Goes into the first three output channels of a colour the gamut table flags. The evaluators also
// write 0 to a fourth channel, so an output buffer needs room for four values even when the output
// space has three.
const uint16_t kAlarmCodes[3] = {0x8FFF, 0x8FFF, 0x8FFF};

// A constant, copied into AdaptationState by the constructor and used for Stage1 only; the second
// leg of a proof passes its own 0.0f.
float engineAdaptationState()
{
    return 0.0f;
}

namespace {

constexpr uint32_t kSigLink = iccSignature("link");
constexpr uint32_t kSigNamed = iccSignature("nmcl");
constexpr uint32_t kSigAbstract = iccSignature("abst");
constexpr uint32_t kSigRGB = iccSignature("RGB ");
constexpr uint32_t kSigCMY = iccSignature("CMY ");
constexpr uint32_t kSigCMYK = iccSignature("CMYK");
constexpr uint32_t kSigLab = iccSignature("Lab ");

// An unknown connection space is logged but does not stop the build, which goes on as if it were
// XYZ.
int32_t phaseOf(uint32_t pcs)
{
    if (pcs == iccSignature("XYZ "))
        return PCSXYZ;
    if (pcs == iccSignature("Lab "))
        return PCSLab;
    VF_CMM_CRITICAL() << "Invalid PCS\n";
    return PCSXYZ;
}

// An exact test: a single channel at 0xFFFE already fails it, and the pixel then takes the full
// chain.
bool allWhite(const uint16_t v[3])
{
    return v[0] == 0xFFFF && v[1] == 0xFFFF && v[2] == 0xFFFF;
}

// Folds three cases into null: tag 0 (no tag chosen), a tag that is absent or of another kind, and
// a table that is not valid. The result still belongs to the profile, so callers assign it into a
// table of their own.
const cLUT* usableTable(const cProfile& profile, uint32_t tag)
{
    const cLUT* t = tag ? profile.lutTag(tag) : nullptr;
    return t && t->IsValid() ? t : nullptr;
}

// Compares without tolerance, so black points that differ in the last bit still count as different
// and leave compensation on.
bool sameXYZ(const sCIEXYZ& a, const sCIEXYZ& b)
{
    return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
}

// Sampling callback that turns one grid node into one pixel. The cargo is the const processor
// whose constness precalculate() casts away to fit the signature; it is cast back here and never
// modified. The return is a constant 1, so the callback itself reports no failure.
int sampleThroughProcessor(const uint16_t* in, uint16_t* out, void* cargo)
{
    static_cast<const cInternalProcessing*>(cargo)->Process(in, out, 1);
    return 1;
}

} // namespace

cXForm::cXForm() = default;

// Misuse by the caller ends the process through qFatal, whereas an unsuitable profile is only
// logged. The intents have to be checked before build(), where they index kIntentTags. A null
// output is accepted for device links only. prepareEightBitRoad() comes last because it inspects
// the evaluator and grid that build() settled on.
cXForm::cXForm(const cProfile* input, cColorFormat inputFormat, const cProfile* output,
               cColorFormat outputFormat, int32_t intent, uint32_t flags, const cProfile* proofing,
               int32_t proofIntent)
{
    Flags = flags;
    InputFormat = inputFormat;
    OutputFormat = outputFormat;
    Intent = intent;
    ProofIntent = proofIntent;
    AdaptationState = engineAdaptationState();
    // Negative intents index the tag table as surely as large ones: both are caller errors.
    if (intent < 0 || intent > 3 || proofIntent < 0 || proofIntent > 3)
        qFatal("CreateTransform: intent mismatch\n");
    if (!input)
        qFatal("Input profile cannot be nullptr!\n");
    build(input, output, proofing);
    prepareEightBitRoad();
}

cXForm::~cXForm()
{
    Evaluate = nullptr;
}

// A new data member has to be added here too, or the two transforms end up mixed. EightBitAxes and
// EightBitEvaluate must travel with DeviceLink, because eightBitRoad() hands out the axes together
// with that table's data. The evaluator pointers are pointers to members and not tied to an
// object, so they can change sides freely.
void cXForm::swap(cXForm& o) noexcept
{
    std::swap(Flags, o.Flags);
    std::swap(InputFormat, o.InputFormat);
    std::swap(OutputFormat, o.OutputFormat);
    std::swap(InputV4, o.InputV4);
    std::swap(OutputV4, o.OutputV4);
    std::swap(Intent, o.Intent);
    std::swap(ProofIntent, o.ProofIntent);
    std::swap(OutputWhite, o.OutputWhite);
    std::swap(InputColorSpace, o.InputColorSpace);
    std::swap(OutputColorSpace, o.OutputColorSpace);
    std::swap(Evaluate, o.Evaluate);
    std::swap(FromDevice, o.FromDevice);
    swapPCSStage(Stage1, o.Stage1);
    swapPCSStage(Stage2, o.Stage2);
    std::swap(ToDevice, o.ToDevice);
    InputTable.swap(o.InputTable);
    OutputTable.swap(o.OutputTable);
    GamutTable.swap(o.GamutTable);
    PreviewTable.swap(o.PreviewTable);
    DeviceLink.swap(o.DeviceLink);
    GamutCheckTable.swap(o.GamutCheckTable);
    InputShaper.swap(o.InputShaper);
    OutputShaper.swap(o.OutputShaper);
    JoinedShaper.swap(o.JoinedShaper);
    std::swap(Phase1, o.Phase1);
    std::swap(Phase2, o.Phase2);
    std::swap(Phase3, o.Phase3);
    std::swap(AdaptationState, o.AdaptationState);
    EightBitAxes.swap(o.EightBitAxes);
    std::swap(EightBitEvaluate, o.EightBitEvaluate);
}

// Points per axis, lower for more channels because the node count is this number to the power of
// the channels. By default RGB gets 33, or 35,937 nodes, and CMYK 17, or 83,521; with the
// high-resolution flag CMYK gets 23, or 279,841. When both resolution flags are set, high
// resolution wins.
uint32_t cXForm::GridPointsFor(uint32_t colorSpace, uint32_t flags)
{
    const int n = channelsOfSpace(colorSpace);
    if (flags & FlagHighResPrecalc)
        return n > 4 ? 7 : n == 4 ? 23 : 49;
    if (flags & FlagLowResPrecalc)
        return n > 4 ? 6 : n == 1 ? 33 : 17;
    return n > 4 ? 7 : n == 4 ? 17 : 33;
}

uint32_t cXForm::precalculationGridPoints(uint32_t colorSpace, uint32_t flags)
{
    // A one-channel grid of 33 nodes cuts a gamma or L* curve into chords that stray by up to
    // 3 dE in the shadows when no prelinearization curve precedes it (gray to Lab or CMYK). One
    // channel costs a node per point, so its grid follows the curve closely instead.
    if (channelsOfSpace(colorSpace) == 1)
        return std::max(GridPointsFor(colorSpace, flags), kOneChannelGridPoints);
    return GridPointsFor(colorSpace, flags);
}

// Tells whether points to the power of inputs stays within kMaxSampledNodes. Testing after each
// factor ends the loop at the first excess, so the product cannot run away for many channels. For
// 17 points and 4 inputs it steps through 17, 289, 4913 and 83,521.
bool cXForm::sampledGridFits(uint32_t points, uint32_t inputs)
{
    uint64_t nodes = 1;
    for (uint32_t i = 0; i < inputs; ++i) {
        nodes *= points;
        if (nodes > kMaxSampledNodes)
            return false;
    }
    return true;
}

void cXForm::build(const cProfile* input, const cProfile* output, const cProfile* proofing)
{
    if (input->deviceClass() == kSigLink) {
        buildDeviceLink(*input, output, proofing);
        return;
    }
    if (input->deviceClass() == kSigNamed) {
        VF_CMM_CRITICAL() << "Named color not supported\n";
        return;
    }
    // A format whose model is 0 leaves the colour space open and matches any profile; the same
    // holds for the output format below.
    const uint32_t inModel = colorFormatModel(InputFormat);
    if (inModel && int(inModel) != colorModelOfSpace(input->colorSpace())) {
        VF_CMM_CRITICAL() << "Input profile is operating on wrong colorspace\n";
        return;
    }
    InputColorSpace = input->colorSpace();
    if (!output)
        qFatal("Output profile cannot be null!\n");
    if (output->deviceClass() == kSigNamed) {
        VF_CMM_CRITICAL() << "Named color profiles are not supported as output\n";
        return;
    }
    const uint32_t outModel = colorFormatModel(OutputFormat);
    if (outModel && int(outModel) != colorModelOfSpace(output->colorSpace())) {
        VF_CMM_CRITICAL() << "Output profile is operating on wrong colorspace\n";
        return;
    }
    OutputColorSpace = output->colorSpace();
    const uint16_t* white = nullptr;
    const int whiteCount = endPointsOfSpace(OutputColorSpace, &white, nullptr);
    // At most four channels are kept, the number EvalStageChain copies when it cuts white short.
    if (white)
        std::copy(white, white + std::min(whiteCount, 4), OutputWhite);
    // The major version sits in the top byte: 0x02300000 is below the limit and 0x04000000 reaches
    // it. setupStages() uses both flags to turn on black point compensation.
    InputV4 = input->version() >= 0x04000000u;
    OutputV4 = output->version() >= 0x04000000u;
    Phase1 = phaseOf(input->pcs());
    Phase3 = phaseOf(output->pcs());

    // The intent's own table comes first, then A2B0, and 0 stands for the matrix and curves. Only
    // the presence of a tag is tested here: one that turns out unusable makes pickPipeline() fail
    // instead of falling back to the curves.
    uint32_t inputTag = 0;
    if (input->hasTag(kIntentTags[DirectionInput][Intent]))
        inputTag = kIntentTags[DirectionInput][Intent];
    else if (Intent != 0 && input->hasTag(iccSignature("A2B0")))
        inputTag = iccSignature("A2B0");
    uint32_t outputCandidate = kIntentTags[DirectionOutput][Intent];

    const cProfile::ptr_t lab = makeLabIdentityProfile(nullptr);

    // Lab into RGB is evaluated per pixel whatever the flags ask. A grid over Lab is cut by the
    // gamut's faces and spans the steep foot of the RGB curves: on 33 nodes in-gamut sRGB colours
    // come out up to 20 levels (of 255) off, where the chain stays within a level at about twice the
    // cost per pixel. There are no prelinearization curves for a Lab input to straighten it.
    const bool perPixel =
        (Flags & FlagNoPrecalculation) || (InputColorSpace == kSigLab && OutputColorSpace == kSigRGB);

    const cProfile* proof = proofing;
    if (proof) {
        // Soft proofing makes two legs: input to proof device under Intent, then proof to output
        // under ProofIntent, which is why the output tag is chosen anew.
        if (Flags & FlagSoftProofing) {
            outputCandidate = kIntentTags[DirectionOutput][ProofIntent];
            Phase2 = PCSLab;
            buildProofingStage(PreviewTable, *proof, Intent, *lab);
            // When no preview can be built, the proof profile's own preview table serves. Its
            // values are in that profile's connection space, so Phase2 follows it instead of
            // staying Lab.
            if (!PreviewTable.IsValid()) {
                const cLUT* preview = usableTable(*proof, kIntentTags[DirectionProof][Intent]);
                if (!preview && Intent != 0)
                    preview = usableTable(*proof, iccSignature("pre0"));
                if (preview) {
                    PreviewTable = *preview;
                    Phase2 = phaseOf(proof->pcs());
                } else {
                    PreviewTable = cLUT();
                    Phase2 = -1;
                    // Without a preview the proof is dropped altogether, which also skips the
                    // gamut check below and lets the build go on as an unproofed transform.
                    proof = nullptr;
                    VF_CMM_CRITICAL() << "Sorry, the proof profile has not previewing capabilities\n";
                }
            }
        }
        // This table is looked up with connection space values inside the chain, so it is wanted
        // only per pixel. On the grid road precalculate() builds GamutCheckTable instead, which
        // takes device input.
        if ((Flags & FlagGamutCheck) && perPixel && proof) {
            Phase2 = PCSLab;
            buildGamutCheckStage(GamutTable, nullptr, *proof, Intent, *lab);
            if (!GamutTable.IsValid()) {
                const cLUT* gamt = usableTable(*proof, iccSignature("gamt"));
                if (gamt)
                    GamutTable = *gamt;
                else {
                    GamutTable = cLUT();
                    VF_CMM_CRITICAL() << "Sorry, the proof profile has not gamut checking capabilities\n";
                }
            }
        }
    }

    uint32_t outputTag = 0;
    if (Flags & FlagIgnoreInputLUT)
        inputTag = 0;
    // As for input, 0 selects the matrix and curves. An abstract profile may carry its conversion
    // in A2B0 only, so that tag is accepted as a last choice for this class.
    if (!(Flags & FlagIgnoreOutputLUT)) {
        if (output->hasTag(outputCandidate))
            outputTag = outputCandidate;
        else if (output->hasTag(iccSignature("B2A0")))
            outputTag = iccSignature("B2A0");
        else if (output->deviceClass() == kSigAbstract && output->hasTag(iccSignature("A2B0")))
            outputTag = iccSignature("A2B0");
    }

    // The chain is the default and is set first because pickPipeline() may replace it with the
    // joined shaper.
    Evaluate = &cXForm::EvalStageChain;
    if (!pickPipeline(*input, *output, inputTag, outputTag, proof != nullptr)) {
        Evaluate = nullptr;
        return;
    }
    // Has to follow pickPipeline(), which moves Phase1 or Phase3 to XYZ when a side uses its
    // matrix and curves, whatever connection space the profile declares.
    setupStages(*input, *output, proof, *lab);
    if (!perPixel)
        precalculate(*input, *output, proof, *lab);
}

// Fills the device side of the transform: either one joined shaper for the whole way, or a
// FromDevice and a ToDevice step, each a table or a shaper. False means a needed tag is missing or
// unusable, and build() then clears Evaluate.
bool cXForm::pickPipeline(const cProfile& input, const cProfile& output, uint32_t inputTag,
                          uint32_t outputTag, bool proofing)
{
    // Two RGB profiles without tables can merge their matrices into one. The joined evaluator does
    // not run Stage1 or Stage2, so anything that needs work between the profiles, such as
    // proofing, absolute colorimetry or requested black point compensation, has to take the chain.
    if (!inputTag && !outputTag && !proofing && Intent != IntentAbsoluteColorimetric &&
        InputColorSpace == kSigRGB && OutputColorSpace == kSigRGB && !(Flags & FlagBlackPointCompensation)) {
        Evaluate = &cXForm::EvalJoinedShaper;
        smeltShaperMatrix(input, output, JoinedShaper);
        if (!JoinedShaper.IsValid()) {
            VF_CMM_CRITICAL() << "Unable to smelt shaper-matrix, required tags missing";
            return false;
        }
        Phase1 = Phase3 = PCSXYZ;
        return true;
    }
    if (!inputTag) {
        buildInputShaperMatrix(input, InputShaper);
        if (!InputShaper.IsValid()) {
            VF_CMM_CRITICAL() << "Profile is unsuitable for input";
            return false;
        }
        FromDevice = &cXForm::InputFromShaper;
        // The shaper delivers XYZ, so a Lab setting taken from the profile would make Stage1
        // misread its values.
        Phase1 = PCSXYZ;
    } else {
        const cLUT* t = usableTable(input, inputTag);
        if (!t) {
            VF_CMM_CRITICAL() << "Profile is unsuitable for input";
            return false;
        }
        InputTable = *t;
        FromDevice = &cXForm::InputFromTable;
    }
    if (!outputTag) {
        buildOutputShaperMatrix(output, OutputShaper);
        if (!OutputShaper.IsValid()) {
            VF_CMM_CRITICAL() << "Profile is unsuitable for output";
            return false;
        }
        ToDevice = &cXForm::OutputFromShaper;
        Phase3 = PCSXYZ;
    } else {
        const cLUT* t = usableTable(output, outputTag);
        if (!t) {
            VF_CMM_CRITICAL() << "Profile is unsuitable for output";
            return false;
        }
        OutputTable = *t;
        // Neutral colours of an XYZ connection space lie on the main diagonal of the table's
        // normalised cube, which tetrahedral interpolation follows exactly; trilinear cells
        // blend in the saturated corners, so that on a coarse grid (ghostscript's CMYK has 5
        // points per axis) every gray comes out tinted.
        if (Phase3 == PCSXYZ && OutputTable.InputChannels == 3)
            OutputTable.SetTetrahedral(true);
        ToDevice = &cXForm::OutputFromTable;
    }
    return true;
}

// Prepares the conversions between connection spaces. Without a proof Stage1 goes straight from
// Phase1 to Phase3; with one, Stage1 ends in Phase2, where the gamut and preview tables work, and
// Stage2 carries on to Phase3.
void cXForm::setupStages(const cProfile& input, const cProfile& output, const cProfile* proof,
                         const cProfile& lab)
{
    Matrix3 adIn, adOut, adProof = Matrix3::identity();
    input.ReadAdaptationMatrix(adIn);
    output.ReadAdaptationMatrix(adOut);
    sCIEXYZ bpIn = input.mediaBlackPoint(), bpOut = output.mediaBlackPoint();
    bool bpc = (Flags & FlagBlackPointCompensation) != 0;

    if (proof && (GamutTable.IsValid() || PreviewTable.IsValid())) {
        proof->ReadAdaptationMatrix(adProof);
        sCIEXYZ bpProof = proof->mediaBlackPoint();
        // The profiles' media black points are only a starting value; with compensation on,
        // FindBlackPoint is given each of them to update.
        if (bpc) {
            FindBlackPoint(bpProof, *proof, Intent, false, lab);
            FindBlackPoint(bpIn, input, Intent, false, lab);
            FindBlackPoint(bpOut, output, Intent, false, lab);
            // Equal black points leave nothing to scale, so compensation is switched off.
            if (sameXYZ(bpIn, bpProof))
                bpc = false;
        }
        buildPCSStage(Stage1, Intent == IntentAbsoluteColorimetric, Phase1, bpIn, input.mediaWhitePoint(),
                      input.illuminant(), adIn, Phase2, bpProof, proof->mediaWhitePoint(),
                      proof->illuminant(), adProof, bpc, AdaptationState);
        // Compensation is applied on the first leg only; this one passes false whatever the flag
        // says.
        buildPCSStage(Stage2, ProofIntent == IntentAbsoluteColorimetric, Phase2, bpProof,
                      proof->mediaWhitePoint(), proof->illuminant(), adProof, Phase3, bpOut,
                      output.mediaWhitePoint(), output.illuminant(), adOut, false, 0.0f);
        return;
    }
    // Perceptual and saturation intents get compensation even without the flag as soon as one side
    // is version 4. The test after it overrides both this and the flag, since absolute colorimetry
    // has to keep the measured black.
    if ((Intent == IntentPerceptual || Intent == IntentSaturation) && (InputV4 || OutputV4))
        bpc = true;
    if (Intent == IntentAbsoluteColorimetric || input.deviceClass() == kSigLink ||
        output.deviceClass() == kSigLink)
        bpc = false;
    if (bpc) {
        FindBlackPoint(bpIn, input, Intent, false, lab);
        FindBlackPoint(bpOut, output, Intent, false, lab);
        if (sameXYZ(bpIn, bpOut))
            bpc = false;
    }
    buildPCSStage(Stage1, Intent == IntentAbsoluteColorimetric, Phase1, bpIn, input.mediaWhitePoint(),
                  input.illuminant(), adIn, Phase3, bpOut, output.mediaWhitePoint(), output.illuminant(),
                  adOut, bpc, AdaptationState);
}

// Replaces the chain by one grid from input device values to output device values. It samples the
// transform itself, so Evaluate and the stages must be complete before the call.
void cXForm::precalculate(const cProfile& input, const cProfile& output, const cProfile* proof,
                          const cProfile& lab)
{
    cLUT table;
    // When this leaves the table invalid, the ordinary sampling below takes over.
    if (InputColorSpace == kSigCMYK && OutputColorSpace == kSigCMYK && (Flags & FlagPreserveBlack))
        BuildBlackPreservingLink(*this, table, input, output, lab, Flags);

    const uint32_t nIn = uint32_t(channelsOfSpace(InputColorSpace));
    const uint32_t nOut = uint32_t(channelsOfSpace(OutputColorSpace));
    const uint32_t points = precalculationGridPoints(InputColorSpace, Flags);
    if (!table.IsValid() && sampledGridFits(points, nIn)) {
        // The alarm must not enter the grid.
        cLUT gamutAside;
        gamutAside.swap(GamutTable);
        table = cLUT(points, nIn, nOut, false);
        // The nodes are plain 16-bit values without extra channels, so the caller's formats are
        // put aside while sampling. They are restored even when sampling fails, and the inner
        // scope ends the processor, which holds a pointer to this transform, before that happens.
        const cColorFormat savedIn = InputFormat, savedOut = OutputFormat;
        InputFormat = makeColorFormat(0, nIn, 0, Sample16);
        OutputFormat = makeColorFormat(0, nOut, 0, Sample16);
        {
            const cInternalProcessing processor(this, InputFormat, OutputFormat);
            if (!(Flags & FlagNoPrelinearization)) {
                const cProcessing* chain[1] = {&processor};
                addPrelinearizationCurves(table, chain, 1);
            }
            // Read after the curves were added, because it passes on the linearization flags they
            // left in the table. Sampling then takes the curves into account; otherwise they would
            // act on top of nodes computed without them.
            const uint32_t options =
                table.Flags & (cLUT::SampleThroughPreLinearization | cLUT::SampleThroughPostLinearization);
            if (!table.SampleCLUT(sampleThroughProcessor, const_cast<cInternalProcessing*>(&processor),
                                  options))
                table = cLUT();
        }
        InputFormat = savedIn;
        OutputFormat = savedOut;
        GamutTable.swap(gamutAside);
    }
    // Reached when the grid would have too many nodes or sampling failed. There is no quiet return
    // to the chain: the transform is left without an evaluator.
    if (!table.IsValid()) {
        Evaluate = nullptr;
        VF_CMM_CRITICAL() << QString::asprintf("Cannot precalculate %d->%d channels transform!\n",
                                               int(colorFormatChannels(InputFormat)),
                                               int(colorFormatChannels(OutputFormat)));
        return;
    }
    if (proof && (Flags & FlagGamutCheck))
        buildGamutCheckStage(GamutCheckTable, &input, *proof, Intent, lab);
    // Grays of these spaces have equal channels and lie on the cube's main diagonal, which
    // tetrahedral interpolation follows exactly. It is set before chooseGridEvaluator(), which
    // picks the evaluator by the table's kernel.
    if (InputColorSpace == kSigRGB || InputColorSpace == kSigCMY)
        table.SetTetrahedral(true);
    DeviceLink.swap(table);

    // White fix-up: the input white lands exactly on the output white.
    if (DeviceLink.IsValid() && Intent != IntentAbsoluteColorimetric && !(Flags & FlagNoWhiteFixup) &&
        !(proof && ProofIntent == IntentAbsoluteColorimetric)) {
        const uint16_t *whiteIn = nullptr, *whiteOut = nullptr;
        const int cIn = endPointsOfSpace(InputColorSpace, &whiteIn, nullptr);
        const int cOut = endPointsOfSpace(OutputColorSpace, &whiteOut, nullptr);
        // A space without known end points is left unpatched. Mind the argument order: the whites
        // go input first, the channel counts output first.
        if (cIn && cOut && whiteIn && whiteOut)
            DeviceLink.PatchLUT(whiteIn, whiteOut, uint32_t(cOut), uint32_t(cIn));
    }
    chooseGridEvaluator();
}

// Picks the cheapest evaluator that still gives the right result. The gamut check goes first
// because it needs a second look-up for each pixel.
void cXForm::chooseGridEvaluator()
{
    if ((Flags & FlagGamutCheck) && GamutCheckTable.IsValid()) {
        Evaluate = &cXForm::EvalGamutCheckGrid;
        return;
    }
    // The flags must equal StageCLUT exactly: the direct evaluators call the kernel on the nodes
    // and would skip any curves or matrix the table carries. Everything else goes through the
    // table's general Eval.
    if (DeviceLink.Flags == cLUT::StageCLUT && DeviceLink.InputChannels == 3 && DeviceLink.Interpolate) {
        if (DeviceLink.Interpolate == TrilinearInterp) {
            Evaluate = &cXForm::EvalGridTrilinear;
            return;
        }
        if (DeviceLink.Interpolate == TetrahedralInterp) {
            Evaluate = &cXForm::EvalGridTetrahedral;
            return;
        }
    }
    Evaluate = &cXForm::EvalGrid;
}

void cXForm::prepareEightBitRoad()
{
    // Cleared first, so that each early return leaves no eight-bit road behind.
    EightBitAxes.reset();
    EightBitEvaluate = nullptr;
    // Both evaluators come down to DeviceLink's tetrahedral kernel; EightBitAxes refuses any
    // table with other stages.
    if (Evaluate != &cXForm::EvalGridTetrahedral && Evaluate != &cXForm::EvalGrid)
        return;
    auto axes = std::make_unique<sEightBitAxes>();
    if (!DeviceLink.EightBitAxes(*axes))
        return;
    EightBitAxes = std::move(axes);
    // Remembers which evaluator the axes were made for, so that eightBitRoad() can notice a later
    // change of Evaluate.
    EightBitEvaluate = Evaluate;
}

// Returns an empty road when there are no axes or the evaluator has changed since they were
// prepared. The pointers are borrowed from this transform and must not outlive it or its grid.
sEightBitRoad cXForm::eightBitRoad() const
{
    if (!EightBitAxes || Evaluate != EightBitEvaluate)
        return {};
    return {EightBitAxes.get(), DeviceLink.Table.data(), int32_t(DeviceLink.OutputChannels)};
}

// A link profile holds the whole conversion in one table, so no stages or shapers are built. Its
// connection space field names the output colour space, which is why pcs() is checked against the
// output format.
void cXForm::buildDeviceLink(const cProfile& link, const cProfile* output, const cProfile* proofing)
{
    const uint32_t inModel = colorFormatModel(InputFormat), outModel = colorFormatModel(OutputFormat);
    if (inModel && int(inModel) != colorModelOfSpace(link.colorSpace())) {
        VF_CMM_CRITICAL() << "Device link is operating on wrong colorspace on input\n";
        return;
    }
    if (outModel && int(outModel) != colorModelOfSpace(link.pcs())) {
        VF_CMM_CRITICAL() << "Device link is operating on wrong colorspace on output\n";
        return;
    }
    // A proof or output profile is reported and then ignored; the link is still built.
    if (proofing)
        VF_CMM_CRITICAL() << "Proofing not supported on device link transforms\n";
    if (output)
        VF_CMM_CRITICAL()
            << "Output Profile profile should be nullptr, since this is a device-link transform\n";
    // The same tag is used for every intent.
    const cLUT* table = usableTable(link, iccSignature("A2B0"));
    if (!table) {
        VF_CMM_CRITICAL() << "Noncompliant device-link profile\n";
        return;
    }
    DeviceLink = *table;
    // -1 marks that no connection space is involved.
    Phase1 = Phase2 = Phase3 = -1;
    chooseGridEvaluator();
    InputColorSpace = link.colorSpace();
    OutputColorSpace = link.pcs();
    if (InputColorSpace == kSigRGB || InputColorSpace == kSigCMY)
        DeviceLink.SetTetrahedral(true);
}

// ---- evaluators ----

void cXForm::EvalStageChain(const uint16_t* in, uint16_t* out) const
{
    // Sized for the widest table, since a look-up may write more than the three values the chain
    // carries on.
    uint16_t pcs[kMaxLUTChannels] = {}, t[kMaxLUTChannels] = {};
    (this->*FromDevice)(in, pcs);
    // A stage without a routine is passed over and the values go on unchanged.
    if (Stage1.routine) {
        Stage1.eval(pcs, t);
        std::copy(t, t + 3, pcs);
        // White leaves here at once with the stored output white, so it meets neither the gamut
        // check nor the preview.
        if (allWhite(pcs)) {
            std::copy(OutputWhite, OutputWhite + 4, out);
            return;
        }
    }
    if (GamutTable.IsValid()) {
        uint16_t g[kMaxLUTChannels] = {};
        GamutTable.Eval(pcs, g);
        // Only the first channel decides: 0 is in gamut, anything else raises the alarm.
        if (g[0] != 0) {
            std::copy(kAlarmCodes, kAlarmCodes + 3, out);
            out[3] = 0;
            return;
        }
    }
    if (PreviewTable.IsValid()) {
        PreviewTable.Eval(pcs, t);
        std::copy(t, t + 3, pcs);
    }
    if (Stage2.routine) {
        if (allWhite(pcs)) {
            std::copy(OutputWhite, OutputWhite + 4, out);
            return;
        }
        Stage2.eval(pcs, t);
        std::copy(t, t + 3, pcs);
    }
    (this->*ToDevice)(pcs, out);
}

void cXForm::EvalJoinedShaper(const uint16_t* in, uint16_t* out) const
{
    JoinedShaper.Eval(in, out);
}

void cXForm::EvalGrid(const uint16_t* in, uint16_t* out) const
{
    DeviceLink.Eval(in, out);
}

// Bypasses the table's Eval, so it may be chosen only for a table that is nothing but a
// three-input grid; chooseGridEvaluator() checks that.
void cXForm::EvalGridTrilinear(const uint16_t* in, uint16_t* out) const
{
    TrilinearInterp(DeviceLink.ClutParams, in, out, DeviceLink.Table.data());
}

void cXForm::EvalGridTetrahedral(const uint16_t* in, uint16_t* out) const
{
    TetrahedralInterp(DeviceLink.ClutParams, in, out, DeviceLink.Table.data());
}

void cXForm::EvalGamutCheckGrid(const uint16_t* in, uint16_t* out) const
{
    uint16_t g[kMaxLUTChannels] = {};
    // Takes the device input, unlike GamutTable in the chain, because on this road no connection
    // space value exists.
    GamutCheckTable.Eval(in, g);
    if (g[0] != 0) {
        std::copy(kAlarmCodes, kAlarmCodes + 3, out);
        out[3] = 0;
        return;
    }
    // Goes through Eval and not a bare kernel, because this evaluator is chosen without looking at
    // the table's other stages.
    DeviceLink.Eval(in, out);
}

// The four functions from here on are the interchangeable ends of EvalStageChain. A table delivers
// values in the profile's own connection space, so Phase1 keeps what build() read from the header.
void cXForm::InputFromTable(const uint16_t* in, uint16_t* out) const
{
    InputTable.Eval(in, out);
}

void cXForm::InputFromShaper(const uint16_t* in, uint16_t* out) const
{
    InputShaper.Eval(in, out);
}

void cXForm::OutputFromTable(const uint16_t* in, uint16_t* out) const
{
    OutputTable.Eval(in, out);
}

// Expects XYZ, which pickPipeline() ensures by setting Phase3 when it selects this step.
void cXForm::OutputFromShaper(const uint16_t* in, uint16_t* out) const
{
    OutputShaper.Eval(in, out);
}

} // namespace Zenfa::CMM
