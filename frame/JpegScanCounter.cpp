#include "frame/JpegScanCounter.h"

#include <algorithm>
#include <cstring>

namespace Zenfa {

namespace {

// The frame types libjpeg decodes: baseline, extended and progressive, Huffman or arithmetic.
bool decodedFrame(unsigned marker)
{
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

// Markers that carry a length and a body, which libjpeg reads or skips by that length.
bool hasSegment(unsigned marker)
{
    return decodedFrame(marker) || marker == 0xC4 || marker == 0xCC || marker == 0xDA || marker == 0xDB ||
           marker == 0xDC || marker == 0xDD || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

// Inside a scan, libjpeg takes a stuffed zero as data and passes over restart markers, TEM and the
// reserved codes below the frame types; any other code after 0xFF (but fill) ends the scan's data.
bool passedInsideScan(unsigned code)
{
    return code < 0xC0 || (code >= 0xD0 && code <= 0xD7);
}

} // namespace

bool JpegScanCounter::feed(const uint8_t* data, size_t size)
{
    const uint8_t* at = data;
    const uint8_t* const end = data + size;
    while (at < end && m_state != State::Ended) {
        switch (m_state) {
        case State::First:
            // libjpeg takes no fill or garbage before the start of image.
            m_state = *at++ == 0xFF ? State::Second : State::Ended;
            break;
        case State::Second:
            m_state = *at++ == 0xD8 ? State::Search : State::Ended;
            break;
        case State::Search: {
            // Entropy-coded data, and any garbage libjpeg skips between segments.
            const void* mark = std::memchr(at, 0xFF, size_t(end - at));
            if (!mark) {
                at = end;
                break;
            }
            at = static_cast<const uint8_t*>(mark) + 1;
            m_state = State::Marker;
            break;
        }
        case State::Marker: {
            const unsigned code = *at++;
            if (code == 0xFF) // fill byte
                break;
            // Passed over as libjpeg does inside a scan (between scans it refuses the reserved
            // codes, which ends its decode anyway).
            if (passedInsideScan(code)) {
                m_state = State::Search;
                break;
            }
            if (!hasSegment(code)) {
                // A second start of image, the end of image, a frame type libjpeg does not
                // decode, or a marker it refuses.
                m_state = State::Ended;
                break;
            }
            m_marker = code;
            m_state = State::LengthHigh;
            break;
        }
        case State::LengthHigh:
            m_length = unsigned(*at++) << 8;
            m_state = State::LengthLow;
            break;
        case State::LengthLow:
            m_length |= *at++;
            // A length below 2 has no body: libjpeg skips nothing.
            m_left = m_length > 2 ? m_length - 2 : 0;
            m_headBytes = 0;
            m_state = State::Body;
            if (m_left == 0)
                endSegment();
            break;
        case State::Body: {
            const size_t step = std::min<size_t>(m_left, size_t(end - at));
            const bool header = decodedFrame(m_marker) || m_marker == 0xDA;
            for (size_t k = 0; header && k < step && m_headBytes < sizeof(m_head); ++k)
                m_head[m_headBytes++] = at[k];
            at += step;
            m_left -= unsigned(step);
            if (m_left == 0)
                endSegment();
            break;
        }
        case State::Ended:
            break;
        }
    }
    m_walked += uint64_t(at - data);
    return m_state != State::Ended;
}

void JpegScanCounter::endSegment()
{
    m_state = State::Search;
    if (decodedFrame(m_marker)) {
        // libjpeg refuses a second frame header, and one whose length is not its components'.
        if (m_frame || m_headBytes < 6 || m_head[5] == 0 || m_length != 8u + 3u * m_head[5]) {
            m_state = State::Ended;
            return;
        }
        m_frame = true;
        m_progressive = m_marker == 0xC2 || m_marker == 0xCA;
        m_components = m_head[5];
        return;
    }
    if (m_marker != 0xDA)
        return;
    // libjpeg refuses a scan before the frame, and a scan header of another length or of no
    // component or more than four.
    const unsigned inScan = m_headBytes > 0 ? m_head[0] : 0;
    if (!m_frame || inScan < 1 || inScan > 4 || m_length != 6 + 2 * inScan) {
        m_state = State::Ended;
        return;
    }
    ++m_scans;
    // A sequential frame whose first scan holds every component is decoded from that scan alone:
    // libjpeg refuses any scan after it.
    if (m_scans > m_limit) {
        m_state = State::Ended;
    } else if (!m_progressive && inScan >= m_components) {
        m_state = State::Ended;
        m_singleScan = true;
    }
}

unsigned CountJpegScans(const char* data, uint64_t size, unsigned limit)
{
    JpegScanCounter counter(limit);
    counter.feed(reinterpret_cast<const uint8_t*>(data), size_t(size));
    return counter.scans();
}

JpegStreamExtent MeasureJpegStream(const char* data, uint64_t size, unsigned limit)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    JpegScanCounter counter(limit);
    counter.feed(bytes, size_t(size));
    JpegStreamExtent extent;
    extent.scans = counter.scans();
    if (!counter.ended() || counter.scans() > limit)
        return extent;
    uint64_t at = counter.walked();
    if (counter.endedAtSingleScan()) {
        // The scan's data runs on to the first marker libjpeg does not pass over.
        for (;;) {
            const void* mark = at < size ? std::memchr(bytes + at, 0xFF, size_t(size - at)) : nullptr;
            if (!mark)
                return extent;
            at = uint64_t(static_cast<const uint8_t*>(mark) - bytes) + 1;
            while (at < size && bytes[at] == 0xFF)
                ++at;
            if (at == size)
                return extent;
            if (!passedInsideScan(bytes[at++]))
                break;
        }
    }
    extent.ends = true;
    extent.bytes = at;
    return extent;
}

} // namespace Zenfa
