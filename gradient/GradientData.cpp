/*
 * Keeps a gradient's stops in position order, fills in what some of them borrow, stores and
 * restores them, and turns fill settings into an axis for a rectangle. AddPoint and InsertPoint
 * lead to SortPoint, which moves a stop by swapping and then calls UpdateDerivedPoints, so
 * borrowed values follow the change. The first and last stops serve as sources whatever their
 * flags say. Points is public: code that edits it directly has to call SortPoint or
 * UpdateDerivedPoints itself.
 */
#include "gradient/GradientData.h"

#include "frame/SettingsGroup.h"
#include "pixels/PixelFormat.h"

#include <QString>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Zenfa::Document {

using Zenfa::DataStorage::ColorExchange;
using Zenfa::DataStorage::PixelFormat;

namespace {

ColorExchange rgb(float v)
{
    ColorExchange c(ColorExchange::KindRGB);
    for (int i = 0; i < 3; ++i)
        c.setComponent(i, v);
    c.setComponent(3, 1.0f);
    return c;
}

// The weight of P[i] between P[j] and P[k]. Stops at one position would divide by zero: the
// segment then has no width and the right stop holds.
float segmentWeight(float left, float right, float at)
{
    const float span = right - left;
    // Stops at 0.2 and 0.6 give a position of 0.3 the weight 0.25. A NaN span passes this test and
    // is caught by the finite check below.
    if (!(span != 0.0f))
        return 1.0f;
    const float u = (at - left) / span;
    return std::isfinite(u) ? u : 1.0f;
}

// Truncation toward zero of a mixed opacity; a NaN never reaches the integer conversion.
int32_t truncOpacity(float v)
{
    if (std::isnan(v))
        return 0;
    // This is the largest float below 2^31; anything above it would not fit the cast.
    if (v >= 2147483520.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(v);
}

} // namespace

// Swaps field by field, so a field added to GradientPoint must be added here too, or SortPoint
// would leave it behind at the old index.
void swapGradientPoints(GradientPoint& a, GradientPoint& b)
{
    std::swap(a.Position, b.Position);
    std::swap(a.ColorEnabled, b.ColorEnabled);
    std::swap(a.OpacityEnabled, b.OpacityEnabled);
    std::swap(a.Opacity, b.Opacity);
    a.Color.swap(b.Color);
}

// 3t² - 2t³, so 0.25 becomes 0.15625 while 0, 0.5 and 1 stay put. The input is not clamped.
float smoothStep(float t)
{
    return t * ((3.0f - 2.0f * t) * t);
}

float smoothedWeight(float u, int32_t smooth)
{
    // With smooth 50 and u 0.25 the result is half of 0.25 plus half of 0.15625, about 0.203.
    const float s = float(smooth) * 0.01f;
    return (1.0f - s) * u + s * smoothStep(u);
}

ColorExchange interpolateColor(const ColorExchange& a, const ColorExchange& b, float t)
{
    const PixelFormat format = a.pixelFormat();
    const uint32_t n = format.count();
    float pa[PixelFormat::MaxEntries] = {};
    float pb[PixelFormat::MaxEntries] = {};
    a.toPixel(format, a.profile(), pa);
    b.toPixel(format, a.profile(), pb);
    // The second bound keeps the loop inside the fixed arrays, whatever count the format reports.
    for (uint32_t k = 0; k < n && k < PixelFormat::MaxEntries; ++k)
        pa[k] = pa[k] * (1.0f - t) + pb[k] * t;
    return ColorExchange(format, a.profile(), pa);
}

GradientData::GradientData()
{
    GradientPoint first;
    first.Position = 0.0f;
    first.Color = rgb(0.0f);
    GradientPoint last;
    last.Position = 1.0f;
    last.Color = rgb(1.0f);
    Points.push_back(first);
    Points.push_back(last);
}

int GradientData::AddPoint(const GradientPoint& point)
{
    Points.push_back(point);
    // The new stop starts at the end and can only move left. Adding 0.5 to stops at 0, 0.5 and 1
    // returns 2, after the equal one.
    return SortPoint(int(Points.size()) - 1);
}

int GradientData::SortPoint(int i)
{
    const int count = int(Points.size());
    // An index outside the list moves nothing, but the derived stops are still refreshed.
    if (i < 0 || i >= count) {
        UpdateDerivedPoints();
        return i;
    }
    // Assumes that stop i alone is out of place, so one direction is enough: in 0, 0.9, 0.7, 1,
    // stop 1 moves to index 2. The strict comparison stops at equal positions. A stop that passes
    // an end becomes the new end.
    if (i > 0 && Points[size_t(i - 1)].Position > Points[size_t(i)].Position) {
        while (i > 0 && Points[size_t(i - 1)].Position > Points[size_t(i)].Position) {
            swapGradientPoints(Points[size_t(i - 1)], Points[size_t(i)]);
            --i;
        }
    } else if (i < count - 1 && Points[size_t(i)].Position > Points[size_t(i + 1)].Position) {
        while (i < count - 1 && Points[size_t(i)].Position > Points[size_t(i + 1)].Position) {
            swapGradientPoints(Points[size_t(i)], Points[size_t(i + 1)]);
            ++i;
        }
    }
    UpdateDerivedPoints();
    return i;
}

int GradientData::InsertPoint(float t)
{
    size_t i = 0;
    // Finds the first stop beyond t, so a t equal to a stop's position lands after that stop. A
    // NaN t runs to the end of the list and is refused below.
    while (i < Points.size() && !(Points[i].Position > t))
        ++i;
    if (Points.empty() || i == 0 || i == Points.size())
        return -1;
    // These references point into Points and are used up before AddPoint, whose push_back may move
    // the storage.
    const GradientPoint& left = Points[i - 1];
    const GradientPoint& right = Points[i];
    const float u = segmentWeight(left.Position, right.Position, t);
    GradientPoint point;
    point.Position = t;
    point.ColorEnabled = 1;
    point.OpacityEnabled = 1;
    point.Color = interpolateColor(left.Color, right.Color, u);
    // Smooth plays no part here. Opacities 100 and 50 at u = 0.25 mix to 87.5, stored as 87.
    point.Opacity = truncOpacity((1.0f - u) * float(left.Opacity) + u * float(right.Opacity));
    return AddPoint(point);
}

void GradientData::RemovePoint(int i)
{
    // Signed arithmetic keeps the bound negative for an empty list. With two stops the bound is 0,
    // so neither can be removed.
    if (i < 1 || i > int(Points.size()) - 2)
        return;
    Points.erase(Points.begin() + i);
    UpdateDerivedPoints();
}

void GradientData::UpdateDerivedPoints()
{
    const int count = int(Points.size());
    if (count < 3)
        return;
    // Searches outward from i for the closest interior stop with the flag set. If there is none on
    // a side, j stays 0 or k stays the last index, without reading that end's flag.
    auto nearest = [this, count](int i, uint8_t GradientPoint::*flag, int& j, int& k) {
        j = 0;
        for (int q = i - 1; q >= 1; --q)
            if (Points[size_t(q)].*flag) {
                j = q;
                break;
            }
        k = count - 1;
        for (int q = i + 1; q <= count - 2; ++q)
            if (Points[size_t(q)].*flag) {
                k = q;
                break;
            }
    };
    // Sources are ends or stops that carry their own value, never derived ones, so the order of
    // this loop does not affect the result.
    for (int i = 1; i <= count - 2; ++i) {
        GradientPoint& p = Points[size_t(i)];
        int j = 0;
        int k = 0;
        if (!p.ColorEnabled) {
            nearest(i, &GradientPoint::ColorEnabled, j, k);
            const GradientPoint& a = Points[size_t(j)];
            const GradientPoint& b = Points[size_t(k)];
            // Colour is mixed linearly; Smooth bends the opacity below but not the colour.
            p.Color = interpolateColor(a.Color, b.Color, segmentWeight(a.Position, b.Position, p.Position));
        }
        if (!p.OpacityEnabled) {
            nearest(i, &GradientPoint::OpacityEnabled, j, k);
            const GradientPoint& a = Points[size_t(j)];
            const GradientPoint& b = Points[size_t(k)];
            // With Smooth 100, a stop a quarter of the way from opacity 0 to 100 gets weight
            // 0.15625 and opacity 15.
            const float w = smoothedWeight(segmentWeight(a.Position, b.Position, p.Position), Smooth);
            p.Opacity = truncOpacity(float(b.Opacity) * w + (1.0f - w) * float(a.Opacity));
        }
    }
}

// The flags of the two end stops count here, although UpdateDerivedPoints ignores them.
bool GradientData::AllColorsEnabled() const
{
    for (const GradientPoint& p : Points)
        if (!p.ColorEnabled)
            return false;
    return true;
}

bool GradientData::AllOpacitiesEnabled() const
{
    for (const GradientPoint& p : Points)
        if (!p.OpacityEnabled)
            return false;
    return true;
}

void GradientData::Save(Zenfa::SettingsGroupRW& parent) const
{
    Zenfa::SettingsGroupRW group(parent, QStringLiteral("GradientData"));
    group.setValue(QStringLiteral("Smooth"), Smooth);
    group.setValue(QStringLiteral("Points"), int(Points.size()));
    // Borrowed colours and opacities are written along with their flags, so Load gets them back
    // without recomputing.
    for (size_t i = 0; i < Points.size(); ++i) {
        const GradientPoint& p = Points[i];
        Zenfa::SettingsGroupRW point(group, QStringLiteral("Point_%1").arg(i));
        point.setValue(QStringLiteral("Position"), double(p.Position));
        point.setValue(QStringLiteral("ColorEnabled"), bool(p.ColorEnabled));
        point.setValue(QStringLiteral("OpacityEnabled"), bool(p.OpacityEnabled));
        point.setValue(QStringLiteral("Opacity"), p.Opacity);
        p.Color.save(point, "Color");
    }
}

void GradientData::Load(const Zenfa::SettingsGroupRO& parent)
{
    const Zenfa::SettingsGroupRO group(parent, QStringLiteral("GradientData"));
    Smooth = group.value(QStringLiteral("Smooth"), 100).toInt();
    const int n = group.value(QStringLiteral("Points"), 0).toInt();
    // Fewer than two stored stops leave the present Points alone, but Smooth has already been
    // replaced.
    if (n < 2)
        return;
    // A stored count beyond the point groups present would only add default stops; a huge one
    // would take forever.
    const int present = group.childGroups().size();
    // A stored 1000 with three groups present reads three stops; with one group it reads two, the
    // second made of defaults.
    const int count = n > present ? std::max(present, 2) : n;
    Points.clear();
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Point_%1").arg(i);
        GradientPoint p;
        const Zenfa::SettingsGroupRO point(group, name);
        p.Position = float(point.value(QStringLiteral("Position"), 100.0).toDouble());
        p.ColorEnabled = point.value(QStringLiteral("ColorEnabled"), true).toBool() ? 1 : 0;
        p.OpacityEnabled = point.value(QStringLiteral("OpacityEnabled"), true).toBool() ? 1 : 0;
        p.Opacity = point.value(QStringLiteral("Opacity"), 100).toInt();
        p.Color = ColorExchange::load(point, "Color", rgb(0.0f));
        // Stops are kept in stored order, with neither sorting nor a refresh of derived values.
        Points.push_back(p);
    }
}

void gradientFillGeometry(GradientFillParams& params, const GradientFillSettings& settings,
                          const Zenfa::IRect& rect)
{
    params.Type = settings.Type;
    params.Opacity = settings.Opacity;
    params.Mode = settings.Mode;
    params.Reverse = settings.Reverse;
    params.Dither = settings.Dither;
    // The settings above are copied even for an empty rectangle; only the axis is zeroed.
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        params.Start[0] = params.Start[1] = 0.0;
        params.End[0] = params.End[1] = 0.0;
        return;
    }
    // Widened before subtracting, so extreme coordinates cannot overflow an int.
    const double w = double(rect.right) - double(rect.left);
    const double h = double(rect.bottom) - double(rect.top);
    // The offset is a fraction of the rectangle's size: 0.5 moves the centre by half the width.
    const double px = (double(rect.left) + double(rect.right)) / 2.0 + settings.Offset[0] * w;
    const double py = (double(rect.top) + double(rect.bottom)) / 2.0 + settings.Offset[1] * h;
    const double a = settings.Angle * M_PI / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    double r = 0.0;
    // r is the distance from the rectangle's centre to its border along the angle. For 200 x 100
    // it is 100 at 0 degrees and about 70.7 at 45, the smaller of 141.4 and 70.7. A near-zero
    // cosine or sine is kept out of the divisors.
    if (std::fabs(c) <= 1e-6)
        r = std::fabs(s) <= 1e-6 ? 0.0 : std::fabs(h / 2.0 / s);
    else if (std::fabs(s) <= 1e-6)
        r = std::fabs(w / 2.0 / c);
    else
        r = std::min(std::fabs(w / 2.0 / c), std::fabs(h / 2.0 / s));
    const double e = settings.Scale * r;
    // A linear axis runs through the centre from side to side; the other types start at the
    // centre. For 0, 0, 200, 100 at angle 0 and scale 1, linear goes from (0, 50) to (200, 50),
    // the others from (100, 50). Subtracting on y makes positive angles turn upwards, as y grows
    // downwards.
    if (settings.Type == Linear) {
        params.Start[0] = px - e * c;
        params.Start[1] = py + e * s;
    } else {
        params.Start[0] = px;
        params.Start[1] = py;
    }
    params.End[0] = px + e * c;
    params.End[1] = py - e * s;
}

} // namespace Zenfa::Document
