#pragma once
// Moving a rectangle of pixels between an image and interleaved memory laid out in a pixel format.
//
// The buffer holds the rectangle as the caller gave it: its first byte is the pixel at the
// rectangle's top-left corner, pixels follow at pixel-size steps and rows at stride steps; a stride
// of 0 means the given width times the pixel size. The rectangle is clipped to the image, and the
// buffer bytes of pixels outside it are neither read nor written. Each entry of the format picks a
// channel by id (an id listed twice is moved twice at its first entry's place; id 0 is a
// placeholder that is never touched), converting element types per entry. The work runs per tile
// on the job pool and the call returns when it is done.

#include "frame/Rect.h"

namespace Zenfa::DataStorage {

class PixelFormat;
class PixelPlane;

template <class Image>
void tGetData(const Image& image, const IRect& rect, void* buffer, unsigned stride,
              const PixelFormat& format);
template <class Image>
void tSetData(Image& image, const IRect& rect, const void* buffer, unsigned stride,
              const PixelFormat& format);

// Reading: a channel the plane lacks leaves its bytes as they were, except alpha (id 13), which
// reads as full opacity in the entry's type (255, 65535 or 1.0). Uniform tiles are written from
// their one value.
template <>
void tGetData<PixelPlane>(const PixelPlane& plane, const IRect& rect, void* buffer, unsigned stride,
                          const PixelFormat& format);
// Writing: channels the plane lacks are skipped, never created; written slots are made private
// first, and written tiles that turn out uniform go back to the shared uniform tiles.
template <>
void tSetData<PixelPlane>(PixelPlane& plane, const IRect& rect, const void* buffer, unsigned stride,
                          const PixelFormat& format);

} // namespace Zenfa::DataStorage
