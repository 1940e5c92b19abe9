#pragma once
// Bundles: a program's identity and its information dictionary (executable name, version, ...).
// This platform has no bundles of its own, so the plug-in's bundle is compiled in and is the only
// one that can be found by identifier.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace Zenfa::Platform {

class Bundle {
public:
    // A dictionary value: text, or a value of another kind (a number).
    using Value = std::variant<std::string, std::int64_t>;
    using InfoDictionary = std::map<std::string, Value>;

    Bundle(std::string identifier, std::optional<InfoDictionary> info);

    const std::string& identifier() const { return identifier_; }
    // Null when the bundle has no information dictionary.
    const InfoDictionary* infoDictionary() const { return info_ ? &*info_ : nullptr; }

    // The bundle with that identifier, or null when there is none.
    static const Bundle* withIdentifier(const std::string& identifier);

    // The reverse-domain identifier of the plug-in's bundle.
    static const char* pluginIdentifier();

private:
    std::string identifier_;
    std::optional<InfoDictionary> info_;
};

} // namespace Zenfa::Platform
