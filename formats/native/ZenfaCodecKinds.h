#pragma once
// The codec kinds of the block codecs: a stream's codec chosen by the kind the file stores, and
// the kind of a codec object.

#include <cstdint>
#include <memory>

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;

namespace Codecs {
class BaseCodec;
}

namespace Native {

// Makes a fresh codec of the kind on the stream and sets it as the stream's codec; a kind
// above 3 leaves the stream's codec in place and returns null.
std::shared_ptr<Codecs::BaseCodec> SelectCodec(BaseReadWrite& stream, uint32_t kind);
// The kind of a codec object, by its type: kinds 2 and 3 derive from kind 1, anything else
// that is none of them is 0.
uint32_t CodecKindOf(const Codecs::BaseCodec* codec);

} // namespace Native
} // namespace Zenfa::Document::FileFormat
