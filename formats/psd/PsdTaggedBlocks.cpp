// The tagged blocks of a layer record: ids, Unicode names, section dividers, locks, channel
// restrictions, the invert and hue/saturation adjustments and the descriptor blocks of fills and
// strokes; the blend-mode keys; and the groups made from the record list once it is read.

#include "formats/psd/PsdDescriptor.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdFills.h"
#include "formats/psd/PsdLayerKeys.h"
#include "formats/psd/PsdTypeTool.h"
#include "formats/psd/PsdVectorMask.h"

#include "compositing/BlendModes.h"
#include "document/adjustments/Adjustment_HueSaturation.h"
#include "document/adjustments/Adjustment_Invert.h"
#include "formats/FileFormatError.h"
#include "frame/RoundHalfAwayExact.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Zenfa::Document::FileFormat {

using Zenfa::Document::Adjustment_HueSaturation;
using Zenfa::Document::Adjustment_Invert;

namespace {

// Stands in front of each block's key in both directions; the reading loop ends at the first block
// that starts with anything else.
constexpr uint32_t Sig8BIM = PsdKey("8BIM");
constexpr float Radians = 0.017453292f;
constexpr float Degrees = 57.29578f;

struct KeyEntry {
    uint32_t key;
    int32_t mode;
};

// One table serves both directions: BlendModeFromKey searches it in order and keyTable turns it
// round for writing. A key missing here is read as Normal, and a mode missing here is written as
// "norm".
constexpr KeyEntry BlendKeys[] = {
    {PsdKey("pass"), BlendPassThrough},  {PsdKey("norm"), BlendNormal},
    {PsdKey("diss"), BlendDissolve},     {PsdKey("dark"), BlendDarken},
    {PsdKey("mul "), BlendMultiply},     {PsdKey("idiv"), BlendColorBurn},
    {PsdKey("lbrn"), BlendLinearBurn},   {PsdKey("dkCl"), BlendDarkerColor},
    {PsdKey("lite"), BlendLighten},      {PsdKey("scrn"), BlendScreen},
    {PsdKey("div "), BlendColorDodge},   {PsdKey("lddg"), BlendLinearDodge},
    {PsdKey("lgCl"), BlendLighterColor}, {PsdKey("over"), BlendOverlay},
    {PsdKey("sLit"), BlendSoftLight},    {PsdKey("hLit"), BlendHardLight},
    {PsdKey("lLit"), BlendLinearLight},  {PsdKey("vLit"), BlendVividLight},
    {PsdKey("pLit"), BlendPinLight},     {PsdKey("hMix"), BlendHardMix},
    {PsdKey("diff"), BlendDifference},   {PsdKey("smud"), BlendExclusion},
    {PsdKey("fsub"), BlendSubtract},     {PsdKey("fdiv"), BlendDivide},
    {PsdKey("hue "), BlendHue},          {PsdKey("sat "), BlendSaturation},
    {PsdKey("colr"), BlendColor},        {PsdKey("lum "), BlendLuminosity},
};

// The keys by mode code - 1; codes without a key of their own are "norm".
using KeyTable = std::array<uint32_t, size_t(BlendModeLastCode)>;

// Built on the first call only, since a local static is initialised once even when several threads
// get here together. The fill with "norm" has to come first, because the loop sets just the codes
// that BlendKeys names.
const KeyTable& keyTable()
{
    static const KeyTable table = [] {
        KeyTable t;
        t.fill(PsdKey("norm"));
        for (const KeyEntry& e : BlendKeys)
            t[size_t(e.mode - BlendModeFirstCode)] = e.key;
        return t;
    }();
    return table;
}

// Turns a negative target or a failed seek into a read error, so that parsing does not go on from
// a wrong position.
void seekTo(PsdFileStruct& psd, int64_t position)
{
    if (position < 0 || !psd.Seek(position))
        ThrowReadError();
}

// Entry 0 takes the master values and entries 1 to 6 the colour ranges. The colorize form ends
// after 2 + 1 + 1 + 3 * 2 = 10 bytes; the full form needs those 10, 6 for the master and 6 * 14
// for the ranges, 100 together.
Adjustment::ptr_t readHueSaturation(PsdFileStruct& psd, uint32_t length)
{
    // Shorter blocks than their form needs would read into the next block: they give nothing.
    if (length < 10)
        return {};
    psd.ReadUInt16();
    const uint8_t colorize = psd.ReadUInt8();
    psd.ReadUInt8();
    const int16_t hue = int16_t(psd.ReadUInt16());
    const int16_t saturation = int16_t(psd.ReadUInt16());
    const int16_t lightness = int16_t(psd.ReadUInt16());
    // The three values just read are used only with colorize set, so a block of 10 to 99 bytes is
    // enough in that case and gives nothing otherwise.
    if (!colorize && length < 100)
        return {};
    Zenfa::IntrusivePtr<Adjustment_HueSaturation> adjustment(new Adjustment_HueSaturation());
    auto& entries = adjustment->Params.Entries;
    if (colorize) {
        entries[0].Hue = float(hue) * Radians;
        // Colorize saturation is taken relative to 50: 75 gives 0.5, 50 gives 0 and 0 gives -1.
        // The master saturation further down is a plain percentage instead.
        entries[0].Saturation = float(saturation - 50) / 50.0f;
        entries[0].Lightness = float(lightness) / 100.0f;
        return Adjustment::ptr_t(adjustment.get());
    }
    const int16_t masterHue = int16_t(psd.ReadUInt16());
    const int16_t masterSaturation = int16_t(psd.ReadUInt16());
    const int16_t masterLightness = int16_t(psd.ReadUInt16());
    entries[0].Hue = float(masterHue) * Radians;
    entries[0].Saturation = float(masterSaturation) / 100.0f;
    entries[0].Lightness = float(masterLightness) / 100.0f;
    for (size_t m = 1; m <= 6; ++m) {
        int16_t v[7];
        for (int16_t& x : v)
            x = int16_t(psd.ReadUInt16());
        auto& e = entries[m];
        // The four limits of a range are stored shifted by 180 degrees: 195 is read as 15 degrees,
        // about 0.262 radians. writeHueSaturation adds the 180 again.
        e.pH0 = float(v[0] - 180) * Radians;
        e.pH1 = float(v[1] - 180) * Radians;
        e.pH2 = float(v[2] - 180) * Radians;
        e.pH3 = float(v[3] - 180) * Radians;
        e.Hue = float(v[4]) * Radians;
        e.Saturation = float(v[5]) / 100.0f;
        e.Lightness = float(v[6]) / 100.0f;
    }
    return Adjustment::ptr_t(adjustment.get());
}

// Has to write exactly the 100 bytes its caller announces in the block header, so a field added or
// dropped here changes that number too. The colorize byte and its three values go out as 0, and
// the master values follow them.
void writeHueSaturation(PsdFileStruct& psd, const Adjustment_HueSaturation& adjustment)
{
    const auto& entries = adjustment.Params.Entries;
    psd.WriteUInt16(2);
    psd.WriteUInt8(0);
    psd.WriteUInt8(0);
    for (int i = 0; i < 3; ++i)
        psd.WriteUInt16(0);
    psd.WriteUInt16(uint16_t(roundHalfAwayExact<int16_t>(double(entries[0].Hue * Degrees))));
    psd.WriteUInt16(uint16_t(roundHalfAwayExact<int16_t>(double(entries[0].Saturation * 100.0f))));
    psd.WriteUInt16(uint16_t(roundHalfAwayExact<int16_t>(double(entries[0].Lightness * 100.0f))));
    for (size_t m = 1; m <= 6; ++m) {
        const auto& e = entries[m];
        // The shift is added before rounding, in degrees: a limit of 15 degrees, held in radians,
        // goes out as 195.
        for (float p : {e.pH0, e.pH1, e.pH2, e.pH3})
            psd.WriteUInt16(uint16_t(roundHalfAwayExact<int16_t>(double(p * Degrees) + 180.0)));
        psd.WriteUInt16(uint16_t(roundHalfAwayExact<int16_t>(double(e.Hue * Degrees))));
        psd.WriteUInt16(uint16_t(roundHalfAwayExact<int16_t>(double(e.Saturation * 100.0f))));
        psd.WriteUInt16(uint16_t(roundHalfAwayExact<int16_t>(double(e.Lightness * 100.0f))));
    }
}

// Bits 0 and 2 change places while bit 1 stays: word 3 gives 4 | 2 = 6. A zero word keeps the
// locks the record already has; any other word replaces them.
uint32_t locksFromWord(uint32_t word, uint32_t locks)
{
    if (word == 0)
        return locks;
    // The top bit outranks the low ones: 0x80000001 gives 16 alone, not 16 | 4.
    if (word & 0x80000000u)
        return 16;
    return (word & 1 ? 4u : 0u) | (word & 2 ? 2u : 0u) | (word & 4 ? 1u : 0u);
}

// The way back from locksFromWord: locks 6 give 1 | 2 = 3, and a set 16 gives the top bit alone,
// whatever else is set.
uint32_t wordFromLocks(uint32_t locks)
{
    if (locks & 16)
        return 0x80000000u;
    return (locks & 4 ? 1u : 0u) | (locks & 2 ? 2u : 0u) | (locks & 1 ? 4u : 0u);
}

// A descriptor block: the version, dropped, then the descriptor into tree.
void readDescriptorBlock(PsdFileStruct& psd, const ContainerNodePtr& tree, int64_t end)
{
    // Measured from the current position and not from the block's length, so it also holds for
    // "vscg", where a key has already been read. With less than a version left, tree stays as it
    // was.
    if (end - psd.GetPos() < 4)
        return;
    psd.ReadUInt32();
    ReadDescriptor(psd, tree, end);
}

} // namespace

// An unknown key is no error: the layer falls back to Normal.
int32_t BlendModeFromKey(uint32_t key)
{
    for (const KeyEntry& e : BlendKeys)
        if (e.key == key)
            return e.mode;
    return BlendNormal;
}

// The range check guards the table index; a code outside the range goes out as "norm".
uint32_t BlendKeyFromMode(int32_t mode)
{
    if (mode < BlendModeFirstCode || mode > BlendModeLastCode)
        return PsdKey("norm");
    return keyTable()[size_t(mode - BlendModeFirstCode)];
}

// Blocks may come in any order, so the loop mostly collects, and the name and shape style, which
// depend on several blocks, are settled after it. A foreign signature or an overlong block ends
// the loop without an error, and the settling still runs on what was gathered. The stream then
// stays where the loop stopped; it is not moved to end.
void PsdFileStruct::ReadLayerTaggedBlocks(ImageInfoRecord& record, uint32_t index, int64_t remaining,
                                          bool withoutTransparency, const QByteArray& pascalName)
{
    const QByteArray name = QByteArray::number(index);
    for (const ContainerNodePtr& tree :
         {record.TypeToolTree, record.SolidColorTree, record.GradientFillTree, record.VectorStrokeTree})
        tree->SetName(name);

    Zenfa::Document::ShapesLayer::sDataHolder::ptr_t holder(new Zenfa::Document::ShapesLayer::sDataHolder());
    holder->Style.FillMode = Zenfa::Document::ShapeStyle::SolidFill;
    QString unicodeName;
    bool blendClippedRead = false;
    // A negative remaining counts as zero: the loop reads nothing and the record gets only what is
    // settled after it.
    const int64_t end = GetPos() + std::max<int64_t>(remaining, 0);
    // Twelve bytes make one block header, the signature, key and length; a shorter rest cannot
    // hold a block.
    while (end - GetPos() >= 12) {
        if (ReadUInt32() != Sig8BIM)
            break;
        const uint32_t key = ReadUInt32();
        const uint32_t length = ReadUInt32();
        // A block longer than what the record has left ends the blocks.
        if (int64_t(length) > end - GetPos())
            break;
        // Fixed before the payload is read, because the handlers move the position by differing
        // amounts.
        const int64_t blockEnd = GetPos() + int64_t(length);
        switch (key) {
        case PsdKey("lyid"):
            if (length >= 4) {
                const uint32_t id = ReadUInt32();
                // The id is kept only while m_selectedLayerIds has entries; otherwise LayerId
                // keeps its earlier value.
                if (!m_selectedLayerIds.empty())
                    record.LayerId = id;
            }
            break;
        case PsdKey("luni"):
            if (length >= 4) {
                // The stored count is capped by what the block can hold, which bounds both the
                // allocation and the reads: a length of 14 allows (14 - 4) / 2 = 5 units, whatever
                // the count says.
                const uint32_t units = std::min<uint32_t>(ReadUInt32(), (length - 4) / 2);
                std::vector<char16_t> text(units);
                for (char16_t& u : text)
                    u = char16_t(ReadUInt16());
                unicodeName = QString::fromUtf16(text.data(), int(text.size()));
            }
            break;
        case PsdKey("lnsr"):
            if (length >= 4)
                record.NameSource = ReadUInt32();
            break;
        case PsdKey("lsct"):
            if (length >= 4) {
                record.SectionType = ReadUInt32();
                // A block under 12 bytes carries the section type alone and leaves BlendMode as it
                // was; a longer one with the right signature replaces it.
                if (length >= 12 && ReadUInt32() == Sig8BIM)
                    record.BlendMode = BlendModeFromKey(ReadUInt32());
            }
            break;
        case PsdKey("clbl"):
            if (length >= 1) {
                record.BlendClipped = ReadUInt8();
                // Set even when the byte read is 0: a block that says 0 and a block that is absent
                // are told apart after the loop.
                blendClippedRead = true;
            }
            break;
        case PsdKey("lspf"):
            if (length >= 4)
                record.Locks = locksFromWord(ReadUInt32(), record.Locks);
            break;
        case PsdKey("brst"):
            for (uint32_t i = 0; i < length / 4; ++i)
                record.ChannelRestrictions.insert(ReadUInt32());
            break;
        case PsdKey("nvrt"):
            record.Adjustment = Adjustment::ptr_t(new Adjustment_Invert());
            break;
        case PsdKey("hue2"):
            // A block too short for its form gives null, and an adjustment set by an earlier block
            // then stays.
            if (Adjustment::ptr_t adjustment = readHueSaturation(*this, length))
                record.Adjustment = adjustment;
            break;
        case PsdKey("SoCo"):
            readDescriptorBlock(*this, record.SolidColorTree, blockEnd);
            break;
        case PsdKey("GdFl"):
            readDescriptorBlock(*this, record.GradientFillTree, blockEnd);
            break;
        case PsdKey("vstk"):
            readDescriptorBlock(*this, record.VectorStrokeTree, blockEnd);
            break;
        case PsdKey("vscg"):
            if (length >= 4) {
                // The first four bytes name the kind of fill, and what follows has the layout of
                // the block with that key, so it goes into the same tree. Other kinds are skipped.
                const uint32_t content = ReadUInt32();
                if (content == PsdKey("GdFl"))
                    readDescriptorBlock(*this, record.GradientFillTree, blockEnd);
                else if (content == PsdKey("SoCo"))
                    readDescriptorBlock(*this, record.SolidColorTree, blockEnd);
            }
            break;
        case PsdKey("TySh"):
            ReadTypeToolBlock(*this, record, length);
            break;
        case PsdKey("vmsk"):
        case PsdKey("vsms"):
            ReadVectorMask(*this, *holder, record, length);
            break;
        default:
            break;
        }
        // Brings the stream to the next header however much the handler read, and is also what
        // skips the blocks of unknown keys.
        seekTo(*this, blockEnd);
    }

    // Without the block the layer has the format's default, clipped layers blended as a group; the
    // record's value stays 0, so that the group pass makes no group of it.
    if (!blendClippedRead)
        record.Flags |= 0x800;

    // The Unicode name wins, as the Pascal one depends on the local 8-bit encoding. "Background"
    // is given only to a nameless layer without transparency that is no section record, and it
    // follows the language of the user interface.
    if (!unicodeName.isEmpty())
        record.Name = unicodeName;
    else if (!pascalName.isEmpty())
        record.Name = QString::fromLocal8Bit(pascalName);
    else if (withoutTransparency && record.SectionType == 0)
        record.Name = QCoreApplication::translate("Document", "Background");
    else
        record.Name.clear();

    // Done only now because the trees must be complete: a stroke or fill block may come before or
    // after the others.
    Zenfa::Document::ShapeStyle& style = holder->Style;
    ReadSolidColorFill(style, record.SolidColorTree);
    ReadGradientFill(style, record.GradientFillTree);
    ReadVectorStroke(style, record.VectorStrokeTree, record.StrokeEnabled, record.FillEnabled);
    if (record.NameSource == PsdKey("shap") || record.NameSource == PsdKey("cont")) {
        // Tested after the fills are read, so that a disabled fill overrides the mode they chose.
        if (!record.FillEnabled)
            style.FillMode = Zenfa::Document::ShapeStyle::NoFill;
        style.PenEnabled = record.StrokeEnabled;
        // Without a single shape element ShapesData is left alone, and holder is dropped on
        // return.
        if (holder->ShapeSet && !holder->ShapeSet->Elements.empty())
            record.ShapesData = holder;
    }
}

// Returns the bytes written, block headers included, which is the sum of 12 plus the length for
// each block. The blocks of fixed size go through header, those whose size is known only
// afterwards through measured.
int64_t PsdFileStruct::WriteLayerTaggedBlocks(const ImageInfoRecord& record)
{
    int64_t total = 0;
    // Counts the payload in advance, so the caller must write exactly length bytes next; otherwise
    // both the total and the start of the next block are off.
    const auto header = [&](const char(&key)[5], uint32_t length) {
        WriteUInt32(Sig8BIM);
        WriteUInt32(PsdKey(key));
        WriteUInt32(length);
        total += 12 + int64_t(length);
    };

    const QString& name = record.Name;
    const uint32_t units = uint32_t(name.size());
    // Rounded up to a multiple of four, with the zeros counted in the length: 5 units need 4 + 10
    // = 14 bytes, so 16 are announced and two zeros follow. The unit count stays 5, which keeps
    // the padding out of the name.
    const uint32_t uniLength = (4 + 2 * units + 3) & ~3u;
    header("luni", uniLength);
    WriteUInt32(units);
    for (QChar c : name)
        WriteUInt16(c.unicode());
    for (uint32_t i = 4 + 2 * units; i < uniLength; ++i)
        WriteUInt8(0);

    if (record.Adjustment && record.Adjustment->TypeId() == Adjustment_HueSaturation::kTypeId) {
        header("hue2", 100);
        writeHueSaturation(*this, static_cast<const Adjustment_HueSaturation&>(*record.Adjustment));
    }
    if (record.Adjustment && record.Adjustment->TypeId() == Adjustment_Invert::kTypeId)
        header("nvrt", 0);
    header("lnsr", 4);
    WriteUInt32(record.NameSource);
    header("lyid", 4);
    WriteUInt32(record.LayerId);
    if (record.SectionType != 0) {
        // Section type 3 is written as the bare type in 4 bytes; the other types add the signature
        // and the blend key, 12 bytes, which is the length from which the reader looks for them.
        const bool divider = record.SectionType == 3;
        header("lsct", divider ? 4 : 12);
        WriteUInt32(record.SectionType);
        if (!divider) {
            WriteUInt32(Sig8BIM);
            WriteUInt32(BlendKeyFromMode(record.BlendMode));
        }
    }
    using Clbl = ImageInfoRecord::BlendClippedBlock;
    if (record.WriteBlendClipped == Clbl::Always ||
        (record.WriteBlendClipped == Clbl::WhenSet && record.BlendClipped != 0)) {
        header("clbl", 4);
        WriteUInt8(uint8_t(record.BlendClipped));
        for (int i = 0; i < 3; ++i)
            WriteUInt8(0);
    }
    header("lspf", 4);
    // Written without locks too, as word 0, which locksFromWord reads as no change.
    WriteUInt32(wordFromLocks(record.Locks));
    if (!record.ChannelRestrictions.empty()) {
        header("brst", uint32_t(4 * record.ChannelRestrictions.size()));
        for (uint32_t channel : record.ChannelRestrictions)
            WriteUInt32(channel);
    }
    // A block whose length its writer reports: a zero length first, patched after.
    const auto measured = [&](const char(&key)[5], auto&& write) {
        // With a header at 1000 the length field is at 1008 and the content starts at 1012. If
        // write returns 40, then 40 is patched in at 1008, writing goes on at 1052 and the total
        // grows by 52. The returned number is not compared with the position, so write must report
        // exactly what it wrote.
        WriteUInt32(Sig8BIM);
        WriteUInt32(PsdKey(key));
        const int64_t lengthPos = GetPos();
        WriteUInt32(0);
        const uint32_t length = uint32_t(write());
        const int64_t blockEnd = GetPos();
        // The last seek matters as much as the first: without it the next block would overwrite
        // this one's content.
        if (!Seek(lengthPos) || !WriteUInt32(length) || !Seek(blockEnd))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        total += 12 + int64_t(length);
    };
    if (!record.TypeToolTree->IsEmpty())
        measured("TySh", [&] { return WriteTypeToolBlock(*this, record); });
    if (record.NameSource == PsdKey("shap") && record.ShapesData) {
        const Zenfa::Document::ShapesLayer::sDataHolder& holder = *record.ShapesData;
        const Zenfa::Document::ShapeStyle& style = holder.Style;
        if (style.FillMode == Zenfa::Document::ShapeStyle::GradientFillMode)
            measured("GdFl", [&] { return WriteGradientFill(*this, style); });
        else
            measured("SoCo", [&] { return WriteSolidColorFill(*this, style.FillColor); });
        if (!IsDefaultStroke(style))
            measured("vstk", [&] { return WriteVectorStroke(*this, style, m_resolutionX); });
        if (holder.ShapeSet && !holder.ShapeSet->Elements.empty())
            measured("vmsk", [&] { return WriteVectorMask(*this, holder, record.Position); });
    }
    return total;
}

// Walks the records from last to first, each looking at the one below it, and collects them in
// that order, so a folder is added before its content and a divider after it. The final reverse
// restores the stored order. With A and an Invert above it both marked BlendClipped, bottom, A,
// Invert becomes bottom, divider, A, Invert, folder.
void PsdFileStruct::BuildGroupStructure()
{
    ImageInfoRecords& records = m_layerRecords;
    ImageInfoRecords built;
    built.reserve(records.size() + records.size() / 2 + 1);
    // A stack of what still has to be closed further down: 0 closes a made group after the next
    // plain layer, 1 or 2 after the divider of the group below, and 4 stands for a group that got
    // no folder.
    std::vector<uint32_t> pending;
    const auto divider = [] {
        ImageInfoRecord r;
        r.SectionType = 3;
        return r;
    };
    for (size_t i = records.size() - 1; i >= 1; --i) {
        ImageInfoRecord& record = records[i];
        const ImageInfoRecord& below = records[i - 1];
        if (record.Adjustment) {
            // Record 0 is added after the loop, where nothing closes a group, so an adjustment
            // directly above it gets no folder.
            if (i >= 2 && record.BlendClipped != 0 && below.BlendClipped != 0) {
                // Pass Through, so that the adjustment still reaches what lies below the group:
                // the group only stands for the clipped layers blending together.
                ImageInfoRecord folder;
                folder.SectionType = 2;
                folder.BlendMode = 1;
                folder.Flags = below.Flags;
                built.push_back(std::move(folder));
                pending.push_back(below.SectionType);
            } else if (below.SectionType == 1 || below.SectionType == 2) {
                // Makes the divider of the group below take this entry off the stack without
                // adding a divider of its own.
                pending.push_back(4);
            }
            built.push_back(record);
            continue;
        }
        switch (record.SectionType) {
        case 3:
            built.push_back(record);
            if (!pending.empty() && (pending.back() == 1 || pending.back() == 2)) {
                // Comes after the group's own divider, so that the made group encloses the whole
                // group below the adjustment.
                built.push_back(divider());
                pending.pop_back();
            } else if (!pending.empty() && pending.back() == 4) {
                pending.pop_back();
            }
            break;
        case 1:
        case 2:
            built.push_back(record);
            break;
        default:
            built.push_back(record);
            if (!pending.empty() && pending.back() == 0) {
                built.push_back(divider());
                pending.pop_back();
            }
            break;
        }
    }
    built.push_back(records[0]);
    std::reverse(built.begin(), built.end());
    records = std::move(built);
}

} // namespace Zenfa::Document::FileFormat
