#pragma once
// What each decoder of LibRaw 0.20 can make of a camera file's bytes, one row a decoder, and the
// test that holds the raw frame a file's header claims to it. LibRaw allocates the whole frame a
// header claims before its decoder reads a byte, so the claim is held to what the file can carry
// first: in samples, a pixel of a DNG decoder being as many samples as the frame's directory
// gives it, of any other decoder one.

#include <libraw/libraw.h>

#include <QByteArray>

#include <cstdint>

namespace Zenfa::Document::FileFormat {

enum class Coding {
    // Samples as stored, every one of them after the data's offset, of the given depth (0: the
    // file's own).
    Stored,
    // A DNG's stored samples, in strips or tiles that each must hold their rows.
    PackedDng,
    // A DNG's lossless JPEG streams, one a strip or tile.
    LosslessDng,
    // A DNG's baseline or progressive JPEG streams, one a strip or tile.
    LossyDng,
    // A DNG's Deflate streams of samples of the file's depth.
    DeflateDng,
    // At most so many samples a byte of the file.
    Coded,
};

struct DecoderBound {
    const char* name;
    Coding coding;
    // Stored: bits a sample (0: the file's own); Coded: samples a byte (0: 8 over the file's
    // depth).
    double value;
};

// Deflate's densest coding: the longest match, 258 bytes, in two bits.
constexpr double kDeflateBytesPerByte = 1032.0;

// The row of the decoder LibRaw names (LibRaw::get_decoder_info); a name without one, such as one
// a later library adds, gets Deflate's ratio.
const DecoderBound& decoderBound(const char* name);

// For a decoder of a camera's own format (coding Stored or Coded): throws "Damaged file!" for a
// raw frame that the file's bytes cannot carry under the decoder.
void CheckCameraFrameClaim(LibRaw& processor, const QByteArray& file, const DecoderBound& bound);

} // namespace Zenfa::Document::FileFormat
