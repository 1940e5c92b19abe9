/*
 * Checks how adjustment layers are stored in the native document format and read back, down to the
 * bytes of each parameter record. Hand-built little-endian records serve as the reference: the
 * writing tests compare the writer's output with them, and the reading tests wrap them in a small
 * document and load it. The round-trip test runs one table of adjustments through both the
 * single-record writer and a whole document. LUT cases also go through a library shared by the
 * whole process, so the tests that put names there take names out again at their end.
 */
#include "NativeDocumentFixtures.h"
#include "support/AllocationFailure.h"
#include "support/QtApplication.h"

#include "document/AdjustLayer.h"
#include "document/LayerGroup.h"
#include "document/adjustments/Adjustment_BlackAndWhite.h"
#include "document/adjustments/Adjustment_BrightnessContrast.h"
#include "document/adjustments/Adjustment_ColorBalance.h"
#include "document/adjustments/Adjustment_Curves.h"
#include "document/adjustments/Adjustment_GradientMapNoise.h"
#include "document/adjustments/Adjustment_GradientMapSolid.h"
#include "document/adjustments/Adjustment_HueSaturation.h"
#include "document/adjustments/Adjustment_Invert.h"
#include "document/adjustments/Adjustment_LUT3D.h"
#include "document/adjustments/Adjustment_Levels.h"
#include "document/adjustments/Adjustment_PhotoFilter.h"
#include "document/adjustments/Adjustment_Posterize.h"
#include "document/adjustments/Adjustment_SelectiveColor.h"
#include "document/adjustments/Adjustment_Threshold.h"
#include "document/adjustments/Adjustment_VibranceSaturation.h"
#include "document/lut/LUTFile.h"
#include "document/lut/LUTLibrary.h"
#include "document/lut/LutTestSupport.h"
#include "gradient/GradientData.h"
#include "pixels/DataChannel.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <functional>

using namespace Zenfa::Document::FileFormat;
using nativetest::documentBody;
using nativetest::DocumentFile;
using nativetest::errorOf;
using nativetest::headerBytes;
using nativetest::MemoryStream;
using nativetest::named;
using nativetest::NativeFile;
using nativetest::newDocument;
using nativetest::rasterLayer;
using nativetest::recordBytes;
using nativetest::recordOf;
using namespace Zenfa::Document;

namespace {

// LUT records reach the process's LUT library: its folders are temporary ones.
const auto* const g_lutHome = ::testing::AddGlobalTestEnvironment(new luttest::LutHome);

class NativeAdjustments : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite, so the application object
    // exists before a test body builds a document.
    static void SetUpTestSuite() { vftest::offscreenApplication<QGuiApplication>(); }
};

// Little-endian bytes, field by field, as a record is expected to hold them.
struct Bytes {
    // The stream in m appends to m.bytes. Each writer returns the object itself, so a record reads
    // as one chain in stored order, such as Bytes().u32(9).u32(4), which gives 09 00 00 00 04 00
    // 00 00.
    MemoryStream m;
    Bytes& u32(uint32_t v)
    {
        m.stream->WriteUInt32(v);
        return *this;
    }
    Bytes& u8(uint8_t v)
    {
        m.stream->WriteUInt8(v);
        return *this;
    }
    Bytes& f32(float v)
    {
        m.stream->WriteFloat(v);
        return *this;
    }
    Bytes& f64(double v)
    {
        m.stream->WriteDouble(v);
        return *this;
    }
    // Returns by value, so the result outlives a temporary Bytes at the end of a chain.
    QByteArray bytes() const { return m.bytes; }
};

// Runs the parameter writer alone, without a layer record around it. The round-trip test uses it
// to write a loaded adjustment again, and the reading test uses it to make a valid noise record.
QByteArray paramBytes(const Adjustment& a)
{
    MemoryStream m;
    Native::WriteAdjustmentParams(*m.stream, a);
    return m.bytes;
}

// What the writer stores for an adjustment layer: the code after the header, and the
// parameter sub-block (absent: null array).
struct StoredRecord {
    uint32_t code = 0;
    QByteArray params;
    // Tells a sub-block that is listed with size 0, as invert has, from one that is not listed at
    // all. The size of params is 0 in both cases.
    bool hasParams = false;
};

// Writes one layer record into a native file in memory and takes it apart again. The code is found
// by position, right behind the header bytes, and the parameters by looking up sub-block 34 in the
// record's directory.
StoredRecord storedRecordOf(const Adjustment::ptr_t& adjustment)
{
    ZenfaLayerStruct s = named(7, "adjust");
    s.kindId = Native::AdjustLayerKind;
    s.adjustment = adjustment;
    auto layer = std::make_shared<ZenfaLayerStruct>(s);
    NativeFile f;
    f.add(Native::AdjustLayerKind,
          [&](ZenfaFileStruct& st) { return Native::WriteLayerRecord(st, layer); });
    f.finish();
    auto window = f.block(0);
    const BlockDirectory directory = Native::ReadBlockDirectory(*window);
    // Reading the directory moved the window's position, so it is put back to the start before the
    // block's bytes are fetched.
    window->Seek(0);
    const QByteArray record = f.blockBytes(0);
    // Points just past the four code bytes. The code is therefore read from base - 4 to base - 1,
    // and the directory's start offsets are counted from base.
    const int base = headerBytes(s).size() + 4;
    StoredRecord out;
    // Joins the code from its lowest byte up: 0F 00 00 00 gives 15. The uint8_t casts matter
    // because char may be signed, and a byte of 0x80 or more would otherwise spread its sign bit
    // over the higher bytes.
    out.code = uint32_t(uint8_t(record[base - 4])) | uint32_t(uint8_t(record[base - 3])) << 8 |
               uint32_t(uint8_t(record[base - 2])) << 16 | uint32_t(uint8_t(record[base - 1])) << 24;
    // Without an entry 34 the result keeps hasParams false and params null, which is what the test
    // for code 0 expects.
    if (const BlockDirectoryEntry* e = Native::FindBlock(directory, 34)) {
        out.hasParams = true;
        out.params = record.mid(base + int(e->start), int(e->size));
    }
    return out;
}

// A document holding one adjustment layer record with the code and parameter sub-block, and a
// raster layer "after" below it, read back.
struct LoadedAdjust {
    DocumentFile file;
    const DocumentData* document = nullptr;
    const AdjustLayer* layer = nullptr;
};

// Builds the document bytes by hand, so that code and parameters can be combinations the writer
// would not produce. A null params leaves sub-block 34 out, while a pointer to an empty array
// lists it with no bytes; the reading cases use both.
void loadAdjust(LoadedAdjust& out, uint32_t code, const QByteArray* params, const QByteArray& extraKind = {})
{
    QByteArray kind = headerBytes(named(5, "adjust"));
    kind.append(Bytes().u32(code).bytes());
    kind.append(extraKind);
    std::vector<std::pair<uint32_t, QByteArray>> blocks;
    if (params)
        blocks.push_back({34, *params});
    // The record written last becomes the first child after loading, so "adjust" is child 0 and
    // "after" is child 1. Finding "after" intact shows that reading went on correctly behind the
    // adjustment record.
    out.file.writeBytes(documentBody({{0x800007, recordBytes(headerBytes(named(6, "after")), {})},
                                      {Native::AdjustLayerKind, recordBytes(kind, blocks)}}));
    // After a failed read document is null and layer stays null as well, so callers look at the
    // error text before they use either.
    out.document = out.file.read();
    if (out.document && !out.document->Root()->Children().empty())
        out.layer = dynamic_cast<const AdjustLayer*>(out.document->Root()->Children().front().get());
}

// A LUT of two-entry curves and a 2-node cube whose values start at first and rise by 1/64.
cLUT_1D3_3D::shared_ptr_t countingLut(float first)
{
    auto lut = std::make_shared<cLUT_1D3_3D>();
    lut->Resize1D(2);
    lut->Resize3D(2);
    // The step is added before the value is stored, so countingLut(0.0f) holds 0.015625, 0.03125
    // and so on. Multiples of 1/64 of this size are exact in a float, which lets the tests compare
    // tables with plain equality.
    float v = first;
    for (std::vector<float>* curve : {&lut->CurveR, &lut->CurveG, &lut->CurveB, &lut->Cube.values})
        for (float& x : *curve)
            x = (v += 1.0f / 64);
    return lut;
}

// A LUT parameter record: the name, the two sizes and the given floats.
QByteArray lutRecord(const QString& name, uint32_t n1, uint32_t n3, const std::vector<float>& floats)
{
    // The sizes are written as given and not checked against the number of floats. The reading
    // cases rely on that to make records that are cut short or claim too much.
    MemoryStream m;
    Native::WriteUtf16String(*m.stream, name);
    Bytes b;
    b.u32(n1).u32(n3);
    for (float v : floats)
        b.f32(v);
    return m.bytes + b.bytes();
}

// Flattens the tables in the order a record stores them: red, green and blue curve, then the cube.
// The result serves both as record content and for comparing two LUTs, but it does not show where
// one table ends and the next begins.
std::vector<float> lutFloats(const cLUT_1D3_3D& lut)
{
    std::vector<float> out;
    for (const std::vector<float>* curve : {&lut.CurveR, &lut.CurveG, &lut.CurveB, &lut.Cube.values})
        out.insert(out.end(), curve->begin(), curve->end());
    return out;
}

// One adjustment with the code and the exact parameter bytes it must be stored as. The text in
// what names the case in failure messages.
struct RoundTripCase {
    const char* what;
    uint32_t code;
    Adjustment::ptr_t adjustment;
    QByteArray expected;
};

// Builds the table for the round-trip test. Values are mostly chosen to differ from each other, so
// that swapped or skipped fields change the bytes.
std::vector<RoundTripCase> roundTripCases()
{
    std::vector<RoundTripCase> cases;
    {
        auto* a = new Adjustment_Levels();
        // keep owns the object from here on, while a stays a plain pointer of the concrete class
        // for setting its fields. The other blocks follow the same pattern.
        const Adjustment::ptr_t keep(a);
        a->Channels[0] = {0.1f, 0.9f, 1.5f, 0.2f, 0.8f};
        a->Channels[3] = {0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
        Bytes b;
        // A count comes first, then for each channel its key and five floats. Two channels take 4
        // + 2 * 24 = 52 bytes, and channel 3 is written although its values change nothing.
        b.u32(2).u32(0).f32(0.1f).f32(0.9f).f32(1.5f).f32(0.2f).f32(0.8f);
        b.u32(3).f32(0).f32(1).f32(1).f32(0).f32(1);
        cases.push_back({"levels, identity entry kept, gamma in the middle", 1, keep, b.bytes()});
    }
    {
        auto* a = new Adjustment_Curves();
        const Adjustment::ptr_t keep(a);
        a->Channels[2].SplineMode = false;
        a->Channels[2].Points = {{0.0f, 0.1f}, {1.0f, 0.7f}};
        a->Channels[2].PenCurve = {0.25f, 0.5f, 0.75f};
        Bytes b;
        // One channel with key 2, the mode as a single byte, then 2 points and 3 pen values
        // announced together before the data. That makes 4 + 4 + 1 + 8 + 16 + 12 = 45 bytes, so
        // the fields after the mode byte are not aligned to four.
        b.u32(1).u32(2).u8(0).u32(2).u32(3).f32(0).f32(0.1f).f32(1).f32(0.7f).f32(0.25f).f32(0.5f).f32(0.75f);
        cases.push_back({"curves, counts before both lists", 2, keep, b.bytes()});
    }
    {
        auto* a = new Adjustment_BrightnessContrast();
        const Adjustment::ptr_t keep(a);
        a->Params = {12.5, -30.0};
        cases.push_back({"brightness/contrast", 4, keep, Bytes().f64(12.5).f64(-30.0).bytes()});
    }
    {
        auto* a = new Adjustment_HueSaturation();
        const Adjustment::ptr_t keep(a);
        Bytes b;
        for (int r = 0; r < 7; ++r) {
            auto& e = a->Params.Entries[size_t(r)];
            // For r = 0 the lightness is -0.0f, whose bytes differ from those of 0.0f. Taking the
            // expected values back out of the entry keeps that sign bit and the rounding of
            // products such as 0.1f * 3.
            e = {float(r), 2.0f * r, -1.0f * r, 0.1f * r, 0.2f * r, 0.3f * r, 0.4f * r};
            for (float v : {e.Hue, e.Saturation, e.Lightness, e.pH0, e.pH1, e.pH2, e.pH3})
                b.f32(v);
        }
        cases.push_back({"hue/saturation, 196 bytes", 5, keep, b.bytes()});
    }
    // Invert has no parameters, yet its sub-block must still be listed, with size 0.
    cases.push_back({"invert, empty", 6, Adjustment::ptr_t(new Adjustment_Invert()), QByteArray("")});
    {
        auto* a = new Adjustment_Threshold();
        const Adjustment::ptr_t keep(a);
        a->Params.Threshold = 173;
        cases.push_back({"threshold", 7, keep, Bytes().u32(173).bytes()});
    }
    {
        auto* a = new Adjustment_Posterize();
        const Adjustment::ptr_t keep(a);
        a->Params = {9, 4};
        cases.push_back({"posterize", 8, keep, Bytes().u32(9).u32(4).bytes()});
    }
    {
        auto* a = new Adjustment_BlackAndWhite();
        const Adjustment::ptr_t keep(a);
        a->Params.Coloration = 1.0f;
        a->Params.Hue = 0.25f;
        a->Params.Saturation = 0.75f;
        a->Params.MixerParams = {0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 0.9f};
        Bytes b;
        // Coloration is a float in the record too, not a flag word. With hue, saturation and six
        // mixer values the record has 9 * 4 = 36 bytes.
        b.f32(1).f32(0.25f).f32(0.75f);
        for (float v : a->Params.MixerParams)
            b.f32(v);
        cases.push_back({"black and white, coloration first", 9, keep, b.bytes()});
    }
    {
        auto* a = new Adjustment_VibranceSaturation();
        const Adjustment::ptr_t keep(a);
        a->Vibrance = 40.0;
        a->Saturation = -15.0;
        cases.push_back({"vibrance/saturation", 10, keep, Bytes().f64(40).f64(-15).bytes()});
    }
    {
        // Tone values beyond the panel's range are stored as given.
        auto* a = new Adjustment_ColorBalance();
        const Adjustment::ptr_t keep(a);
        ColorBalanceParams& p = a->Params;
        // The flag is the last member of the struct but the first word of the record. Negative
        // tones are stored as two's complement, so -3 becomes FD FF FF FF.
        p = {-1, 2, -3, 40, -50, 60, -700, 80, 900, true};
        Bytes b;
        b.u32(1);
        for (int32_t v : {-1, 2, -3, 40, -50, 60, -700, 80, 900})
            b.u32(uint32_t(v));
        cases.push_back({"colour balance, flag first", 3, keep, b.bytes()});
    }
    {
        // A table row past the filter table is stored as given.
        auto* a = new Adjustment_PhotoFilter();
        const Adjustment::ptr_t keep(a);
        a->Params.coef_lightness = 85;
        a->Params.filterColor = 37;
        a->Params.IsFilter = false;
        a->Params.preserve_luminosity = true;
        // A QColor made from three components is opaque, so the packed word has alpha FF on top:
        // 0xFF123456, stored as 56 34 12 FF.
        a->Params.color1 = QColor(0x12, 0x34, 0x56);
        cases.push_back({"photo filter, colour packed last", 11, keep,
                         Bytes().u32(85).u32(37).u32(0).u32(1).u32(0xFF123456).bytes()});
    }
    {
        auto* a = new Adjustment_GradientMapSolid();
        const Adjustment::ptr_t keep(a);
        a->Params.UseAlpha = true;
        a->Params.Smoothness = 35.5f;
        a->Params.gradient.Smooth = 60;
        GradientPoint middle;
        middle.Position = 0.25f;
        middle.Opacity = 40;
        middle.Color = Zenfa::DataStorage::ColorExchange(QColor(10, 200, 30));
        a->Params.gradient.AddPoint(middle);
        MemoryStream gradient;
        // The gradient's expected bytes come from the gradient writer itself. This case therefore
        // checks where the gradient stands in the record, not how it is laid out inside.
        Native::WriteGradient(*gradient.stream, a->Params.gradient);
        QByteArray expected = Bytes().u32(1).f32(35.5f).bytes();
        expected.append(gradient.bytes);
        cases.push_back({"solid gradient map, gradient last", 12, keep, expected});
    }
    {
        auto* a = new Adjustment_GradientMapNoise();
        const Adjustment::ptr_t keep(a);
        GradientMapNoiseParams& p = a->Params;
        p.ColorModelType = 2;
        p.Seed = -123;
        p.UseTransparency = true;
        p.Channel1Min = 0.1f;
        p.Channel1Max = 0.9f;
        p.Channel2Min = 0.2f;
        p.Channel2Max = 0.8f;
        p.Channel3Min = 0.3f;
        p.Channel3Max = 0.7f;
        p.Roughness = 130.0f;
        // Each channel's maximum is written before its minimum, the reverse of the order in which
        // they are set above. Three words and seven floats make 40 bytes, and the dithering flag
        // is not among them.
        Bytes b;
        b.u32(2)
            .u32(uint32_t(-123))
            .u32(1)
            .f32(0.9f)
            .f32(0.1f)
            .f32(0.8f)
            .f32(0.2f)
            .f32(0.7f)
            .f32(0.3f)
            .f32(130.0f);
        cases.push_back({"noise gradient map, maximum before minimum", 13, keep, b.bytes()});
    }
    {
        auto* a = new Adjustment_SelectiveColor();
        const Adjustment::ptr_t keep(a);
        a->Params.Relative = false;
        Bytes b;
        b.u32(0);
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 4; ++c) {
                // Gives each of the 36 cells its own value, so a mix-up of range and component
                // would show: range 2, component 1 gets 0.01 * 9 - 0.1, about -0.01. The size is 4
                // + 9 * 4 * 4 = 148 bytes.
                a->Params.Range(r)[c] = 0.01f * float(r * 4 + c) - 0.1f;
                b.f32(a->Params.Range(r)[c]);
            }
        cases.push_back({"selective colour, flag first, 148 bytes", 14, keep, b.bytes()});
    }
    {
        auto* a = new Adjustment_LUT3D();
        const Adjustment::ptr_t keep(a);
        a->Params.Name = "NativeRoundTrip.cube";
        a->Params.Lut = countingLut(0.0f);
        cases.push_back({"3D LUT, name, sizes, curves, cube", 15, keep,
                         lutRecord(a->Params.Name, 2, 2, lutFloats(*a->Params.Lut))});
    }
    {
        // A name without tables still writes both sizes, as zeros, so the record ends right after
        // them.
        auto* a = new Adjustment_LUT3D();
        const Adjustment::ptr_t keep(a);
        a->Params.Name = "NativeNoTables.cube";
        cases.push_back(
            {"3D LUT without tables, two zero sizes", 15, keep, lutRecord(a->Params.Name, 0, 0, {})});
    }
    cases.push_back({"3D LUT without a name, two zero sizes", 15, Adjustment::ptr_t(new Adjustment_LUT3D()),
                     lutRecord({}, 0, 0, {})});
    return cases;
}

// Each case is checked twice: first the single record against the expected bytes, then a whole
// document that is written, read and compared with the source adjustment.
TEST_F(NativeAdjustments, EveryStoredClassRoundTripsWithItsCodeAndRecord)
{
    for (const RoundTripCase& c : roundTripCases()) {
        SCOPED_TRACE(c.what);
        const Adjustment::ptr_t& adjustment = c.adjustment;
        const StoredRecord stored = storedRecordOf(adjustment);
        EXPECT_EQ(stored.code, c.code);
        EXPECT_TRUE(stored.hasParams) << "listed also when empty";
        // Compared as hex text so that a failure prints readable bytes.
        EXPECT_EQ(stored.params.toHex(), c.expected.toHex());

        // Through a whole document: the same class, the same record, also with a mask.
        auto d = newDocument();
        Zenfa::IntrusivePtr<AdjustLayer> layer(new AdjustLayer());
        layer->SetName("adjust");
        layer->SetAdjustment(adjustment);
        Zenfa::DataStorage::DataChannel::shared_ptr_t mask(new Zenfa::DataStorage::DataChannel({80, 40}, -1));
        // The mask value is neither 0 nor 255, so a mask that came back empty or full would not
        // pass for the stored one.
        const uint8_t grey = 99;
        mask->fillRect({10, 10, 20, 20}, &grey);
        layer->SetMask(mask);
        // The reference count lives in the layer object, so a second pointer made from the raw
        // address shares ownership with the first.
        Layer::ptr_t inserted(layer.get());
        d->InsertLayer(inserted, 0, 0, 0);
        DocumentFile file;
        file.write(recordOf(*d));
        const DocumentData* back = file.read();
        ASSERT_TRUE(back) << file.error.toStdString();
        ASSERT_EQ(back->Root()->Children().size(), 1u);
        const auto* loaded = dynamic_cast<const AdjustLayer*>(back->Root()->Children()[0].get());
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(loaded->GetAdjustment());
        EXPECT_EQ(loaded->GetAdjustment()->TypeId(), adjustment->TypeId());
        EXPECT_TRUE(loaded->GetAdjustment()->IsEqual(*adjustment));
        // Writing the loaded adjustment again compares it byte by byte, which does not depend on
        // what IsEqual looks at.
        EXPECT_EQ(paramBytes(*loaded->GetAdjustment()).toHex(), c.expected.toHex());
        ASSERT_TRUE(loaded->Mask());
        uint8_t v = 0;
        EXPECT_TRUE(loaded->Mask()->isRectUniform({10, 10, 20, 20}, &v));
        EXPECT_EQ(v, grey);
    }
    // Reading the LUT case back registered its tables under this name. The library outlives the
    // test, and a name left there would replace the stored tables in a later read.
    lutLibraryRemove("NativeRoundTrip.cube");
}

// A missing adjustment and one of a class without a code are written alike: code 0 and no
// sub-block 34. The layer itself survives with its name, but comes back without an adjustment.
TEST_F(NativeAdjustments, LayersWithoutAStoredAdjustmentWriteCodeZero)
{
    // A base adjustment has type id 5 but is no class the format stores.
    for (const Adjustment::ptr_t& a : {Adjustment::ptr_t(), Adjustment::ptr_t(new Adjustment(5))}) {
        SCOPED_TRACE(a ? "unstored class" : "no adjustment");
        const StoredRecord stored = storedRecordOf(a);
        EXPECT_EQ(stored.code, 0u);
        EXPECT_FALSE(stored.hasParams);

        auto d = newDocument();
        Zenfa::IntrusivePtr<AdjustLayer> layer(new AdjustLayer());
        layer->SetName("empty");
        layer->SetAdjustment(a);
        Layer::ptr_t below = rasterLayer("below", 40);
        // Both layers are inserted at the same place, so the later one pushes "below" to index 1.
        // Its name after loading shows that the reader found the next record behind the one with
        // code 0.
        d->InsertLayer(below, 0, 0, 0);
        Layer::ptr_t inserted(layer.get());
        d->InsertLayer(inserted, 0, 0, 0);
        DocumentFile file;
        file.write(recordOf(*d));
        const DocumentData* back = file.read();
        ASSERT_TRUE(back) << file.error.toStdString();
        ASSERT_EQ(back->Root()->Children().size(), 2u);
        const auto* loaded = dynamic_cast<const AdjustLayer*>(back->Root()->Children()[0].get());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->Name(), "empty");
        EXPECT_FALSE(loaded->GetAdjustment());
        EXPECT_EQ(back->Root()->Children()[1]->Name(), "below");
    }
}

// Feeds hand-made records to the reader: odd but accepted ones, which must give a known state, and
// broken ones, which must give a certain error text. The arrays are locals of the test because the
// case table only points to them.
TEST_F(NativeAdjustments, ReadingCases)
{
    const QByteArray levelsTwice = Bytes()
                                       .u32(2)
                                       .u32(2)
                                       .f32(0.1f)
                                       .f32(0.2f)
                                       .f32(0.3f)
                                       .f32(0.4f)
                                       .f32(0.5f)
                                       .u32(2)
                                       .f32(0.6f)
                                       .f32(0.7f)
                                       .f32(0.8f)
                                       .f32(0.9f)
                                       .f32(1.0f)
                                       .bytes();
    const QByteArray levelsNone = Bytes().u32(0).bytes();
    // The count is read as a signed number, so this is -1. Unlike count 0, which keeps the
    // constructed map, it leaves the map empty.
    const QByteArray levelsNegative = Bytes().u32(0xFFFFFFFF).f32(1).bytes();
    // Claims 2147483647 entries, but only the four bytes of one key follow.
    const QByteArray levelsHuge = Bytes().u32(0x7FFFFFFF).u32(2).bytes();
    const QByteArray curvesNegative = Bytes().u32(1).u32(4).u8(1).u32(0xFFFFFFFF).u32(0x80000000).bytes();
    const QByteArray curvesHugePoints = Bytes().u32(1).u32(4).u8(1).u32(0x10000000).u32(0).bytes();
    // All the pen values are really present, one more than the limit. The read can thus fail only
    // on the limit, which is why "Damaged file!" is expected and not the message for running out
    // of bytes.
    QByteArray curvesLongPen = Bytes().u32(1).u32(4).u8(0).u32(0).u32(uint32_t(kMaxPenValues + 1)).bytes();
    curvesLongPen.append(QByteArray(4 * (kMaxPenValues + 1), '\0'));
    const QByteArray shortContrast = Bytes().f64(1.0).bytes();
    const QByteArray translucentFilter = Bytes().u32(50).u32(3).u32(0).u32(0).u32(0x80112233).bytes();
    QByteArray ditheredNoise;
    {
        Adjustment_GradientMapNoise noise;
        // Takes the opposite of the default, so the check can tell a stored flag from a default
        // one. Seed 5 proves that the rest of the record was read.
        noise.Params.Dithering = !GradientMapNoiseParams().Dithering;
        noise.Params.Seed = 5;
        ditheredNoise = paramBytes(noise);
    }
    // A flag and the smoothness come first, then the gradient with its own smooth value 70 and the
    // stop count. With count 1 the stops of a new gradient stay, while 20 and 70 are still taken
    // over.
    const QByteArray oneStop = Bytes().u32(0).f32(20.0f).u32(70).u32(1).f32(0.5f).bytes();
    const QByteArray shortGradient = Bytes().u32(0).f32(20.0f).u32(70).u32(3).bytes();
    const QByteArray shortBalance = Bytes().u32(1).u32(5).bytes();
    const QByteArray stray = Bytes().u32(1).u32(2).u32(3).bytes();
    const QByteArray empty;
    // LUT records: the library knows one name with tables of its own, not the other names.
    const QString known = "NativeKnown.cube", unknown = "NativeUnknown.cube";
    // These tables start just above 10 and those in the records at 1/64, so the values alone tell
    // whether a loaded LUT came from the library or from the file.
    const cLUT_1D3_3D::shared_ptr_t libraryTables = countingLut(10.0f);
    {
        Adjustment_LUT3D::sParams entry;
        entry.Name = known;
        entry.Lut = libraryTables;
        ASSERT_TRUE(lutLibraryInsert(entry));
    }
    const std::vector<float> stored = lutFloats(*countingLut(0.0f));
    const QByteArray lutKnown = lutRecord(known, 2, 2, stored);
    const QByteArray lutUnknown = lutRecord(unknown, 2, 2, stored);
    const QByteArray lutNotPlain = lutRecord("../outside.cube", 2, 2, stored);
    const QByteArray lutNoName = lutRecord({}, 0, 0, {});
    // Each further record adds its own digit to the name. A case that registers its tables
    // therefore cannot change what another case finds in the library.
    const QByteArray lutNoTables = lutRecord(unknown + "2", 0, 0, {});
    // The first six floats are the three curves of two entries each. Skipping them leaves the cube
    // values, which match a curve size of 0.
    const QByteArray lutCubeOnly =
        lutRecord(unknown + "3", 0, 2, std::vector<float>(stored.begin() + 6, stored.end()));
    const QByteArray lutCut =
        lutRecord(unknown + "4", 2, 2, std::vector<float>(stored.begin(), stored.end() - 1));
    // One node more per side than allowed, with far too few floats behind it. The expected text is
    // "Damaged file!", so the size must be refused before the tables are read.
    const QByteArray lutHugeCube =
        lutRecord(unknown + "5", 0, uint32_t(kMaxLUT3DSize) + 1, std::vector<float>(16, 0.0f));
    const QByteArray lutHugeCurves =
        lutRecord(unknown + "6", uint32_t(kMaxLUT1DSize) + 1, 0, std::vector<float>(16, 0.0f));
    const QByteArray lutHugeBoth = lutRecord(unknown + "7", 0xFFFFFFFF, 0xFFFFFFFF, {});
    // Casting to a reference throws std::bad_cast when the adjustment is of another class, so a
    // wrong type fails the test and is not read as a LUT.
    auto lutOf = [](const Adjustment* a) -> const Adjustment_LUT3D::sParams& {
        return dynamic_cast<const Adjustment_LUT3D&>(*a).Params;
    };

    struct Case {
        const char* what;
        uint32_t code;
        const QByteArray* params;
        QString error;
        // Left null for records that must fail, since the loop moves on before calling it. An
        // ASSERT inside a check ends only that check, and the loop goes on with the next case.
        std::function<void(const Adjustment*)> check;
    };
    const std::vector<Case> cases = {
        {"a channel named twice keeps the second entry", 1, &levelsTwice, "(none)",
         [](const Adjustment* a) {
             const auto& levels = dynamic_cast<const Adjustment_Levels&>(*a);
             ASSERT_EQ(levels.Channels.size(), 1u);
             // 0.6 and 1.0 are the first and last float of the second entry; the first entry had
             // 0.1 and 0.5 there.
             EXPECT_EQ(levels.Channels.at(2).SrcDark, 0.6f);
             EXPECT_EQ(levels.Channels.at(2).DstLight, 1.0f);
         }},
        {"levels count 0 leaves the map as constructed", 1, &levelsNone, "(none)",
         [](const Adjustment* a) {
             EXPECT_EQ(dynamic_cast<const Adjustment_Levels&>(*a).Channels.size(),
                       Adjustment_Levels().Channels.size());
         }},
        {"a negative count reads no entries", 1, &levelsNegative, "(none)",
         [](const Adjustment* a) {
             EXPECT_TRUE(dynamic_cast<const Adjustment_Levels&>(*a).Channels.empty());
         }},
        {"a count past the record's bytes", 1, &levelsHuge, "Read beyond of file!", nullptr},
        {"negative point and pen counts read empty lists", 2, &curvesNegative, "(none)",
         [](const Adjustment* a) {
             const auto& curves = dynamic_cast<const Adjustment_Curves&>(*a);
             ASSERT_EQ(curves.Channels.count(4), 1u);
             EXPECT_TRUE(curves.Channels.at(4).Points.empty());
             EXPECT_TRUE(curves.Channels.at(4).PenCurve.empty());
         }},
        {"a point count past the record's bytes", 2, &curvesHugePoints, "Read beyond of file!", nullptr},
        {"a pen table longer than the curves take", 2, &curvesLongPen, "Damaged file!", nullptr},
        {"a short record", 4, &shortContrast, "Read beyond of file!", nullptr},
        {"an empty record keeps the defaults", 7, &empty, "(none)",
         [](const Adjustment* a) {
             EXPECT_EQ(dynamic_cast<const Adjustment_Threshold&>(*a).Params.Threshold, 50);
         }},
        {"no record keeps the defaults", 8, nullptr, "(none)",
         [](const Adjustment* a) {
             const auto& p = dynamic_cast<const Adjustment_Posterize&>(*a).Params;
             EXPECT_EQ(p.Sample, 32);
             EXPECT_EQ(p.Simple, 2);
         }},
        {"a photo filter colour comes back opaque", 11, &translucentFilter, "(none)",
         [](const Adjustment* a) {
             const auto& p = dynamic_cast<const Adjustment_PhotoFilter&>(*a).Params;
             EXPECT_EQ(p.color1, QColor(0x11, 0x22, 0x33, 255));
             EXPECT_EQ(p.filterColor, 3);
             EXPECT_EQ(p.coef_lightness, 50);
         }},
        {"noise dithering is not stored", 13, &ditheredNoise, "(none)",
         [](const Adjustment* a) {
             const auto& p = dynamic_cast<const Adjustment_GradientMapNoise&>(*a).Params;
             EXPECT_EQ(p.Dithering, GradientMapNoiseParams().Dithering);
             EXPECT_EQ(p.Seed, 5);
         }},
        {"a gradient of one stop keeps a new gradient's stops", 12, &oneStop, "(none)",
         [](const Adjustment* a) {
             const auto& p = dynamic_cast<const Adjustment_GradientMapSolid&>(*a).Params;
             EXPECT_EQ(p.Smoothness, 20.0f);
             EXPECT_EQ(p.gradient.Smooth, 70);
             const GradientData fresh;
             ASSERT_EQ(p.gradient.Points.size(), fresh.Points.size());
             for (size_t i = 0; i < fresh.Points.size(); ++i) {
                 EXPECT_EQ(p.gradient.Points[i].Position, fresh.Points[i].Position);
                 EXPECT_EQ(p.gradient.Points[i].Color.toQColor(), fresh.Points[i].Color.toQColor());
             }
         }},
        {"gradient stops past the record's bytes", 12, &shortGradient, "Read beyond of file!", nullptr},
        {"a short colour balance record", 3, &shortBalance, "Read beyond of file!", nullptr},
        {"a LUT the library knows takes the library's tables", 15, &lutKnown, "(none)",
         [&](const Adjustment* a) {
             ASSERT_TRUE(lutOf(a).Lut);
             EXPECT_EQ(lutOf(a).Name, known);
             EXPECT_EQ(lutFloats(*lutOf(a).Lut), lutFloats(*libraryTables));
         }},
        {"an unknown LUT keeps its tables and registers them", 15, &lutUnknown, "(none)",
         [&](const Adjustment* a) {
             ASSERT_TRUE(lutOf(a).Lut);
             EXPECT_EQ(lutFloats(*lutOf(a).Lut), stored);
             EXPECT_EQ(lutOf(a).Lut->Format, 1);
             Adjustment_LUT3D::sParams found;
             found.Name = unknown;
             // Looking the name up again shows that reading the record had a lasting effect: the
             // tables are now in the library as well as in the layer.
             ASSERT_TRUE(lutLibraryLoad(found));
             EXPECT_EQ(lutFloats(*found.Lut), stored);
         }},
        {"a LUT name that is no plain file name keeps its tables unregistered", 15, &lutNotPlain, "(none)",
         [&](const Adjustment* a) {
             ASSERT_TRUE(lutOf(a).Lut);
             EXPECT_EQ(lutFloats(*lutOf(a).Lut), stored);
             Adjustment_LUT3D::sParams found;
             found.Name = "../outside.cube";
             // The name contains a path, so the tables serve the loaded layer but must not enter
             // the library.
             EXPECT_FALSE(lutLibraryLoad(found));
         }},
        {"an empty LUT name stops the record", 15, &lutNoName, "(none)",
         [&](const Adjustment* a) {
             EXPECT_TRUE(lutOf(a).Name.isEmpty());
             EXPECT_FALSE(lutOf(a).Lut);
         }},
        {"LUT sizes 0 touch neither tables nor library", 15, &lutNoTables, "(none)",
         [&](const Adjustment* a) {
             EXPECT_EQ(lutOf(a).Name, unknown + "2");
             EXPECT_FALSE(lutOf(a).Lut);
             Adjustment_LUT3D::sParams found;
             found.Name = unknown + "2";
             EXPECT_FALSE(lutLibraryLoad(found));
         }},
        {"a LUT of a cube only", 15, &lutCubeOnly, "(none)",
         [&](const Adjustment* a) {
             ASSERT_TRUE(lutOf(a).Lut);
             EXPECT_TRUE(lutOf(a).Lut->CurveR.empty());
             EXPECT_EQ(lutOf(a).Lut->CubeSize(), 2);
             EXPECT_EQ(lutOf(a).Lut->Cube.values, std::vector<float>(stored.begin() + 6, stored.end()));
         }},
        {"LUT tables cut short", 15, &lutCut, "Read beyond of file!", nullptr},
        {"a cube larger than a LUT file holds", 15, &lutHugeCube, "Damaged file!", nullptr},
        {"curves longer than a LUT file holds", 15, &lutHugeCurves, "Damaged file!", nullptr},
        {"LUT sizes at the 32-bit limit", 15, &lutHugeBoth, "Damaged file!", nullptr},
        {"a code without a class skips its record", 16, &stray, "(none)",
         [](const Adjustment* a) { EXPECT_FALSE(a); }},
        {"an unknown code", 99, &stray, "(none)", [](const Adjustment* a) { EXPECT_FALSE(a); }},
        {"code 0", 0, nullptr, "(none)", [](const Adjustment* a) { EXPECT_FALSE(a); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the inner block so that the loaded document is still there when the
        // allocation limit has ended.
        LoadedAdjust loaded;
        {
            // A count past the record's bytes would otherwise size its list first and fail on
            // the read after it with the same text: a point list sized from 2^28 points asks
            // for 2 GB, which fails here.
            vftest::AllocationFailureScope cap(std::size_t(64) << 20);
            loadAdjust(loaded, c.code, c.params);
        }
        // "(none)" is the text for a read without an error, so one comparison covers good and bad
        // records.
        EXPECT_EQ(loaded.file.error, c.error);
        if (c.error != "(none)")
            continue;
        ASSERT_TRUE(loaded.layer);
        EXPECT_EQ(loaded.layer->Name(), "adjust");
        ASSERT_EQ(loaded.document->Root()->Children().size(), 2u);
        EXPECT_EQ(loaded.document->Root()->Children()[1]->Name(), "after");
        // For codes 0, 16 and 99 the pointer passed here is null, and their checks expect exactly
        // that. The layer must exist all the same, as the lines above require.
        c.check(loaded.layer->GetAdjustment().get());
    }
    for (const QString& name : {known, unknown})
        lutLibraryRemove(name);
}

TEST_F(NativeAdjustments, AnAdjustmentRecordCarriesNoEffects)
{
    // An effects list inside the record is not read.
    QByteArray kind = headerBytes(named(5, "adjust"));
    // Code 6 is invert, which needs no parameter bytes, so the effects block is the only unusual
    // part of the record.
    kind.append(Bytes().u32(6).bytes());
    QByteArray overlay = Bytes().u8(0).u32(2).f32(1.0f).bytes();
    {
        MemoryStream colour;
        Native::WriteColor(*colour.stream, Zenfa::DataStorage::ColorExchange(QColor(Qt::red)));
        overlay.append(colour.bytes);
    }
    DocumentFile file;
    // The effect sits in a sub-block of its own next to the empty parameter block 34. The layer
    // must load with its adjustment and an empty effects list, and the extra block must not make
    // the read fail.
    file.writeBytes(
        documentBody({{Native::AdjustLayerKind,
                       recordBytes(kind, {{34, {}}, {0x800010, recordBytes({}, {{14, overlay}})}})}}));
    const DocumentData* back = file.read();
    ASSERT_TRUE(back) << file.error.toStdString();
    ASSERT_EQ(back->Root()->Children().size(), 1u);
    EXPECT_TRUE(back->Root()->Children()[0]->Effects().empty());
    const auto* layer = dynamic_cast<const AdjustLayer*>(back->Root()->Children()[0].get());
    ASSERT_TRUE(layer);
    EXPECT_TRUE(dynamic_cast<const Adjustment_Invert*>(layer->GetAdjustment().get()));
}

} // namespace
