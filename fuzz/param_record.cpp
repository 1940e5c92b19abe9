// The host's 1096-byte parameter record, which it keeps between runs and may hand back from an
// older run or filled with anything, into the processing values, the clamping and the tree.
// Besides sanitizer reports, a clamped record that the values and the tree do not reproduce is a
// finding.

#include "engine/FilterParams.h"

#include <boost/property_tree/ptree.hpp>

#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*.critical=false"));
        return true;
    }();
    (void)quiet;

    FilterParamRecord record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, data, std::min(size, sizeof record));
    ProcessParams params;
    setParamsFromUi(record, params);

    FilterParamRecord clamped = record;
    clampFilterParamRecord(clamped);
    ProcessParams fromClamped;
    setParamsFromUi(clamped, fromClamped);

    // The values back into a record and through the tree: the tree's record must be the one the
    // values give.
    FilterParamRecord back;
    std::memset(&back, 0, sizeof back);
    setUiFromParams(back, fromClamped);
    Zenfa::ParamTree tree;
    writeFilterParams(back, tree);
    FilterParamRecord read;
    std::memset(&read, 0, sizeof read);
    readFilterParams(read, tree);
    // Colours travel by name, with 8 bits a component: only the names must agree.
    const auto name = [](const RecordColor& c) { return colorFromRecord(c, QColor()).name(); };
    if (name(read.monoColor) != name(back.monoColor) || name(read.TMColor) != name(back.TMColor))
        std::abort();
    std::memcpy(&read.monoColor, &back.monoColor, sizeof read.monoColor);
    std::memcpy(&read.TMColor, &back.TMColor, sizeof read.TMColor);
    if (std::memcmp(&read, &back, offsetof(FilterParamRecord, showDialog)) != 0)
        std::abort();
    return 0;
}
