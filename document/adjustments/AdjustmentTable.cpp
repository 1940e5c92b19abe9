/*
 * Holds one constant row for each adjustment type and finds a row from its type id. The lookup
 * uses the id as the array index and does not read typeId, so a row's position must equal its
 * typeId. Names are only marked for translation here; the array keeps the source text, which is
 * translated where it is shown.
 */
#include "document/adjustments/AdjustmentTable.h"

#include <QtGlobal>

namespace Zenfa::Document {

// "&&" is the toolkit's escape for a literal "&" in a title.
const AdjustmentTableRow adjustmentTable[kAdjustmentTypeCount] = {
    {0, QT_TRANSLATE_NOOP("Adjustments", "Levels"), 1, "Levels_HINT"},
    {1, QT_TRANSLATE_NOOP("Adjustments", "Curves"), 1, "Curves_HINT"},
    {2, QT_TRANSLATE_NOOP("Adjustments", "Brightness/Contrast"), 1, "Brightness/Contrast_HINT"},
    {3, QT_TRANSLATE_NOOP("Adjustments", "Vibrance/Saturation"), 1, "Vibrance/Saturation_HINT"},
    {4, QT_TRANSLATE_NOOP("Adjustments", "Hue/Saturation"), 1, "Hue/Saturation_HINT"},
    {5, QT_TRANSLATE_NOOP("Adjustments", "ColorBalance"), 1, "ColorBalance_HINT"},
    {6, QT_TRANSLATE_NOOP("Adjustments", "Invert"), 0, "Invert_HINT"},
    {7, QT_TRANSLATE_NOOP("Adjustments", "Threshold"), 1, "Threshold_HINT"},
    {8, QT_TRANSLATE_NOOP("Adjustments", "Posterize"), 1, "Posterize_HINT"},
    {9, QT_TRANSLATE_NOOP("Adjustments", "Black && White"), 1, "Black&&White_HINT"},
    {10, QT_TRANSLATE_NOOP("Adjustments", "PhotoFilter"), 1, "PhotoFilter_HINT"},
    {11, QT_TRANSLATE_NOOP("Adjustments", "GradientMapSolid"), 1, "GradientMapSolid_HINT"},
    {12, QT_TRANSLATE_NOOP("Adjustments", "GradientMapNoise"), 1, "GradientMapNoise_HINT"},
    {13, QT_TRANSLATE_NOOP("Adjustments", "SelectiveColor"), 1, "SelectiveColor_HINT"},
    {14, QT_TRANSLATE_NOOP("Adjustments", "3D LUT"), 1, "3DLUT_HINT"},
};

const AdjustmentTableRow* adjustmentTableRow(int typeId)
{
    // Both bounds are tested before indexing: 0 and 14 give the first and last row, -1 and 15 give
    // null.
    return typeId >= 0 && typeId < kAdjustmentTypeCount ? &adjustmentTable[typeId] : nullptr;
}

} // namespace Zenfa::Document
