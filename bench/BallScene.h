#pragma once
// The lit ball that the texture benchmarks re-texture: a shaded sphere on a graded backdrop, its
// disc selected with a soft edge one pixel wide. bench_filter_run sends it to the worker as the
// host's document and bench_engine_maxflow maps it in its own process; both must draw the same
// bytes, so that the second records the first one's seam graphs.

#include <algorithm>
#include <cmath>

struct BallScenePixel {
    double rgb[3]; // 0..1
    double cover;  // the selection, 0..1
};

inline BallScenePixel ballScenePixel(int x, int y, int width, int height)
{
    const double cx = width * 0.5, cy = height * 0.52, radius = height * 0.42;
    const double dx = (x + 0.5 - cx) / radius, dy = (y + 0.5 - cy) / radius;
    const double dd = dx * dx + dy * dy;
    BallScenePixel p{{0.35 + 0.3 * y / height, 0.4 + 0.2 * x / width, 0.55}, 0.0};
    if (dd < 1.0) {
        const double light = std::max(0.0, -0.4 * dx - 0.5 * dy + 0.77 * std::sqrt(1.0 - dd));
        p.rgb[0] = 0.15 + 0.8 * light;
        p.rgb[1] = 0.12 + 0.7 * light;
        p.rgb[2] = 0.1 + 0.6 * light;
    }
    p.cover = std::min(1.0, std::max(0.0, (1.0 - std::sqrt(dd)) * radius + 0.5));
    return p;
}
