// PNG rows for writing: each row is filtered with all five filter types in one pass and the
// candidate whose bytes have the lowest Shannon entropy is deflated. Entropy, not the PNG
// standard's sum of absolute differences, is this writer's choice.

#include "formats/png/PngFileStruct.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Zenfa::Document::FileFormat {

namespace {

uint8_t paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// -sum p ln p in single precision, p = count / total; the ranking only compares rows of one
// length, so the total need not be the counted bytes.
float entropy(const uint32_t* histogram, uint32_t total)
{
    float h = 0.0f;
    for (int v = 0; v < 256; ++v) {
        if (histogram[v]) {
            const float p = float(histogram[v]) / float(total);
            h -= p * std::log(p);
        }
    }
    return h;
}

} // namespace

void PngFileStruct::sizeCandidates(uint32_t length)
{
    if (candidateRows[0].size() < size_t(length) + 1) {
        for (int k = 0; k < 5; ++k) {
            candidateRows[size_t(k)].assign(size_t(length) + 1, 0);
            candidateRows[size_t(k)][0] = uint8_t(k);
        }
        rawRow.assign(size_t(length) + 1, 0);
    }
}

int PngFileStruct::chooseFilter(const uint8_t* row, uint32_t length, uint32_t d)
{
    // A previous row shorter than this one would be a caller's mistake; it is then not used
    // rather than read beyond its end.
    const bool hasPrior = !priorRow.empty() && priorRow.size() >= size_t(length);
    const uint8_t* prior = priorRow.data();
    uint32_t histograms[5][256] = {};
    uint8_t* out[5];
    for (int k = 0; k < 5; ++k)
        out[k] = candidateRows[size_t(k)].data() + 1;

    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t x = row[i];
        const uint8_t a = i >= d ? row[i - d] : 0;
        const uint8_t none = x, sub = uint8_t(x - a);
        out[0][i] = none;
        out[1][i] = sub;
        ++histograms[0][none];
        ++histograms[1][sub];
        if (hasPrior) {
            const uint8_t b = prior[i];
            const uint8_t c = i >= d ? prior[i - d] : 0;
            const uint8_t up = uint8_t(x - b);
            const uint8_t average = uint8_t(x - ((unsigned(a) + b) >> 1));
            const uint8_t predicted = uint8_t(x - paeth(a, b, c));
            out[2][i] = up;
            out[3][i] = average;
            out[4][i] = predicted;
            ++histograms[2][up];
            ++histograms[3][average];
            ++histograms[4][predicted];
        }
    }

    // In filter order, the first of the lowest entropy wins.
    const int candidates = hasPrior ? 5 : 2;
    int winner = 0;
    float best = entropy(histograms[0], length + 1);
    for (int k = 1; k < candidates; ++k) {
        const float h = entropy(histograms[k], length + 1);
        if (h < best) {
            best = h;
            winner = k;
        }
    }
    return winner;
}

int64_t PngFileStruct::WriteRow8(const uint8_t* row, uint32_t length)
{
    sizeCandidates(length);
    const int winner = chooseFilter(row, length, std::max<uint32_t>(channelCount, 1));
    if (priorRow.size() < size_t(length) + 1)
        priorRow.resize(size_t(length) + 1);
    std::memcpy(priorRow.data(), row, length);
    return EncodeUInt8(candidateRows[size_t(winner)].data(), int32_t(length + 1));
}

int64_t PngFileStruct::WriteRow16(const uint16_t* row, uint32_t samples)
{
    const uint32_t length = samples * 2;
    sizeCandidates(length);
    uint8_t* raw = rawRow.data();
    if (IsLittleEndian()) {
        std::memcpy(raw, row, length);
    } else {
        for (uint32_t i = 0; i < samples; ++i) {
            raw[2 * i] = uint8_t(row[i] >> 8);
            raw[2 * i + 1] = uint8_t(row[i] & 0xFF);
        }
    }
    const int winner = chooseFilter(raw, length, 2 * std::max<uint32_t>(channelCount, 1));
    priorRow = rawRow;
    return EncodeUInt8(candidateRows[size_t(winner)].data(), int32_t(length + 1));
}

} // namespace Zenfa::Document::FileFormat
