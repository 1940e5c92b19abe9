#include "document/adjustments/AdjustmentTable.h"

namespace Zenfa::Document {

// "&&" is the toolkit's escape for a literal "&" in a title.
const AdjustmentTableRow adjustmentTable[kAdjustmentTypeCount] = {
    {0, "Levels", 1, "Levels_HINT"},
    {1, "Curves", 1, "Curves_HINT"},
    {2, "Brightness/Contrast", 1, "Brightness/Contrast_HINT"},
    {3, "Vibrance/Saturation", 1, "Vibrance/Saturation_HINT"},
    {4, "Hue/Saturation", 1, "Hue/Saturation_HINT"},
    {5, "ColorBalance", 1, "ColorBalance_HINT"},
    {6, "Invert", 0, "Invert_HINT"},
    {7, "Threshold", 1, "Threshold_HINT"},
    {8, "Posterize", 1, "Posterize_HINT"},
    {9, "Black && White", 1, "Black&&White_HINT"},
    {10, "PhotoFilter", 1, "PhotoFilter_HINT"},
    {11, "GradientMapSolid", 1, "GradientMapSolid_HINT"},
    {12, "GradientMapNoise", 1, "GradientMapNoise_HINT"},
    {13, "SelectiveColor", 1, "SelectiveColor_HINT"},
    {14, "3D LUT", 1, "3DLUT_HINT"},
};

const AdjustmentTableRow* adjustmentTableRow(int typeId)
{
    return typeId >= 0 && typeId < kAdjustmentTypeCount ? &adjustmentTable[typeId] : nullptr;
}

} // namespace Zenfa::Document
