/*
 * Turns a record's calibration matrices and neutrals into the white and the matrix used for
 * development. ComputeWhitePoint picks the white and hands it to ApplyWhiteXy, which writes the
 * results into the record. Both the search for the white and its application go through
 * InterpolateColorMatrices, so one weighting rule serves them. The histogram and pattern functions
 * at the end stand apart from that path and share no state with it beyond the record.
 */
#include "formats/raw/RawWhitePoint.h"

#include "formats/raw/RawImageRecord.h"
#include "formats/raw/RawNumbers.h"
#include "frame/RoundHalfAwayIndefinite.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>

namespace Zenfa::DataStorage {

using Matrix = Zenfa::MatrixDynamic<double>;

namespace {

bool isEmpty(const Matrix& m)
{
    return m.rows() == 0 || m.columns() == 0;
}

std::size_t elementCount(const Matrix& m)
{
    return std::size_t(m.rows()) * std::size_t(m.columns());
}

// first when g >= 1, second when g <= 0, the weighted sum between.
Matrix mix(double g, const Matrix& first, const Matrix& second)
{
    // At either end the other matrix is not touched, so the two shapes have to agree only for
    // weights strictly between 0 and 1.
    if (g >= 1.0)
        return first;
    if (g <= 0.0)
        return second;
    return ScaleMatrix(g, first) + ScaleMatrix(1.0 - g, second);
}

// The mix of two optional matrices: the one present when the other is empty.
Matrix mixPresent(double g, const Matrix& first, const Matrix& second)
{
    if (!isEmpty(first) && !isEmpty(second))
        return mix(g, first, second);
    if (!isEmpty(first))
        return first;
    return second; // empty too when both are
}

void storeRounded(const XyCoord& white, uint16_t& temperature, int16_t& tint)
{
    TemperatureTint tt;
    XyToTemperatureTint(tt, white);
    temperature = uint16_t(roundHalfAwayIndefinite(tt.temperature));
    tint = int16_t(roundHalfAwayIndefinite(tt.tint));
}

} // namespace

// The weight is linear in reciprocal temperature, not in kelvin. With calibrations at 2500 and
// 5000, a white of 4000 gives (0.00025 - 0.0002) / (0.0004 - 0.0002) = 0.25, where a kelvin scale
// would give 0.4.
double CalibrationWeight(const RawImageRecord& record, double temperature)
{
    // After these two tests Temperature1 < temperature < Temperature2 holds, so two equal
    // calibration temperatures never reach the division.
    if (temperature <= record.Temperature1)
        return 1.0;
    if (temperature >= record.Temperature2)
        return 0.0;
    return (1.0 / temperature - 1.0 / record.Temperature2) /
           (1.0 / record.Temperature1 - 1.0 / record.Temperature2);
}

Matrix InterpolateColorMatrices(const RawImageRecord& record, const XyCoord& white, Matrix* forward,
                                Matrix* reduction, Matrix* calibration)
{
    TemperatureTint tt;
    XyToTemperatureTint(tt, white);
    // The weight depends on the white itself, which is why NeutralToWhiteXy has to repeat this
    // call for each new estimate.
    const double g = CalibrationWeight(record, tt.temperature);
    Matrix color;
    if (record.ColorMatrix1.rows() != 0 && record.ColorMatrix1.columns() != 0)
        color = mix(g, record.ColorMatrix1, record.ColorMatrix2);
    if (forward)
        *forward = mixPresent(g, record.ForwardMatrix1, record.ForwardMatrix2);
    if (reduction)
        *reduction = mixPresent(g, record.ReductionMatrix1, record.ReductionMatrix2);
    if (calibration)
        *calibration = mix(g, record.CameraCalibration1, record.CameraCalibration2);
    return color;
}

XyCoord NeutralToWhiteXy(const RawImageRecord& record, const std::list<double>& neutral)
{
    if (neutral.size() == 1)
        return D50WhiteXy();
    const std::vector<double> values(neutral.begin(), neutral.end());
    XyCoord last = D50WhiteXy();
    for (int pass = 1; pass <= 30; ++pass) {
        const Matrix m = InterpolateColorMatrices(record, last);
        XyCoord next = XyzToXy(Invert(m) * values);
        // The steps are narrowed to float before the sum is compared with the tolerance.
        const float dx = std::fabs(float(next.x - last.x));
        const float dy = std::fabs(float(next.y - last.y));
        if (double(dx + dy) < 1e-7)
            return next;
        // If the estimates still swing between two points after 30 passes, their midpoint is a
        // better answer than either end.
        if (pass == 30) {
            next.x = (last.x + next.x) * 0.5;
            next.y = (last.y + next.y) * 0.5;
        }
        last = next;
    }
    return last;
}

// For a 4x3 matrix a and a 3x4 hint, hint * a is 3x3 and can be inverted; multiplying by the hint
// again gives a 3x4 matrix that takes a back to the identity. An empty hint fails the shape test
// for a non-empty a.
Matrix InvertWithHint(const Matrix& a, const Matrix& hint)
{
    if (a.rows() == a.columns() || a.rows() != hint.columns() || a.columns() != hint.rows())
        return Invert(a);
    return Invert(hint * a) * hint;
}

void ApplyWhiteXy(RawImageRecord& record, const XyCoord& white)
{
    Matrix forward, reduction, calibration;
    const Matrix color = InterpolateColorMatrices(record, white, &forward, &reduction, &calibration);
    std::vector<double> cameraWhite = color * XyToXyz(white);
    // All values are stored unscaled first; the loop below then overwrites the first n of them.
    record.CameraWhite.assign(cameraWhite.begin(), cameraWhite.end());

    if (!cameraWhite.empty()) {
        const double mx = *std::max_element(cameraWhite.begin(), cameraWhite.end());
        const double scale = mx == 0.0 ? 1.0 : 1.0 / mx;
        const std::size_t n = std::min<std::size_t>({record.ColorCount, cameraWhite.size(), 4});
        auto stored = record.CameraWhite.begin();
        for (std::size_t j = 0; j < n; ++j, ++stored) {
            double w = cameraWhite[j] * scale;
            // The floor of 0.001 keeps each multiplier between 1 and 1000. A camera white of 0.4,
            // 0.8, 0.64 scales to 0.5, 1, 0.8 and gives multipliers 2, 1, 1.25.
            w = w < 0.001 ? 0.001 : std::min(w, 1.0);
            // The local copy changes too, because the forward-matrix branch below divides by these
            // limited values.
            cameraWhite[j] = w;
            *stored = w;
            record.WhiteBalance[j] = float(1.0 / w);
        }
    }

    Matrix toPcs;
    if (isEmpty(forward) || elementCount(record.AnalogBalance) != elementCount(calibration)) {
        Matrix pcsToCamera = color * BradfordWhiteMatrix(D50WhiteXy(), white);
        const std::vector<double> v = pcsToCamera * D50WhiteXyz();
        const double largest = v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
        // Scales the matrix so that the largest camera value of the D50 white becomes 1; a largest
        // value of 0 leaves it unscaled.
        if (largest != 0.0 && !isEmpty(pcsToCamera))
            pcsToCamera = ScaleMatrix(1.0 / largest, pcsToCamera);
        toPcs = InvertWithHint(pcsToCamera, reduction);
    } else {
        const Matrix toReference = Invert(record.AnalogBalance * calibration);
        const std::vector<double> referenceWhite = toReference * cameraWhite;
        // Read from the right: camera values go to the reference camera, are divided by the white
        // there so that the white becomes all ones, and only then meet the forward matrix.
        toPcs = forward * Invert(DiagonalMatrix(referenceWhite)) * toReference;
    }
    record.CameraToPCS = toPcs;
}

void ComputeWhitePoint(RawImageRecord& record)
{
    XyCoord white{record.DefaultWhite[0], record.DefaultWhite[1]};
    if (!record.AsShotNeutral.empty())
        white = NeutralToWhiteXy(record, record.AsShotNeutral);
    ApplyWhiteXy(record, white);
    storeRounded(white, record.ColorTempAsShot, record.TintAsShot);
    // Without an automatic neutral, ColorTempAuto and TintAuto keep what they held.
    if (!record.AutoNeutral.empty())
        storeRounded(NeutralToWhiteXy(record, record.AutoNeutral), record.ColorTempAuto, record.TintAuto);
}

std::vector<double> AutoNeutralFromHistograms(const RawImageRecord&,
                                              const std::vector<std::vector<uint32_t>>& histograms,
                                              const std::list<uint16_t>& blackLevels)
{
    std::vector<uint32_t> values;
    auto black = blackLevels.begin();
    for (const std::vector<uint32_t>& bins : histograms) {
        if (values.size() == 4)
            break;
        uint32_t total = 0;
        for (uint32_t count : bins)
            total += count;
        uint32_t white = 0;
        if (bins.size() >= 3 && total != 0) {
            // The last bin stands unless the search finds another, as when nearly all counts lie
            // in bins 0 and 1, which the loop does not visit.
            white = uint32_t(bins.size() - 1);
            uint32_t acc = 0;
            uint32_t b = uint32_t(bins.size() - 1);
            for (auto bin = bins.rbegin(); b >= 2; ++bin, --b) {
                acc += *bin;
                // With 25600 counts in total, the search stops at the bin where the running sum
                // from the top reaches 100.
                if (uint32_t(acc * 256u) >= total) {
                    white = b;
                    break;
                }
            }
        }
        // Black levels are taken in step with the histograms, and a list that runs out counts as
        // 0. The comparison below keeps the unsigned difference from wrapping.
        const uint32_t level = black != blackLevels.end() ? *black++ : 0;
        values.push_back(white > level ? white - level : 0);
    }
    const uint32_t maxv = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    std::vector<double> result;
    if (maxv == 0)
        return result;
    for (uint32_t v : values)
        result.push_back(double(v) / double(maxv));
    return result;
}

// Each call shifts the pattern again, so it belongs once to a given pair of margins.
void RebaseCfaPattern(RawImageRecord& record)
{
    const QByteArray& old = record.CFAPattern;
    const uint32_t top = record.TopMargin;
    const uint32_t left = record.LeftMargin;
    // A separate array is needed because every entry is read from the unshifted pattern. Bytes
    // past the layout's own entries end up as 0.
    QByteArray rebased(old.size(), '\0');
    if (record.IsXTrans) {
        if (old.size() < 36)
            return;
        // With a top margin of 7 and a left margin of 1, entry 0 comes from row 1, column 1, which
        // is index 7.
        for (uint32_t r = 0; r < 6; ++r)
            for (uint32_t c = 0; c < 6; ++c)
                rebased[int(r * 6 + c)] = old[int(((top + r) % 6) * 6 + (left + c) % 6)];
    } else if (record.CfaLayout == 2) {
        if (old.size() < 16)
            return;
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c)
                rebased[int(r * 4 + c)] = old[int(((top + r) & 3) * 4 + ((left + c) & 3))];
    } else {
        if (old.size() < 16)
            return;
        for (uint32_t r = 0; r < 8; ++r)
            for (uint32_t c = 0; c < 2; ++c)
                rebased[int(r * 2 + c)] = old[int(((top + r) & 7) * 2 + ((left + c) & 1))];
    }
    record.CFAPattern = rebased;
}

} // namespace Zenfa::DataStorage
