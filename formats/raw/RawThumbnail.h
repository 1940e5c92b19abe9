#pragma once
// LibRaw's embedded thumbnail record as an image: a JPEG decoded by the toolkit's readers, an
// 8-bit bitmap copied row by row. Every refusal is logged to "lib.ff" and gives a null image.

#include <libraw/libraw.h>

#include <QImage>

namespace Zenfa::Document::FileFormat {

// The thumbnail after unpack_thumb, unscaled and unturned. Sizes and lengths come from the file:
// a bitmap whose rows do not fit the bytes held, or a JPEG whose claimed size passes the
// decoders' pixel limit, is refused before anything is read or allocated.
QImage RawThumbnailImage(const libraw_thumbnail_t& thumb);

// The log line of a thumbnail format that is not decoded: "Unexpected thumbnail format: " with
// LibRaw's name for 0 to 6, "Unknown thumbnail format = " with the number otherwise.
void LogThumbnailFormat(int format);

} // namespace Zenfa::Document::FileFormat
