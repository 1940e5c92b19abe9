/*
 * Draws a cloth and a sphere on a wall, pixel by pixel, and can also join two pictures into one
 * strip. drawScene refuses bad options, allocates the picture and its mask, then for each pixel
 * centre works out the shadowed wall, blends the cloth over it and the sphere over both. The
 * shapes supply signed distances, which coverage turns into blending weights, and linear light,
 * which is encoded only when the pixel is stored. The shapes keep nothing between calls, so pixels
 * do not depend on each other.
 */
#include "tools/scene/SceneDraw.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec3 {
    double x, y, z;
};

// The vector must not be zero, since its length is the divisor. The callers here pass a fixed
// vector or one whose z is at least 1.
Vec3 normalized(Vec3 v)
{
    const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / n, v.y / n, v.z / n};
}

double dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double clamp01(double v)
{
    return std::min(1.0, std::max(0.0, v));
}

// Goes from 0 at edge0 to 1 at edge1 with a level slope at both ends, so shadows built on it show
// no visible border. The edges must differ.
double smoothstep(double edge0, double edge1, double v)
{
    const double t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

// Shading is done on linear light and encoded with the sRGB curve, so that the dark troughs keep
// visible detail in 8 bits.
double encodeSrgb(double linear)
{
    // Highlights can exceed 1; without the clamp, the rounded sample would not fit its integer
    // type.
    linear = clamp01(linear);
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

// Coverage of a pixel by a shape, from the signed distance of its centre (negative inside); the
// ramp is 1.5 pixels wide, the soft edge the selection of a real photograph has.
double coverage(double signedDistance)
{
    // A centre on the outline gives 0.5, one 0.75 pixels inside gives 1 and one 0.75 outside gives
    // 0.
    return clamp01((0.75 - signedDistance) / 1.5);
}

// Light from the upper left (image y grows downwards), fairly low so that folds cast shadows.
const Vec3 kLight = normalized({-0.55, -0.65, 0.52});

// A sheet hanging from a straight rod, with vertical folds that deepen towards a wavy hem.
class Cloth {
public:
    Cloth(double left, double right, double top, double bottom)
        : left_(left), right_(right), top_(top), bottom_(bottom), width_(right - left),
          wavelength_((right - left) / 5.5)
    {
    }

    // Fold depth runs from 0.9% of the width at the rod to 3% at the hem and stays constant beyond
    // them. It is above zero for a cloth of positive width, which intensity relies on when
    // dividing by it.
    double amplitude(double y) const
    {
        const double t = clamp01((y - top_) / (bottom_ - top_));
        return width_ * 0.03 * (0.3 + 0.7 * t);
    }

    // Height of the cloth's surface towards the viewer, in pixels.
    double height(double x, double y) const
    {
        const double u = x - left_;
        const double t = clamp01((y - top_) / (bottom_ - top_));
        // The phase shifts with y, so the folds lean from side to side instead of running as
        // straight stripes.
        const double sway = 0.9 * std::sin(2.0 * kPi * y / (1.7 * width_));
        const double main = std::sin(2.0 * kPi * u / wavelength_ + sway);
        // The second wave is shorter and not an even fraction of the first, so neighbouring folds
        // differ. The sum of both stays within -1.35 and 1.35, the range that intensity maps to
        // its depth; change them together.
        const double minor = 0.35 * std::sin(2.0 * kPi * u / (0.47 * wavelength_) + 1.3 + 0.8 * t);
        return amplitude(y) * (main + minor);
    }

    double hem(double x) const { return bottom_ + 0.4 * height(x, bottom_); }

    double signedDistance(double x, double y) const
    {
        const double slope = (hem(x + 0.5) - hem(x - 0.5));
        // The vertical gap to the hem overstates the distance where the hem is steep. Dividing by
        // the slope's length gives nearly the perpendicular distance, so the soft edge keeps its
        // width along the waves.
        const double toHem = (y - hem(x)) / std::sqrt(1.0 + slope * slope);
        // The largest of the four distances is negative only when the point is inside all four
        // edges.
        return std::max(std::max(left_ - x, x - right_), std::max(top_ - y, toHem));
    }

    // Linear intensity of the lit cloth at a point: Lambert light with soft shadows cast by the
    // crests and a darkening of the hollows, from about 0.03 in the deepest trough to 0.9.
    double intensity(double x, double y) const
    {
        const double e = 0.5;
        const double hx = (height(x + e, y) - height(x - e, y)) / (2 * e);
        const double hy = (height(x, y + e) - height(x, y - e)) / (2 * e);
        // The normal of a surface z = height(x, y) is (-dz/dx, -dz/dy, 1), with the slopes taken
        // over one pixel.
        const Vec3 n = normalized({-hx, -hy, 1.0});
        const double lambert = std::max(0.0, dot(n, kLight));

        // March towards the light: a crest above the ray shades the point, softly with its margin.
        const double planar = std::sqrt(kLight.x * kLight.x + kLight.y * kLight.y);
        // A unit step in the image plane towards the light, and how far the ray climbs along that
        // step, about 0.61.
        const double dx = kLight.x / planar, dy = kLight.y / planar, rise = kLight.z / planar;
        const double h0 = height(x, y);
        // The 24 steps cover one fold wavelength, so a crest farther away casts no shadow here.
        const double step = wavelength_ / 24.0;
        double worst = -1.0;
        for (int k = 1; k <= 24; ++k) {
            const double d = k * step;
            const double above = height(x + dx * d, y + dy * d) - (h0 + d * rise);
            // Dividing by the distance turns the margin into a slope, so near and distant crests
            // are judged alike.
            worst = std::max(worst, above / d);
        }
        // A crest that stays 0.02 or more below the ray, as a slope, leaves the point fully lit;
        // one 0.18 above it shades it fully.
        const double lit = 1.0 - smoothstep(-0.02, 0.18, worst);

        const double amp = amplitude(y);
        // Maps the relative height from -1.35..1.35 to 0..1: the deepest hollow gives 0 and keeps
        // 45% of its light, the highest crest gives 1 and keeps it all.
        const double depth = clamp01((h0 / amp + 1.35) / 2.7);
        const double hollow = 0.45 + 0.55 * depth;
        return hollow * (0.06 + 0.9 * lambert * lit);
    }

private:
    double left_, right_, top_, bottom_, width_, wavelength_;
};

class Sphere {
public:
    Sphere(double cx, double cy, double r) : cx_(cx), cy_(cy), r_(r) {}

    double signedDistance(double x, double y) const { return std::hypot(x - cx_, y - cy_) - r_; }

    // Lambert light, a little bounce light from below on the shadow side and a highlight.
    Vec3 shade(double x, double y, const Vec3& base) const
    {
        double nx = (x - cx_) / r_, ny = (y - cy_) / r_;
        const double rho2 = nx * nx + ny * ny;
        // Pixels on the soft edge may have centres just outside the circle, where no normal
        // exists. They take the normal of the nearest rim point.
        if (rho2 > 1.0) {
            const double rho = std::sqrt(rho2);
            nx /= rho;
            ny /= rho;
        }
        // The inner maximum stops a rounding error at the rim from putting a negative number under
        // the root.
        const Vec3 n{nx, ny, std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny))};
        const double lambert = std::max(0.0, dot(n, kLight));
        const double bounce = 0.08 * std::max(0.0, n.y);
        // The viewer looks along z, so the direction halfway between light and viewer is the light
        // plus (0, 0, 1), normalized.
        const Vec3 half = normalized({kLight.x, kLight.y, kLight.z + 1.0});
        const double highlight = 0.5 * std::pow(std::max(0.0, dot(n, half)), 40.0);
        const double diffuse = 0.03 + 0.95 * lambert + bounce;
        // The highlight is added equally to the three channels, so it looks white whatever the
        // base colour.
        return {base.x * diffuse + highlight, base.y * diffuse + highlight, base.z * diffuse + highlight};
    }

    // Darkening of the backdrop by the sphere's soft shadow, down and to the right of it.
    double castShadow(double x, double y) const
    {
        // The shadow is a disc of the sphere's own radius with a shifted centre. It removes at
        // most 45% of the wall's light.
        const double d = std::hypot(x - (cx_ + 0.3 * r_), y - (cy_ + 0.35 * r_)) - r_;
        return 0.45 * (1.0 - smoothstep(-0.25 * r_, 0.3 * r_, d));
    }

private:
    double cx_, cy_, r_;
};

// The side and area limits both matter: 16384 x 4096 is exactly the largest area and passes, while
// 16384 x 16384 passes the side test and fails the area test.
bool optionsValid(const SceneOptions& o)
{
    if (o.width < kSceneMinSide || o.height < kSceneMinSide || o.width > kSceneMaxSide ||
        o.height > kSceneMaxSide)
        return false;
    if (qint64(o.width) * o.height > kSceneMaxPixels)
        return false;
    // Later code tests only for 16 and treats anything else as 8, so other depths must stop here.
    return o.depth == 8 || o.depth == 16;
}

// The format fixes the sample size and the samples per pixel that drawScene writes through raw
// pointers; change both together.
QImage::Format sceneFormat(const SceneOptions& o)
{
    if (o.gray)
        return o.depth == 16 ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8;
    return o.depth == 16 ? QImage::Format_RGBX64 : QImage::Format_RGB888;
}

} // namespace

SceneImages drawScene(const SceneOptions& options)
{
    if (!optionsValid(options))
        return {};
    const int w = options.width, h = options.height;
    const double side = std::min(w, h);
    const bool withCloth = options.kind != SceneKind::Sphere;
    const bool withSphere = options.kind != SceneKind::Cloth;

    const Cloth cloth = options.kind == SceneKind::Both ? Cloth(0.05 * w, 0.56 * w, 0.08 * h, 0.86 * h)
                                                        : Cloth(0.08 * w, 0.92 * w, 0.08 * h, 0.86 * h);
    // The radius follows the shorter side. In a square scene of both objects the sphere starts at
    // 0.54 of the width and the cloth ends at 0.56, so they overlap slightly.
    const Sphere sphere = options.kind == SceneKind::Both ? Sphere(0.78 * w, 0.56 * h, 0.24 * side)
                                                          : Sphere(0.5 * w, 0.5 * h, 0.36 * side);
    const Vec3 clothColour{0.80, 0.40, 0.28};
    const Vec3 sphereColour{0.22, 0.42, 0.80};
    const Vec3 backdropColour{0.60, 0.58, 0.54};
    const double clothShadowOffset = 0.02 * side;

    SceneImages out;
    out.scene = QImage(w, h, sceneFormat(options));
    out.mask = QImage(w, h, QImage::Format_Grayscale8);
    // A failed allocation yields a null image, which must not reach scanLine.
    if (out.scene.isNull() || out.mask.isNull())
        return {};

    for (int row = 0; row < h; ++row) {
        const double y = row + 0.5;
        uchar* sceneLine = out.scene.scanLine(row);
        uchar* maskLine = out.mask.scanLine(row);
        for (int col = 0; col < w; ++col) {
            const double x = col + 0.5;
            // A plain wall, a little darker towards the floor, with the objects' soft shadows.
            double wall = 0.75 - 0.2 * (y / h);
            if (withCloth) {
                // Measuring from a point shifted up and left moves the cloth's outline down and
                // right, away from the light.
                const double d = cloth.signedDistance(x - clothShadowOffset, y - clothShadowOffset);
                wall *= 1.0 - 0.35 * (1.0 - smoothstep(-0.01 * side, 0.04 * side, d));
            }
            if (withSphere)
                wall *= 1.0 - sphere.castShadow(x, y);
            Vec3 c{backdropColour.x * wall, backdropColour.y * wall, backdropColour.z * wall};
            double covered = 0.0;

            if (withCloth) {
                const double a = coverage(cloth.signedDistance(x, y));
                // Shading marches along a ray, so it is skipped where the cloth does not show.
                if (a > 0.0) {
                    const double i = cloth.intensity(x, y);
                    c = {c.x + a * (clothColour.x * i - c.x), c.y + a * (clothColour.y * i - c.y),
                         c.z + a * (clothColour.z * i - c.z)};
                    covered = a;
                }
            }
            // The sphere comes after the cloth and therefore covers it where they meet.
            if (withSphere) {
                const double a = coverage(sphere.signedDistance(x, y));
                if (a > 0.0) {
                    const Vec3 s = sphere.shade(x, y, sphereColour);
                    c = {c.x + a * (s.x - c.x), c.y + a * (s.y - c.y), c.z + a * (s.z - c.z)};
                    // Joint coverage of two soft edges: 0.5 and 0.5 give 0.75, never more than 1.
                    covered = covered + a - covered * a;
                }
            }
            maskLine[col] = uchar(std::lround(255.0 * covered));

            if (options.gray) {
                // The luminance weights apply to linear light, so the sum comes before the
                // encoding.
                const double v = encodeSrgb(0.2126 * c.x + 0.7152 * c.y + 0.0722 * c.z);
                if (options.depth == 16)
                    reinterpret_cast<quint16*>(sceneLine)[col] = quint16(std::lround(65535.0 * v));
                else
                    sceneLine[col] = uchar(std::lround(255.0 * v));
            } else if (options.depth == 16) {
                quint16* p = reinterpret_cast<quint16*>(sceneLine) + 4 * col;
                p[0] = quint16(std::lround(65535.0 * encodeSrgb(c.x)));
                p[1] = quint16(std::lround(65535.0 * encodeSrgb(c.y)));
                p[2] = quint16(std::lround(65535.0 * encodeSrgb(c.z)));
                // The fourth sample is the unused X, kept at full opacity.
                p[3] = 65535;
            } else {
                uchar* p = sceneLine + 3 * col;
                p[0] = uchar(std::lround(255.0 * encodeSrgb(c.x)));
                p[1] = uchar(std::lround(255.0 * encodeSrgb(c.y)));
                p[2] = uchar(std::lround(255.0 * encodeSrgb(c.z)));
            }
        }
    }
    return out;
}

QImage sideBySide(const QImage& before, const QImage& after)
{
    if (before.isNull() || after.isNull())
        return {};
    constexpr int gap = 8;
    // Widened before adding, so two very wide pictures cannot overflow an int.
    const qint64 width = qint64(before.width()) + gap + after.width();
    const qint64 height = std::max(before.height(), after.height());
    if (width > 2 * qint64(kSceneMaxSide) + gap || height > kSceneMaxSide ||
        width * height > 2 * kSceneMaxPixels)
        return {};

    QImage out(int(width), int(height), QImage::Format_RGB888);
    if (out.isNull())
        return {};
    // The grey stays visible in the gap and below the shorter picture.
    out.fill(QColor(128, 128, 128));
    const QImage parts[2] = {before.convertToFormat(QImage::Format_RGB888),
                             after.convertToFormat(QImage::Format_RGB888)};
    int x0 = 0;
    for (const QImage& part : parts) {
        // The conversion also allocates and may fail.
        if (part.isNull())
            return {};
        for (int row = 0; row < part.height(); ++row)
            std::copy_n(part.constScanLine(row), 3 * part.width(), out.scanLine(row) + 3 * x0);
        // Only the width is copied per row, as scan lines may carry padding.
        x0 += part.width() + gap;
    }
    return out;
}
