#pragma once
// LibRaw's embedded thumbnail record as an image: a JPEG decoded by the program's own JPEG
// reader, an 8-bit bitmap copied row by row. Every refusal is logged to "lib.ff" and gives a null
// image.

#include "formats/raw/RawDevelopedImage.h"

#include <libraw/libraw.h>

#include <QImage>

#include <cstdint>

namespace Zenfa::Document::FileFormat {

// Whether LibRaw may unpack the processor's thumbnail (after unpack) from a file of fileSize
// bytes. LibRaw 0.20 sizes its buffers and reads from the thumbnail's record and the tags as they
// stand, so what each of its loaders will read and allocate is worked out first and held to the
// bytes the file holds: a bitmap, planes or 16-bit samples wholly inside the file, a Kodak-coded
// thumbnail no larger than the frame LibRaw decodes it into nor denser than its coding, a JPEG
// within LibRaw's own tolerance past the end. False, with the reason logged after "Open
// thumbnail: ", when they disagree. jpegBytes receives the bytes of a JPEG thumbnail that lie
// inside the file: LibRaw reads no further, and what its buffer holds past them is not the file's.
bool RawThumbnailFitsFile(LibRaw& processor, int64_t fileSize, int64_t& jpegBytes);

// The thumbnail after unpack_thumb, unturned. Sizes and lengths come from the file: a bitmap
// whose rows do not fit the bytes held, or a JPEG whose frame claims more than the decoders'
// pixel limit or than its bytes can code, is refused before anything is read or allocated. A JPEG
// is decoded from its first jpegBytes bytes (all of tlength when negative), at the largest of
// libjpeg's reductions 1/2, 1/4 and 1/8 that keeps its long side at least fitSide (whole when
// fitSide is 0 or less); the caller scales it from there.
QImage RawThumbnailImage(const libraw_thumbnail_t& thumb, int fitSide = 0, int64_t jpegBytes = -1);

// For a thumbnail that LibRaw's Kodak loaders decode (after unpack), leaves in the processor the
// colour record LibRaw's development leaves: those loaders scale the thumbnail by the frame's
// white level and white-balance multipliers and count its colours by the frame's, all of which
// the development changes (the black level and the frame's own maximum taken off the white level,
// the multipliers scaled, four colours made three, a SuperCCD frame turned upright). The
// thumbnail is then the one LibRaw gives after developing, without the development: LibRaw's own
// steps copy the frame and take its levels, and the copy, as large as the loader's own buffer, is
// freed again. Nothing is done for any other thumbnail. developed is what RawDevelopedImageFacts
// gives for the processor, without an error. LibRaw's code.
int RawKodakThumbnailAsDeveloped(LibRaw& processor, const RawDevelopedFacts& developed);

// The log line of a thumbnail format that is not decoded: "Unexpected thumbnail format: " with
// LibRaw's name for 0 to 6, "Unknown thumbnail format = " with the number otherwise.
void LogThumbnailFormat(int format);

} // namespace Zenfa::Document::FileFormat
