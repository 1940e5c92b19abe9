// libFuzzer's custom mutator for the targets that read whole TIFF-style files (fuzz/CMakeLists.txt
// links this file into them): the TIFF directory mutator, or libFuzzer's byte mutation alone when
// the environment sets VF_FUZZ_MUTATOR=0, so that one binary runs either way and the two can be
// compared from the same corpus.

#include "fuzz/mutator/TiffMutator.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

bool readSwitch()
{
    const char* value = std::getenv("VF_FUZZ_MUTATOR");
    const bool on = !value || !(std::strcmp(value, "0") == 0 || std::strcmp(value, "off") == 0 ||
                                std::strcmp(value, "OFF") == 0 || std::strcmp(value, "no") == 0);
    std::fprintf(stderr, "fuzz: TIFF directory mutator %s (VF_FUZZ_MUTATOR=%s)\n",
                 on ? "on" : "off, byte mutation alone", value ? value : "");
    return on;
}

// Read once, before the first input, so that the run's log says which mode it is in.
const bool structureAware = readSwitch();

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    if (!structureAware)
        return LLVMFuzzerMutate(data, size, maxSize);
    return fuzz::tiff::mutateInput(data, size, maxSize, seed, &LLVMFuzzerMutate);
}
