/*
 * Binds the device to a little-endian stream at position 0 and gives it a codec built over that
 * stream.
 */
#include "formats/native/ZenfaFileStruct.h"

#include "formats/native/ZenfaZipPredCodec.h"

namespace Zenfa::Document::FileFormat {

ZenfaFileStruct::ZenfaFileStruct(QIODevice* device) : BaseReadWrite(device, LittleEndian)
{
    Seek(0);
    SetCodec(std::make_shared<Codecs::ZenfaZipPredCodec>(this));
}

ZenfaFileStruct::~ZenfaFileStruct() = default;

} // namespace Zenfa::Document::FileFormat
