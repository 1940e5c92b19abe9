/*
 * Turns grids of unit values into channels of the three element types and back, so a test can feed
 * an effect known input and read its output as numbers or raw bytes. encode and channelOf go one
 * way, bytesOf and unitValues the other; both sides pack rows tightly and take the element size
 * from elementBytes, so they must change together. markedPlane fills targets with known values,
 * which tells a written channel from an untouched one. The stop check builds on these: it compares
 * an interrupted render with a finished plane and a marked one.
 */
#pragma once
// Coverage channels, effect planes and renders for the effect tests.

#include "document/LayerEffect.h"
#include "frame/RectList.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/tBufferMgr.h"
#include "support/EffectOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace fxtest {

using namespace Zenfa;
using namespace Zenfa::Document;
using DataStorage::ChannelRegions;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using Buffers = DataStorage::tBufferMgr<PixelPlane>;
using vftest::oracle::Grid;

inline double fullScale(int type)
{
    return type == DataStorage::TypeU8 ? 255.0 : type == DataStorage::TypeU16 ? 65535.0 : 1.0;
}

inline std::size_t elementBytes(int type)
{
    return type == DataStorage::TypeU8 ? 1 : type == DataStorage::TypeU16 ? 2 : 4;
}

// Unit values stored in the element type (integers rounded to nearest).
inline std::vector<std::uint8_t> encode(const Grid& g, int type)
{
    std::vector<std::uint8_t> bytes(g.v.size() * elementBytes(type));
    for (std::size_t i = 0; i < g.v.size(); ++i) {
        // Clamping comes first, so a value outside 0 to 1 saturates instead of wrapping in the
        // integer cast. In 8 bits 0.5 gives 127.5, which lround takes away from zero to 128.
        const double u = std::clamp(g.v[i], 0.0, 1.0);
        if (type == DataStorage::TypeU8) {
            bytes[i] = std::uint8_t(std::lround(u * 255.0));
        } else if (type == DataStorage::TypeU16) {
            const std::uint16_t v = std::uint16_t(std::lround(u * 65535.0));
            std::memcpy(&bytes[i * 2], &v, 2);
        } else {
            const float v = float(u);
            std::memcpy(&bytes[i * 4], &v, 4);
        }
    }
    return bytes;
}

inline DataChannel::shared_ptr_t channelOf(const Grid& g, int type)
{
    DataChannel::shared_ptr_t c(new DataChannel(ISize(g.w, g.h), type));
    const std::vector<std::uint8_t> bytes = encode(g, type);
    // Grid values lie row after row, so the stride is the width times the element size: 300 pixels
    // of 16 bits make 600 bytes.
    DataStorage::setData(*c, c->rect(), bytes.data(), unsigned(std::size_t(g.w) * elementBytes(type)), 1);
    return c;
}

inline std::vector<std::uint8_t> bytesOf(const DataChannel& c)
{
    std::vector<std::uint8_t> out(std::size_t(c.width()) * c.height() * elementBytes(c.type()));
    // An empty channel yields an empty vector, and getData is not called for it.
    if (!out.empty())
        DataStorage::getData(c, c.rect(), out.data(),
                             unsigned(std::size_t(c.width()) * elementBytes(c.type())), 1);
    return out;
}

// The channel's values as unit values.
inline Grid unitValues(const DataChannel& c)
{
    Grid g(c.width(), c.height());
    const std::vector<std::uint8_t> b = bytesOf(c);
    for (std::size_t i = 0; i < g.v.size(); ++i) {
        if (c.type() == DataStorage::TypeU8) {
            g.v[i] = b[i] / 255.0;
        } else if (c.type() == DataStorage::TypeU16) {
            std::uint16_t v;
            std::memcpy(&v, &b[i * 2], 2);
            g.v[i] = v / 65535.0;
        } else {
            float v;
            std::memcpy(&v, &b[i * 4], 4);
            g.v[i] = v;
        }
    }
    return g;
}

// Every channel of the plane, one after the other.
inline std::vector<std::uint8_t> planeBytes(const PixelPlane& p)
{
    std::vector<std::uint8_t> out;
    // Ids run upwards and absent channels are skipped, so the same set of channels gives the same
    // byte order. Fingerprints depend on that order.
    for (std::uint32_t id = 1; id < 31; ++id)
        if (const DataChannel* c = p.channel(id)) {
            const std::vector<std::uint8_t> b = bytesOf(*c);
            out.insert(out.end(), b.begin(), b.end());
        }
    return out;
}

// An RGBA effect plane of the type, every channel filled with a marker.
inline PixelPlane markedPlane(ISize size, int type, double marker = 0.25)
{
    PixelPlane p(PixelFormat(0x201C, type), size, PixelPlane::ProfilePtr());
    for (std::uint32_t id : {2u, 3u, 4u, 13u}) {
        Grid g(size.width, size.height);
        // Each id gets its own value, so swapped channels show: with the default marker id 2 holds
        // about 0.265 and id 13 holds 0.35.
        std::fill(g.v.begin(), g.v.end(), marker + 0.1 * id / 13.0);
        const DataChannel::shared_ptr_t c = channelOf(g, type);
        DataStorage::copyRect(*p.channelForWrite(id), *c, c->rect(), IPoint());
    }
    return p;
}

// Bits 2, 3, 4 and 13 are set in 0x201C, the ids markedPlane fills.
inline ChannelRegions regionOf(const IRect& r, DataStorage::ChannelSet set = 0x201C)
{
    RectList l;
    l.unite(r);
    return ChannelRegions(set, l);
}

// Full coverage over r, none elsewhere.
inline Grid square(ISize size, const IRect& r)
{
    Grid g(size.width, size.height);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (x >= 0 && y >= 0 && x < size.width && y < size.height)
                g.ref(x, y) = 1.0;
    return g;
}

// A long render of e over the whole coverage on one thread, stopped from another at once and
// after a yield: it ends, and leaves one of the states a stop may leave (nothing, the colour
// alone, or the whole render).
inline void expectStopFromAnotherThread(const LayerEffect& e, const DataChannel& cover, int type)
{
    const ISize size = cover.size();
    const IRect whole(IPoint(), size);
    PixelPlane full = markedPlane(size, type);
    {
        Buffers buffers;
        IRect request = whole;
        e.Render(regionOf(whole), cover, full, request, nullptr, 1.0f, buffers);
    }
    const PixelPlane before = markedPlane(size, type);
    for (int round = 0; round < 4; ++round) {
        PixelPlane target = markedPlane(size, type);
        RenderStopFlag stop{0};
        // The worker has buffers and a request of its own; target and stop are borrowed by
        // reference and outlive it because of the join below.
        std::thread worker([&] {
            Buffers buffers;
            IRect request = whole;
            e.Render(regionOf(whole), cover, target, request, &stop, 1.0f, buffers);
        });
        if (round > 0)
            std::this_thread::yield();
        stop.store(std::uint8_t(round + 1));
        // Joining comes before target is read, since the worker may still be writing to it.
        worker.join();
        const bool colour = bytesOf(*target.channel(2)) == bytesOf(*full.channel(2));
        const bool alpha = bytesOf(*target.channel(13)) == bytesOf(*full.channel(13));
        EXPECT_TRUE(colour || bytesOf(*target.channel(2)) == bytesOf(*before.channel(2)));
        EXPECT_TRUE(alpha || bytesOf(*target.channel(13)) == bytesOf(*before.channel(13)));
        // Fails when the alpha is finished while the colour is not. The render must change channel
        // 13 from its marker: otherwise an untouched alpha would already count as finished.
        EXPECT_TRUE(colour || !alpha) << "the alpha comes after the colour";
    }
}

} // namespace fxtest
