// A hostile parameter tree from the host into the filter's values: item keys as four characters,
// hexadecimal or anything, values of any text (numbers, booleans, colour names, paths). Besides
// sanitizer reports, a record whose tree does not read back to the same tree is a finding.

#include "engine/FilterParams.h"

#include <boost/property_tree/ptree.hpp>

#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
    bool empty() const { return pos >= size; }
    std::uint8_t byte() { return pos < size ? data[pos++] : 0; }
    std::string text()
    {
        const std::size_t length = byte();
        const std::size_t n = std::min(length, size - std::min(pos, size));
        std::string s(reinterpret_cast<const char*>(data) + pos, n);
        pos += n;
        return s;
    }
};

const char* const kKeys[] = {"kZuM", "kZMC", "kZSc", "kZRo", "kZuT", "kZTC",
                             "kZIm", "kZkI", "kZCP", "kZRu", "kZSx", "kZSy"};

std::string keyText(Input& in)
{
    const std::uint8_t how = in.byte();
    const char* known = kKeys[(how >> 2) % 12];
    switch (how & 3) {
    case 0:
        return known;
    case 1: {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", Zenfa::decodeKey(known));
        return hex;
    }
    default:
        return in.text();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*.critical=false"));
        return true;
    }();
    (void)quiet;

    Input in{data, size};
    Zenfa::ParamTree tree;
    for (int items = 0; !in.empty() && items < 64; ++items) {
        const std::uint8_t fields = in.byte();
        Zenfa::ParamTree item;
        if (fields & 1)
            item.put("n", keyText(in));
        if (fields & 2)
            item.put("v", in.text());
        if (fields & 4)
            item.put("t", in.text());
        // Readers ignore the item's own name.
        tree.push_back({(fields & 8) ? std::string("z") : in.text(), item});
    }
    FilterParamRecord record;
    readFilterParams(record, tree);
    ProcessParams params;
    setParamsFromUi(record, params);

    // The first written tree is the record's normal form: reading and writing it changes nothing.
    Zenfa::ParamTree first, second;
    writeFilterParams(record, first);
    FilterParamRecord again;
    readFilterParams(again, first);
    writeFilterParams(again, second);
    if (first != second)
        std::abort();
    return 0;
}
