#pragma once
// Allocation failure injection. Include this header in exactly one source file of a test program:
// it replaces the program's global allocation functions. While a threshold is set, every
// allocation of at least that many bytes throws std::bad_alloc (the nothrow forms return null).

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace vftest {

// 0: no failure.
inline std::atomic<std::size_t> failAllocationsFrom{0};

namespace detail {
inline void* allocateOrFail(std::size_t n)
{
    const std::size_t from = failAllocationsFrom.load();
    if (from && n >= from)
        throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
inline void* allocateOrNull(std::size_t n) noexcept
{
    try {
        return allocateOrFail(n);
    } catch (...) {
        return nullptr;
    }
}
} // namespace detail

// Arms the injection for a scope.
class AllocationFailureScope {
public:
    explicit AllocationFailureScope(std::size_t from) { failAllocationsFrom.store(from); }
    ~AllocationFailureScope() { failAllocationsFrom.store(0); }
    AllocationFailureScope(const AllocationFailureScope&) = delete;
    AllocationFailureScope& operator=(const AllocationFailureScope&) = delete;
};

} // namespace vftest

void* operator new(std::size_t n)
{
    return vftest::detail::allocateOrFail(n);
}
void* operator new[](std::size_t n)
{
    return vftest::detail::allocateOrFail(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    return vftest::detail::allocateOrNull(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    return vftest::detail::allocateOrNull(n);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
