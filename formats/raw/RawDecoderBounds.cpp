#include "formats/raw/RawDecoderBounds.h"

#include "formats/FileFormatError.h"

#include <algorithm>
#include <cstring>

namespace Zenfa::Document::FileFormat {

namespace {

[[noreturn]] void damaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// What each decoder of LibRaw 0.20 can make of a byte. Fixed-width packings make 8 / bits samples
// a byte; every Huffman-coded sample costs at least one bit (8 samples a byte); Canon's CRW blocks
// end with a code of their own, so 64 samples cost two codes of at least a bit each (256 a
// byte). Codings with runs of their own and those nobody here has taken apart (Kodak RADC,
// Samsung's first and third, SMaL, Sigma's, RED's and Kodak's JPEG) keep Deflate's ratio in
// samples, as does any decoder a later library adds.
constexpr DecoderBound kDecoderBounds[] = {
    {"packed_dng_load_raw()", Coding::PackedDng, 0},
    {"lossless_dng_load_raw()", Coding::LosslessDng, 0},
    {"lossy_dng_load_raw()", Coding::LossyDng, 0},
    {"deflate_dng_load_raw()", Coding::DeflateDng, 0},
    {"unpacked_load_raw()", Coding::Stored, 16},
    {"unpacked_load_raw_reversed()", Coding::Stored, 16},
    {"eight_bit_load_raw()", Coding::Stored, 8},
    {"packed_load_raw()", Coding::Coded, 0},
    {"nokia_load_raw()", Coding::Coded, 0.8},
    {"android_loose_load_raw()", Coding::Coded, 0.8},
    {"android_tight_load_raw()", Coding::Coded, 0.8},
    {"canon_600_load_raw()", Coding::Coded, 0.8},
    {"canon_rmf_load_raw()", Coding::Coded, 0.8},
    {"rollei_load_raw()", Coding::Coded, 0.8},
    {"broadcom_load_raw()", Coding::Coded, 0.8},
    {"fuji_14bit_load_raw()", Coding::Coded, 8.0 / 14},
    {"nikon_14bit_load_raw()", Coding::Coded, 8.0 / 14},
    {"sony_arw2_load_raw()", Coding::Coded, 1},
    {"panasonic_load_raw()", Coding::Coded, 1},
    {"panasonicC6_load_raw()", Coding::Coded, 1},
    {"panasonicC7_load_raw()", Coding::Coded, 1},
    {"minolta_rd175_load_raw()", Coding::Coded, 1},
    {"kodak_dc120_load_raw()", Coding::Coded, 1},
    {"kodak_c330_load_raw()", Coding::Coded, 1},
    {"kodak_c603_load_raw()", Coding::Coded, 1},
    {"nikon_coolscan_load_raw()", Coding::Coded, 1},
    {"sony_load_raw()", Coding::Coded, 0.5},
    {"sony_arq_load_raw()", Coding::Coded, 0.5},
    {"sinar_4shot_load_raw()", Coding::Coded, 0.5},
    {"pentax_4shot_load_raw()", Coding::Coded, 0.5},
    {"imacon_full_load_raw()", Coding::Coded, 0.5},
    {"leaf_hdr_load_raw()", Coding::Coded, 0.5},
    {"phase_one_load_raw()", Coding::Coded, 0.5},
    {"unpacked_load_raw_FujiDBP()", Coding::Coded, 0.5},
    {"unpacked_load_raw_fuji_f700s20()", Coding::Coded, 0.5},
    {"lossless_jpeg_load_raw()", Coding::Coded, 8},
    {"canon_sraw_load_raw()", Coding::Coded, 8},
    {"nikon_load_raw()", Coding::Coded, 8},
    {"nikon_load_yuv_load_raw()", Coding::Coded, 8},
    {"pentax_load_raw()", Coding::Coded, 8},
    {"sony_arw_load_raw()", Coding::Coded, 8},
    {"hasselblad_load_raw()", Coding::Coded, 8},
    {"hasselblad_full_load_raw()", Coding::Coded, 8},
    {"kodak_262_load_raw()", Coding::Coded, 8},
    {"kodak_65000_load_raw()", Coding::Coded, 8},
    {"kodak_ycbcr_load_raw()", Coding::Coded, 8},
    {"kodak_rgb_load_raw()", Coding::Coded, 8},
    {"kodak_yrgb_load_raw()", Coding::Coded, 8},
    {"samsung2_load_raw()", Coding::Coded, 8},
    {"olympus_load_raw()", Coding::Coded, 8},
    {"fuji_compressed_load_raw()", Coding::Coded, 8},
    {"quicktake_100_load_raw()", Coding::Coded, 8},
    {"phase_one_load_raw_c()", Coding::Coded, 8},
    {"canon_load_raw()", Coding::Coded, 256},
};

} // namespace

const DecoderBound& decoderBound(const char* name)
{
    static constexpr DecoderBound densest = {"", Coding::Coded, kDeflateBytesPerByte};
    for (const DecoderBound& bound : kDecoderBounds)
        if (std::strcmp(name, bound.name) == 0)
            return bound;
    return densest;
}

void CheckCameraFrameClaim(LibRaw& processor, const QByteArray& file, const DecoderBound& bound)
{
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    const unpacker_data_t& unpacker = processor.get_internal_data_pointer()->unpacker_data;
    const uint64_t fileSize = uint64_t(file.size());
    const uint64_t fileBits = std::clamp<uint64_t>(unpacker.tiff_bps, 1, 32);
    if (bound.coding == Coding::Stored) {
        const uint64_t bits = bound.value > 0 ? uint64_t(bound.value) : std::min<uint64_t>(fileBits, 16);
        const uint64_t rowBytes =
            (uint64_t(sizes.raw_width) * std::clamp<uint64_t>(unpacker.tiff_samples, 1, 0xFFFF) * bits + 7) /
            8;
        const uint64_t offset = uint64_t(std::clamp<int64_t>(unpacker.data_offset, 0, int64_t(fileSize)));
        if (rowBytes * sizes.raw_height > fileSize - offset)
            damaged();
        return;
    }
    const double perByte = bound.value > 0 ? bound.value : 8.0 / double(std::min<uint64_t>(fileBits, 16));
    if (double(uint64_t(sizes.raw_width) * sizes.raw_height) > perByte * double(fileSize))
        damaged();
}

} // namespace Zenfa::Document::FileFormat
