#pragma once
// A table of makers by class, for code that must make an object it cannot name: a lower library
// asks for the maker that a higher one registered under a class of the lower one (a document
// object's property panel, a save record's options panel). Any thread may register and look up.

#include <map>
#include <mutex>
#include <typeindex>

namespace Zenfa {

template <class Maker> class TypeMakers {
public:
    // Registers maker under kind; a null maker removes the entry.
    void set(std::type_index kind, Maker maker)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (maker)
            m_makers[kind] = maker;
        else
            m_makers.erase(kind);
    }

    // The maker registered under kind, or null. The caller runs it outside the table's lock, so a
    // maker may look up others.
    Maker find(std::type_index kind) const
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        const auto found = m_makers.find(kind);
        return found == m_makers.end() ? Maker() : found->second;
    }

private:
    mutable std::mutex m_lock;
    std::map<std::type_index, Maker> m_makers;
};

} // namespace Zenfa
