#pragma once
// The pictures of "image" elements: a data URI's Base64 text decoded on the fly by a read-only
// device, from the file or from memory, or a linked file, each decoded as PNG or else as JPEG.
//
// The device ends: it delivers the decoded bytes, then reports the end, and a loader over a file
// range stops at the range's end. A "=" ends the Base64 text; characters outside the alphabet
// are skipped like blanks. Linked files open only when they are regular files (a FIFO would
// block), and not at all while linked images are switched off (for hermetic fuzzing).

#include "pixels/PixelPlane.h"

#include <QIODevice>

#include <array>
#include <cstdint>
#include <memory>

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;
class SvgFileStruct;
class SvgNodeData;

namespace ImageDetail {
constexpr std::array<uint8_t, 256> decodeTable()
{
    std::array<uint8_t, 256> t{};
    for (uint8_t& e : t)
        e = 255;
    for (int i = 0; i < 26; ++i) {
        t[size_t('A' + i)] = uint8_t(i);
        t[size_t('a' + i)] = uint8_t(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        t[size_t('0' + i)] = uint8_t(52 + i);
    t['+'] = 62;
    t['/'] = 63;
    t['='] = 65;
    for (const int c : {8, 9, 10, 13, 32})
        t[size_t(c)] = 64;
    return t;
}
} // namespace ImageDetail

// 0..63 for the alphabet, 64 for skipped controls, 65 for "=", 255 for other codes.
inline constexpr std::array<uint8_t, 256> base64DecodeTable = ImageDetail::decodeTable();

class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    // The next character, or false at the end of the text.
    virtual bool NextByte(uint8_t& byte) = 0;
    virtual bool Seek(int64_t position) = 0;
    virtual int64_t Length() = 0;
};

class ImageLoaderFile : public ImageLoader {
public:
    // The range of the stream from offset; the stream stands at its start.
    ImageLoaderFile(BaseReadWrite* source, int64_t offset, int64_t length);
    bool NextByte(uint8_t& byte) override;
    bool Seek(int64_t position) override;
    int64_t Length() override { return length; }

private:
    BaseReadWrite* source;
    int64_t offset;
    int64_t length;
    int64_t read = 0;
};

class ImageLoaderMemory : public ImageLoader {
public:
    // The bytes must outlive the loader.
    ImageLoaderMemory(const char* data, uint32_t size) : data(data), size(size) {}
    bool NextByte(uint8_t& byte) override;
    bool Seek(int64_t position) override;
    int64_t Length() override { return size; }

private:
    const char* data;
    uint32_t size;
    uint32_t position = 0;
};

// Opened ReadOnly | Unbuffered; owns the loader.
class ImageData : public QIODevice {
public:
    explicit ImageData(ImageLoader* loader);
    ~ImageData() override;
    // At most the decoded bytes: three per four characters of the text.
    qint64 size() const override;
    bool seek(qint64 position) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Decodes the next group into the pending bytes; false at the end of the text.
    bool decodeGroup();

    std::unique_ptr<ImageLoader> loader;
    uint32_t pendingCount = 0;
    uint32_t pendingBytes = 0;
    bool ended = false;
};

// Process-wide: whether LoadImageHref opens linked files (on by default).
void SetImageLinksEnabled(bool enabled);

// The node's "xlink:href" picture as a new plane in pixels; pixels stays as it was when nothing
// decodes. Raises only the stream's "Read error!" while a file range's header is read.
void LoadImageHref(SvgFileStruct& file, Zenfa::IntrusivePtr<Zenfa::DataStorage::PixelPlane>& pixels,
                   const std::shared_ptr<SvgNodeData>& node);

} // namespace Zenfa::Document::FileFormat
