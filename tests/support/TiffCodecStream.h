#pragma once
// A TIFF stream over bytes in memory for the codec tests: a directory of one 8-bit gray strip
// (or whatever the test sets before it makes the codec), with the device open for reading and
// writing, so that a codec can decode the bytes given or encode into them.

#include "formats/tiff/TiffFileStruct.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace vftest {

struct CodecStream {
    QByteArray bytes;
    QBuffer device{&bytes};
    std::unique_ptr<Zenfa::Document::FileFormat::TiffFileStruct> tiff;

    CodecStream(const QByteArray& data, uint32_t width, uint32_t rows = 1 << 20, bool littleEndian = true)
    {
        bytes = data;
        device.open(QIODevice::ReadWrite);
        tiff = std::make_unique<Zenfa::Document::FileFormat::TiffFileStruct>(&device, littleEndian ? 0x4949u
                                                                                                   : 0x4D4Du);
        tiff->ResetDirectoryFields(1);
        tiff->ImageWidth = width;
        tiff->ImageLength = rows;
        tiff->RowsPerStrip = rows;
        tiff->BitsPerSample = 8;
        tiff->SamplesPerPixel = 1;
        tiff->PhotometricInterpretation = 1;
    }
};

inline QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(uint8_t(v));
    return out;
}

} // namespace vftest
