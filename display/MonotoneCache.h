#pragma once
// The single-coloured textures that one OpenGL context shares among all uniform tiles of a colour.
// Only the empty cache exists so far; the texture code fills it.

namespace Zenfa::GPU {

class MonotoneCache {
public:
    MonotoneCache() = default;
    MonotoneCache(const MonotoneCache&) = delete;
    MonotoneCache& operator=(const MonotoneCache&) = delete;

    // Starts empty.
    void Init();
    bool IsEmpty() const;
    // Releases every texture; the owning context must be current.
    void Clear();

private:
    int entries = 0;
};

} // namespace Zenfa::GPU
