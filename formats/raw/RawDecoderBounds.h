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
    // Decodes nothing in this library: any frame for it is refused.
    Refused,
};

// The sides of a frame; 0 for none.
struct FrameSides {
    uint32_t width;
    uint32_t height;
};

// What else a decoder needs of the opened file before it unpacks: throws "Damaged file!".
using DecoderTest = void (*)(LibRaw& processor, const QByteArray& file);

struct DecoderBound {
    const char* name;
    Coding coding;
    // Stored: bits a sample (0: the file's own); Coded: samples a byte (0: 8 over the file's
    // depth).
    double value;
    // For a decoder whose cameras are a closed set: the largest frame LibRaw's own camera tables
    // give for them, which a frame may exceed by a quarter on each side; {0, 0} for an open set.
    FrameSides largestCamera;
    // Nothing, or the decoder's own test.
    DecoderTest test;
};

// Deflate's densest coding: the longest match, 258 bytes, in two bits.
constexpr double kDeflateBytesPerByte = 1032.0;
// Every Huffman-coded sample costs at least one bit.
constexpr double kHuffmanSamplesPerByte = 8.0;

// The row of the decoder LibRaw names (LibRaw::get_decoder_info); a name without one, such as one
// a later library adds, gets the Huffman ceiling.
const DecoderBound& decoderBound(const char* name);

// For a decoder of a camera's own format (coding Stored, Coded or Refused): throws "Damaged file!"
// for a raw frame that the file's bytes cannot carry under the decoder, that its cameras never
// write, or that LibRaw would refuse only once it has allocated the frame.
void CheckCameraFrameClaim(LibRaw& processor, const QByteArray& file, const DecoderBound& bound);

} // namespace Zenfa::Document::FileFormat
