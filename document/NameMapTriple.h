#pragma once
// The render cache context of the vector layers: scratch planes, named value buffers and named
// caches, kept from one render to the next. A lookup of a missing name makes the entry; nothing is
// evicted before the context goes. It takes no lock: one context serves one thread at a time.

#include "frame/RefCounted.h"
#include "pixels/PixelPlane.h"
#include "pixels/tBufferMgr.h"

#include <QString>

#include <cstddef>
#include <map>

namespace Zenfa::Document {

class NameMapTriple {
public:
    using CacheEntry = Zenfa::RefCounted<Zenfa::MultiThreadedLocks>;
    using CachePtr = Zenfa::IntrusivePtr<CacheEntry>;

    NameMapTriple() = default;
    NameMapTriple(const NameMapTriple&) = delete;
    NameMapTriple& operator=(const NameMapTriple&) = delete;
    ~NameMapTriple();

    // The scratch planes.
    Zenfa::DataStorage::tBufferMgr<Zenfa::DataStorage::PixelPlane>& Buffers() { return m_buffers; }

    // The memory of the value buffer under name, grown to hold at least count 8-byte values; a
    // buffer never shrinks. A missing name gives null unless create is set, which adds an empty
    // buffer (whose memory stays null while it is asked for 0 values). Null as well when the
    // memory cannot be had.
    void* GetValueBuffer(const QString& name, std::size_t count, bool create);

    // The cache entry under name, made with T's default constructor when missing. An entry of
    // another class under the same name is replaced.
    template <class T> T& GetCache(const QString& name)
    {
        CachePtr& entry = m_caches[name];
        T* typed = dynamic_cast<T*>(entry.get());
        if (!typed) {
            typed = new T();
            entry = typed;
        }
        return *typed;
    }
    // The entry under name, or null; never creates.
    CacheEntry* FindCache(const QString& name) const;
    std::size_t CacheCount() const { return m_caches.size(); }

private:
    struct ValueBuffer {
        std::size_t capacity = 0;
        void* memory = nullptr;
    };

    Zenfa::DataStorage::tBufferMgr<Zenfa::DataStorage::PixelPlane> m_buffers;
    std::map<QString, ValueBuffer> m_values;
    std::map<QString, CachePtr> m_caches;
};

} // namespace Zenfa::Document
