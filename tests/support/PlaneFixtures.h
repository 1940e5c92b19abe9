#pragma once
// Small builders for pixel-plane tests: profiles of a colour space, planes filled with random
// element values, a pyramid whose levels a test fills directly, and whole-channel reads.

#include "colour/cProfile.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"
#include "support/ChannelOracle.h"

#include <cstdint>
#include <random>
#include <vector>

namespace vftest {

inline Zenfa::CMM::cProfile::ptr_t profileOf(const char (&space)[5])
{
    Zenfa::CMM::cProfile::ptr_t p(new Zenfa::CMM::cProfile);
    p->SetColorSpace(uint32_t(uint8_t(space[0])) << 24 | uint32_t(uint8_t(space[1])) << 16 |
                     uint32_t(uint8_t(space[2])) << 8 | uint32_t(uint8_t(space[3])));
    return p;
}

// Writes random elements (from a small alphabet, so that some tiles come out uniform when the
// alphabet is 1) into the whole channel and returns what was written.
inline std::vector<uint8_t> randomize(std::mt19937& rng, Zenfa::DataStorage::DataChannel& ch,
                                      int alphabet = 0)
{
    const uint32_t es = ch.elementSize();
    std::vector<uint8_t> bytes(size_t(ch.width()) * ch.height() * es);
    for (size_t i = 0; i < bytes.size(); i += es)
        randomElement(rng, ch.type(), &bytes[i], alphabet);
    Zenfa::DataStorage::setData(ch, ch.rect(), bytes.data(), unsigned(ch.width() * es));
    return bytes;
}

inline std::vector<uint8_t> contents(const Zenfa::DataStorage::DataChannel* ch)
{
    return ChannelOracle::contents(*ch);
}

// A pyramid whose levels, palette and profile a test sets directly.
class TestPyramid : public Zenfa::DataStorage::DataPyramid {
public:
    void addLevel(Zenfa::ISize size)
    {
        m_levels.emplace_back();
        m_levels.back().init(this, int(m_levels.size()) - 1, size);
    }
    void setChannel(int level, uint32_t id, Zenfa::DataStorage::DataChannel* ch)
    {
        slot(m_levels[size_t(level)], id) = ch;
    }
    void setPalette(const Zenfa::DataStorage::DataPalette::shared_ptr_t& p) { m_palette = p; }
    void setProfile(const Zenfa::CMM::cProfile::ptr_t& p) { m_profile = p; }
};

} // namespace vftest
