#pragma once
// The filter's settings in their three forms: the processing record that the engine reads, the
// fixed 1096-byte integer record that the host keeps in the filter's parameter block between
// runs, and the parameter tree through which the host records and repeats the filter.

#include "frame/ParamTree.h"

#include <QColor>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the processing reads. The defaults are those of a fresh processing thread.
struct ProcessParams {
    bool monoColorUse = false;
    QColor monoColor = QColor(Qt::white);
    float kIn = 1.0f;
    float colorPow = 1.0f;
    // Texture repetition: 0 none, 1 repeat, 2 repeat with reflection. Not carried by the record.
    int TMode = 0;
    float TScale = 1.0f;
    int TRotate = 0;
    int useColor = 0;
    QColor TMColor = QColor(Qt::darkYellow);
    double Sv_x = 0.0;
    double Sv_y = 0.0;
    float ru = 0.99f;
    QString texturePath;
};

// Whether two records ask for the same result. Brightness, deepness and the mode always count; in
// mono-colour mode only the plain colour counts beside them. Otherwise every texture field counts,
// the tint colour only with a tint strength above 0, and the light within 1e-12 on each axis.
// Floats compare exactly, so a NaN is unequal to everything.
bool operator==(const ProcessParams& a, const ProcessParams& b);
inline bool operator!=(const ProcessParams& a, const ProcessParams& b)
{
    return !(a == b);
}

// A colour as the toolkit's colour value lays it out: the toolkit's colour model code, then five
// 16-bit words whose meaning depends on the model (for RGB: alpha, red, green, blue, padding),
// then 2 bytes that are always written as zero.
struct RecordColor {
    std::int32_t model;
    std::uint16_t words[5];
    std::uint8_t padding[2];
};
static_assert(sizeof(RecordColor) == 16, "the record keeps colours in 16 bytes");

// The host's copy of the parameters. Little-endian like the machine; the host keeps the bytes
// unchanged between runs, so a record read back may come from an older run or be all zero.
struct FilterParamRecord {
    std::uint8_t monoColorUse;
    std::uint8_t reserved0[3];
    RecordColor monoColor;
    std::int32_t kIn;      // x 100
    std::int32_t colorPow; // x 10
    std::int32_t TScale;   // x 100
    std::int32_t TRotate;  // degrees
    std::int32_t useColor; // percent
    RecordColor TMColor;
    std::int32_t Sv_x; // x 100
    std::int32_t Sv_y; // x 100
    std::int32_t ru;   // x 100 / 3
    // Zero-terminated path text: "base64:" and the Base64 of the UTF-8 bytes, or plain UTF-8.
    char texturePath[1024];
    std::uint8_t showDialog;
    // Set by the filter entry while a start call took its parameters from the host's tree.
    std::uint8_t hostParams;
    std::uint8_t reserved1[2];
};
static_assert(sizeof(FilterParamRecord) == 1096, "the host keeps exactly 1096 bytes");
static_assert(offsetof(FilterParamRecord, monoColor) == 4 && offsetof(FilterParamRecord, kIn) == 20 &&
                  offsetof(FilterParamRecord, TMColor) == 40 && offsetof(FilterParamRecord, Sv_x) == 56 &&
                  offsetof(FilterParamRecord, ru) == 64 && offsetof(FilterParamRecord, texturePath) == 68 &&
                  offsetof(FilterParamRecord, showDialog) == 1092,
              "record layout is fixed by the host's stored parameter blocks");

// Control ranges of the record's integers, in record units: the window's sliders run over them.
// Values without a control (the light direction) are taken as they are.
namespace FilterParamRange {
constexpr std::int32_t kInMin = 10, kInMax = 200;
constexpr std::int32_t colorPowMin = 0, colorPowMax = 100;
constexpr std::int32_t TScaleMin = 10, TScaleMax = 200;
constexpr std::int32_t TRotateMin = -180, TRotateMax = 180;
constexpr std::int32_t useColorMin = 0, useColorMax = 100;
constexpr std::int32_t ruMin = 0, ruMax = 100;
} // namespace FilterParamRange

// The four-character keys of the parameter tree.
constexpr std::uint32_t kZuM = Zenfa::fourCC('k', 'Z', 'u', 'M');
constexpr std::uint32_t kZMC = Zenfa::fourCC('k', 'Z', 'M', 'C');
constexpr std::uint32_t kZSc = Zenfa::fourCC('k', 'Z', 'S', 'c');
constexpr std::uint32_t kZRo = Zenfa::fourCC('k', 'Z', 'R', 'o');
constexpr std::uint32_t kZuT = Zenfa::fourCC('k', 'Z', 'u', 'T');
constexpr std::uint32_t kZTC = Zenfa::fourCC('k', 'Z', 'T', 'C');
constexpr std::uint32_t kZIm = Zenfa::fourCC('k', 'Z', 'I', 'm');
constexpr std::uint32_t kZkI = Zenfa::fourCC('k', 'Z', 'k', 'I');
constexpr std::uint32_t kZCP = Zenfa::fourCC('k', 'Z', 'C', 'P');
constexpr std::uint32_t kZRu = Zenfa::fourCC('k', 'Z', 'R', 'u');
constexpr std::uint32_t kZSx = Zenfa::fourCC('k', 'Z', 'S', 'x');
constexpr std::uint32_t kZSy = Zenfa::fourCC('k', 'Z', 'S', 'y');

// One parameter of the filter and how each form names and bounds it: its parameter-tree key,
// its key in the window's settings, its field in the processing record and in the host's
// record, and the range of the record's integer. The record and tree codecs, the window's
// controls and the comparison all read the table below.
struct FilterParamSpec {
    enum Kind { Flag, Colour, Path, Number };
    // When a comparison counts the parameter: always, in mono-colour mode only, in texture mode
    // only, or in texture mode with a tint strength above 0 only.
    enum Counts { Always, InMono, InTexture, WithTint };
    Kind kind;
    std::uint32_t key;   // 0: not in the tree
    const char* setting; // null: not kept in the window's settings
    Counts counts;
    // The processing field: one of these, by kind and type.
    bool ProcessParams::*flag = nullptr;
    QColor ProcessParams::*colour = nullptr;
    float ProcessParams::*real = nullptr;
    double ProcessParams::*fine = nullptr; // compared within 1e-12
    int ProcessParams::*whole = nullptr;
    // The host record's field, null for none; numbers are value x div / mul there.
    std::uint8_t FilterParamRecord::*recordFlag = nullptr;
    RecordColor FilterParamRecord::*recordColour = nullptr;
    std::int32_t FilterParamRecord::*recordNumber = nullptr;
    std::int32_t mul = 1, div = 1;
    // Numbers: the range in record units. Clamped ones hold the record and the tree to it; the
    // others are held to it only when read from the window's settings.
    std::int32_t lo = 0, hi = 0;
    bool clamped = true;
    const char* what = nullptr; // colours: the name the log gives them

    // The processing value of a record integer; the window shows a control's range by it.
    double valueOf(std::int32_t recordValue) const { return double(recordValue) * mul / div; }
};

// The filter's parameters in the order of the parameter tree; the texture mode, which only the
// window keeps, comes last.
extern const FilterParamSpec kFilterParams[13];

// The table's entry of a processing field.
const FilterParamSpec& filterParam(float ProcessParams::*field);
const FilterParamSpec& filterParam(int ProcessParams::*field);

// Record to processing parameters; TMode is left as it was. The record is treated as outside
// input: integers are clamped to their control ranges, a colour whose model or components the
// toolkit does not know gives that field's default colour, and a path field without a
// terminating zero gives an empty path; the last two are logged.
void setParamsFromUi(const FilterParamRecord& record, ProcessParams& params);

// Processing parameters to record, offsets 0 to 1091; the two flag bytes are left alone.
// Returns false, with a message for the user in *error when error is not null, when the texture
// path's encoded form does not fit its field; the field then holds the empty text and every
// other field is filled.
bool setUiFromParams(FilterParamRecord& record, const ProcessParams& params, QString* error = nullptr);

// Clamps the record's integers to their control ranges and replaces colours the toolkit does not
// know by the defaults, in place.
void clampFilterParamRecord(FilterParamRecord& record);

// The record from the host's parameter tree: defaults first, then each known item, each value
// clamped to its control range. Bad items, those without a key among them, are logged and
// skipped; unknown keys are ignored.
void readFilterParams(FilterParamRecord& record, const Zenfa::ParamTree& tree);

// Appends the twelve items of the record to tree.
void writeFilterParams(const FilterParamRecord& record, Zenfa::ParamTree& tree);

// The toolkit colour kept in a record field; fallback when the field holds a colour the toolkit
// does not know.
QColor colorFromRecord(const RecordColor& field, const QColor& fallback, bool* known = nullptr);
void colorToRecord(const QColor& color, RecordColor& field);
