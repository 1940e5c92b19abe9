#pragma once
// Tables filled by running transforms node by node: pre-linearisation curves measured on a gray
// ramp, the Lab-to-Lab soft-proofing table and the gamut-alarm table.

#include <cstdint>

namespace Zenfa::CMM {

class cLUT;
class cProfile;
class cProcessing;

// The chain p[0] .. p[count - 1] (each converting one pixel of 16-bit words; the later ones in
// place) measured on a gray ramp; its responses become the table's pre-linearisation curves when
// they are well-behaved, identity curves for Lab input.
void addPrelinearizationCurves(cLUT& table, const cProcessing* const* processors, int32_t count);
// Lab through the proofing device and back; an empty table when a transform cannot be built.
void buildProofingStage(cLUT& table, const cProfile& proof, int32_t intent, const cProfile& lab);
// One output that grows with the round-trip error through the gamut profile; indexed by Lab
// without an input profile, else by the input profile's device values.
void buildGamutCheckStage(cLUT& table, const cProfile* input, const cProfile& gamut, int32_t intent,
                          const cProfile& lab);

struct sProofingChain {
    const cProcessing* Unused = nullptr;
    const cProcessing* Forward = nullptr;
    const cProcessing* Reverse = nullptr;
};
struct sGamutCheckChain {
    const cProcessing* Input = nullptr;
    const cProcessing* Forward = nullptr;
    const cProcessing* Reverse = nullptr;
    float Threshold = 1.0f;
};

int proofingSampler(const uint16_t* in, uint16_t* out, void* chain);
int gamutCheckSampler(const uint16_t* in, uint16_t* out, void* chain);

} // namespace Zenfa::CMM
