#pragma once
// JPEG marker segments are big-endian whatever the TIFF file's byte order: the guard switches the
// stream to big-endian for its scope and restores the saved order on every way out.

#include "formats/tiff/TiffFileStruct.h"

#include <cstdint>

namespace Zenfa::Document::FileFormat::Codecs {

class JpegSegmentOrder {
public:
    explicit JpegSegmentOrder(TiffFileStruct& stream) : m_stream(stream), m_saved(stream.ByteOrder())
    {
        m_stream.SetByteOrder(BaseReadWrite::BigEndian);
    }
    ~JpegSegmentOrder() { m_stream.SetByteOrder(m_saved); }
    JpegSegmentOrder(const JpegSegmentOrder&) = delete;
    JpegSegmentOrder& operator=(const JpegSegmentOrder&) = delete;

private:
    TiffFileStruct& m_stream;
    uint16_t m_saved;
};

} // namespace Zenfa::Document::FileFormat::Codecs
