#pragma once
// The single-coloured textures that one OpenGL context shares among all uniform tiles of a colour:
// one GL texture per colour, size, format, level count and wrap. Lives in the context record;
// entries are released all at once when the context drops its objects.

#include "display/Texture.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Zenfa::GPU {

class MonotoneCache {
public:
    MonotoneCache();
    ~MonotoneCache();
    MonotoneCache(const MonotoneCache&) = delete;
    MonotoneCache& operator=(const MonotoneCache&) = delete;

    // Starts empty.
    void Init();
    bool IsEmpty() const;
    std::size_t Size() const { return entries.size(); }
    // Releases every texture; the owning context must be current.
    void Clear();
    // Lets the locked texture show the cache's texture of this colour, its size, upload format,
    // levels and wrap, made from the lock's staged pixels when there is none yet.
    void Share(std::uint32_t colour, const cTexture::sLock& lock);

private:
    std::multimap<std::uint32_t, std::unique_ptr<cTexture>> entries;
};

} // namespace Zenfa::GPU
