#pragma once
// The adjustment types in type-id order: display name (also the translation key in the context
// "Adjustments"), whether the type has a settings panel, and the key of its hint text.

#include <cstdint>

namespace Zenfa::Document {

struct AdjustmentTableRow {
    std::int32_t typeId;
    const char* name;
    std::uint8_t hasPanel;
    const char* hintKey;
};

inline constexpr int kAdjustmentTypeCount = 15;
extern const AdjustmentTableRow adjustmentTable[kAdjustmentTypeCount];

// The row of a type id; null outside the table.
const AdjustmentTableRow* adjustmentTableRow(int typeId);

} // namespace Zenfa::Document
