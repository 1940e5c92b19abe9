/*
 * Paints square material textures from arithmetic alone: a pattern function takes a side length
 * and returns a QImage. It hands render a function from a point of the unit square to a colour, or
 * gives renderRelief a height and a colour function, and the weave and grain helpers do this for
 * several fabrics and woods. The colours come from hashed lattice noise and cell distances, whose
 * lattices wrap at the square's edge. A pattern therefore tiles as long as its cell counts and its
 * wave counts across the square stay whole numbers. Seeds are fixed literals, so the same size
 * gives the same picture on each run. The only shared state is the constant table at the end,
 * through which callers reach the patterns.
 */
#include "TexturePatterns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

constexpr double pi = 3.14159265358979323846;

// ---- deterministic noise --------------------------------------------------------------------

uint32_t hash3(int32_t x, int32_t y, uint32_t seed)
{
    // Negative coordinates convert to unsigned modulo 2^32, so the products wrap instead of
    // overflowing a signed type. The three odd multipliers keep swapped x and y from giving the
    // same value.
    uint32_t h = seed * 0x9E3779B9u ^ uint32_t(x) * 0x85EBCA6Bu ^ uint32_t(y) * 0xC2B2AE35u;
    // Shifts mixed with odd multiplications spread each input bit over the word, so neighbouring
    // lattice points get unrelated values. Changing a constant here repaints the patterns built on
    // this hash.
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double unit(uint32_t h)
{
    // Dividing by 2^32 maps the full 32-bit range onto 0 up to but not including 1.
    return double(h) / 4294967296.0;
}

int wrap(int v, int period)
{
    const int m = v % period;
    // C++ gives the remainder the sign of the dividend, so wrap(-1, 8) first yields -1 and becomes
    // 7 here. The period must be above zero.
    return m < 0 ? m + period : m;
}

double fade(double t)
{
    // Slope and curvature are both zero at t = 0 and t = 1, which hides the lattice lines where
    // two noise cells meet. The midpoint stays put: fade(0.5) = 0.125 * 4 = 0.5.
    return t * t * t * (t * (t * 6 - 15) + 10);
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

// Value noise over a lattice of px x py cells that repeats over the unit square; 0..1.
double noise(double u, double v, int px, int py, uint32_t seed)
{
    const double x = u * px, y = v * py;
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const double tx = fade(x - fx), ty = fade(y - fy);
    // The last cell takes its far corners from column or row 0, which makes the left and right,
    // and the top and bottom, edges meet. With px = 8 and u = 0.95, x is 7.6, so x0 = 7 and x1 =
    // wrap(8, 8) = 0.
    const int x0 = wrap(ix, px), x1 = wrap(ix + 1, px), y0 = wrap(iy, py), y1 = wrap(iy + 1, py);
    const double a = unit(hash3(x0, y0, seed)), b = unit(hash3(x1, y0, seed));
    const double c = unit(hash3(x0, y1, seed)), d = unit(hash3(x1, y1, seed));
    return lerp(lerp(a, b, tx), lerp(c, d, tx), ty);
}

// Fractal sum of octaves, each with twice the lattice of the one before; 0..1.
double fbm(double u, double v, int px, int py, int octaves, uint32_t seed, double gain = 0.5)
{
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed, otherwise the octaves would share hash values at common
        // lattice corners and show repeated shapes.
        sum += amp * noise(u, v, px, py, seed + uint32_t(o) * 101u);
        norm += amp;
        amp *= gain;
        px *= 2;
        py *= 2;
    }
    // Dividing by the total weight brings the sum back to 0..1; three octaves at gain 0.5 add up
    // to 1 + 0.5 + 0.25 = 1.75.
    return sum / norm;
}

// Distances to the nearest and second-nearest jittered point of an n x n cell grid that repeats
// over the unit square, in cell units, and the nearest point's cell hash.
struct Cells {
    // The difference f2 - f1 is zero on the border between two cells and grows inwards, so
    // patterns use it to draw cracks, joints and raised edges. f1 alone gives the distance from a
    // cell's own point.
    double f1, f2;
    // Stays the same over a whole cell, also where the cell crosses the picture's edge, so it can
    // pick a tone for each stone or scale.
    uint32_t id;
};

// The same n, seed and jitter give the same cells, so a height and a colour function that must
// line up have to pass identical values. Lower jitter gives a more regular grid.
Cells cells(double u, double v, int n, uint32_t seed, double jitter = 0.8)
{
    const double x = u * n, y = v * n;
    const int cx = int(std::floor(x)), cy = int(std::floor(y));
    // With the jitter below one cell, both nearest points lie in the 3 x 3 block around the cell.
    double d1 = 1e9, d2 = 1e9;
    uint32_t id = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            // Only the hash input is wrapped. The position below keeps the unwrapped gx and gy, so
            // a neighbour beyond the edge is measured where it really lies and still matches its
            // copy on the far side.
            const uint32_t h = hash3(wrap(gx, n), wrap(gy, n), seed);
            // The point moves at most half the jitter from the cell's centre: with 0.8 it lies
            // between 0.1 and 0.9 of the cell.
            const double px = gx + 0.5 + (unit(h) - 0.5) * jitter;
            // Hashing h again gives the vertical offset a value independent of the horizontal one;
            // using h for both would line the points up on diagonals.
            const double py = gy + 0.5 + (unit(hash3(int(h), 7, seed)) - 0.5) * jitter;
            const double d = (x - px) * (x - px) + (y - py) * (y - py);
            if (d < d1) {
                // The old nearest point becomes the second nearest, so this copy must come before
                // d1 is overwritten.
                d2 = d1;
                d1 = d;
                id = h;
            } else if (d < d2) {
                d2 = d;
            }
        }
    }
    // The loop compares squared distances, which keep the same order, and so takes the roots only
    // once.
    return {std::sqrt(d1), std::sqrt(d2), id};
}

// ---- colour and shading --------------------------------------------------------------------

struct Rgb {
    double r, g, b;
};

Rgb mix(const Rgb& a, const Rgb& b, double t)
{
    // Callers may pass weights outside 0..1, and the clamp keeps the result between the two
    // colours.
    t = std::clamp(t, 0.0, 1.0);
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t)};
}

Rgb scale(const Rgb& c, double k)
{
    // Not clamped, so a channel may go above 1 for a while; render limits it when it writes the
    // pixel.
    return {c.r * k, c.g * k, c.b * k};
}

Rgb hex(uint32_t rgb)
{
    // Takes 0xRRGGBB: for 0xD9CDB4 the red byte 0xD9 is 217, which gives 217 / 255, about 0.85.
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

// Rises from 0 at e0 to 1 at e1 and stays flat outside. With e0 above e1 it falls instead, which
// giraffe uses. The two edges must differ, as their difference is the divisor.
double smooth(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Calls shade once for each pixel, row by row, and finishes before it returns, so a shade function
// may capture its caller's locals by reference.
QImage render(int size, const std::function<Rgb(double, double)>& shade)
{
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        // Format_RGB32 stores one 32-bit QRgb per pixel, which is what makes this cast valid.
        // Another format would need a different write below.
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps u and v strictly between 0 and 1. Patterns rely on
            // that when they use int() as a floor and index cells from 0 to n - 1.
            const Rgb c = shade((x + 0.5) / size, (y + 0.5) / size);
            auto to8 = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
            row[x] = qRgb(to8(c.r), to8(c.g), to8(c.b));
        }
    }
    return image;
}

// A height field lit from the upper left, shading a colour field; both repeat, and so does the
// slope, which is taken with wrapped neighbours.
QImage renderRelief(int size, double strength, const std::function<double(double, double)>& height,
                    const std::function<Rgb(double, double)>& colour)
{
    // Heights are computed once for the whole picture, because each pixel's slope needs four
    // neighbours and would otherwise call height four times.
    std::vector<double> h(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            h[size_t(y) * size + x] = height((x + 0.5) / size, (y + 0.5) / size);
    auto at = [&](int x, int y) { return h[size_t(wrap(y, size)) * size + wrap(x, size)]; };
    // The light direction has a length close to 1. Image y grows downwards, so the negative ly
    // means light from above.
    const double lx = -0.5, ly = -0.6, lz = 0.62;
    return render(size, [&](double u, double v) {
        // u * size is the column plus one half, so truncation gives back the exact column despite
        // rounding.
        const int x = int(u * size), y = int(v * size);
        // The height step between neighbouring pixels shrinks as the picture grows, and the factor
        // size / 512 makes up for it. At 1024 a step is about half of that at 512 and is doubled
        // here, so the relief looks equally deep.
        const double sx = (at(x + 1, y) - at(x - 1, y)) * strength * size / 512.0;
        const double sy = (at(x, y + 1) - at(x, y - 1)) * strength * size / 512.0;
        const double len = std::sqrt(sx * sx + sy * sy + 1);
        const double diffuse = std::max(0.0, (-sx * lx - sy * ly + lz) / len);
        // The 0.35 keeps slopes turned away from the light visible. Flat ground gets 0.35 + 0.85 *
        // 0.62, about 0.88, and slopes facing the light go above 1.
        return scale(colour(u, v), 0.35 + 0.85 * diffuse);
    });
}

// ---- fabrics ---------------------------------------------------------------------------------

// n threads each way; over(i, j) tells whether the warp (vertical) thread i lies over the weft
// (horizontal) thread j.
QImage weave(int size, int n, const std::function<bool(int, int)>& over, Rgb warp, Rgb weft, uint32_t seed,
             double fuzz)
{
    return render(size, [&](double u, double v) {
        const double x = u * n, y = v * n;
        const int i = int(x), j = int(y);
        const double fx = x - i, fy = y - j;
        const bool warpUp = over(i, j);
        // Across a thread the light falls off towards its edges; along it the fibres vary.
        const double across = warpUp ? fx : fy;
        const double along = warpUp ? v : u;
        const double profile = std::sin(pi * across);
        // The lattice has n cells across the threads and eight times as many along them, so the
        // brightness changes several times within each crossing. The two thread directions use
        // different seeds to stay unrelated.
        const double fibre =
            warpUp ? noise(u * 1.0, along, n, n * 8, seed) : noise(along, v * 1.0, n * 8, n, seed + 1);
        // Depends only on the thread's own index, so a thread keeps its tone wherever it comes
        // back to the surface.
        const double thread = warpUp ? unit(hash3(i, 0, seed + 2)) : unit(hash3(0, j, seed + 3));
        Rgb c = warpUp ? warp : weft;
        // The sine is 0 at a thread's edges and 1 in its middle, so brightness runs from 0.45 to
        // 1. It must not be negative, since pow with a fractional exponent would then give NaN.
        c = scale(c, 0.45 + 0.55 * std::pow(profile, 0.6));
        // The bracket averages about one half, so the factor centres on 1 and stays within fuzz of
        // it: 0.82 to 1.18 for linen's 0.18.
        c = scale(c, 1 - fuzz + fuzz * (0.6 * fibre + 0.4 * thread) * 2);
        const double grain = fbm(u, v, 32, 32, 2, seed + 9);
        return scale(c, 0.92 + 0.16 * grain);
    });
}

QImage linen(int s)
{
    return weave(
        s, 64, [](int i, int j) { return (i + j) % 2 == 0; }, hex(0xD9CDB4), hex(0xCFC2A6), 11, 0.18);
}
QImage canvas(int s)
{
    return weave(
        s, 48, [](int i, int j) { return (i + j) % 2 == 0; }, hex(0xC8B98F), hex(0xBFAF86), 12, 0.12);
}
QImage denim(int s)
{
    return weave(
        s, 96, [](int i, int j) { return wrap(i - j, 3) != 0; }, hex(0x2F4A78), hex(0xC9CCD4), 13, 0.3);
}
QImage tweed(int s)
{
    return render(s, [](double u, double v) {
        // Diagonal stripes two cells wide repeat every four cells, and 128 is a multiple of four,
        // so they meet at the edges.
        const double w = (int(u * 128) + int(v * 128)) % 4 < 2 ? 1.0 : 0.0;
        // One value per square of a 256 x 256 grid: about 3 in 100 squares turn red and as many
        // turn cream.
        const double speck = unit(hash3(int(u * 256), int(v * 256), 14));
        Rgb c = mix(hex(0x5B4A3A), hex(0x8A7760), w * 0.6 + 0.4 * fbm(u, v, 16, 16, 3, 15));
        if (speck > 0.97)
            c = hex(0xB0483A);
        else if (speck < 0.03)
            c = hex(0xD8CFB8);
        return scale(c, 0.85 + 0.3 * noise(u, v, 128, 8, 16));
    });
}
QImage silk(int s)
{
    return render(s, [](double u, double v) {
        // The whole factor 2 on u gives two full waves across the square. The noise may bend them
        // freely because it repeats itself.
        const double sheen = 0.5 + 0.5 * std::sin(2 * pi * (2 * u + 0.6 * fbm(u, v, 2, 2, 3, 17)));
        const double fibre = noise(u, v, 512, 16, 18);
        return scale(mix(hex(0x7A1F3D), hex(0xD46A8F), sheen * 0.8), 0.93 + 0.1 * fibre);
    });
}
QImage burlap(int s)
{
    return weave(
        s, 24, [](int i, int j) { return (i + j) % 2 == 0; }, hex(0xA8875A), hex(0x9C7B4E), 19, 0.45);
}
QImage knit(int s)
{
    // Rows of V-shaped loops.
    return renderRelief(
        s, 40,
        [](double u, double v) {
            const double x = u * 32, y = v * 40;
            const double fx = x - std::floor(x) - 0.5, fy = y - std::floor(y);
            // Zero along two lines that start at the upper corners of a loop cell, where fx is 0.5
            // either way and fy is 0, and meet at its bottom centre, where fy is 1. The height
            // peaks on those lines and forms the V.
            const double arm = std::abs(std::abs(fx) * 1.6 - (1 - fy) * 0.8);
            return std::max(0.0, 0.5 - arm) + 0.05 * noise(u, v, 64, 64, 20);
        },
        [](double u, double v) { return scale(hex(0x3C6E5A), 0.9 + 0.2 * fbm(u, v, 8, 8, 2, 21)); });
}
QImage felt(int s)
{
    return render(s, [](double u, double v) {
        // A gain of 0.65 instead of 0.5 keeps the fine octaves strong, which gives the matted
        // look.
        const double n = fbm(u, v, 64, 64, 4, 22, 0.65);
        return scale(hex(0x8E2E2A), 0.78 + 0.4 * n);
    });
}

// ---- stone -----------------------------------------------------------------------------------

QImage granite(int s)
{
    return render(s, [](double u, double v) {
        const double a = fbm(u, v, 64, 64, 3, 30), b = fbm(u, v, 96, 96, 2, 31),
                     c = noise(u, v, 256, 256, 32);
        Rgb col = mix(hex(0x9A928C), hex(0xC9C2BC), a);
        // The blend starts from 0 at the same threshold as the test, so dark flakes fade in
        // without a hard rim.
        if (b > 0.62)
            col = mix(col, hex(0x2B2624), smooth(0.62, 0.68, b));
        if (c > 0.8)
            col = mix(col, hex(0xD9A89A), smooth(0.8, 0.9, c));
        return col;
    });
}
QImage marble(int s)
{
    return render(s, [](double u, double v) {
        const double turbulence = fbm(u, v, 4, 4, 5, 33);
        const double vein = std::abs(std::sin(2 * pi * (3 * u + 2 * v + 2.5 * turbulence)));
        Rgb c = mix(hex(0xEDEBE6), hex(0xD8D4CC), fbm(u, v, 8, 8, 3, 34));
        // The vein value is 0 where the sine crosses zero, and the 12th power keeps the dark line
        // thin: at 0.1 the weight is already down to 0.9^12 * 0.9, about 0.25.
        c = mix(c, hex(0x7D7A78), std::pow(1 - vein, 12) * 0.9);
        return c;
    });
}
QImage slate(int s)
{
    return render(s, [](double u, double v) {
        // Two cells across against 24 down stretch the noise sideways into thin horizontal layers.
        const double layers = fbm(u, v, 2, 24, 4, 35);
        const double chips = fbm(u, v, 16, 16, 3, 36);
        return scale(mix(hex(0x3B434C), hex(0x5A6570), layers), 0.85 + 0.3 * chips);
    });
}
QImage sandstone(int s)
{
    return render(s, [](double u, double v) {
        const double bands = 0.5 + 0.5 * std::sin(2 * pi * (6 * v + 0.8 * fbm(u, v, 4, 4, 4, 37)));
        const double grain = noise(u, v, 256, 256, 38);
        return scale(mix(hex(0xC99A62), hex(0xE2BD88), bands), 0.9 + 0.18 * grain);
    });
}
QImage cobblestone(int s)
{
    return renderRelief(
        s, 26,
        [](double u, double v) {
            // The colour function below repeats this call with the same arguments, so the dark
            // joints fall on the low ground between the stones.
            const Cells c = cells(u, v, 8, 39);
            const double edge = c.f2 - c.f1;
            return smooth(0.0, 0.25, edge) * (0.8 + 0.2 * unit(c.id)) + 0.04 * fbm(u, v, 32, 32, 2, 40);
        },
        [](double u, double v) {
            const Cells c = cells(u, v, 8, 39);
            // The multiplication wraps modulo 2^32 and scrambles the id again, so a stone's colour
            // is not tied to its height, which uses the plain id.
            const Rgb stone = mix(hex(0x6E6863), hex(0x9C958C), unit(c.id * 2654435761u));
            return mix(hex(0x3A3632), stone, smooth(0.02, 0.1, c.f2 - c.f1));
        });
}
QImage travertine(int s)
{
    return render(s, [](double u, double v) {
        // The wide, flat noise cells draw the holes out along the horizontal bedding.
        const double holes = fbm(u, v, 8, 48, 3, 41);
        const double tone = fbm(u, v, 4, 16, 4, 42);
        Rgb c = mix(hex(0xD9CBB0), hex(0xE9DEC8), tone);
        return mix(c, hex(0x9C8B6E), smooth(0.66, 0.72, holes));
    });
}
QImage concrete(int s)
{
    return render(s, [](double u, double v) {
        const double base = fbm(u, v, 8, 8, 5, 43, 0.6);
        const double pore = noise(u, v, 192, 192, 44);
        Rgb c = scale(hex(0x9E9D99), 0.8 + 0.35 * base);
        return pore > 0.9 ? scale(c, 0.6) : c;
    });
}

// ---- wood ------------------------------------------------------------------------------------

// Grain running across the picture: growth rings bent by noise, with fine pores along them.
QImage grain(int s, Rgb early, Rgb late, int rings, double warp, uint32_t seed)
{
    return render(s, [=](double u, double v) {
        // A whole number of rings makes t grow by an integer from top to bottom, and the fraction
        // taken next hides that step at the edge.
        const double t = rings * v + warp * fbm(u, v, 2, 3, 4, seed);
        const double ring = t - std::floor(t);
        // The dark band builds up slowly from 0.55 to 0.9 of a ring and drops off quickly between
        // 0.93 and 1, so each ring ends in a sharp line as it does in timber.
        const double latewood = smooth(0.55, 0.9, ring) * (1 - smooth(0.93, 1.0, ring));
        const double pores = noise(u, v, 8, 384, seed + 1);
        Rgb c = mix(early, late, latewood * 0.85);
        return scale(c, 0.9 + 0.16 * pores + 0.06 * noise(u, v, 64, 4, seed + 2));
    });
}
QImage oak(int s)
{
    return grain(s, hex(0xC49A62), hex(0x8E6538), 7, 1.4, 50);
}
QImage pine(int s)
{
    return grain(s, hex(0xE6C894), hex(0xB8844A), 5, 1.0, 51);
}
QImage walnut(int s)
{
    return grain(s, hex(0x6B4A32), hex(0x3D2818), 9, 1.8, 52);
}
QImage cherry(int s)
{
    return grain(s, hex(0xB5653D), hex(0x7E3A20), 8, 1.2, 53);
}
QImage birch(int s)
{
    return grain(s, hex(0xEAD8B6), hex(0xD1B789), 4, 0.8, 54);
}
QImage planks(int s)
{
    const int rows = 6;
    return render(s, [=](double u, double v) {
        const int row = int(v * rows);
        const double shift = unit(hash3(row, 0, 55));
        // Each row slides sideways by its own hashed amount, so the end joints of neighbouring
        // rows do not line up.
        double x = u + shift;
        x -= std::floor(x);
        const double y = v * rows - row;
        // Two boards per row; the seam positions repeat with the picture.
        const int board = int(x * 2);
        const uint32_t id = hash3(row, board, 56);
        // One of seven noise seeds is chosen from the board's hash, so adjoining boards usually
        // differ in grain.
        const double t = 3 * y + 0.6 * fbm(x, v, 2, rows, 4, 57 + id % 7);
        const double ring = t - std::floor(t);
        Rgb c = mix(hex(0xB07A48), hex(0x7A4E28), smooth(0.5, 0.95, ring) * 0.8);
        c = scale(c, 0.85 + 0.25 * unit(id));
        const double seamX = std::min(std::fmod(x * 2, 1.0), 1 - std::fmod(x * 2, 1.0));
        // The factors 10 and 40 bring both gaps to a similar width. The fade ends at 0.15, which
        // is 0.015 of a row, or 0.0025 of the picture, and 0.00375 of a board, or about 0.0019 of
        // it.
        const double seam = std::min(std::min(y, 1 - y) * 10, seamX * 40);
        return scale(c, 0.45 + 0.55 * smooth(0.0, 0.15, seam));
    });
}

// ---- metal -----------------------------------------------------------------------------------

QImage brushedSteel(int s)
{
    return render(s, [](double u, double v) {
        // Two cells across and 512 down turn the noise into long, hair-thin horizontal streaks.
        const double streak = fbm(u, v, 2, 512, 3, 60);
        const double sheen = 0.5 + 0.5 * std::cos(2 * pi * (u + 0.1 * fbm(u, v, 2, 2, 2, 61)));
        return scale(hex(0xB4B8BC), 0.8 + 0.2 * streak + 0.12 * sheen);
    });
}
QImage rustedIron(int s)
{
    return render(s, [](double u, double v) {
        const double rust = fbm(u, v, 4, 4, 6, 62, 0.6);
        const double flakes = noise(u, v, 128, 128, 63);
        Rgb metal = scale(hex(0x5E6166), 0.85 + 0.3 * fbm(u, v, 32, 32, 2, 64));
        Rgb oxide = mix(hex(0x7A3415), hex(0xB8622A), flakes);
        // The narrow range around the middle of the noise splits the surface into clear patches of
        // metal and rust with short transitions.
        return mix(metal, oxide, smooth(0.42, 0.58, rust));
    });
}
QImage hammeredCopper(int s)
{
    return renderRelief(
        s, 22,
        [](double u, double v) {
            const Cells c = cells(u, v, 12, 65);
            // Height falls with the square of the distance from the cell's point, so each cell is
            // a smooth round form that meets its neighbours in a crease.
            return -c.f1 * c.f1;
        },
        [](double u, double v) { return scale(hex(0xB8703F), 0.9 + 0.2 * fbm(u, v, 8, 8, 3, 66)); });
}
QImage diamondPlate(int s)
{
    return renderRelief(
        s, 30,
        [](double u, double v) {
            // Raised diamonds in alternating directions on a 6 x 6 grid.
            const double x = u * 6, y = v * 6;
            const int i = int(x), j = int(y);
            const double fx = x - i - 0.5, fy = y - j - 0.5;
            const double a = (i + j) % 2 ? 1.0 : -1.0;
            // Turns the cell's axes by 45 degrees; the sign a swaps p and q, so neighbouring cells
            // lean opposite ways. The even grid count of 6 keeps the alternation going over the
            // edge.
            const double p = (fx + a * fy) / std::sqrt(2.0), q = (fx - a * fy) / std::sqrt(2.0);
            // Reaches 1 on the outline, 0.32 from the centre along p or 0.07 along q. The shape's
            // corners extend (0.32 + 0.07) / sqrt(2), about 0.28, from the centre, so it stays
            // within its cell.
            const double d = std::max(std::abs(p) / 0.32, std::abs(q) / 0.07);
            return 1 - smooth(0.7, 1.0, d);
        },
        [](double u, double v) { return scale(hex(0xA9ADB2), 0.85 + 0.2 * fbm(u, v, 2, 128, 2, 67)); });
}
QImage galvanized(int s)
{
    return render(s, [](double u, double v) {
        const Cells c = cells(u, v, 10, 68, 0.9);
        const double spangle = unit(c.id);
        // Each crystal picks its noise seed from its own id, so the fine pattern breaks at crystal
        // borders instead of running across them.
        const double branch = noise(u, v, 96, 96, uint32_t(c.id % 1000u));
        return scale(hex(0xA3A8AD), 0.8 + 0.25 * spangle + 0.06 * branch);
    });
}
QImage goldLeaf(int s)
{
    return render(s, [](double u, double v) {
        const double x = u * 8, y = v * 8;
        const int i = int(x), j = int(y);
        const double tone = unit(hash3(i, j, 69));
        // Near zero where the noise crosses 0.5. Those places form thin winding lines, and the
        // 0.01 limit below sets how wide the cracks are.
        const double crack = std::abs(noise(u, v, 16, 16, 70) - 0.5);
        Rgb c = mix(hex(0xC8962E), hex(0xEAC45C), 0.4 * tone + 0.6 * fbm(u, v, 16, 16, 3, 71));
        // Distance to the nearest side of the square leaf; the next step darkens the outer 3
        // percent to show the joints.
        const double edge = std::min(std::min(x - i, 1 - (x - i)), std::min(y - j, 1 - (y - j)));
        c = scale(c, 0.8 + 0.2 * smooth(0.0, 0.03, edge));
        return crack < 0.01 ? mix(c, hex(0x6B4A1E), 0.7) : c;
    });
}

// ---- leather ---------------------------------------------------------------------------------

QImage pebbled(int s)
{
    return renderRelief(
        s, 18,
        [](double u, double v) {
            const Cells c = cells(u, v, 40, 80);
            return smooth(0.0, 0.3, c.f2 - c.f1);
        },
        [](double u, double v) { return scale(hex(0x4A2E1E), 0.85 + 0.3 * fbm(u, v, 4, 4, 3, 81)); });
}
QImage calf(int s)
{
    return render(s, [](double u, double v) {
        const double tone = fbm(u, v, 4, 4, 5, 82);
        // Follows the lines where the noise passes 0.5, as goldLeaf does for its cracks, but the
        // soft ramp below makes shallow creases.
        const double crease = std::abs(fbm(u, v, 16, 16, 3, 83) - 0.5);
        Rgb c = mix(hex(0x8A5530), hex(0xA86B3E), tone);
        return scale(c, 0.85 + 0.15 * smooth(0.0, 0.05, crease));
    });
}
QImage suede(int s)
{
    return render(s, [](double u, double v) {
        const double nap = noise(u, v, 256, 256, 84);
        const double patch = fbm(u, v, 4, 4, 3, 85);
        return scale(hex(0x9C7A5B), 0.8 + 0.15 * nap + 0.15 * patch);
    });
}
QImage crocodile(int s)
{
    return renderRelief(
        s, 30,
        [](double u, double v) {
            // Jitter of 0.5 gives more even plates than the default. The colour function must use
            // the same values, or the plate tones would drift off the relief.
            const Cells c = cells(u, v, 12, 86, 0.5);
            return smooth(0.0, 0.35, c.f2 - c.f1);
        },
        [](double u, double v) {
            const Cells c = cells(u, v, 12, 86, 0.5);
            return mix(hex(0x1F2A1A), hex(0x4C5B36), 0.3 + 0.7 * unit(c.id));
        });
}
QImage cracked(int s)
{
    return render(s, [](double u, double v) {
        const Cells c = cells(u, v, 14, 87);
        const double crack = c.f2 - c.f1;
        Rgb base = scale(hex(0x5A3420), 0.85 + 0.3 * fbm(u, v, 8, 8, 3, 88));
        // The weight is 0 on the border between cells, so the dark colour fills the cracks and the
        // leather starts just inside.
        return mix(hex(0x24140C), base, smooth(0.02, 0.08, crack));
    });
}
QImage saddle(int s)
{
    return render(s, [](double u, double v) {
        const double tone = fbm(u, v, 3, 3, 6, 89, 0.55);
        const double pores = noise(u, v, 200, 200, 90);
        Rgb c = mix(hex(0x6E3A18), hex(0xA0602C), tone);
        return pores > 0.85 ? scale(c, 0.8) : c;
    });
}

// ---- paper -----------------------------------------------------------------------------------

QImage kraft(int s)
{
    return render(s, [](double u, double v) {
        // One lattice is stretched sideways and the other downwards, giving fibres in both
        // directions at equal weight.
        const double fibres = noise(u, v, 24, 256, 100) * 0.5 + noise(u, v, 256, 24, 101) * 0.5;
        return scale(hex(0xB08E62), 0.88 + 0.2 * fibres + 0.05 * fbm(u, v, 8, 8, 3, 102));
    });
}
QImage parchment(int s)
{
    return render(s, [](double u, double v) {
        const double blotch = fbm(u, v, 3, 3, 6, 103, 0.6);
        return mix(hex(0xF0E2BE), hex(0xC9A86E), smooth(0.35, 0.8, blotch));
    });
}
QImage ricePaper(int s)
{
    return render(s, [](double u, double v) {
        double fibre = 0;
        for (int k = 0; k < 4; ++k) {
            // Fibres in four directions, each along a periodic sheared axis.
            const double a = k % 2 ? u + (k - 1) * v : v + (k - 2) * u;
            const double b = k % 2 ? v : u;
            // Taking the maximum lets the brightest fibre win, so crossing fibres stay distinct
            // instead of averaging into grey.
            fibre = std::max(fibre, noise(a - std::floor(a), b, 8, 160, 104 + k));
        }
        return scale(hex(0xF2EEE4), 0.9 + 0.1 * smooth(0.6, 0.9, fibre));
    });
}
QImage cardboard(int s)
{
    return render(s, [](double u, double v) {
        const double flute = 0.5 + 0.5 * std::cos(2 * pi * 24 * u);
        return scale(hex(0xA57E4F), 0.88 + 0.06 * flute + 0.1 * fbm(u, v, 16, 16, 3, 108));
    });
}

// ---- animals ---------------------------------------------------------------------------------

// A giraffe's coat: irregular brown patches parted by cream lines, each patch darker at its heart.
QImage giraffe(int s)
{
    return render(s, [](double u, double v) {
        const Cells c = cells(u, v, 9, 120, 0.9);
        // The noise moves the border by at most 0.06 either way, which makes the outlines uneven
        // while the cream lines stay connected.
        const double edge = c.f2 - c.f1 + 0.12 * (fbm(u, v, 16, 16, 3, 121) - 0.5);
        // The edges of smooth are reversed, so the weight is 1 at the patch's point and falls to 0
        // at a distance of 0.6.
        const Rgb patch = mix(hex(0x9A5B2A), hex(0x6B3617), 0.4 * unit(c.id) + 0.6 * smooth(0.6, 0.0, c.f1));
        const Rgb cream = scale(hex(0xEADBB8), 0.92 + 0.1 * fbm(u, v, 32, 32, 2, 122));
        return mix(cream, patch, smooth(0.08, 0.16, edge));
    });
}

// Zebra stripes: whole periods across the square, bent by periodic noise so they still tile.
QImage zebra(int s)
{
    return render(s, [](double u, double v) {
        const double bend = 0.9 * (fbm(u, v, 3, 3, 4, 123) - 0.5);
        // The noise shifts a stripe by up to 0.45 of a period; raising the 0.9 makes stripes fork
        // and swirl more.
        const double stripe = std::sin(2 * pi * (7 * u + 2 * v + bend));
        const Rgb white = scale(hex(0xF1EEE6), 0.95 + 0.05 * noise(u, v, 64, 64, 124));
        return mix(hex(0x141210), white, smooth(-0.15, 0.15, stripe));
    });
}
// Leopard rosettes: dark broken rings around tawny centres on a golden ground.
QImage leopard(int s)
{
    return render(s, [](double u, double v) {
        const Cells c = cells(u, v, 10, 125, 0.7);
        const double wobble = 0.12 * (fbm(u, v, 20, 20, 2, 126) - 0.5);
        const double r = c.f1 + wobble;
        // A ring that is full between 0.24 and 0.34 from the cell's point and gone below 0.18 and
        // above 0.40.
        const double ring = smooth(0.18, 0.24, r) * (1 - smooth(0.34, 0.40, r));
        // Where this noise is high the ring is left out, which breaks it into separate spots.
        const bool gap = noise(u, v, 48, 48, 127) > 0.72;
        const Rgb ground = mix(hex(0xD9A441), hex(0xB97A2A), fbm(u, v, 4, 4, 3, 128));
        const Rgb centre = scale(ground, 0.8);
        const Rgb base = r < 0.2 ? centre : ground;
        return gap ? base : mix(base, hex(0x2A1A0E), ring);
    });
}
// Snake scales: raised cells in a tight grid, olive with dark keels.
QImage snake(int s)
{
    return renderRelief(
        s, 22,
        [](double u, double v) {
            // The low jitter of 0.35 keeps the scales in nearly straight rows. The colour function
            // repeats the call so each scale's tone matches its raised shape.
            const Cells c = cells(u, v, 24, 129, 0.35);
            return smooth(0.0, 0.4, c.f2 - c.f1);
        },
        [](double u, double v) {
            const Cells c = cells(u, v, 24, 129, 0.35);
            const double band = 0.5 + 0.5 * std::sin(2 * pi * (3 * v + 0.3 * fbm(u, v, 4, 4, 2, 130)));
            return mix(hex(0x4B5A2A), hex(0x8C8A4A), 0.5 * band + 0.3 * unit(c.id));
        });
}

// Rows refer to the functions above, so a new pattern must be defined before this table and added
// here to be reachable. The Animals rows have bare numbers for names, so only the function in the
// row tells that 1 is the giraffe and 4 the snake.
const std::vector<TextureSpec> catalogue = {
    {"Fabrics", "Linen", "png", false, linen},
    {"Fabrics", "Canvas", "jpg", false, canvas},
    {"Fabrics", "Denim", "png", true, denim},
    {"Fabrics", "Tweed", "jpg", false, tweed},
    {"Fabrics", "Silk", "jpg", false, silk},
    {"Fabrics", "Burlap", "jpg", false, burlap},
    {"Fabrics", "Knit", "png", false, knit},
    {"Fabrics", "Felt", "jpg", false, felt},
    {"Stone", "Granite", "jpg", false, granite},
    {"Stone", "Marble", "jpg", false, marble},
    {"Stone", "Slate", "png", false, slate},
    {"Stone", "Sandstone", "jpg", false, sandstone},
    {"Stone", "Cobblestone", "png", true, cobblestone},
    {"Stone", "Travertine", "jpg", false, travertine},
    {"Stone", "Concrete", "bmp", true, concrete},
    {"Wood", "Oak", "jpg", false, oak},
    {"Wood", "Pine", "jpg", false, pine},
    {"Wood", "Walnut", "png", false, walnut},
    {"Wood", "Cherry", "jpg", false, cherry},
    {"Wood", "Birch", "jpg", false, birch},
    {"Wood", "Planks", "png", false, planks},
    {"Metal", "BrushedSteel", "png", false, brushedSteel},
    {"Metal", "RustedIron", "jpg", false, rustedIron},
    {"Metal", "HammeredCopper", "png", false, hammeredCopper},
    {"Metal", "DiamondPlate", "png", true, diamondPlate},
    {"Metal", "Galvanized", "jpg", false, galvanized},
    {"Metal", "GoldLeaf", "jpg", false, goldLeaf},
    {"Leather", "Pebbled", "png", false, pebbled},
    {"Leather", "Calf", "jpg", false, calf},
    {"Leather", "Suede", "jpg", false, suede},
    {"Leather", "Crocodile", "png", false, crocodile},
    {"Leather", "Cracked", "jpg", false, cracked},
    {"Leather", "Saddle", "bmp", true, saddle},
    {"Paper", "Kraft", "jpg", false, kraft},
    {"Paper", "Parchment", "jpg", false, parchment},
    {"Paper", "RicePaper", "png", false, ricePaper},
    {"Paper", "Cardboard", "jpg", false, cardboard},
    {"Animals", "1", "jpg", false, giraffe},
    {"Animals", "2", "jpg", false, zebra},
    {"Animals", "3", "jpg", false, leopard},
    {"Animals", "4", "png", false, snake},
};

} // namespace

// Returns a reference to the one table, which lasts until the program ends, so nothing is copied.
// The table is filled during static initialisation, so callers should read it only after that.
const std::vector<TextureSpec>& textureCatalogue()
{
    return catalogue;
}
