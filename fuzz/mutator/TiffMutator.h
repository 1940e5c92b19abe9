#pragma once
// A structure-aware mutator for the fuzz targets that read TIFF-style files (TIFF, DNG, the EXIF
// block): it reads the input's tag directories, rewrites one entry, one array element or the
// frame header of an embedded JPEG stream with a value a forger would pick, and writes the file
// back. Byte mutation almost never writes such a value whole (a byte count that runs past the end,
// a tile offset naming another tile, a compression the readers branch on), so the findings of
// forged camera files stayed out of its reach.
//
// Everything is bounded: the walk reads at most kMaxDirectories directories of at most
// kMaxEntries entries, decodes an entry's values only up to kMaxValueBytes, and a written file is
// never larger than the size the caller allows. The code calls only the standard library, so that
// the fuzz targets and the mutator's tests build the same source.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz::tiff {

constexpr size_t kMaxDirectories = 64;
constexpr size_t kMaxEntries = 512;
constexpr size_t kMaxTotalEntries = 4096;
constexpr size_t kMaxValueBytes = 64 * 1024;
// JPEG markers read in one stream before its frame and scans are taken as found.
constexpr size_t kMaxJpegMarkers = 64;

// What holds a directory's offset: the header, another directory's next link, or an element of an
// entry's values (SubIFDs, the EXIF, GPS and interoperability pointers).
struct Link {
    enum Kind { None, Header, Next, Value } kind = None;
    int directory = -1;
    int entry = -1;
    int index = -1;
};

struct Entry {
    uint16_t tag = 0;
    uint16_t type = 0;
    // The count as written, which a mutation may set apart from the values.
    uint32_t count = 0;
    // The value field as it stood in the file (inline values or the offset of the values).
    std::array<uint8_t, 4> field{};
    // The values, one per unit of the type (a rational is two units), when the type is known and
    // the values lie in the file within kMaxValueBytes; otherwise the entry is written as read.
    bool decoded = false;
    std::vector<uint64_t> units;
    // Where the values stood out of line, and how many bytes they took there.
    bool outOfLine = false;
    uint32_t valuesAt = 0;
    uint32_t capacity = 0;
};

struct Directory {
    uint32_t offset = 0;
    uint32_t next = 0;
    // The bytes the directory took where it was read (count, entries, next link).
    uint32_t slot = 0;
    std::vector<Entry> entries;
    Link link;
    // Set when the directory no longer fits its slot: it is written at the end of the file and
    // whatever links to it is pointed there.
    bool moved = false;
};

// An embedded JPEG stream, as a strip, tile or JPEG interchange entry names it.
struct JpegStream {
    uint32_t start = 0;
    uint32_t end = 0;
};

struct File {
    bool little = true;
    uint32_t first = 0;
    std::vector<uint8_t> bytes;
    std::vector<Directory> directories;
    std::vector<JpegStream> jpegs;
};

// What a mutation rewrites. Every kind leaves a file that parse() reads again.
enum class Mutation {
    Zero,           // an element set to 0
    One,            // to 1
    TypeMax,        // to the field type's largest value (or all bits set)
    FileLength,     // to the file's length
    NearFileLength, // to a few bytes around it
    OtherOffset,    // to another entry's or directory's offset
    RepeatOffset,   // a strip or tile array naming one offset (or one byte count) throughout
    CountLie,       // the count alone changed, the values left as they are
    ArrayLength,    // values dropped or repeated, the count following them
    BranchValue,    // a compression, photometric, depth ... value the readers branch on
    PastTheEnd,     // a byte count that runs past the end of the file by a little or a lot
    Size,           // an image, tile or strip size set to a small, large or odd value
    AddEntry,       // an entry of a tag the readers use added to a directory
    RemoveEntry,    // an entry removed
    JpegSize,       // an embedded JPEG frame's width or height
    JpegComponents, // its component count, or a component's sampling factors
    JpegPrecision,  // its sample precision, or its frame type (baseline, progressive, lossless)
    JpegScan,       // a scan header's component count, selectors or spectral fields
    Count
};

// A small generator of the mutator's own, so that a seed gives the same mutation everywhere.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next();
    // A value below n (0 when n is 0).
    uint32_t below(uint32_t n) { return n ? uint32_t(next() % n) : 0; }

private:
    uint64_t state_;
};

// Reads the header and walks the directories; false when there is no little- or big-endian
// TIFF header with a first directory inside the input.
bool parse(const uint8_t* data, size_t size, File& file);

// Writes the file: the bytes as read with every directory and its values written in place, what
// no longer fits appended at the end. False when the result would exceed maxSize.
bool write(const File& file, size_t maxSize, std::vector<uint8_t>& out);

// Applies one mutation of the kind; false when the file has nothing it applies to.
bool mutate(File& file, Mutation kind, Random& random);

// The custom mutator's work: a quarter of the time, and for an input it cannot parse or a result
// over maxSize, the input goes to byteMutate (libFuzzer's own mutation; left as it is when null).
// Otherwise one to three mutations are applied and the file written into data (of maxSize bytes).
// The kinds are drawn with weights, and an entry of a tag that chooses the decoder, sizes the
// frame or places its bytes is picked more often than the others.
size_t mutateInput(uint8_t* data, size_t size, size_t maxSize, unsigned seed,
                   size_t (*byteMutate)(uint8_t*, size_t, size_t));

} // namespace fuzz::tiff
