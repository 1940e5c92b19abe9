#pragma once
// The innermost object of a kind alive on this thread: steps nested deep inside a build reach the
// build's own state without it being passed down to them. Made, an object becomes its thread's
// current one; destroyed, it gives the place back to the one before it.

namespace Zenfa::Document::FileFormat {

template <class T> class PsdThreadScope {
public:
    PsdThreadScope(const PsdThreadScope&) = delete;
    PsdThreadScope& operator=(const PsdThreadScope&) = delete;

    // Null outside every scope of the kind.
    static T* Current() { return s_current; }

protected:
    PsdThreadScope() : m_outer(s_current) { s_current = static_cast<T*>(this); }
    ~PsdThreadScope() { s_current = m_outer; }

private:
    T* m_outer;
    static inline thread_local T* s_current = nullptr;
};

} // namespace Zenfa::Document::FileFormat
