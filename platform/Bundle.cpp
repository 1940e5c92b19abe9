/*
 * Keeps the plug-in's one compiled-in bundle and finds it by exact identifier, so a lookup with
 * another name yields null.
 */
#include "platform/Bundle.h"

#include <utility>

namespace Zenfa::Platform {

namespace {

const Bundle& pluginBundle()
{
    // Built on the first call and kept until the program ends, so the pointer that withIdentifier
    // returns stays valid for later callers.
    static const Bundle bundle(Bundle::pluginIdentifier(),
                               Bundle::InfoDictionary{
                                   {"CFBundleExecutable", std::string("vestiform")},
                                   {"CFBundleVersion", std::string("9.0.911.25358")},
                               });
    return bundle;
}

} // namespace

Bundle::Bundle(std::string identifier, std::optional<InfoDictionary> info)
    : identifier_(std::move(identifier)), info_(std::move(info))
{
}

const Bundle* Bundle::withIdentifier(const std::string& identifier)
{
    const Bundle& plugin = pluginBundle();
    return identifier == plugin.identifier() ? &plugin : nullptr;
}

const char* Bundle::pluginIdentifier()
{
    return "com.zenfa.vestiform";
}

} // namespace Zenfa::Platform
