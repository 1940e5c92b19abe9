// The adjustment table, the class-info entries of the adjustments' meta-objects, the colour-model
// channel sets and the base's applicability rule.

#include "document/AdjustLayer.h"
#include "document/adjustments/AdjustmentTable.h"
#include "document/adjustments/Adjustment_BrightnessContrast.h"
#include "document/adjustments/Adjustment_Curves.h"
#include "document/adjustments/Adjustment_Invert.h"
#include "document/adjustments/Adjustment_Levels.h"

#include <QMetaClassInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Zenfa;
using namespace Zenfa::Document;

// Asking for index i must give the row whose typeId is i, so a row inserted or moved in the middle
// fails here for the rows after it as well.
TEST(AdjustmentTable, HoldsFifteenRowsInTypeIdOrder)
{
    struct Row {
        const char* name;
        int panel;
        const char* hint;
    };
    // Each hint key is the row's name with its spaces removed and _HINT added: "3D LUT" gives
    // "3DLUT_HINT". Invert is the one row expected without a panel.
    const Row want[15] = {
        {"Levels", 1, "Levels_HINT"},
        {"Curves", 1, "Curves_HINT"},
        {"Brightness/Contrast", 1, "Brightness/Contrast_HINT"},
        {"Vibrance/Saturation", 1, "Vibrance/Saturation_HINT"},
        {"Hue/Saturation", 1, "Hue/Saturation_HINT"},
        {"ColorBalance", 1, "ColorBalance_HINT"},
        {"Invert", 0, "Invert_HINT"},
        {"Threshold", 1, "Threshold_HINT"},
        {"Posterize", 1, "Posterize_HINT"},
        {"Black && White", 1, "Black&&White_HINT"},
        {"PhotoFilter", 1, "PhotoFilter_HINT"},
        {"GradientMapSolid", 1, "GradientMapSolid_HINT"},
        {"GradientMapNoise", 1, "GradientMapNoise_HINT"},
        {"SelectiveColor", 1, "SelectiveColor_HINT"},
        {"3D LUT", 1, "3DLUT_HINT"},
    };
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        const AdjustmentTableRow* row = adjustmentTableRow(i);
        // An assertion rather than an expectation, because the lines below dereference the row.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->typeId, i);
        EXPECT_STREQ(row->name, want[i].name);
        EXPECT_EQ(int(row->hasPanel), want[i].panel);
        EXPECT_STREQ(row->hintKey, want[i].hint);
    }
    // Both sides of the range 0 to 14 must answer null instead of reading past the table.
    EXPECT_EQ(adjustmentTableRow(-1), nullptr);
    EXPECT_EQ(adjustmentTableRow(15), nullptr);
}

namespace {

// A key that is not found gives null, which EXPECT_STREQ reports as a plain mismatch. The lookup
// also searches the base classes, so an entry on the base would answer for a derived class that
// lacks its own; the last check of the next test excludes that for AdjustmentName.
const char* classInfo(const QMetaObject* meta, const char* key)
{
    const int i = meta->indexOfClassInfo(key);
    return i < 0 ? nullptr : meta->classInfo(i).value();
}

} // namespace

TEST(AdjustmentTable, EachAdjustmentNamesItselfAsTheTableDoes)
{
    // Owns its adjustment through a unique_ptr, so a case cannot be copied and the loop takes it
    // by const reference.
    struct Case {
        std::unique_ptr<Adjustment> adjustment;
        const char* className;
        const char* icon;
    };
    Case cases[] = {
        {std::make_unique<Adjustment_Levels>(), "Zenfa::Document::Adjustment_Levels", "adjustment/Levels"},
        {std::make_unique<Adjustment_Curves>(), "Zenfa::Document::Adjustment_Curves", "adjustment/Curves"},
        {std::make_unique<Adjustment_BrightnessContrast>(), "Zenfa::Document::Adjustment_BrightnessContrast",
         "adjustment/BrightnessContrast"},
        {std::make_unique<Adjustment_Invert>(), "Zenfa::Document::Adjustment_Invert", "adjustment/Invert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const QMetaObject* meta = c.adjustment->metaObject();
        EXPECT_STREQ(meta->className(), c.className);
        EXPECT_STREQ(meta->superClass()->className(), "Zenfa::Document::Adjustment");
        // The object's own TypeId picks the row, so this fails both when the class-info text
        // differs from the table and when the class reports another type's id.
        EXPECT_STREQ(classInfo(meta, "AdjustmentName"), adjustmentTableRow(c.adjustment->TypeId())->name);
        EXPECT_STREQ(classInfo(meta, "AdjustmentIcon"), c.icon);
        // The toolkit's casts work by these names.
        EXPECT_NE(qobject_cast<Adjustment*>(static_cast<QObject*>(c.adjustment.get())), nullptr);
        EXPECT_NE(c.adjustment->qt_metacast(c.className), nullptr);
        // A clone is of the same class and compares equal.
        std::unique_ptr<Adjustment> clone(c.adjustment->Clone());
        EXPECT_STREQ(clone->metaObject()->className(), c.className);
        EXPECT_TRUE(clone->IsEqual(*c.adjustment));
    }
    // The base carries no class info of its own.
    EXPECT_EQ(Adjustment::staticMetaObject.indexOfClassInfo("AdjustmentName"), -1);
}

TEST(AdjustmentTable, ModelChannelSets)
{
    using DataStorage::modelChannelSetTable;
    // Bit n of a set stands for channel id n: 0x1C is ids 2, 3 and 4. The second table adds bit 13
    // (0x2000) to models 1 to 4, so 0x1C becomes 0x201C; models 0 and 5 have the same set in both.
    const DataStorage::ChannelSet without[6] = {0, 0x2, 0x1C, 0x1E0, 0xE00, 0x1000};
    const DataStorage::ChannelSet with[6] = {0, 0x2002, 0x201C, 0x21E0, 0x2E00, 0x1000};
    for (int m = 0; m < 6; ++m) {
        EXPECT_EQ(modelChannelSetTable[0][m], without[m]) << m;
        EXPECT_EQ(modelChannelSetTable[1][m], with[m]) << m;
        // The model code of each colour set comes back from the layer's mapping.
        EXPECT_EQ(adjustmentColourModel(without[m]), m) << m;
    }
}

TEST(AdjustmentTable, BaseApplicabilityByTypeAndModel)
{
    // Runs one past the last table row: type 15 has no row, yet the base rule must still answer
    // for it as for a type that is not colour-only.
    for (int type = 0; type <= 15; ++type) {
        SCOPED_TRACE(type);
        const Adjustment a(type);
        const bool colourOnly =
            type == 3 || type == 4 || type == 5 || type == 9 || type == 10 || type == 13 || type == 14;
        // Model 0 is the empty channel set, which no type accepts. Model 1, the single channel of
        // set 0x2, is what the colour-only types refuse; models 2 to 5 suit every type tested.
        EXPECT_FALSE(a.IsApplicable(0));
        EXPECT_EQ(a.IsApplicable(1), !colourOnly);
        for (int model = 2; model <= 5; ++model)
            EXPECT_TRUE(a.IsApplicable(model));
    }
}
