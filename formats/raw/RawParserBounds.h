#pragma once
// Bounds of our own on the containers of a camera file through which LibRaw 0.20's open_buffer
// would recurse past any stack or loop for a count the file cannot hold. Each walk goes where
// LibRaw's parser goes, reads only the file's bytes, and costs at most a few passes over them.

#include <QByteArray>

namespace Zenfa::Document::FileFormat {

enum class RawParserBound {
    None,
    // RIFF chunks inside one another deeper than a camera's AVI nests them (parse_riff recurses
    // once a chunk), or a timestamp chunk that runs past the file, which parse_riff never leaves.
    RiffChunks,
    // QuickTime atoms inside one another deeper than a camera's movie nests them (parse_qt
    // recurses once an atom).
    QuickTimeAtoms,
    // A Phase One meta table of more entries than the file holds, over which parse_phase_one
    // loops entry by entry (2^32 - 1 of them take a minute).
    PhaseOneMetaTable,
    // Leaf PKTS records that parse_mos would visit more than 65,536 times (it parses the records
    // inside each record again, so a chain of n records that overlap costs 2^n) or nest more than
    // 16 deep, or a record that runs past the file (whose size LibRaw allocates for a profile).
    LeafRecords,
    // A directory that names its EXIF, GPS or DNG private block more than once, or an EXIF
    // directory that names its MakerNote or interoperability directory more than once: LibRaw
    // parses the block again for each (1,025 MakerNotes naming one makernote of 999 entries take
    // seconds, 65,535 interoperability tags naming one directory of as many entries minutes); or
    // EXIF directories of more than 2^20 entries in all.
    BlockNamedTwice,
};

// Whether LibRaw's parsers go through the file at a cost bounded by its bytes; when not, the bound
// the file breaks, the first one found, in `broken`.
bool LibRawParsersStayBounded(const QByteArray& file, RawParserBound* broken = nullptr);

// The bound's name, for a log line or a test's message.
const char* RawParserBoundName(RawParserBound bound);

} // namespace Zenfa::Document::FileFormat
