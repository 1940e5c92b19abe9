#pragma once
// The colour transform: built once from an input profile (or a device link), an output profile,
// two format words, an intent, flags and an optional proofing profile; afterwards it converts
// one pixel at a time on 16-bit words through the evaluator chosen while building. A built
// transform is immutable and may be evaluated from any number of threads at once.

#include "colour/ColorFormat.h"
#include "colour/PCSStage.h"
#include "colour/ShaperMatrix.h"
#include "colour/cLUT.h"
#include "frame/RefCounted.h"

#include <cstdint>
#include <memory>

namespace Zenfa::CMM {

class cProfile;

// What a row of 8-bit pixels needs to take the 8-bit road of a transform: the axes, the grid and
// its output count. Null axes: no road.
struct sEightBitRoad {
    const sEightBitAxes* axes = nullptr;
    const uint16_t* grid = nullptr;
    int32_t outputs = 0;
};

class cXForm : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
public:
    using ptr_t = Zenfa::IntrusivePtr<cXForm>;
    // in: the internal pixel (colour channels first, 16-bit); out: room for at least four words
    // and for every output channel.
    using EvalFn = void (cXForm::*)(const uint16_t* in, uint16_t* out) const;

    enum : uint32_t {
        FlagGamutCheck = 0x1,
        FlagSoftProofing = 0x2,
        FlagBlackPointCompensation = 0x4,
        FlagPreserveBlack = 0x8,
        FlagIgnoreInputLUT = 0x10,
        FlagIgnoreOutputLUT = 0x20,
        FlagNoPrecalculation = 0x40,
        FlagHighResPrecalc = 0x80,
        FlagLowResPrecalc = 0x100,
        FlagNoWhiteFixup = 0x200,
        FlagNoPrelinearization = 0x400,
    };

    // Empty and invalid.
    cXForm();
    // Valid exactly when Evaluate is set afterwards. input may be a device link (output then
    // null). Intents above 3 and missing profiles are caller errors that end the process. A Lab
    // input into an RGB output is evaluated per pixel, as under FlagNoPrecalculation.
    cXForm(const cProfile* input, cColorFormat inputFormat, const cProfile* output, cColorFormat outputFormat,
           int32_t intent, uint32_t flags, const cProfile* proofing = nullptr, int32_t proofIntent = 3);
    ~cXForm() override;
    cXForm(const cXForm&) = delete;
    cXForm& operator=(const cXForm&) = delete;

    void swap(cXForm& other) noexcept;

    // Grid points per axis of a precalculated table for an input colour space.
    static uint32_t GridPointsFor(uint32_t colorSpace, uint32_t flags);
    // The grid the transform's own precalculation uses: GridPointsFor, but one-channel inputs
    // get kOneChannelGridPoints.
    static uint32_t precalculationGridPoints(uint32_t colorSpace, uint32_t flags);
    static constexpr uint32_t kOneChannelGridPoints = 4096;
    // Every node of a sampled table runs through whole transforms, and 7 points per axis make
    // millions of nodes from eight channels on (hundreds of millions from ten): no table of the
    // engine is sampled on more nodes than this, which takes seven channels and every grid of
    // fewer.
    static constexpr uint64_t kMaxSampledNodes = uint64_t(1) << 20;
    // Whether points ^ inputs nodes stay within kMaxSampledNodes.
    static bool sampledGridFits(uint32_t points, uint32_t inputs);

    bool IsValid() const { return Evaluate != nullptr; }
    // One pixel; the transform must be valid.
    void evaluate16(const uint16_t* in, uint16_t* out) const { (this->*Evaluate)(in, out); }

    cColorFormat inputFormat() const { return InputFormat; }
    cColorFormat outputFormat() const { return OutputFormat; }
    uint32_t inputColorSpace() const { return InputColorSpace; }
    uint32_t outputColorSpace() const { return OutputColorSpace; }
    int32_t intent() const { return Intent; }
    uint32_t flags() const { return Flags; }

    // When the evaluator is a tetrahedral grid of three inputs, TetrahedralInterp8 on 8-bit
    // samples v gives the words evaluate16 gives on v * 257 (see cLUT::EightBitAxes).
    sEightBitRoad eightBitRoad() const;

    // Per-pixel evaluators (Evaluate points at one of them).
    void EvalStageChain(const uint16_t* in, uint16_t* out) const;
    void EvalJoinedShaper(const uint16_t* in, uint16_t* out) const;
    void EvalGrid(const uint16_t* in, uint16_t* out) const;
    void EvalGridTrilinear(const uint16_t* in, uint16_t* out) const;
    void EvalGridTetrahedral(const uint16_t* in, uint16_t* out) const;
    void EvalGamutCheckGrid(const uint16_t* in, uint16_t* out) const;
    // FromDevice / ToDevice targets.
    void InputFromTable(const uint16_t* in, uint16_t* out) const;
    void InputFromShaper(const uint16_t* in, uint16_t* out) const;
    void OutputFromTable(const uint16_t* in, uint16_t* out) const;
    void OutputFromShaper(const uint16_t* in, uint16_t* out) const;

    uint32_t Flags = 0;
    cColorFormat InputFormat = 0;
    cColorFormat OutputFormat = 0;
    bool InputV4 = false;
    bool OutputV4 = false;
    int32_t Intent = -1;
    int32_t ProofIntent = -1;
    // The output colour space's white, zero-padded to four words (all zero without one).
    uint16_t OutputWhite[4] = {};
    uint32_t InputColorSpace = 0xFFFFFFFFu;
    uint32_t OutputColorSpace = 0xFFFFFFFFu;
    EvalFn Evaluate = nullptr;
    EvalFn FromDevice = nullptr;
    sPCSStage Stage1;
    sPCSStage Stage2;
    EvalFn ToDevice = nullptr;
    cLUT InputTable;
    cLUT OutputTable;
    cLUT GamutTable;
    cLUT PreviewTable;
    cLUT DeviceLink;
    cLUT GamutCheckTable;
    cShaperMatrix InputShaper;
    cShaperMatrix OutputShaper;
    cShaperMatrix JoinedShaper;
    int32_t Phase1 = -1, Phase2 = -1, Phase3 = -1;
    float AdaptationState = 0.0f;

private:
    void build(const cProfile* input, const cProfile* output, const cProfile* proofing);
    void buildDeviceLink(const cProfile& link, const cProfile* output, const cProfile* proofing);
    bool pickPipeline(const cProfile& input, const cProfile& output, uint32_t inputTag, uint32_t outputTag,
                      bool proofing);
    void setupStages(const cProfile& input, const cProfile& output, const cProfile* proofing,
                     const cProfile& lab);
    void precalculate(const cProfile& input, const cProfile& output, const cProfile* proofing,
                      const cProfile& lab);
    void chooseGridEvaluator();
    void prepareEightBitRoad();

    // The axes of the 8-bit road and the evaluator they were found for.
    std::unique_ptr<sEightBitAxes> EightBitAxes;
    EvalFn EightBitEvaluate = nullptr;
};

inline void swap(cXForm& a, cXForm& b) noexcept
{
    a.swap(b);
}

// The engine-wide degree of adaptation copied into every transform at construction (0.0).
float engineAdaptationState();

// The engine-wide alarm words written for out-of-gamut colours.
extern const uint16_t kAlarmCodes[3];

} // namespace Zenfa::CMM
