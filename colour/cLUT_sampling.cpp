// The node-by-node operations of the lookup table: sampling, patching and reverse evaluation.

#include "colour/cLUT.h"

#include "colour/CmmLog.h"
#include "colour/CurveEval.h"
#include "frame/RoundHalfAway.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Zenfa::CMM {

bool cLUT::SampleCLUT(SamplerFn sampler, void* cargo, uint32_t options)
{
    const uint64_t g = ClutParams.samples > 0 ? uint64_t(ClutParams.samples) : 0;
    const uint32_t n = InputChannels, m = OutputChannels;
    if (n > kMaxLUTChannels || m > kMaxLUTChannels)
        return false;
    // A grid without inputs or outputs is no table: with no outputs the size check below would
    // pass for any node count, and the walk would visit every node of a grid that has no storage.
    if (g > 0 && (n == 0 || m == 0))
        return false;
    uint64_t nodes = 1;
    for (uint32_t i = 0; i < n && nodes; ++i)
        nodes *= g;
    if (nodes == 0)
        return true;
    // A single grid point has no spacing to place its node by, and a table shorter than its grid
    // cannot be walked.
    if ((n > 0 && g < 2) || Table.size() < nodes * m)
        return false;
    const bool throughPre = options & SampleThroughPreLinearization;
    const bool throughPost = options & SampleThroughPostLinearization;
    if ((throughPre && !Detail::curvesUsable(PreLinearization, n)) ||
        (throughPost && !Detail::curvesUsable(PostLinearization, m)))
        return false;

    // A node's input on one axis depends on its position along that axis alone: each axis's
    // values are worked out once, and the walk counts through the positions with the last input
    // moving fastest. g^n nodes fit the table, so g does too.
    std::vector<uint16_t> axes(size_t(n) * g);
    for (uint32_t i = 0; i < n; ++i)
        for (uint64_t c = 0; c < g; ++c) {
            uint16_t v = roundHalfAway<uint16_t>(float(c) * 65535.0f / float(g - 1));
            if (throughPre)
                v = CurveEvalReverse(PreLinearization.Curves[i], v);
            axes[i * g + c] = v;
        }
    uint64_t position[kMaxLUTChannels] = {};
    uint16_t in[kMaxLUTChannels] = {}, out[kMaxLUTChannels] = {};
    for (uint32_t i = 0; i < n; ++i)
        in[i] = axes[i * g];
    for (uint64_t k = 0; k < nodes; ++k) {
        if (k > 0)
            for (int i = int(n) - 1; i >= 0; --i) {
                const bool carry = ++position[i] == g;
                if (carry)
                    position[i] = 0;
                in[i] = axes[i * g + position[i]];
                if (!carry)
                    break;
            }
        uint16_t* node = Table.data() + k * m;
        for (uint32_t o = 0; o < m; ++o)
            out[o] = throughPost ? CurveEval16(PostLinearization.Curves[o], node[o]) : node[o];
        if (!sampler(in, out, cargo))
            return false;
        if (options & SampleInspectOnly)
            continue;
        for (uint32_t o = 0; o < m; ++o)
            node[o] = throughPost ? CurveEvalReverse(PostLinearization.Curves[o], out[o]) : out[o];
    }
    return true;
}

void cLUT::PatchLUT(const uint16_t* position, const uint16_t* values, uint32_t count, uint32_t channels)
{
    if (Flags & StagePreLinearization)
        return;
    const int32_t index = PatchNodeIndex(ClutParams, position, int32_t(channels));
    if (index < 0)
        return;
    count = std::min(count, OutputChannels);
    if (size_t(index) + count > Table.size())
        return;
    std::copy(values, values + count, Table.begin() + index);
}

namespace {

uint16_t toWord(float x)
{
    return roundHalfAway<uint16_t>(x * 65535.0f);
}

} // namespace

float cLUT::EvalReverse(const uint16_t target[4], uint16_t result[4], const uint16_t hint[4]) const
{
    if (!IsValid()) {
        VF_CMM_CRITICAL() << "cLUT::EvalReverse, LUT is not valid\n";
        return 0.0f;
    }
    sCIELab goal;
    decodeLab16(target, goal);
    const uint16_t k = InputChannels == 4 ? target[3] : 0;

    float x[3] = {0.3f, 0.3f, 0.3f};
    if (hint && hint[3] != 0)
        for (int i = 0; i < 3; ++i)
            x[i] = float(hint[i]) / 65535.0f;

    // Buffers as wide as any table, so that tables of other input or output counts never make
    // the search read or write outside them.
    auto evalLab = [&](const float p[3], uint16_t q[kMaxLUTChannels], sCIELab& lab) {
        uint16_t out[kMaxLUTChannels] = {};
        for (int i = 0; i < 3; ++i)
            q[i] = toWord(p[i]);
        q[3] = k;
        Eval(q, out);
        decodeLab16(out, lab);
    };

    float bestError = 1e20f;
    uint16_t best[3] = {0, 0, 0};
    for (int iteration = 0; iteration < 30; ++iteration) {
        uint16_t q[kMaxLUTChannels] = {};
        sCIELab f;
        evalLab(x, q, f);
        const float e = deltaE76(f, goal);
        if (!(e < bestError))
            break;
        std::copy(q, q + 3, best);
        bestError = e;

        Matrix3 jacobian;
        for (int j = 0; j < 3; ++j) {
            float xs[3] = {x[0], x[1], x[2]};
            const float step = x[j] < 0.999f ? 0.001f : -0.001f;
            xs[j] += step;
            uint16_t qs[kMaxLUTChannels] = {};
            sCIELab fs;
            evalLab(xs, qs, fs);
            jacobian.m[0][j] = (fs.L - f.L) / step;
            jacobian.m[1][j] = (fs.a - f.a) / step;
            jacobian.m[2][j] = (fs.b - f.b) / step;
        }
        Matrix3 inverse;
        if (!invertMatrix3(jacobian, inverse))
            break;
        const float d[3] = {f.L - goal.L, f.a - goal.a, f.b - goal.b};
        for (int i = 0; i < 3; ++i) {
            const float next =
                x[i] - (inverse.m[i][0] * d[0] + inverse.m[i][1] * d[1] + inverse.m[i][2] * d[2]);
            x[i] = std::isnan(next) ? 0.0f : std::clamp(next, 0.0f, 1.0f);
        }
    }
    result[0] = best[0];
    result[1] = best[1];
    result[2] = best[2];
    result[3] = k;
    return bestError;
}

} // namespace Zenfa::CMM
