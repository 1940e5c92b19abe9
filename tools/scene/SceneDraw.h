#pragma once
// The sample scene of the demonstration and of the before/after pictures: a lit, folded cloth
// and a shaded sphere on a plain backdrop, with the selection mask of the objects. Everything is
// computed per pixel from closed-form shapes, so the same options give the same pixels on every
// run and every machine.

#include <QImage>

enum class SceneKind { Cloth, Sphere, Both };

struct SceneOptions {
    int width = 1200;
    int height = 800;
    SceneKind kind = SceneKind::Both;
    // 8 or 16 bits per sample.
    int depth = 8;
    bool gray = false;
};

struct SceneImages {
    // RGB888 or RGBX64 (opaque 16-bit RGB); Grayscale8 or Grayscale16 for a gray scene.
    QImage scene;
    // Grayscale8: 255 on the objects, 0 on the backdrop, partial coverage on a 1-2 pixel edge.
    QImage mask;
};

// Largest side and area the tool draws; larger requests are refused before any allocation.
constexpr int kSceneMaxSide = 16384;
constexpr qint64 kSceneMaxPixels = qint64(64) * 1024 * 1024;
constexpr int kSceneMinSide = 16;

// Null images when the options are out of range.
SceneImages drawScene(const SceneOptions& options);

// Before and after beside each other on a neutral strip (8-bit RGB); a null image when either
// input is null or the result would exceed the tool's size limits.
QImage sideBySide(const QImage& before, const QImage& after);
