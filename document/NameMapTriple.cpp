/*
 * Looks up named buffers and caches, and frees the raw buffer memory when the context goes.
 */
#include "document/NameMapTriple.h"

#include <cstdint>
#include <cstdlib>

namespace Zenfa::Document {

NameMapTriple::~NameMapTriple()
{
    for (auto& entry : m_values)
        std::free(entry.second.memory);
}

void* NameMapTriple::GetValueBuffer(const QString& name, std::size_t count, bool create)
{
    auto it = m_values.find(name);
    if (it == m_values.end()) {
        if (!create)
            return nullptr;
        it = m_values.emplace(name, ValueBuffer()).first;
    }
    ValueBuffer& buffer = it->second;
    // Refuses counts whose byte size would wrap in the multiplication below.
    if (count > SIZE_MAX / 8)
        return nullptr;
    const std::size_t bytes = count * 8;
    if (bytes > buffer.capacity) {
        // Keeps the values already held. On failure the old block and capacity stay in the entry;
        // on success the memory may have moved, so earlier pointers lapse.
        void* grown = std::realloc(buffer.memory, bytes);
        if (!grown)
            return nullptr;
        buffer.memory = grown;
        buffer.capacity = bytes;
    }
    return buffer.memory;
}

NameMapTriple::CacheEntry* NameMapTriple::FindCache(const QString& name) const
{
    const auto it = m_caches.find(name);
    return it == m_caches.end() ? nullptr : it->second.get();
}

} // namespace Zenfa::Document
