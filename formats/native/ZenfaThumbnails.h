#pragma once
// The thumbnail blocks: the plane record of an 8-bit plane made from an image, and the older
// JPEG stream, read only.

#include <cstdint>

class QImage;

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;
class ZenfaFileStruct;
struct ZenfaLoadContext;

namespace Native {

// Returns 0 and writes nothing when the image gives no plane.
uint64_t WriteThumbnailBlock(ZenfaFileStruct& stream, const QImage& image);
// The thumbnail of longest side size at most; a picture that does not convert is
// "Damaged file!".
void ReadPlaneThumbnail(BaseReadWrite& window, ZenfaLoadContext& tiles, QImage& out, int size);
void ReadJpegThumbnail(BaseReadWrite& window, QImage& out, int size);

} // namespace Native
} // namespace Zenfa::Document::FileFormat
