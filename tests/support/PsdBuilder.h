#pragma once
// Assembles small Photoshop files byte by byte: the header, colour mode data, image resource
// blocks, a layer section given as raw bytes and a merged image of planar channels stored raw or
// with literal-only PackBits rows. Written apart from the readers, so that their faults show.

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace vftest {

inline void psdPut16(QByteArray& out, uint16_t v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

inline void psdPut32(QByteArray& out, uint32_t v)
{
    psdPut16(out, uint16_t(v >> 16));
    psdPut16(out, uint16_t(v));
}

inline void psdPut64(QByteArray& out, uint64_t v)
{
    psdPut32(out, uint32_t(v >> 32));
    psdPut32(out, uint32_t(v));
}

// One tagged block of a layer record: "8BIM", the key, a 4-byte length and the data unpadded.
inline QByteArray psdBlock(const char* key, const QByteArray& data)
{
    QByteArray out("8BIM");
    out.append(key, 4);
    psdPut32(out, uint32_t(data.size()));
    return out + data;
}

// One layer record with its channels' data (each given with its compression code).
struct PsdLayer {
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    std::vector<std::pair<int16_t, QByteArray>> channels;
    QByteArray blendKey = "norm";
    uint8_t opacity = 255;
    uint8_t clipping = 0;
    uint8_t flags = 0;
    // The layer mask data and the blending ranges after their length fields.
    QByteArray mask;
    QByteArray ranges;
    QByteArray name;
    QByteArray blocks;

    // Raw channels of one byte value each over the rectangle.
    static QByteArray rawFill(int32_t width, int32_t height, uint8_t value)
    {
        QByteArray out;
        psdPut16(out, 0);
        return out + QByteArray(width * height, char(value));
    }

    // The record after the channel count's table, as the file holds it.
    QByteArray record(uint16_t version) const
    {
        QByteArray out;
        for (int32_t v : {top, left, bottom, right})
            psdPut32(out, uint32_t(v));
        psdPut16(out, uint16_t(channels.size()));
        for (const auto& [id, data] : channels) {
            psdPut16(out, uint16_t(id));
            version == 2 ? psdPut64(out, uint64_t(data.size())) : psdPut32(out, uint32_t(data.size()));
        }
        out += "8BIM";
        out += blendKey.left(4);
        out.append(char(opacity));
        out.append(char(clipping));
        out.append(char(flags));
        out.append('\0');
        QByteArray extra;
        psdPut32(extra, uint32_t(mask.size()));
        extra += mask;
        psdPut32(extra, uint32_t(ranges.size()));
        extra += ranges;
        extra.append(char(name.size()));
        extra += name;
        for (int n = 1 + name.size(); n % 4 != 0; ++n)
            extra.append('\0');
        extra += blocks;
        psdPut32(out, uint32_t(extra.size()));
        return out + extra;
    }
};

// The layer count (negated when asked), the records and their channel data, padded to 4.
inline QByteArray psdLayerInfo(const std::vector<PsdLayer>& layers, uint16_t version, bool negative = false)
{
    QByteArray out;
    psdPut16(out, uint16_t(negative ? -int16_t(layers.size()) : int16_t(layers.size())));
    for (const PsdLayer& layer : layers)
        out += layer.record(version);
    for (const PsdLayer& layer : layers)
        for (const auto& channel : layer.channels)
            out += channel.second;
    while (out.size() % 4 != 0)
        out.append('\0');
    return out;
}

// A layer and mask information section (after its own length) holding one layer information and
// an empty global mask, then the blocks given.
inline QByteArray psdLayerSection(const QByteArray& info, uint16_t version,
                                  const QByteArray& globalBlocks = {})
{
    QByteArray out;
    version == 2 ? psdPut64(out, uint64_t(info.size())) : psdPut32(out, uint32_t(info.size()));
    out += info;
    psdPut32(out, 0);
    return out + globalBlocks;
}

struct PsdBuilder {
    uint16_t version = 1;
    uint16_t channels = 3;
    uint32_t width = 1;
    uint32_t height = 1;
    uint16_t depth = 8;
    uint16_t mode = 3;
    QByteArray colorModeData;
    // (id, data) blocks, each with an empty name and padded to even.
    std::vector<std::pair<uint16_t, QByteArray>> resources;
    // The layer and mask information after its length field.
    QByteArray layerSection;
    // The image data section: compression code and data.
    QByteArray imageData;

    void addResource(uint16_t id, const QByteArray& data) { resources.emplace_back(id, data); }

    // One channel's samples in file order (big-endian), each sample of depth / 8 bytes; 1-bit
    // channels are given as packed bytes already.
    static QByteArray samples16(const std::vector<uint16_t>& values)
    {
        QByteArray out;
        for (uint16_t v : values)
            psdPut16(out, v);
        return out;
    }
    static QByteArray samples32(const std::vector<float>& values)
    {
        QByteArray out;
        for (float v : values) {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            psdPut32(out, bits);
        }
        return out;
    }

    // Uncompressed data of the channels, each the rows one after another.
    static QByteArray rawData(const std::vector<QByteArray>& planes)
    {
        QByteArray out;
        psdPut16(out, 0);
        for (const QByteArray& plane : planes)
            out += plane;
        return out;
    }

    // PackBits data of rows of rowBytes bytes, literal runs of at most 128 bytes, with the table
    // of row lengths (2 bytes each in a PSD, 4 in a PSB).
    QByteArray rleData(const std::vector<QByteArray>& planes, int rowBytes) const
    {
        QByteArray table;
        QByteArray rows;
        for (const QByteArray& plane : planes) {
            for (int start = 0; start + rowBytes <= plane.size(); start += rowBytes) {
                QByteArray row;
                for (int i = 0; i < rowBytes; i += 128) {
                    const int n = std::min(128, rowBytes - i);
                    row.append(char(n - 1));
                    row.append(plane.constData() + start + i, n);
                }
                version == 2 ? psdPut32(table, uint32_t(row.size())) : psdPut16(table, uint16_t(row.size()));
                rows += row;
            }
        }
        QByteArray out;
        psdPut16(out, 1);
        return out + table + rows;
    }

    QByteArray build() const
    {
        QByteArray out("8BPS");
        psdPut16(out, version);
        out.append(6, '\0');
        psdPut16(out, channels);
        psdPut32(out, height);
        psdPut32(out, width);
        psdPut16(out, depth);
        psdPut16(out, mode);
        psdPut32(out, uint32_t(colorModeData.size()));
        out += colorModeData;
        QByteArray blocks;
        for (const auto& [id, data] : resources) {
            blocks += "8BIM";
            psdPut16(blocks, id);
            psdPut16(blocks, 0);
            psdPut32(blocks, uint32_t(data.size()));
            blocks += data;
            if (data.size() % 2)
                blocks.append('\0');
        }
        psdPut32(out, uint32_t(blocks.size()));
        out += blocks;
        if (version == 2)
            psdPut64(out, uint64_t(layerSection.size()));
        else
            psdPut32(out, uint32_t(layerSection.size()));
        out += layerSection;
        return out + imageData;
    }
};

} // namespace vftest
