/*
 * Gives textures of a single colour one GL texture to show between them. Share looks for an entry
 * that matches the locked texture in everything it compares and hands over that entry's name;
 * failing that, it builds an entry from the staged pixels, stores it and hands over the new name.
 * The cache keeps ownership of the entries, so textures that borrowed a name depend on them until
 * Clear.
 */
#include "display/MonotoneCache.h"

#include "display/Texture.h"

#include <algorithm>
#include <cstring>

namespace Zenfa::GPU {

MonotoneCache::MonotoneCache() = default;
MonotoneCache::~MonotoneCache() = default;

void MonotoneCache::Init()
{
    entries.clear();
}

bool MonotoneCache::IsEmpty() const
{
    return entries.empty();
}

void MonotoneCache::Clear()
{
    entries.clear();
}

void MonotoneCache::Share(std::uint32_t colour, const cTexture::sLock& lock)
{
    cTexture* texture = lock.texture;
    if (!texture)
        return;
    // One colour can have several entries, since size, format, levels and wrap are not part of the
    // key; a 4x4 and an 8x8 texture of the same colour get one each.
    const auto range = entries.equal_range(colour);
    for (auto it = range.first; it != range.second; ++it) {
        const cTexture& entry = *it->second;
        if (entry.width == texture->width && entry.height == texture->height &&
            entry.format == lock.uploadFormat && entry.levels == texture->levels &&
            entry.wrap == texture->wrap) {
            texture->shareName(entry);
            texture->uniform = entry.uniform;
            return;
        }
    }
    auto entry = std::make_unique<cTexture>();
    entry->Create(texture->width, texture->height, lock.uploadFormat, texture->wrap, texture->levels >= 2,
                  texture->minMode, 0);
    cTexture::sLock entryLock;
    // A failed lock leaves the texture as it was and stores nothing, so a later call for the
    // colour tries again.
    if (!entry->Lock(entryLock, 0))
        return;
    if (lock.uniform == cTexture::UniformNoConversion) {
        std::memset(entryLock.buffer, 0, std::size_t(entryLock.rows) * entryLock.pitch);
        entry->Unlock(entryLock);
        entry->uniform = -2;
    } else {
        const auto* from = static_cast<const std::uint8_t*>(lock.buffer);
        auto* to = static_cast<std::uint8_t*>(entryLock.buffer);
        // The two locks may differ in rows and pitch; the smaller counts keep the copy inside both
        // buffers.
        const std::uint32_t rows = std::min(entryLock.rows, lock.rows);
        if (texture->format == entry->format || texture->format == TF_32BGRX) {
            // 32BGRX was given its opaque alpha in place before the test.
            const std::size_t bytes = std::min(lock.pitch, entryLock.pitch);
            for (std::uint32_t y = 0; y < rows; ++y)
                std::memcpy(to + std::size_t(y) * entryLock.pitch, from + std::size_t(y) * lock.pitch, bytes);
        } else {
            ConvertTextureFormat(to, entry->format, entryLock.pitch, from,
                                 ISize{std::int32_t(texture->width), std::int32_t(rows)}, texture->format);
        }
        entry->Unlock(entryLock);
        entry->uniform = lock.uniform;
    }
    texture->shareName(*entry);
    texture->uniform = entry->uniform;
    entries.emplace(colour, std::move(entry));
}

} // namespace Zenfa::GPU
