/*
 * Moves adjustment layers between native file records and Adjustment objects. Each stored class
 * has a Params specialization for its parameter record and a row in kAdjustmentRows that ties it
 * to a file code and a type id. The public functions find a row, by code to create an adjustment
 * and by class to read or write one, and call through its function pointers. ReadAdjustLayer
 * drives loading: directory, header and code, parameters, mask, then insertion into the document.
 * The records carry no field tags, so a reader and its writer must agree on order and width to the
 * byte.
 */
#include "formats/native/ZenfaAdjustLayers.h"

#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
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
#include "formats/FileFormatError.h"
#include "formats/native/BlockFileStruct.h"
#include "formats/native/ZenfaContainer.h"
#include "formats/native/ZenfaIds.h"
#include "formats/native/ZenfaLayerRecord.h"
#include "formats/native/ZenfaLayerStruct.h"
#include "formats/native/ZenfaReadBounds.h"
#include "formats/native/ZenfaValues.h"
#include "frame/ProgressData.h"
#include "gradient/GradientData.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <memory>

namespace Zenfa::Document::FileFormat::Native {

using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::ProgressData;
using Zenfa::Document::AdjustLayer;
using Zenfa::Document::Adjustment;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;
using Zenfa::Document::LayerSelectionState;

namespace {

float readFloat(BaseReadWrite& s)
{
    return s.ReadFloat();
}
// Signed values travel as their 32-bit two's complement pattern: the writers cast -1 to
// 0xFFFFFFFF, and this cast turns it back into -1.
int32_t readInt(BaseReadWrite& s)
{
    return int32_t(s.ReadUInt32());
}
// A flag takes a whole 32-bit word. Any non-zero word reads as true, while the writers store only
// 0 or 1, so a stored 2 becomes 1 when saved again.
bool readFlag(BaseReadWrite& s)
{
    return s.ReadUInt32() != 0;
}

// The parameter record of each class: read into the adjustment's fields, written in the same
// order; the writers return the bytes written.
template <class A> struct Params;

template <> struct Params<Zenfa::Document::Adjustment_Levels> {
    static void read(BaseReadWrite& s, Zenfa::Document::Adjustment_Levels& a)
    {
        // An entry is 24 bytes: a 4-byte id and five 4-byte floats. This number has to follow any
        // change to the fields read below.
        const uint32_t n = ReadEntryCount(s, 24);
        for (uint32_t i = 0; i < n; ++i) {
            const int id = int(s.ReadUInt32());
            // The reference points into the channel table, so an id that occurs twice ends with
            // the values of its last entry.
            Zenfa::Document::LevelsChannelData& c = a.Channels[id];
            c.SrcDark = readFloat(s);
            c.SrcLight = readFloat(s);
            c.Gamma = readFloat(s);
            c.DstDark = readFloat(s);
            c.DstLight = readFloat(s);
        }
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::Adjustment_Levels& a)
    {
        s.WriteUInt32(uint32_t(a.Channels.size()));
        for (const auto& [id, c] : a.Channels) {
            s.WriteUInt32(uint32_t(id));
            for (float v : {c.SrcDark, c.SrcLight, c.Gamma, c.DstDark, c.DstLight})
                s.WriteFloat(v);
        }
        // The count word plus the fixed entries: two channels give 4 + 48 = 52 bytes.
        return 4 + 24 * uint64_t(a.Channels.size());
    }
};

template <> struct Params<Zenfa::Document::Adjustment_Curves> {
    static void read(BaseReadWrite& s, Zenfa::Document::Adjustment_Curves& a)
    {
        // 13 is the size of an entry with no points and no pen values: id 4, mode 1, and two
        // counts of 4 each. The variable part is checked separately once its counts are known.
        const uint32_t n = ReadEntryCount(s, 13);
        for (uint32_t i = 0; i < n; ++i) {
            const int id = int(s.ReadUInt32());
            Zenfa::Document::CurvesChannelData c;
            c.SplineMode = s.ReadUInt8() != 0;
            const int32_t points = int32_t(s.ReadUInt32());
            const int32_t pens = int32_t(s.ReadUInt32());
            // A negative count is treated as zero. Widening to 64 bits here also keeps the byte
            // sum below from wrapping, since each count is at most 2^31 - 1.
            const uint64_t p = points > 0 ? uint64_t(points) : 0;
            const uint64_t t = pens > 0 ? uint64_t(pens) : 0;
            // Both tables are measured against the remaining bytes before either is allocated, so
            // a huge count in a short record fails here and not in resize. Three points and no pen
            // values need 24 bytes.
            if (8 * p + 4 * t > BytesLeft(s))
                ThrowReadBeyond();
            // The curve tables hold no longer pen table.
            if (t > uint64_t(Zenfa::Document::kMaxPenValues))
                ThrowDamagedFile();
            c.Points.resize(size_t(p));
            for (Zenfa::Document::CurvePoint& point : c.Points) {
                point.X = readFloat(s);
                point.Y = readFloat(s);
            }
            c.PenCurve.resize(size_t(t));
            for (float& v : c.PenCurve)
                v = readFloat(s);
            // The channel is stored only after all its values were read, and it replaces an
            // earlier entry of the same id as a whole, points and pen curve together.
            a.Channels[id] = std::move(c);
        }
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::Adjustment_Curves& a)
    {
        uint64_t size = 4;
        s.WriteUInt32(uint32_t(a.Channels.size()));
        for (const auto& [id, c] : a.Channels) {
            s.WriteUInt32(uint32_t(id));
            s.WriteUInt8(c.SplineMode ? 1 : 0);
            s.WriteUInt32(uint32_t(c.Points.size()));
            s.WriteUInt32(uint32_t(c.PenCurve.size()));
            for (const Zenfa::Document::CurvePoint& point : c.Points) {
                s.WriteFloat(point.X);
                s.WriteFloat(point.Y);
            }
            for (float v : c.PenCurve)
                s.WriteFloat(v);
            // Adds the 13 fixed bytes, 8 per point and 4 per pen value. One channel with three
            // points and no pen curve adds 37, which makes a record of 41 bytes with the count.
            size += 13 + 8 * uint64_t(c.Points.size()) + 4 * uint64_t(c.PenCurve.size());
        }
        return size;
    }
};

template <> struct Params<Zenfa::Document::Adjustment_BrightnessContrast> {
    static void read(BaseReadWrite& s, Zenfa::Document::Adjustment_BrightnessContrast& a)
    {
        // These two values are stored as 8-byte doubles, not as the 4-byte floats used by most of
        // the other records, hence the 16 bytes the writer reports.
        a.Params.Brightness = s.ReadDouble();
        a.Params.Contrast = s.ReadDouble();
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::Adjustment_BrightnessContrast& a)
    {
        s.WriteDouble(a.Params.Brightness);
        s.WriteDouble(a.Params.Contrast);
        return 16;
    }
};

template <> struct Params<Zenfa::Document::Adjustment_VibranceSaturation> {
    static void read(BaseReadWrite& s, Zenfa::Document::Adjustment_VibranceSaturation& a)
    {
        // Doubles here as well; reading them with readFloat would take 8 of the 16 bytes and give
        // wrong values.
        a.Vibrance = s.ReadDouble();
        a.Saturation = s.ReadDouble();
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::Adjustment_VibranceSaturation& a)
    {
        s.WriteDouble(a.Vibrance);
        s.WriteDouble(a.Saturation);
        return 16;
    }
};

template <> struct Params<Zenfa::Document::Adjustment_HueSaturation> {
    static void read(BaseReadWrite& s, Zenfa::Document::Adjustment_HueSaturation& a)
    {
        // The record has no entry count: the number of elements in Entries fixes its length. The
        // order of the member list is the file order and must stay the same as in write.
        for (auto& e : a.Params.Entries)
            for (float* v : {&e.Hue, &e.Saturation, &e.Lightness, &e.pH0, &e.pH1, &e.pH2, &e.pH3})
                *v = readFloat(s);
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::Adjustment_HueSaturation& a)
    {
        for (const auto& e : a.Params.Entries)
            for (float v : {e.Hue, e.Saturation, e.Lightness, e.pH0, e.pH1, e.pH2, e.pH3})
                s.WriteFloat(v);
        // Seven entries of seven floats, 196 bytes. The constant is not derived from Entries, so
        // it has to change together with the entry count or the fields.
        return 7 * 7 * 4;
    }
};

// The class has no parameters, but row() refers to both functions, so the specialization must
// exist. Its record is 0 bytes long.
template <> struct Params<Zenfa::Document::Adjustment_Invert> {
    static void read(BaseReadWrite&, Zenfa::Document::Adjustment_Invert&) {}
    static uint64_t write(BaseReadWrite&, const Zenfa::Document::Adjustment_Invert&) { return 0; }
};

template <> struct Params<Zenfa::Document::Adjustment_Threshold> {
    static void read(BaseReadWrite& s, Zenfa::Document::Adjustment_Threshold& a)
    {
        a.Params.Threshold = readInt(s);
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::Adjustment_Threshold& a)
    {
        s.WriteUInt32(uint32_t(a.Params.Threshold));
        return 4;
    }
};

template <> struct Params<Zenfa::Document::Adjustment_Posterize> {
    static void read(BaseReadWrite& s, Zenfa::Document::Adjustment_Posterize& a)
    {
        // Both fields are signed 32-bit words, Sample first; write returns the matching 8 bytes.
        a.Params.Sample = readInt(s);
        a.Params.Simple = readInt(s);
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::Adjustment_Posterize& a)
    {
        s.WriteUInt32(uint32_t(a.Params.Sample));
        s.WriteUInt32(uint32_t(a.Params.Simple));
        return 8;
    }
};

template <> struct Params<Zenfa::Document::Adjustment_BlackAndWhite> {
    static void read(BaseReadWrite& s, Zenfa::Document::Adjustment_BlackAndWhite& a)
    {
        // The three leading floats must be read before the mixer values, as nothing in the record
        // marks where one group ends.
        a.Params.Coloration = readFloat(s);
        a.Params.Hue = readFloat(s);
        a.Params.Saturation = readFloat(s);
        for (float& v : a.Params.MixerParams)
            v = readFloat(s);
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::Adjustment_BlackAndWhite& a)
    {
        for (float v : {a.Params.Coloration, a.Params.Hue, a.Params.Saturation})
            s.WriteFloat(v);
        for (float v : a.Params.MixerParams)
            s.WriteFloat(v);
        // Three single values and six mixer values of 4 bytes, 36 in all; the constant relies on
        // MixerParams having six elements.
        return 9 * 4;
    }
};

template <> struct Params<Zenfa::Document::Adjustment_SelectiveColor> {
    static void read(BaseReadWrite& s, Zenfa::Document::Adjustment_SelectiveColor& a)
    {
        // The flag is a full word, so the first range starts at byte 4 of the record.
        a.Params.Relative = readFlag(s);
        for (auto& range : a.Params.Ranges)
            for (int c = 0; c < 4; ++c)
                range[c] = readFloat(s);
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::Adjustment_SelectiveColor& a)
    {
        s.WriteUInt32(a.Params.Relative ? 1 : 0);
        for (const auto& range : a.Params.Ranges)
            for (int c = 0; c < 4; ++c)
                s.WriteFloat(range[c]);
        // The flag word and nine ranges of four floats: 4 + 144 = 148 bytes. The 9 must match the
        // number of elements in Ranges.
        return 4 + 9 * 4 * 4;
    }
};

template <> struct Params<Zenfa::Document::Adjustment_ColorBalance> {
    // The nine tone values in file order.
    static std::array<int32_t*, 9> tones(Zenfa::Document::ColorBalanceParams& p)
    {
        // Read and write both go through this list, so the order of the tones is defined in one
        // place. The pointers refer to the caller's struct and are valid only as long as it lives.
        return {&p.Shadows_Cyan_Red,    &p.Shadows_Magenta_Green,    &p.Shadows_Yellow_Blue,
                &p.Midtones_Cyan_Red,   &p.Midtones_Magenta_Green,   &p.Midtones_Yellow_Blue,
                &p.Highlights_Cyan_Red, &p.Highlights_Magenta_Green, &p.Highlights_Yellow_Blue};
    }
    static void read(BaseReadWrite& s, Zenfa::Document::Adjustment_ColorBalance& a)
    {
        // The flag comes first in the file although the class holds it last.
        a.Params.Preserve_Luminocity = readFlag(s);
        for (int32_t* v : tones(a.Params))
            *v = readInt(s);
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::Adjustment_ColorBalance& a)
    {
        // tones() takes a non-const reference because read stores through its pointers, so the
        // writer works on a copy of the constant parameters.
        Zenfa::Document::ColorBalanceParams p = a.Params;
        s.WriteUInt32(p.Preserve_Luminocity ? 1 : 0);
        for (const int32_t* v : tones(p))
            s.WriteUInt32(uint32_t(*v));
        return 4 + 9 * 4;
    }
};

template <> struct Params<Zenfa::Document::Adjustment_PhotoFilter> {
    static void read(BaseReadWrite& s, Zenfa::Document::Adjustment_PhotoFilter& a)
    {
        // Four words come before the colour, in the order of the writer: two signed integers, then
        // two flags.
        a.Params.coef_lightness = readInt(s);
        a.Params.filterColor = readInt(s);
        a.Params.IsFilter = readFlag(s);
        a.Params.preserve_luminosity = readFlag(s);
        // Only red, green and blue are taken: the colour always comes back opaque.
        const QRgb packed = s.ReadUInt32();
        a.Params.color1 = QColor(qRed(packed), qGreen(packed), qBlue(packed));
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::Adjustment_PhotoFilter& a)
    {
        s.WriteUInt32(uint32_t(a.Params.coef_lightness));
        s.WriteUInt32(uint32_t(a.Params.filterColor));
        s.WriteUInt32(a.Params.IsFilter ? 1 : 0);
        s.WriteUInt32(a.Params.preserve_luminosity ? 1 : 0);
        // The colour is packed into one word with 8 bits per channel. Its alpha goes into the file
        // too, but the reader drops it.
        s.WriteUInt32(a.Params.color1.rgba());
        return 5 * 4;
    }
};

template <> struct Params<Zenfa::Document::Adjustment_GradientMapSolid> {
    static void read(BaseReadWrite& s, Zenfa::Document::Adjustment_GradientMapSolid& a)
    {
        a.Params.UseAlpha = readFlag(s);
        a.Params.Smoothness = readFloat(s);
        // Fewer than two stops give the stops of a new gradient.
        a.Params.gradient = ReadGradient(s);
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::Adjustment_GradientMapSolid& a)
    {
        s.WriteUInt32(a.Params.UseAlpha ? 1 : 0);
        s.WriteFloat(a.Params.Smoothness);
        // The flag and the smoothness take 8 bytes; the gradient's length varies, so its writer
        // supplies the rest of the size.
        return 8 + WriteGradient(s, a.Params.gradient);
    }
};

template <> struct Params<Zenfa::Document::Adjustment_GradientMapNoise> {
    // The channel bounds in file order, each maximum before its minimum, then the roughness.
    static std::array<float*, 7> floats(Zenfa::Document::GradientMapNoiseParams& p)
    {
        // Listing a minimum before its maximum here would still round-trip, since both directions
        // share the list, but it would swap the bounds of existing files.
        return {&p.Channel1Max, &p.Channel1Min, &p.Channel2Max, &p.Channel2Min,
                &p.Channel3Max, &p.Channel3Min, &p.Roughness};
    }
    // Dithering is not stored: a read adjustment keeps the value of a new one.
    static void read(BaseReadWrite& s, Zenfa::Document::Adjustment_GradientMapNoise& a)
    {
        a.Params.ColorModelType = s.ReadUInt32();
        a.Params.Seed = readInt(s);
        a.Params.UseTransparency = readFlag(s);
        for (float* v : floats(a.Params))
            *v = readFloat(s);
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::Adjustment_GradientMapNoise& a)
    {
        // The copy is needed because floats() hands out non-const pointers.
        Zenfa::Document::GradientMapNoiseParams p = a.Params;
        s.WriteUInt32(p.ColorModelType);
        s.WriteUInt32(uint32_t(p.Seed));
        s.WriteUInt32(p.UseTransparency ? 1 : 0);
        for (const float* v : floats(p))
            s.WriteFloat(*v);
        // Three words and seven floats: 12 + 28 = 40 bytes.
        return 3 * 4 + 7 * 4;
    }
};

template <> struct Params<Zenfa::Document::Adjustment_LUT3D> {
    using Lut = Zenfa::Document::cLUT_1D3_3D;

    // The floats of each table; sizes that would not hold them write no table.
    static uint32_t curveSize(const Lut& lut)
    {
        // A negative size counts as 0. Each of the three curves must hold at least n values;
        // longer ones pass, and the writer then stores just their first n.
        const size_t n = size_t(std::max(lut.CurveSize, 0));
        return lut.CurveR.size() >= n && lut.CurveG.size() >= n && lut.CurveB.size() >= n ? uint32_t(n) : 0;
    }
    static uint32_t cubeSize(const Lut& lut)
    {
        // The cube needs exactly three floats per grid point, so a grid size of 33 requires 33 *
        // 33 * 33 * 3 = 107811 values. The 64-bit n keeps that product from being computed in a
        // narrower type.
        const uint64_t n = lut.Cube.gridSize;
        return lut.Cube.values.size() == n * n * n * 3 ? uint32_t(n) : 0;
    }

    static void read(BaseReadWrite& s, Zenfa::Document::Adjustment_LUT3D& a)
    {
        a.Params.Name = ReadUtf16String(s);
        // An empty name ends the read before the two sizes, and the adjustment keeps the table it
        // had.
        if (a.Params.Name.isEmpty())
            return;
        const uint32_t n1 = s.ReadUInt32();
        const uint32_t n3 = s.ReadUInt32();
        // A name with two zero sizes leaves the table unset, and the library is not asked for that
        // name either.
        if (n1 == 0 && n3 == 0)
            return;
        // Larger tables than a LUT file may hold are taken as damage, not allocated.
        if (n1 > uint32_t(Zenfa::Document::kMaxLUT1DSize) || n3 > uint32_t(Zenfa::Document::kMaxLUT3DSize))
            ThrowDamagedFile();
        // The limits above come first so that the cubic term stays small. With n1 = 0 and n3 = 2
        // it gives 3 * 8 = 24 floats, which need 96 bytes.
        const uint64_t floats = 3 * uint64_t(n1) + 3 * uint64_t(n3) * n3 * n3;
        if (4 * floats > BytesLeft(s))
            ThrowReadBeyond();
        auto lut = std::make_shared<Lut>();
        // The loops below take their lengths from the resized tables, not from n1 and n3, so the
        // byte check above covers them only while the resizes give n1 values per curve and 3 *
        // n3^3 in the cube.
        lut->Resize1D(int(n1));
        lut->Resize3D(int(n3));
        for (std::vector<float>* curve : {&lut->CurveR, &lut->CurveG, &lut->CurveB})
            for (float& v : *curve)
                v = readFloat(s);
        for (float& v : lut->Cube.values)
            v = readFloat(s);
        a.Params.Lut = lut;
        // The library's tables win over the stored ones; an unknown name registers the stored
        // ones (the library refuses names that are not plain file names).
        Zenfa::Document::Adjustment_LUT3D::sParams known;
        // The lookup uses a separate parameter object that holds just the name, so a miss leaves
        // the tables read from the file untouched for the insertion below.
        known.Name = a.Params.Name;
        if (Zenfa::Document::lutLibraryLoad(known))
            a.Params.Lut = known.Lut;
        else
            Zenfa::Document::lutLibraryInsert(a.Params);
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::Adjustment_LUT3D& a)
    {
        // The string writer returns its own byte count, which starts the running size.
        uint64_t size = WriteUtf16String(s, a.Params.Name);
        // Without a name or tables the sizes are two zeros.
        const Lut* lut = a.Params.Name.isEmpty() ? nullptr : a.Params.Lut.get();
        // The two sizes are validated separately, so a table set with a bad cube can still store
        // its curves, and the other way round.
        const uint32_t n1 = lut ? curveSize(*lut) : 0;
        const uint32_t n3 = lut ? cubeSize(*lut) : 0;
        s.WriteUInt32(n1);
        s.WriteUInt32(n3);
        size += 8;
        if (n1 != 0)
            for (const std::vector<float>* curve : {&lut->CurveR, &lut->CurveG, &lut->CurveB})
                for (uint32_t i = 0; i < n1; ++i)
                    s.WriteFloat((*curve)[i]);
        if (n3 != 0)
            for (float v : lut->Cube.values)
                s.WriteFloat(v);
        // Name and sizes are already counted; this adds 4 bytes per float. Without curves and with
        // a cube of grid size 2 it adds 96.
        return size + 4 * (3 * uint64_t(n1) + (n3 != 0 ? lut->Cube.values.size() : 0));
    }
};

// One row per adjustment class the format stores: its code in the file, its type id, and its
// parameter record. read and write take only an adjustment for which is() holds.
struct AdjustmentRow {
    uint32_t code;
    int typeId;
    // Returns a plain new object; MakeAdjustment puts it into a smart pointer at once.
    Adjustment* (*make)();
    bool (*is)(const Adjustment&);
    void (*read)(BaseReadWrite&, Adjustment&);
    uint64_t (*write)(BaseReadWrite&, const Adjustment&);
};

// Builds the row of class A from capture-free lambdas, which convert to the plain function
// pointers of AdjustmentRow. The static_casts in the last two do no check of their own; rowOf has
// to confirm the class through is() first.
template <class A> constexpr AdjustmentRow row(uint32_t code)
{
    return {
        code,
        A::kTypeId,
        []() -> Adjustment* { return new A(); },
        [](const Adjustment& a) { return dynamic_cast<const A*>(&a) != nullptr; },
        [](BaseReadWrite& s, Adjustment& a) { Params<A>::read(s, static_cast<A&>(a)); },
        [](BaseReadWrite& s, const Adjustment& a) { return Params<A>::write(s, static_cast<const A&>(a)); }};
}

// The codes are stored in files, so an existing one must keep its class; a new class needs an
// unused code, a Params specialization and a row. The order of rows does not matter while codes
// and type ids are unique, because both lookups search the list.
const AdjustmentRow kAdjustmentRows[] = {
    row<Zenfa::Document::Adjustment_Levels>(1),
    row<Zenfa::Document::Adjustment_Curves>(2),
    row<Zenfa::Document::Adjustment_ColorBalance>(3),
    row<Zenfa::Document::Adjustment_BrightnessContrast>(4),
    row<Zenfa::Document::Adjustment_HueSaturation>(5),
    row<Zenfa::Document::Adjustment_Invert>(6),
    row<Zenfa::Document::Adjustment_Threshold>(7),
    row<Zenfa::Document::Adjustment_Posterize>(8),
    row<Zenfa::Document::Adjustment_BlackAndWhite>(9),
    row<Zenfa::Document::Adjustment_VibranceSaturation>(10),
    row<Zenfa::Document::Adjustment_PhotoFilter>(11),
    row<Zenfa::Document::Adjustment_GradientMapSolid>(12),
    row<Zenfa::Document::Adjustment_GradientMapNoise>(13),
    row<Zenfa::Document::Adjustment_SelectiveColor>(14),
    row<Zenfa::Document::Adjustment_LUT3D>(15),
};

const AdjustmentRow* rowOfCode(uint32_t code)
{
    for (const AdjustmentRow& r : kAdjustmentRows)
        if (r.code == code)
            return &r;
    return nullptr;
}

// The row of the adjustment's class; null for none the format stores.
const AdjustmentRow* rowOf(const Adjustment& adjustment)
{
    for (const AdjustmentRow& r : kAdjustmentRows)
        if (r.typeId == adjustment.TypeId())
            return r.is(adjustment) ? &r : nullptr;
    return nullptr;
}

} // namespace

Adjustment::ptr_t MakeAdjustment(uint32_t code)
{
    // Code 0 has no row, so the value written for a layer without an adjustment comes back as null
    // here.
    const AdjustmentRow* r = rowOfCode(code);
    return r ? Adjustment::ptr_t(r->make()) : Adjustment::ptr_t();
}

uint32_t AdjustmentCode(const Adjustment* adjustment)
{
    const AdjustmentRow* r = adjustment ? rowOf(*adjustment) : nullptr;
    return r ? r->code : 0;
}

void ReadAdjustmentParams(BaseReadWrite& stream, Adjustment& adjustment)
{
    // An adjustment of a class without a row is left as it is, and nothing is read from the
    // stream.
    if (const AdjustmentRow* r = rowOf(adjustment))
        r->read(stream, adjustment);
}

uint64_t WriteAdjustmentParams(BaseReadWrite& stream, const Adjustment& adjustment)
{
    // For a class without a row nothing is written and the size is 0, which agrees with the stream
    // position.
    const AdjustmentRow* r = rowOf(adjustment);
    return r ? r->write(stream, adjustment) : 0;
}

std::shared_ptr<ZenfaLayerStruct> ReadAdjustKindRecord(BaseReadWrite& stream, Adjustment::ptr_t& adjustment)
{
    std::shared_ptr<ZenfaLayerStruct> header = ReadLayerHeader(stream);
    // The kind is set here and not taken from the stream by this function.
    header->kindId = AdjustLayerKind;
    // The code word is consumed even when it is unknown, so the stream ends up behind the record
    // in either case.
    adjustment = MakeAdjustment(stream.ReadUInt32());
    return header;
}

uint64_t WriteAdjustKindRecord(BaseReadWrite& stream, const ZenfaLayerStruct& layer)
{
    const uint64_t size = WriteLayerHeader(stream, layer);
    // A layer without an adjustment (or with one the format does not store) writes code 0,
    // which reads back as a layer without adjustment, so the sub-blocks never shift.
    stream.WriteUInt32(AdjustmentCode(layer.adjustment.get()));
    return size + 4;
}

void ReadAdjustLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, DocumentData& document,
                     LayerSelectionState& selection, uint32_t parentId, ProgressData* progress)
{
    // The directory lies at the end of the window, so reading it moves the position there; the
    // seek back to the start is required before the header can be read.
    const BlockDirectory directory = ReadBlockDirectory(window);
    SeekStart(window);
    Zenfa::Document::Adjustment::ptr_t adjustment;
    const ZenfaLayerStruct::ptr_t header = ReadAdjustKindRecord(window, adjustment);
    // Block starts count from the first byte after the adjustment code, so the position must be
    // taken right here. If header and code take 104 bytes, a block with start 0 begins at byte 104
    // of the window.
    const uint64_t base = uint64_t(window.GetPos());
    Zenfa::IntrusivePtr<Zenfa::Document::AdjustLayer> layer(new Zenfa::Document::AdjustLayer());
    ApplyLayerHeader(*layer, *header);
    const BlockDirectoryEntry* params = FindBlock(directory, AdjustmentParamsBlock);
    // Without an adjustment to read into, the parameter record is passed over.
    if (adjustment && params && params->size > 0) {
        // The parameters are read through a window of their own, so a record that is not read to
        // its end does not disturb the mask read, which gets the outer window and base.
        BlockFileStruct block = EntryWindow(window, base, *params);
        ReadAdjustmentParams(block, *adjustment);
    }
    // This comes after the parameters were read, so the layer receives the adjustment already
    // filled. It may be null, and the layer is still created.
    layer->SetAdjustment(adjustment);
    Zenfa::DataStorage::ProgressStage stage(progress);
    if (DataChannel::shared_ptr_t mask = ReadMask(window, base, directory, tiles, progress))
        ApplyMask(*layer, mask);
    // Insertion is the last step: if an earlier read throws, the document has not yet received the
    // layer.
    InsertLayer(document, Layer::ptr_t(layer.get()), parentId, header->selected, selection);
}

} // namespace Zenfa::Document::FileFormat::Native
