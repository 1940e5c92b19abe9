#pragma once
// The type tool block ("TySh") of a text layer: a transform of six doubles, the text descriptor
// ("TxLr", with its engine data), the warp descriptor and the text's rectangle of four floats,
// read into the record's type tool tree and written back from it.

#include "formats/psd/ImageInfoRecord.h"

#include <cstdint>

namespace Zenfa::Document::FileFormat {

class PsdFileStruct;

// Reads the block of length bytes at the stream's position and leaves the stream after it;
// "Damaged file!" when its fields take more than its length.
void ReadTypeToolBlock(PsdFileStruct& stream, ImageInfoRecord& record, uint32_t length);
// Nothing for an empty tree; a missing transform or rectangle is written as zeros and a missing
// descriptor as an empty one, so that the block always parses. The bytes written, even.
uint64_t WriteTypeToolBlock(PsdFileStruct& stream, const ImageInfoRecord& record);

} // namespace Zenfa::Document::FileFormat
