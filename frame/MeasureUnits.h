#pragma once
// Measure units of the rulers, guides and unit menus, and the conversion between them.

#include <QString>

namespace Zenfa {

struct MeasureUnit {
    const char* key;           // short code
    const char* name;          // long name, also the text to translate
    double millimetresPerUnit; // 0 for pixels and percent, whose size depends on context
    int decimals;              // values in this unit are rounded to and shown with this many
};

constexpr int kMeasureUnitCount = 7;
// The unit table; the index is the unit number. Pixels and percent are recognised by identity.
const MeasureUnit* measureUnits();
const MeasureUnit* pixelsUnit();
const MeasureUnit* percentUnit();

// The unit's name translated in the context "Measure"; empty for an index outside the table.
QString unitName(int index);
// "%" for percent; otherwise the key translated in the context "Measure" as a short name.
QString unitShortName(const QString& key);

// Converts value between units. reference is the size in pixels that 100 percent stands for;
// resolution is in pixels per inch.
double convertUnits(const MeasureUnit* from, const MeasureUnit* to, int reference, double value,
                    double resolution);

} // namespace Zenfa
