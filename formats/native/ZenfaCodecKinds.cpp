/*
 * Maps the codec kind numbers of a file to codec objects and back; both functions must cover the
 * same kinds for a stored number to survive a round trip.
 */
#include "formats/native/ZenfaCodecKinds.h"

#include "formats/BaseReadWrite.h"
#include "formats/native/ZenfaIds.h"
#include "formats/native/ZenfaLossyCodec.h"
#include "formats/native/ZenfaZipPredCodec.h"

namespace Zenfa::Document::FileFormat::Native {

std::shared_ptr<Codecs::BaseCodec> SelectCodec(BaseReadWrite& stream, uint32_t kind)
{
    std::shared_ptr<Codecs::BaseCodec> codec;
    switch (kind) {
    case RawCodec:
        codec = std::make_shared<Codecs::BaseCodec>(&stream);
        break;
    case ZipCodec:
        codec = std::make_shared<Codecs::ZenfaZipCodec>(&stream);
        break;
    case ZipPredCodec:
        codec = std::make_shared<Codecs::ZenfaZipPredCodec>(&stream);
        break;
    case LossyCodec:
        codec = std::make_shared<Codecs::ZenfaLossyCodec>(&stream);
        break;
    default:
        // Returns before SetCodec, so an unknown kind does not disturb the stream.
        return nullptr;
    }
    // The stream and the caller share the same codec object.
    stream.SetCodec(codec);
    return codec;
}

uint32_t CodecKindOf(const Codecs::BaseCodec* codec)
{
    // The order matters: the prediction and lossy codecs are deflate codecs too.
    if (dynamic_cast<const Codecs::ZenfaZipPredCodec*>(codec))
        return ZipPredCodec;
    if (dynamic_cast<const Codecs::ZenfaLossyCodec*>(codec))
        return LossyCodec;
    if (dynamic_cast<const Codecs::ZenfaZipCodec*>(codec))
        return ZipCodec;
    // A null codec ends here too, because dynamic_cast of a null pointer gives null.
    return RawCodec;
}

} // namespace Zenfa::Document::FileFormat::Native
