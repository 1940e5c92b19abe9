// Hostile INFO text into the parameter-tree reader, as the host's parameter text reaches it. A
// refused text leaves the tree empty; an accepted tree is written and read again. (The INFO
// writer does not escape every key the reader accepts, so the second reading may refuse.)

#include "hostbridge/GlueExchange.h"

#include <boost/property_tree/ptree.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Zenfa::Glue::ParameterTree tree;
    if (!Zenfa::Glue::parseParameterText(text, tree)) {
        if (!tree.empty())
            std::abort();
        return 0;
    }
    Zenfa::Glue::ParameterTree again;
    if (!Zenfa::Glue::parseParameterText(Zenfa::Glue::formatParameterText(tree), again) && !again.empty())
        std::abort();
    return 0;
}
