#pragma once
// The per-thread images into which the vector layers paint before their pixels go into tiles:
// one straight and one premultiplied ARGB32 image per thread, each made on first use, grown on
// demand within 256 to 2048 pixels a side and released when the thread ends. A renderer reads
// its pixels back before it asks for the image again on the same thread, so no lock is needed.

#include "frame/Rect.h"
#include "frame/RectList.h"
#include "pixels/PixelPlane.h"

#include <QImage>

namespace Zenfa::Document {

// The calling thread's image of the format, grown to at least minimum (each side kept within
// 256 to 2048). The reference stays valid until the thread ends.
QImage& threadScratchImage(const ISize& minimum, bool premultiplied);
// Replaces image by a new one of the format when the target size differs from its own: each
// side max(own, minimum), or minimum for a null image, then kept within 256 to 2048. The old
// pixels are not kept.
void growScratchImage(QImage& image, const ISize& minimum, QImage::Format format);
// Sets to 0 a block of width x height 4-byte pixels starting at xByteOffset of the row.
void clearImageBlock(uchar* bits, int xByteOffset, int row, int width, int height, int bytesPerRow);

// Sets the plane's alpha to 0 over the part of region inside it; the colours stay.
void clearPlaneAlpha(DataStorage::PixelPlane& plane, RectList region);

} // namespace Zenfa::Document
