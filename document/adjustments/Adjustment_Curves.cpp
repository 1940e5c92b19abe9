/*
 * Samples each channel's curve record into a lookup table and maps pixels through it. MakeTable
 * fills a table from either the spline points or the pen values, and an identity record leaves it
 * empty, which lookup reads as pass-through. Process picks the element type and hands
 * processChannelTables a callback that builds the tables; CurvesKernel then maps the pixels, with
 * shortcuts that must agree with lookup. The save and load functions keep the records in settings,
 * and loading enforces the ranges and point order the table code relies on.
 */
#include "document/adjustments/Adjustment_Curves.h"

#include "document/adjustments/TableRows.h"
#include "frame/SettingsGroup.h"
#include "pixels/ElementwiseProcessing_impl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace Zenfa::Document {

using namespace DataStorage;

namespace {

bool near(float a, float b)
{
    return withinTolerance(a, b);
}

} // namespace

bool CurvesChannelData::isIdentity() const
{
    // Only the list of the active mode counts: pen values left in a spline record do not make it a
    // non-identity.
    if (!SplineMode)
        return PenCurve.empty();
    if (Points.size() < 2)
        return true;
    return Points.size() == 2 && near(Points[0].X, 0) && near(Points[0].Y, 0) && near(Points[1].X, 1) &&
           near(Points[1].Y, 1);
}

bool CurvesChannelData::isNear(const CurvesChannelData& o) const
{
    // Equal sizes are checked first because the loops below index both records with one counter.
    // Both lists are compared, including the one the current mode does not use.
    if (SplineMode != o.SplineMode || Points.size() != o.Points.size() ||
        PenCurve.size() != o.PenCurve.size())
        return false;
    for (std::size_t i = 0; i < Points.size(); ++i)
        if (!near(Points[i].X, o.Points[i].X) || !near(Points[i].Y, o.Points[i].Y))
            return false;
    for (std::size_t i = 0; i < PenCurve.size(); ++i)
        if (!near(PenCurve[i], o.PenCurve[i]))
            return false;
    return true;
}

} // namespace Zenfa::Document

namespace Zenfa::DataStorage {

template <class T> void CurvesLUT<T>::MakeTable(int n)
{
    Table.clear();
    if (Record.SplineMode) {
        MakeSplineTable(n);
        return;
    }
    const std::vector<float>& pen = Record.PenCurve;
    if (pen.empty())
        return;
    // Records made in code may hold more values than a load takes; the integer lookups need the
    // bound.
    const std::size_t bound = std::is_same_v<T, float> ? std::numeric_limits<std::size_t>::max()
                                                       : std::size_t(Document::kMaxPenValues);
    // Without a requested size the pen values become the table one to one, with no resampling.
    if (n <= 0) {
        const std::size_t m = std::min(pen.size(), bound);
        Table.resize(m);
        for (std::size_t e = 0; e < m; ++e)
            Table[e] = Document::storeTableValue<T>(pen[e]);
        return;
    }
    if (n == 1) {
        // No sample position is defined for a single entry: it holds the first value.
        Table.assign(1, Document::storeTableValue<T>(pen[0]));
        return;
    }
    // Both n and the bound are at least 2 here, so the division by m - 1 below is defined.
    const std::size_t m = std::min(std::size_t(n), bound);
    const std::size_t last = pen.size() - 1;
    Table.resize(m);
    for (std::size_t e = 0; e < m; ++e) {
        // Spreads the m entries evenly over the pen values. With 5 values and 9 entries, entry 3
        // lies at 3 / 8 x 4 = 1.5, halfway between pen[1] and pen[2]. The last position has no
        // right neighbour and is read directly.
        const float s = float(e) / float(m - 1) * float(last);
        const std::size_t i = std::min(std::size_t(s), last);
        float y;
        if (i == 0 || i == last) {
            y = pen[i];
        } else {
            const float f = s - float(i);
            y = (1.0f - f) * pen[i] + f * pen[i + 1];
        }
        Table[e] = Document::storeTableValue<T>(y);
    }
}

template <class T> void CurvesLUT<T>::MakeSplineTable(int n)
{
    Table.clear();
    // MakeTable comes here with SplineMode set, so a record that passes this test has at least two
    // points, and p[0] and p[k - 1] exist.
    if (Record.isIdentity())
        return;
    int size;
    if constexpr (std::is_same_v<T, std::uint8_t>)
        size = n >= 1 && n <= 256 ? n : 256;
    else
        size = n >= 1 && n <= 16384 ? n : 4096;
    const float f = float(size - 1);
    const std::vector<CurvePoint>& p = Record.Points;
    const std::size_t k = p.size();
    Table.assign(std::size_t(size), T(0));
    // Converts an x to an entry index, rounding down. The comparisons come before the cast so that
    // NaN and out-of-range values never reach int(): NaN and negatives give 0, large values the
    // last entry.
    const auto position = [&](float x) {
        const float v = x * f;
        return !(v > 0.0f) ? 0 : v >= f ? size - 1 : int(v);
    };
    const int i0 = position(p[0].X);
    const int i1 = position(p[k - 1].X);
    // The curve is flat outside its end points: entries before the first point take its Y, entries
    // from the last point on take that point's Y.
    for (int e = 0; e < i0; ++e)
        Table[std::size_t(e)] = Document::storeTableValue<T>(p[0].Y);
    for (int e = i1; e < size; ++e)
        Table[std::size_t(e)] = Document::storeTableValue<T>(p[k - 1].Y);
    if (k == 2) {
        // Two close points can fall on the same entry, and the slope would then divide by zero.
        // Otherwise, points (0.25, 0) and (0.75, 1) in 256 entries give i0 = 63, i1 = 191 and a
        // slope of 1 / 128, so entry 127 holds 0.5.
        if (i1 > i0) {
            const float slope = (p[1].Y - p[0].Y) / float(i1 - i0);
            for (int e = i0; e < i1; ++e)
                Table[std::size_t(e)] = Document::storeTableValue<T>(float(e - i0) * slope + p[0].Y);
        }
        return;
    }
    const std::vector<float> s = naturalSplineSecondDerivatives(p);
    // The entry counter runs on across the segments instead of restarting, so the points must
    // ascend in X. Entries beyond the last point's X keep the flat fill from above.
    int e = i0;
    for (std::size_t j = 0; j + 1 < k; ++j)
        while (e < size && float(e) / f <= p[j + 1].X) {
            float y = naturalSplineSegmentValue(p[j], p[j + 1], s[j], s[j + 1], float(e) / f);
            // A spline can overshoot between its points even when they all lie in 0..1, so the
            // value is limited before it is stored.
            y = y < 0.0f ? 0.0f : y > 1.0f ? 1.0f : y;
            Table[std::size_t(e)] = Document::storeTableValue<T>(y);
            ++e;
        }
}

template <class T> T CurvesLUT<T>::lookup(T v) const
{
    const std::size_t m = Table.size();
    if (m == 0)
        return v;
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        if (m == 256)
            return Table[v];
        // Position in 1/256 of an entry. With 17 entries, v = 100 gives q = 1606, so i = 6 and fr
        // = 70. The product is largest at v = 255 with 32897 entries: 2147450880, just below 2^31.
        const std::int32_t q = std::int32_t(v) * 256 * std::int32_t(m - 1) / 255;
        // v = 255 lands exactly on the last entry with fr = 0, so the early return also keeps
        // Table[i + 1] inside the table.
        const std::int32_t i = q >> 8, fr = q & 255;
        if (fr == 0)
            return Table[std::size_t(i)];
        return T((std::int32_t(Table[std::size_t(i) + 1]) * fr +
                  std::int32_t(Table[std::size_t(i)]) * (256 - fr)) >>
                 8);
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        // s x (m - 1) stays below 65536, so the product below fits in 32 unsigned bits. With 4096
        // entries s is 16, and v = 1000 gives p = 999, i = 62 and fr = 7.
        const std::uint32_t s = 65536u / std::uint32_t(m);
        const std::uint32_t p = std::uint32_t(v) * s * std::uint32_t(m - 1) / 65535u;
        const std::uint32_t i = p / s, fr = p % s;
        if (fr == 0)
            return Table[i];
        return T((std::uint32_t(Table[i + 1]) * fr + std::uint32_t(Table[i]) * (s - fr)) / s);
    } else {
        // Written as a negated comparison so that NaN is caught along with negative values.
        if (!(v >= 0.0f))
            return Table[0];
        const float top = float(m - 1);
        const float s = v * top;
        // Below top, i + 1 is at most m - 1. A single-entry table has top = 0 and falls through to
        // the return of its only entry.
        if (s < top) {
            const std::size_t i = std::size_t(s);
            const float fr = s - float(i);
            return (1.0f - fr) * Table[i] + fr * Table[i + 1];
        }
        return Table[m - 1];
    }
}

template <class T> void CurvesLUT<T>::expand()
{
    Document::fillFullTable(*this);
}

// The member bodies are in this file and the header declares these instances extern, so a further
// element type needs its own line here to link.
template struct CurvesLUT<std::uint8_t>;
template struct CurvesLUT<std::uint16_t>;
template struct CurvesLUT<float>;

template class ElementwiseProcessing<Document::CurvesKernel, -1, -1>;
template class ElementwiseProcessing<Document::CurvesKernel, -2, -2>;
template class ElementwiseProcessing<Document::CurvesKernel, -3, -3>;

} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

template <int D, int S>
void CurvesKernel<D, S>::piece(const ISize& dims, std::int32_t, T* d, const T* s) const
{
    const DataStorage::CurvesLUT<T>* lut = Lut;
    const std::size_t m = lut->Table.size();
    if constexpr (D == TypeU8) {
        if (m == 256) {
            lookupPiece(dims, d, s, lut->Table.data());
            return;
        }
    } else if constexpr (D == TypeU16) {
        // Full is used only when it has an entry for each 16-bit value; otherwise the position is
        // worked out per pixel.
        if (lut->Full.size() == 65536) {
            lookupPiece(dims, d, s, lut->Full.data());
            return;
        }
        // The step s = 65536 / m is a power of two for the default sizes: shifts give the same
        // position and fraction as the division.
        const std::uint32_t step = m ? 65536u / std::uint32_t(m) : 0;
        // It is the step that must be a power of two, not the size: 4000 entries also give a step
        // of 16. An empty table has step 0 and goes on to lookup, which returns the input.
        if (m >= 2 && step && (step & (step - 1)) == 0) {
            const T* table = lut->Table.data();
            const std::uint32_t span = step * std::uint32_t(m - 1);
            const int shift = __builtin_ctz(step);
            walkElements(
                dims,
                [=](std::int32_t, std::int32_t, T& o, T v) {
                    const std::uint32_t p = std::uint32_t(v) * span / 65535u;
                    const std::uint32_t i = p >> shift, f = p & (step - 1);
                    o = f == 0 ? table[i]
                               : T((std::uint32_t(table[i + 1]) * f + std::uint32_t(table[i]) * (step - f)) >>
                                   shift);
                },
                d, s);
            return;
        }
    }
    // General path for float, for 8-bit tables of other sizes and for empty tables.
    walkElements(
        dims, [lut](std::int32_t, std::int32_t, T& o, T v) { o = lut->lookup(v); }, d, s);
}

template class CurvesKernel<-1, -1>;
template class CurvesKernel<-2, -2>;
template class CurvesKernel<-3, -3>;

bool curvesTablesOutdated(const CurvesTables& tables, const std::map<int, CurvesChannelData>& records)
{
    return channelTablesOutdated(tables, records);
}

template <class T>
void buildCurvesTables(CurvesTables& tables, const std::map<int, CurvesChannelData>& records, int n)
{
    buildChannelTables<CurvesLUT<T>>(tables, records, [n](CurvesLUT<T>& lut) { lut.MakeTable(n); });
}

template void buildCurvesTables<std::uint8_t>(CurvesTables&, const std::map<int, CurvesChannelData>&, int);
template void buildCurvesTables<std::uint16_t>(CurvesTables&, const std::map<int, CurvesChannelData>&, int);
template void buildCurvesTables<float>(CurvesTables&, const std::map<int, CurvesChannelData>&, int);

Adjustment_Curves::~Adjustment_Curves() = default;

Adjustment_Curves* Adjustment_Curves::Clone() const
{
    return new Adjustment_Curves(*this);
}

void saveCurvesChannels(const std::map<int, CurvesChannelData>& records, SettingsGroupRW& group)
{
    SettingsGroupRW channels(group, QStringLiteral("Channels"));
    for (const auto& [id, r] : records) {
        if (r.isIdentity())
            continue;
        SettingsGroupRW g(channels, QString::fromLatin1(channelIdName(std::uint32_t(id))));
        g.setValue(QStringLiteral("SplineMode"), r.SplineMode);
        // Both lists are written whatever the mode, so a saved record also keeps the curve of its
        // inactive mode.
        if (!r.Points.empty()) {
            SettingsArrayRW points(g, QStringLiteral("Points"), int(r.Points.size()));
            for (std::size_t i = 0; i < r.Points.size(); ++i) {
                points.setArrayIndex(int(i));
                points.setValue(QStringLiteral("X"), double(r.Points[i].X));
                points.setValue(QStringLiteral("Y"), double(r.Points[i].Y));
            }
        }
        if (!r.PenCurve.empty()) {
            SettingsArrayRW pen(g, QStringLiteral("Curves"), int(r.PenCurve.size()));
            for (std::size_t i = 0; i < r.PenCurve.size(); ++i) {
                pen.setArrayIndex(int(i));
                pen.setValue(QStringLiteral("M"), double(r.PenCurve[i]));
            }
        }
    }
}

void loadCurvesChannels(std::map<int, CurvesChannelData>& records, const SettingsGroupRO& group)
{
    const SettingsGroupRO channels(group, QStringLiteral("Channels"));
    // NaN fails both comparisons and is rejected like any value outside 0..1.
    const auto unit = [](float v) { return v >= 0.0f && v <= 1.0f; };
    for (const QString& name : channels.childGroups()) {
        const SettingsGroupRO g(channels, name);
        CurvesChannelData r;
        r.SplineMode = g.value(QStringLiteral("SplineMode"), true).toBool();
        SettingsArrayRO points(g, QStringLiteral("Points"));
        for (int i = 0; i < points.size(); ++i) {
            points.setArrayIndex(i);
            const CurvePoint p{float(points.value(QStringLiteral("X"), 0.0).toDouble()),
                               float(points.value(QStringLiteral("Y"), 0.0).toDouble())};
            // X must rise strictly, as the table code walks the points from left to right. X
            // values 0, 0.5, 0.5, 1 keep the first two points and drop the rest.
            if (!unit(p.X) || !unit(p.Y) || (!r.Points.empty() && !(p.X > r.Points.back().X)))
                break;
            r.Points.push_back(p);
        }
        SettingsArrayRO pen(g, QStringLiteral("Curves"));
        for (int i = 0; i < pen.size() && i < kMaxPenValues; ++i) {
            pen.setArrayIndex(i);
            const float m = float(pen.value(QStringLiteral("M"), 0.0).toDouble());
            if (!unit(m))
                break;
            r.PenCurve.push_back(m);
        }
        // Skipping leaves a record already in the map for this channel as it was; an identity
        // entry does not clear it.
        if (r.isIdentity())
            continue;
        // The record is built from scratch and assigned whole, so nothing of an earlier record for
        // the channel is merged in.
        records[int(channelIdFromName(QString::fromLatin1(name.toLatin1())))] = r;
    }
}

void Adjustment_Curves::Save(SettingsGroupRW& group) const
{
    SettingsGroupRW curves(group, QStringLiteral("Curves"));
    saveCurvesChannels(Channels, curves);
}

void Adjustment_Curves::Load(const SettingsGroupRO& group)
{
    loadCurvesChannels(Channels, SettingsGroupRO(group, QStringLiteral("Curves")));
}

void Adjustment_Curves::Process(const PixelPlane& source, PixelPlane& destination,
                                const ChannelRegions& region, int, ProgressData* progress,
                                ProcessingCaches& caches) const
{
    ProgressStage stage(progress);
    // The destination's channel 0 decides T for the tables and the kernel alike.
    forElementType(destination.channelType(0), [&](auto element) {
        using T = decltype(element);
        processChannelTables<T, CurvesLUT, CurvesProcessing, sPrecalcParams>(
            Channels, QStringLiteral("Curves"), 0, source, destination, region, progress, caches,
            [&](CurvesTables& tables) { buildCurvesTables<T>(tables, Channels, 0); });
    });
}

} // namespace Zenfa::Document
