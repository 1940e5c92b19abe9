#pragma once
// The intrusive base of shared objects (channels, planes, pixel operators, profiles, transforms),
// the handle that holds them, and the process-wide tag that tells objects apart.

#include <atomic>
#include <cstdint>
#include <utility>

namespace Zenfa {

// Locking strategy of RefCounted: the count is changed only by atomic read-modify-write
// operations, so handles on different threads may share an object.
struct MultiThreadedLocks {
    using Counter = std::atomic<std::int32_t>;
};

// An object starts with a count of 0; the first handle raises it to 1, and the handle whose
// release brings it back to 0 deletes the object through the virtual destructor. Copies start
// with a count of their own (0): the count belongs to the object, never to its value.
template <class LockingStrategy> class RefCounted {
public:
    RefCounted() noexcept {}
    RefCounted(const RefCounted&) noexcept {}
    RefCounted& operator=(const RefCounted&) noexcept { return *this; }
    virtual ~RefCounted() = default;

    void addRef() const noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the object when this was the last reference.
    void release() const noexcept
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            destroy(this);
    }
    std::int32_t refCount() const noexcept { return m_refCount.load(std::memory_order_acquire); }

private:
    // Out of line, so that where a handle's release is inlined the compiler does not guess a
    // destructor for the object (and warn of a base freed at its offset in the guessed type).
    [[gnu::noinline]] static void destroy(const RefCounted* p) noexcept { delete p; }

    mutable typename LockingStrategy::Counter m_refCount{0};
};

// Hooks under the names boost::intrusive_ptr looks for, so either handle type may hold the object.
template <class L> inline void intrusive_ptr_add_ref(const RefCounted<L>* p) noexcept
{
    p->addRef();
}
template <class L> inline void intrusive_ptr_release(const RefCounted<L>* p) noexcept
{
    p->release();
}

// A handle holding one reference, or nothing.
template <class T> class IntrusivePtr {
public:
    IntrusivePtr() noexcept = default;
    IntrusivePtr(T* p) noexcept : m_p(p)
    {
        if (m_p)
            m_p->addRef();
    }
    IntrusivePtr(const IntrusivePtr& o) noexcept : IntrusivePtr(o.m_p) {}
    IntrusivePtr(IntrusivePtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U> IntrusivePtr(const IntrusivePtr<U>& o) noexcept : IntrusivePtr(o.get()) {}
    ~IntrusivePtr()
    {
        if (m_p)
            m_p->release();
    }

    // The new target is taken before the old one is released, so self-assignment is safe.
    IntrusivePtr& operator=(const IntrusivePtr& o) noexcept
    {
        IntrusivePtr(o).swap(*this);
        return *this;
    }
    IntrusivePtr& operator=(IntrusivePtr&& o) noexcept
    {
        IntrusivePtr(std::move(o)).swap(*this);
        return *this;
    }
    IntrusivePtr& operator=(T* p) noexcept
    {
        IntrusivePtr(p).swap(*this);
        return *this;
    }

    void reset() noexcept { IntrusivePtr().swap(*this); }
    void swap(IntrusivePtr& o) noexcept { std::swap(m_p, o.m_p); }

    T* get() const noexcept { return m_p; }
    T& operator*() const noexcept { return *m_p; }
    T* operator->() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    friend bool operator==(const IntrusivePtr& a, const IntrusivePtr& b) noexcept { return a.m_p == b.m_p; }
    friend bool operator!=(const IntrusivePtr& a, const IntrusivePtr& b) noexcept { return a.m_p != b.m_p; }

private:
    T* m_p = nullptr;
};

// A tag unique in the process, drawn at every construction (copies included) from one counter
// shared by all tagged classes; the first object made gets 1. Assignment keeps each object's tag.
class Tagged {
public:
    Tagged() noexcept : m_tag(nextTag()) {}
    Tagged(const Tagged&) noexcept : m_tag(nextTag()) {}
    Tagged& operator=(const Tagged&) noexcept { return *this; }

    std::int32_t tag() const noexcept { return m_tag; }

private:
    static std::int32_t nextTag() noexcept
    {
        static std::atomic<std::int32_t> counter{0};
        return counter.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    std::int32_t m_tag;
};

} // namespace Zenfa
