#pragma once
// Fingerprints of output bytes for golden tests: a result computed in a different order or with
// one bit of its arithmetic changed shows as a changed 64-bit FNV-1a value.

#include <cstdint>
#include <string>
#include <vector>

namespace vftest {

constexpr std::uint64_t kFingerprintStart = 0xcbf29ce484222325ull;

// Folds bytes into h; chain calls to fingerprint several buffers as one.
inline std::uint64_t fingerprint(const std::vector<std::uint8_t>& bytes, std::uint64_t h = kFingerprintStart)
{
    for (const std::uint8_t b : bytes)
        h = (h ^ b) * 0x100000001b3ull;
    return h;
}

// A case description made into a test name: blanks become underscores.
inline std::string caseName(std::string name)
{
    for (char& ch : name)
        if (ch == ' ')
            ch = '_';
    return name;
}

} // namespace vftest
