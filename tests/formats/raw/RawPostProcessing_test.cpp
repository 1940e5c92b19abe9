// The development parameters recorded under "TMP"/"FILTER_Raw": the keys in their order with
// their variant types, the keys that need the full flag or a filled field, and their shape once
// copied into the document's metadata.

#include "document/MetaData.h"
#include "formats/DataTree.h"
#include "formats/raw/RawFunctions.h"
#include "formats/raw/RawImageRecord.h"
#include "formats/raw/RawPostProcessing.h"

#include <gtest/gtest.h>

#include <QMetaType>
#include <QVariantList>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DataStorage::RawImageRecord;

namespace {

ContainerNodePtr filterOf(const ContainerNodePtr& tree)
{
    return tree->GetContainer("TMP")->GetContainer("FILTER_Raw");
}

// Returns the names in storage order and keeps repeats. The tests depend on both: one looks at
// which keys stand next to each other, another counts how often ISO occurs after two writings.
std::vector<std::string> keysOf(const ContainerNode& c)
{
    std::vector<std::string> keys;
    for (const DataNodePtr& d : c.Data())
        keys.push_back(d->Name().toStdString());
    return keys;
}

// A record as the metadata load leaves it for a three-colour camera.
void fillCamera(RawImageRecord& r)
{
    r.Orientation = 6;
    r.BitsPerSample = 14;
    r.WhiteBalance[0] = 2.0f;
    r.ExposureTime = 0.125f;
    r.ISO = 200;
    r.FocalLength = 50.0f;
    r.ApertureValue = 4.0f;
    r.FNumber = 12.5f;
    r.Make = "Maker";
    r.Model = "Model";
    // The shutter count, the two crops, ColorMatrix1 and CameraToPCS decide whether their keys are
    // written at all: an untouched record gives none of them, so they must be filled before the
    // full key list can be expected.
    r.ShutterCount = 3;
    r.DefaultCropOrigin = {8, 9};
    r.DefaultCropSize = {4000, 3000};
    r.ColorMatrix1 = Zenfa::DiagonalMatrix({1, 2, 3});
    r.ColorMatrix2 = Zenfa::DiagonalMatrix({4, 5, 6});
    r.CameraToPCS = Zenfa::DiagonalMatrix({0.5, 0.25, 0.125});
    // An entry off the diagonal tells row order from column order. Stored row by row, (0, 2)
    // becomes value 0 * 3 + 2 = 2; stored by columns it would become value 6. The diagonal alone
    // looks the same either way.
    r.CameraToPCS.at(0, 2) = 7.0;
    r.TintAsShot = -12;
    r.ColorTempAsShot = 5003;
    r.TintAuto = -3;
    r.ColorTempAuto = 65000;
    r.ToneCurve.Fill(*r.ToneFunction);
}

} // namespace

TEST(RawPostProcessing, FullKeysInOrderWithTheirTypes)
{
    RawImageRecord r;
    fillCamera(r);
    auto tree = std::make_shared<ContainerNode>();
    // The full flag adds the tone curve, the two colour matrices, the two temperatures and the
    // automatic white point; the next test, with the flag off, expects those seven keys to be
    // absent.
    WritePostProcessingFilter(r, tree, true);
    ASSERT_EQ(tree->Children().size(), 1u);
    ASSERT_EQ(tree->Children()[0]->Name(), "TMP");
    const ContainerNodePtr filter = filterOf(tree);
    ASSERT_FALSE(filter->IsEmpty());

    // The rows stand in the order in which the writer must add the nodes, because the loop below
    // compares by index. A key added in the middle of the writer needs its row at the same place
    // here. The count is the number of values in the node, such as 9 for a 3 x 3 matrix.
    const struct Key {
        const char* name;
        int type;
        int count;
    } keys[] = {
        {"Type", QMetaType::QString, 1},
        {"Orientation", QMetaType::Int, 1},
        {"BitsPerSample", QMetaType::UInt, 1},
        {"WhiteBalance0", QMetaType::Float, 1},
        {"WhiteBalance1", QMetaType::Float, 1},
        {"WhiteBalance2", QMetaType::Float, 1},
        {"WhiteBalance3", QMetaType::Float, 1},
        {"ExposureTime", QMetaType::Float, 1},
        {"ColorTempAsShot", QMetaType::Int, 1},
        {"TintAsShot", QMetaType::Int, 1},
        {"ISO", QMetaType::UInt, 1},
        {"FocalLength", QMetaType::Float, 1},
        {"ApertureValue", QMetaType::Float, 1},
        {"FNumber", QMetaType::Float, 1},
        {"Make", QMetaType::QString, 1},
        {"Model", QMetaType::QString, 1},
        {"DefaultScaleH", QMetaType::Float, 1},
        {"DefaultScaleV", QMetaType::Float, 1},
        {"MosaicType", QMetaType::Int, 1},
        {"ShutterCount", QMetaType::UInt, 1},
        {"DefaultCropOrigin", QMetaType::UInt, 2},
        {"DefaultCropSize", QMetaType::UInt, 2},
        {"ToneCurve", QMetaType::Float, 4096},
        {"ColorMatrix1", QMetaType::Double, 9},
        {"ColorMatrix2", QMetaType::Double, 9},
        {"Temperature1", QMetaType::Double, 1},
        {"Temperature2", QMetaType::Double, 1},
        {"ColorTempAuto", QMetaType::Int, 1},
        {"TintAuto", QMetaType::Int, 1},
        {"CameraToPCS_Size", QMetaType::Int, 2},
        {"CameraToPCS", QMetaType::Double, 9},
    };
    // Has to be fatal: the loop indexes Data() up to the table's size, so a shorter list would be
    // read past its end. The printed keys show which one is missing or extra.
    ASSERT_EQ(filter->Data().size(), std::size(keys)) << ::testing::PrintToString(keysOf(*filter));
    for (size_t i = 0; i < std::size(keys); ++i) {
        const DataNode& d = *filter->Data()[i];
        EXPECT_EQ(d.Name(), keys[i].name) << i;
        ASSERT_EQ(d.ValueCount(), uint32_t(keys[i].count)) << keys[i].name;
        // Tests the type of each value and not just the first, so all 4096 tone samples must be
        // Float.
        for (const QVariant& v : d.Values())
            EXPECT_EQ(int(v.userType()), keys[i].type) << keys[i].name;
    }
    EXPECT_EQ(filter->GetData("Type")->GetString(0), "Zenfa::Document::Filters::PostProcessing");
    EXPECT_EQ(filter->GetData("TintAsShot")->GetInt(0), -12);
    EXPECT_EQ(filter->GetData("TintAuto")->GetInt(0), -3);
    EXPECT_EQ(filter->GetData("ColorTempAuto")->GetInt(0), 65000);
    EXPECT_EQ(filter->GetData("Temperature1")->GetValue(0).toDouble(), 5000.0);
    EXPECT_EQ(filter->GetData("DefaultCropOrigin")->GetUInt(1), 9u);
    // Value 4 is row 1, column 1 of the 3 x 3 matrix (1 * 3 + 1), the middle of the diagonal 4, 5,
    // 6.
    EXPECT_EQ(filter->GetData("ColorMatrix2")->GetValue(4).toDouble(), 5.0);
    // The samples at i / 4096; the one at 1 itself is not stored.
    const DataNodePtr tone = filter->GetData("ToneCurve");
    EXPECT_EQ(tone->GetValue(0).toFloat(), r.ToneCurve.Values()[0]);
    EXPECT_EQ(tone->GetValue(4095).toFloat(), r.ToneCurve.Values()[4095]);
    // Index 4096 is the curve at 1. It must differ from its neighbour for this check to tell that
    // the stored list ends one sample earlier.
    EXPECT_NE(tone->GetValue(4095).toFloat(), r.ToneCurve.Values()[4096]);
    // Three rows and three columns, row by row.
    const DataNodePtr size = filter->GetData("CameraToPCS_Size");
    EXPECT_EQ(size->GetInt(0), 3);
    EXPECT_EQ(size->GetInt(1), 3);
    const DataNodePtr pcs = filter->GetData("CameraToPCS");
    const double want[9] = {0.5, 0, 7.0, 0, 0.25, 0, 0, 0, 0.125};
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(pcs->GetValue(i).toDouble(), want[i]) << i;
}

TEST(RawPostProcessing, WithoutTheFullFlagOrFilledFields)
{
    const struct Case {
        const char* what;
        bool camera; // a filled record, else a constructed one
        // A plain function pointer, so the lambdas in the table cannot capture anything. It runs
        // after the optional fill and before the writing.
        void (*change)(RawImageRecord&);
        bool full;
        std::vector<std::string> absent;
        std::vector<std::string> present;
    } cases[] = {
        {"no document metadata",
         true,
         [](RawImageRecord&) {},
         false,
         {"ToneCurve", "ColorMatrix1", "ColorMatrix2", "Temperature1", "Temperature2", "ColorTempAuto",
          "TintAuto"},
         {"CameraToPCS_Size", "CameraToPCS", "ShutterCount"}},
        {"a constructed record",
         false,
         [](RawImageRecord&) {},
         true,
         {"ShutterCount", "DefaultCropOrigin", "DefaultCropSize", "ColorMatrix1", "CameraToPCS_Size",
          "CameraToPCS", "CFAPattern", "CFARepeatPatternDIM", "LensInfo"},
         {"ToneCurve", "Temperature1", "TintAuto"}},
        {"a crop origin of one entry",
         true,
         [](RawImageRecord& r) {
             // One entry is too few and drops the key, while the three entries of the size still
             // give a node: a list longer than two does not count as missing.
             r.DefaultCropOrigin = {8};
             r.DefaultCropSize = {1, 2, 3};
         },
         false,
         {"DefaultCropOrigin"},
         {"DefaultCropSize"}},
        {"a matrix without columns",
         true,
         [](RawImageRecord& r) { r.ColorMatrix1 = Zenfa::MatrixDynamic<double>(3, 0); },
         true,
         {"ColorMatrix1"},
         {"ColorMatrix2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawImageRecord r;
        if (c.camera)
            fillCamera(r);
        c.change(r);
        // A new tree for each case, since a second writing into the same tree keeps nodes of the
        // first and would hide an absent key.
        auto tree = std::make_shared<ContainerNode>();
        WritePostProcessingFilter(r, tree, c.full);
        const ContainerNodePtr filter = filterOf(tree);
        for (const std::string& k : c.absent)
            EXPECT_TRUE(filter->GetData(k.c_str())->IsEmpty()) << k;
        for (const std::string& k : c.present)
            EXPECT_FALSE(filter->GetData(k.c_str())->IsEmpty()) << k;
        if (!c.camera) {
            // The metadata load computes no white point.
            EXPECT_EQ(filter->GetData("ColorTempAsShot")->GetInt(0), 0);
            EXPECT_EQ(filter->GetData("TintAsShot")->GetInt(0), 0);
            EXPECT_EQ(filter->GetData("Orientation")->GetInt(0), 1);
        }
    }
}

TEST(RawPostProcessing, PatternAndLensKeysWhenSet)
{
    RawImageRecord r;
    r.MosaicType = 2;
    // The length is passed because the first byte is zero: taken as a C string the pattern would
    // be empty.
    r.CFAPattern = QByteArray("\0\1\1\2", 4);
    r.CFARepeatPatternDIM[0] = 2;
    r.CFARepeatPatternDIM[1] = 3;
    r.LensInfo = {24.0f, 70.0f, 2.8f, 2.8f};
    auto tree = std::make_shared<ContainerNode>();
    WritePostProcessingFilter(r, tree, false);
    const std::vector<std::string> keys = keysOf(*filterOf(tree));
    const auto mosaic = std::find(keys.begin(), keys.end(), "MosaicType");
    ASSERT_NE(mosaic, keys.end());
    // Compares a run of four names, so a change of order or a key slipped in between shows.
    // ShutterCount, which follows MosaicType in the full list, is not there because this record
    // has not set it.
    EXPECT_EQ(std::vector<std::string>(mosaic, mosaic + 4),
              (std::vector<std::string>{"MosaicType", "CFAPattern", "CFARepeatPatternDIM", "LensInfo"}));
    const ContainerNodePtr filter = filterOf(tree);
    // The pattern is stored as one byte-array value, unlike the repeat dimensions, which give one
    // unsigned value for each number.
    EXPECT_EQ(filter->GetData("CFAPattern")->GetValue(0).toByteArray(), r.CFAPattern);
    EXPECT_EQ(filter->GetData("CFARepeatPatternDIM")->GetUInt(0), 2u);
    EXPECT_EQ(filter->GetData("CFARepeatPatternDIM")->GetUInt(1), 3u);
    EXPECT_EQ(filter->GetData("LensInfo")->ValueCount(), 4u);
    EXPECT_EQ(int(filter->GetData("LensInfo")->GetValue(2).userType()), int(QMetaType::Float));
}

TEST(RawPostProcessing, WritingTwiceKeepsOneNodePerKeyAndTheExistingContainers)
{
    RawImageRecord r;
    fillCamera(r);
    auto tree = std::make_shared<ContainerNode>();
    auto tmp = std::make_shared<ContainerNode>("TMP");
    // An entry that the writer does not own. It must survive both writings, which it would not if
    // TMP were replaced instead of reused.
    tmp->AddData(MakeDataNode("FileHints", 1));
    tree->AddContainer(tmp);
    WritePostProcessingFilter(r, tree, true);
    r.ISO = 400;
    // The second writing has the flag off and a new ISO. Nodes it writes again take the place of
    // the old ones, so ISO is counted once and reads 400, while nodes it leaves out stay.
    WritePostProcessingFilter(r, tree, false);
    ASSERT_EQ(tree->Children().size(), 1u);
    EXPECT_EQ(tree->GetContainer("TMP"), tmp);
    EXPECT_FALSE(tmp->GetData("FileHints")->IsEmpty());
    ASSERT_EQ(tmp->Children().size(), 1u);
    const ContainerNodePtr filter = filterOf(tree);
    const std::vector<std::string> keys = keysOf(*filter);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "ISO"), 1);
    EXPECT_EQ(filter->GetData("ISO")->GetUInt(0), 400u);
    EXPECT_FALSE(filter->GetData("ToneCurve")->IsEmpty()); // the first writing's stays
}

TEST(RawPostProcessing, InTheDocumentMetadata)
{
    RawImageRecord r;
    fillCamera(r);
    auto tree = std::make_shared<ContainerNode>();
    WritePostProcessingFilter(r, tree, false);
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData);
    // Copies the node tree into sections; the containers' names become the path /TMP/FILTER_Raw
    // used below.
    SetDocumentMetaData(metadata, *tree);
    const Zenfa::Document::MetaDataSection::ptr_t& section = metadata->FindSection("/TMP/FILTER_Raw");
    ASSERT_TRUE(section);
    const QVariant shutter = section->GetValue("ShutterCount");
    // A node with one value arrives as that value with its own type, whereas one with several,
    // such as the crop origin, arrives as a QVariantList.
    EXPECT_EQ(int(shutter.userType()), int(QMetaType::UInt));
    EXPECT_EQ(shutter.toUInt(), 3u);
    const QVariant origin = section->GetValue("DefaultCropOrigin");
    ASSERT_EQ(int(origin.userType()), int(QMetaType::QVariantList));
    EXPECT_EQ(origin.toList(), (QVariantList{QVariant(8u), QVariant(9u)}));
    EXPECT_EQ(section->GetValue("TintAsShot").toInt(), -12);
    EXPECT_EQ(section->GetValue("CameraToPCS").toList().size(), 9);
}
