#pragma once
// The scans of a JPEG stream, counted by a walk over its markers before libjpeg decodes it: the
// JPEG format's, LibRaw's or the toolkit's reader, for the image files and for the pictures a
// text layer carries.
//
// libjpeg decodes every scan of a progressive or multi-scan stream in full, also one that only
// repeats what the scans before it coded: a few bytes of end-of-band runs cost a pass over the
// whole frame's coefficients, so a stream of thousands of scans takes minutes from a few hundred
// kilobytes. Encoders write far fewer: libjpeg's own progressions at most 60 (ten components),
// the scan scripts cjpeg and jpegtran read at most 100.

#include <cstddef>
#include <cstdint>

namespace Zenfa {

// The most scans a stream may have.
constexpr unsigned MaxJpegScans = 100;

// Walks a stream from its first byte as libjpeg's marker reader does: segments by their lengths,
// entropy-coded data up to the next marker (stuffed zeros, restart markers and fill bytes are
// passed over), and stops where libjpeg reads no further scan: at the end of the image, at a
// second start of image or frame header, at a frame type libjpeg does not decode, at a scan
// header libjpeg refuses, after the one scan of a single-scan sequential frame, or once the count
// is past its limit. The walk may go on where libjpeg would fail, never stop before it.
class JpegScanCounter {
public:
    explicit JpegScanCounter(unsigned limit = MaxJpegScans) : m_limit(limit) {}

    // Walks on through the next bytes of the stream; false once the walk has ended.
    bool feed(const uint8_t* data, size_t size);
    bool ended() const { return m_state == State::Ended; }
    // The scans met so far: at most limit + 1.
    unsigned scans() const { return m_scans; }
    // The bytes walked so far; once the walk has ended, up to and including the byte that ended
    // it.
    uint64_t walked() const { return m_walked; }
    // Whether the walk ended after the scan header of a single-scan sequential frame, whose
    // entropy-coded data libjpeg goes on to read.
    bool endedAtSingleScan() const { return m_singleScan; }

private:
    enum class State { First, Second, Search, Marker, LengthHigh, LengthLow, Body, Ended };

    // The segment of m_marker is read to its end.
    void endSegment();

    State m_state = State::First;
    unsigned m_limit;
    unsigned m_scans = 0;
    unsigned m_marker = 0;
    unsigned m_length = 0;
    // Body bytes still to pass, and the first ones of a frame or scan header.
    unsigned m_left = 0;
    unsigned m_headBytes = 0;
    uint8_t m_head[6] = {};
    bool m_frame = false;
    bool m_progressive = false;
    bool m_singleScan = false;
    unsigned m_components = 0;
    uint64_t m_walked = 0;
};

// The scans of the stream at the start of the bytes, counted up to limit + 1.
unsigned CountJpegScans(const char* data, uint64_t size, unsigned limit = MaxJpegScans);

// How much of a stream libjpeg reads until it has the picture, for a reader handed the stream and
// whatever follows it, that reads every row and then leaves the stream (as LibRaw's decoders do):
// a stream of several scans to its end of image, a single-scan sequential one to the marker that
// ends its entropy-coded data, one libjpeg refuses no further than where it fails. By the walk
// above, which never stops before libjpeg: at most that many bytes.
struct JpegStreamExtent {
    // Whether the read ends inside the bytes, after at most limit scans; otherwise it may run on
    // past them.
    bool ends = false;
    // The bytes up to and including the last one read, where the read ends.
    uint64_t bytes = 0;
    // As the walk counts them, up to limit + 1.
    unsigned scans = 0;
};

JpegStreamExtent MeasureJpegStream(const char* data, uint64_t size, unsigned limit = MaxJpegScans);

} // namespace Zenfa
