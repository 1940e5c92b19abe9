#pragma once
// A base for objects that must be neither copied nor assigned.

namespace Zenfa {

class NotCopyable {
protected:
    NotCopyable() = default;
    ~NotCopyable() = default;

public:
    NotCopyable(const NotCopyable&) = delete;
    NotCopyable& operator=(const NotCopyable&) = delete;
};

} // namespace Zenfa
