/*
 * Saves documents in the native format, loads them back and compares the results, and also checks
 * the saved bytes without the product's own reader. Builders driven by a seeded generator make
 * planes, layers and whole documents, so a failing case repeats with the same data. The saved
 * bytes go two ways: through the format class or the registry, whose results meet the comparison
 * helpers, and through RecordWalk, which follows nested records by their directories alone. One
 * test goes the other way and loads a file put together by hand. Comparisons are exact except for
 * masks, selections and renderings under the lossy codec, which are held to an error bound.
 */
#include "NativeDocumentFixtures.h"
#include "NativeMergedImage.h"
#include "support/CriticalLogCapture.h"
#include "support/PlaneFixtures.h"
#include "support/QtApplication.h"

#include "colour/ProfileRegistry.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"
#include "document/effects/ColorOverlay.h"
#include "formats/FileFormatManager.h"
#include "formats/FormatSwitches.h"
#include "formats/native/FileSaveOptionsZenfa.h"
#include "formats/native/ZenfaLayerStruct.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>

using namespace Zenfa::Document::FileFormat;
using nativetest::save;
using nativetest::Saved;
using Zenfa::ISize;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;
using Zenfa::Document::LayerGroup;
using Zenfa::Document::MetaData;
using Zenfa::Document::RasterLayer;
using Zenfa::Document::Selection;

namespace {

// The application object is set up once for the suite and not once per test, since Qt allows one
// such object per process.
class FileFormatZenfaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { vftest::offscreenApplication<QGuiApplication>(); }
};

using DocPtr = Zenfa::IntrusivePtr<DocumentData>;

// Bit n of channels stands for channel id n, so 0x1C gives channels 2, 3 and 4. An alphabet of 0
// or more fills a channel with random elements, a negative one fills it with a single random
// value. The generator is advanced by each channel filled, so changing the order of calls changes
// the data that follows.
PixelPlane::shared_ptr_t randomPlane(std::mt19937& rng, uint32_t channels, int type, ISize size, int alphabet)
{
    PixelPlane::shared_ptr_t plane(new PixelPlane(channels, type, size, {}));
    // Ids 1 to 30 are filled; bits 0 and 31 of the set get no values here.
    for (uint32_t id = 1; id < 31; ++id)
        if (channels & (1u << id)) {
            DataChannel& ch = *plane->channelForWrite(id);
            if (alphabet >= 0) {
                vftest::randomize(rng, ch, alphabet);
                continue;
            }
            // A value per channel: tiles the lossy kind keeps exactly.
            uint8_t value[8];
            // The value is drawn in the channel's own element type, and eight bytes leave room for
            // the widest element used here.
            vftest::randomElement(rng, ch.type(), value);
            ch.fillRect(ch.rect(), value, sizeof value);
        }
    return plane;
}

// Gives the layer a combiner mode, an opacity, a channel mask and a position with one negative
// coordinate, so that expectSameTree has distinct values to find again after loading. 0.75 is
// exact in binary, so storing it as a float loses nothing.
Layer::ptr_t raster(std::mt19937& rng, const QString& name, uint32_t channels, int type, int alphabet,
                    bool withMask)
{
    Zenfa::IntrusivePtr<RasterLayer> layer(new RasterLayer());
    layer->SetName(name);
    Zenfa::Document::LayerCombinerHandle combiner(new Zenfa::Document::LayerCombiner());
    combiner->SetMode(5);
    combiner->SetOpacityCoeff(0.75f);
    layer->SetCombiner(combiner);
    layer->SetPosition({3, -2});
    layer->SetChannelMask(channels);
    layer->SetPixelPlane(randomPlane(rng, channels, type, {70, 50}, alphabet));
    if (withMask) {
        DataChannel::shared_ptr_t mask(new DataChannel(ISize(70, 50), -1));
        // A mask gets noise even when the planes are uniform: alphabet -1 becomes 0 here. That is
        // why the lossy case has photoMasks replace these masks before saving.
        vftest::randomize(rng, *mask, std::max(alphabet, 0));
        layer->SetMask(mask);
    }
    // The returned handle takes its own reference before the local one is released, so the layer
    // outlives this function.
    return Layer::ptr_t(layer.get());
}

// A document of the size, channels and element type, with no layer.
DocPtr blankDocument(ISize size, uint32_t channels, int type)
{
    DocPtr d(new DocumentData());
    d->SetSize(size);
    d->SetChannelSet(channels);
    d->SetDataType(type);
    return d;
}

// Groups three deep with raster layers at each level, two selections, metadata of every kind.
DocPtr makeDocument(std::mt19937& rng, uint32_t colour, int type, int alphabet)
{
    // 0x2000 adds channel 13 to the colour channels, so RGB 0x1C becomes 0x201C.
    DocPtr d = blankDocument({90, 60}, colour | 0x2000, type);
    // Id 0 as parent means the root, so the first group lands directly below it.
    uint32_t parent = 0;
    for (int depth = 1; depth <= 3; ++depth) {
        Layer::ptr_t group(new LayerGroup());
        group->SetName(QStringLiteral("G%1").arg(depth));
        // The id returned here is the parent for the raster layer below and for the next round's
        // group, which makes G2 a child of G1 and G3 a child of G2.
        parent = d->InsertLayer(group, parent, 0, 0);
        Layer::ptr_t a =
            raster(rng, QStringLiteral("A%1").arg(depth), colour | 0x2000, type, alphabet, depth == 2);
        d->InsertLayer(a, parent, 0, 0);
    }
    // Together with the layer A2 this makes two masked layers per document, a number the record
    // counts of SavedFilesWalkAsNestedRecords rely on.
    Layer::ptr_t top = raster(rng, "top", colour | 0x2000, type, alphabet, true);
    d->InsertLayer(top, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        Selection::ptr_t s(new Selection());
        DataChannel::shared_ptr_t mask(new DataChannel(ISize(90, 60), -1));
        vftest::randomize(rng, *mask, 2);
        s->SetMask(mask);
        // The first selection has none before it, and back() on an empty list is undefined, hence
        // the 0.
        d->InsertSelection(s, d->Selections().empty() ? 0 : d->Selections().back()->Id(), 2);
    }
    // The second selection is made the active one, so a loader that merely fell back to the first
    // would be noticed.
    d->SetActiveSelection(d->Selections()[1]->Id());
    MetaData::ptr_t metadata(new MetaData());
    for (const char* section : {"EXIF", "IPTC", "GPS", "XMP", "ZENFA"})
        metadata->GetSection(section)->SetValue("Key", QString::fromLatin1(section));
    d->SetMetaData(metadata);
    return d;
}

// The ASSERT lines leave only this helper, not the test that called it. They come first because
// the loop asks b for each channel that a has.
void expectSamePixels(const PixelPlane& a, const PixelPlane& b)
{
    ASSERT_EQ(a.channels(), b.channels());
    ASSERT_EQ(a.size(), b.size());
    for (uint32_t id = 0; id < 31; ++id)
        if (a.hasChannel(id)) {
            EXPECT_EQ(a.channelType(id), b.channelType(id)) << id;
            // Elements are compared by value, so it makes no difference whether the two planes
            // share tiles or store them apart.
            EXPECT_EQ(vftest::contents(a.channel(id)), vftest::contents(b.channel(id))) << id;
        }
}

// exactMasks: masks compared element by element (they carry noise, which the lossy kind does not
// keep exactly).
void expectSameTree(const Layer& a, const Layer& b, bool exactMasks)
{
    // The traces pile up through the recursion, so a failure deep in the tree prints the names of
    // the groups above it.
    SCOPED_TRACE(a.Name().toStdString());
    EXPECT_EQ(a.Kind(), b.Kind());
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.Id(), b.Id());
    EXPECT_EQ(a.Position().x, b.Position().x);
    EXPECT_EQ(a.Position().y, b.Position().y);
    EXPECT_EQ(a.ChannelMask(), b.ChannelMask());
    if (a.Combiner() && b.Combiner()) {
        EXPECT_EQ(a.Combiner()->Mode(), b.Combiner()->Mode());
        EXPECT_FLOAT_EQ(a.Combiner()->OpacityCoeff(), b.Combiner()->OpacityCoeff());
    }
    // The presence of a mask is checked in both modes, so a lost mask shows even when its contents
    // are left to the lossy comparison.
    EXPECT_EQ(bool(a.Mask()), bool(b.Mask()));
    if (exactMasks && a.Mask() && b.Mask()) {
        EXPECT_EQ(vftest::contents(a.Mask().get()), vftest::contents(b.Mask().get()));
    }
    if (a.Kind() == Layer::RasterKind)
        expectSamePixels(a.PixelPlane(), b.PixelPlane());
    if (a.Kind() == Layer::GroupKind) {
        const auto& ca = static_cast<const LayerGroup&>(a).Children();
        const auto& cb = static_cast<const LayerGroup&>(b).Children();
        // The loop indexes both lists by the first one's count, so unequal counts must stop here.
        ASSERT_EQ(ca.size(), cb.size());
        for (size_t i = 0; i < ca.size(); ++i)
            expectSameTree(*ca[i], *cb[i], exactMasks);
    }
}

// Masks and selections of a photo's smoothness, which the lossy kind keeps within its bound.
void photoMasks(DocumentData& d, uint32_t seed)
{
    // The photo is a 64 x 64 tile repeated in both directions. Pixel (70, 65) takes column 6 of
    // row 1, which is photo[1 * 64 + 6] = photo[70].
    const std::vector<double> photo = nativetest::photoTile(seed);
    auto fill = [&](DataChannel& ch) {
        // One byte per element with rows packed to the width, which fits the 8-bit masks and
        // selections that makeDocument creates.
        std::vector<uint8_t> bytes(size_t(ch.width()) * ch.height());
        for (int y = 0; y < ch.height(); ++y)
            for (int x = 0; x < ch.width(); ++x)
                bytes[size_t(y * ch.width() + x)] =
                    uint8_t(std::lround(photo[size_t((y % 64) * 64 + x % 64)] * 255));
        Zenfa::DataStorage::setData(ch, ch.rect(), bytes.data(), unsigned(ch.width()));
    };
    // A std::function, because the lambda has to call itself by name for the children of a group.
    std::function<void(Layer&)> walk = [&](Layer& layer) {
        if (layer.Mask()) {
            // The new mask takes over the size and type of the old one, so only its contents
            // change and the layer structure stays comparable.
            DataChannel::shared_ptr_t mask(new DataChannel(layer.Mask()->size(), layer.Mask()->type()));
            fill(*mask);
            layer.SetMask(mask);
        }
        if (auto* group = dynamic_cast<LayerGroup*>(&layer))
            for (const Layer::ptr_t& child : group->Children())
                walk(*child);
    };
    walk(*d.Root());
    for (const Selection::ptr_t& s : d.Selections())
        if (s->Mask()) {
            DataChannel::shared_ptr_t mask(new DataChannel(s->Mask()->size(), s->Mask()->type()));
            fill(*mask);
            s->SetMask(mask);
        }
}

// The lossy kind's bound on photo-like 8-bit tiles: a mean error below 4.5 levels, none above 70.
void expectWithinLossyBound(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // Both checks guard what follows: the loop reads b by the length of a, and an empty input
    // would divide by zero.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    // Two measures are kept because each misses what the other finds: a few badly wrong elements
    // hardly move the mean, and a small shift everywhere leaves the worst error low. For a 90 x 60
    // selection the mean bound allows a total error below 5400 * 4.5 = 24300.
    double sum = 0, worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double e = std::abs(double(a[i]) - double(b[i]));
        sum += e;
        worst = std::max(worst, e);
    }
    EXPECT_LT(sum / double(a.size()), 4.5);
    EXPECT_LT(worst, 70.0);
}

// Complements expectSameTree when that is called without exact masks: it walks both trees side by
// side and holds each pair of masks to the bound.
void expectMasksWithinLossyBound(const Layer& a, const Layer& b)
{
    SCOPED_TRACE(a.Name().toStdString());
    ASSERT_EQ(bool(a.Mask()), bool(b.Mask()));
    if (a.Mask())
        expectWithinLossyBound(vftest::contents(a.Mask().get()), vftest::contents(b.Mask().get()));
    if (a.Kind() == Layer::GroupKind) {
        const auto& ca = static_cast<const LayerGroup&>(a).Children();
        const auto& cb = static_cast<const LayerGroup&>(b).Children();
        ASSERT_EQ(ca.size(), cb.size());
        for (size_t i = 0; i < ca.size(); ++i)
            expectMasksWithinLossyBound(*ca[i], *cb[i]);
    }
}

// Profiles are compared by what they serialise to, not by pointer, since a loaded document holds
// its own profile object. A null profile gives no bytes.
QByteArray profileBytes(const Zenfa::CMM::cProfile::ptr_t& profile)
{
    QByteArray bytes;
    if (!profile)
        return bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    profile->SaveToDevice(&device);
    return bytes;
}

// A reader of a saved file's records with nothing of the product's: every container record (a
// block whose id has bit 23 set, the JPEG thumbnail's aside) ends in a directory of {u32 id, u32
// size} entries (bit 31 of the id: a u64 size), their CRC-32 and their byte count plus 4. Its
// sub-blocks lie back to back before the directory, after header fields that only the record's
// reader knows: what the blocks and the directory leave of the record. The walk checks every
// directory's checksum and bounds, at every depth, and the headers it knows: the file body's
// 2 bytes, a plane record's channel set with one channel record per channel, and the effects
// list's none.
struct RecordWalk {
    // Ids of the outermost directory in stored order; walkFile has them filled in, and nested
    // directories do not add to them.
    std::vector<uint32_t> top;
    // Every block met, at any depth, counted by id.
    std::map<uint32_t, int> blocks;
    // Depth 0 is the outermost record. In a file from makeDocument the document is at 1, its root
    // at 2, the three groups at 3 to 5, the deepest raster layer at 6 and its plane at 7.
    int deepest = 0;
    // Holds the first failure. Once a nested call fails, the callers above it return false without
    // writing here again.
    std::string fault;

    // Put together byte by byte, so neither the alignment of p nor the byte order of the host
    // matters: 1C 20 00 00 reads as 0x201C.
    static uint32_t u32(const char* p)
    {
        const auto* b = reinterpret_cast<const uint8_t*>(p);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    // 0x80000D is opened and walked, while ids such as 25 and 30 lack bit 23 and are only counted.
    static bool isContainer(uint32_t id) { return (id & 0x800000u) != 0 && id != 0x800003u; }

    // The constant false lets a check record its reason and leave in one statement.
    bool fail(const std::string& where, const std::string& why)
    {
        fault = where + ": " + why;
        return false;
    }

    // expectedHeader < 0: any header length.
    bool record(const char* data, uint64_t size, uint32_t id, int depth, const std::string& where,
                int64_t expectedHeader, std::vector<uint32_t>* ids = nullptr)
    {
        deepest = std::max(deepest, depth);
        if (depth > 80)
            return fail(where, "nested deeper than any document");
        // The smallest record is a checksum of four bytes and a length of four bytes, with no
        // header and no entries.
        if (size < 8)
            return fail(where, "shorter than an empty directory");
        // A record is read from its end, where the directory's length lies. Two short entries take
        // 16 bytes, so the length says 20 and the directory with its length field fills the last
        // 24 bytes. The check below has to precede the subtraction of 4, which would wrap for a
        // smaller length.
        const uint32_t length = u32(data + size - 4);
        if (length < 4 || uint64_t(length) + 4 > size)
            return fail(where, "directory length " + std::to_string(length));
        const uint32_t entryBytes = length - 4;
        const char* entries = data + size - 4 - length;
        const uint32_t expected =
            entryBytes == 0 ? 0 : uint32_t(crc32(0, reinterpret_cast<const Bytef*>(entries), entryBytes));
        // The checksum lies directly behind the entries and is compared before a single entry is
        // believed.
        if (u32(entries + entryBytes) != expected)
            return fail(where, "directory CRC");
        // The entries are gathered before a block is visited, because the blocks begin after the
        // header and the header's size is known only once all block sizes are summed.
        std::vector<std::pair<uint32_t, uint64_t>> list;
        uint64_t sum = 0;
        for (uint32_t at = 0; at < entryBytes;) {
            // Compares with what is left of the entries, so a truncated entry is not completed
            // from the checksum bytes behind it.
            if (entryBytes - at < 8)
                return fail(where, "an entry cut short");
            const uint32_t word = u32(entries + at);
            const bool wide = (word & 0x80000000u) != 0;
            if (wide && entryBytes - at < 12)
                return fail(where, "a wide entry cut short");
            // The wide form stores the low half first: 5 GiB is 0x40000000 followed by 1.
            const uint64_t blockSize =
                wide ? uint64_t(u32(entries + at + 4)) | uint64_t(u32(entries + at + 8)) << 32
                     : u32(entries + at + 4);
            at += wide ? 12 : 8;
            // With these bits required to be zero, masking the word to 24 bits below drops nothing
            // but the flag for the wide form.
            if ((word & 0x7F000000u) != 0)
                return fail(where, "bits 24-30 of an id set");
            // Allowing the wide form only where it is needed leaves a single valid way to write
            // each size.
            if (wide && (blockSize >> 32) == 0)
                return fail(where, "the wide form for a size below 4 GiB");
            if (blockSize == 0)
                return fail(where, "an empty block listed");
            sum += blockSize;
            if (sum > size)
                return fail(where, "blocks larger than the record");
            list.push_back({word & 0xFFFFFFu, blockSize});
        }
        if (sum + length + 4 > size)
            return fail(where, "blocks reach into the directory");
        // Whatever the blocks and the directory do not cover is header. A record of 100 bytes with
        // one block of 82 and one short entry, which takes 16 bytes with checksum and length, has
        // a header of 100 - 82 - 16 = 2.
        const uint64_t header = size - length - 4 - sum;
        if (expectedHeader >= 0 && header != uint64_t(expectedHeader))
            return fail(where, "a header of " + std::to_string(header) + " bytes");
        // These three ids are the plane records. The header size must be checked before the
        // channel set is read from it; a set of 0x1C has three bits and so calls for three
        // entries.
        const bool plane = id == 0x800001u || id == 0x800002u || id == 0x800013u;
        if (plane) {
            if (header != 4)
                return fail(where, "a plane record's header of " + std::to_string(header) + " bytes");
            if (size_t(__builtin_popcount(u32(data))) != list.size())
                return fail(where, "a channel record per channel");
        }
        // Blocks carry no marker of their own, so each position follows from the sizes before it,
        // in directory order.
        const char* block = data + header;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto [child, childSize] = list[i];
            if (ids)
                ids->push_back(child);
            // Plain data blocks are counted here as well as containers.
            ++blocks[child];
            if (plane && child != 25u && child != 2u)
                return fail(where, "a plane record holding block " + std::to_string(child));
            // The path names each step by decimal id and place in its directory, so a document
            // record (0x80000D) listed fourth in the file is "file/8388621#3".
            const std::string inner = where + "/" + std::to_string(child) + "#" + std::to_string(i);
            if (isContainer(child) &&
                !record(block, childSize, child, depth + 1, inner, child == 0x800010u ? 0 : -1))
                return false;
            block += childSize;
        }
        return true;
    }
};

// A whole file walked from its magic down; the top directory's ids in order.
::testing::AssertionResult walkFile(const QByteArray& file, RecordWalk& walk)
{
    // 18 bytes are the 8 of the magic, the 2 of the body's header and the 8 of an empty directory.
    // The magic is built with an explicit length because it ends in a zero byte.
    if (file.size() < 18 || file.left(8) != QByteArray("Zenfa\r\n\0", 8))
        return ::testing::AssertionFailure() << "no native file";
    // Id 0 is neither a container nor a plane id, so the body is held only to its header of 2
    // bytes and the rules common to all records.
    if (!walk.record(file.constData() + 8, uint64_t(file.size()) - 8, 0, 0, "file", 2, &walk.top))
        return ::testing::AssertionFailure() << walk.fault;
    return ::testing::AssertionSuccess();
}

// Takes a record without the file magic, which is why the callers pass mid(8). It walks nested
// records too, but returns only success and the outermost ids, without the reason for a failure.
bool walkDirectory(const QByteArray& record, uint64_t headerBytes, std::vector<uint32_t>* ids)
{
    RecordWalk walk;
    return walk.record(record.constData(), uint64_t(record.size()), 0, 0, "record", int64_t(headerBytes),
                       ids);
}

// Runs each case through a save, a check of the outer directory, a load of the documents and a
// load of the flat image. The cases pair element types and codecs with different colour sets, so a
// fault in one combination is named by its trace.
TEST_F(FileFormatZenfaTest, DocumentsRoundTrip)
{
    struct Case {
        const char* what;
        // One bit per channel: 0x2 is channel 1 for gray, 0x1C channels 2 to 4 for RGB, 0x1E0
        // channels 5 to 8 for CMYK and 0xE00 channels 9 to 11 for Lab.
        uint32_t colour;
        // The element type: -1 is 8-bit, -2 is 16-bit and -3 is float.
        int type;
        // 0 is raw, 1 zip, 2 prediction and 3 lossy.
        uint32_t codec;
        bool exif;
        // A profile of icc-profiles-free for the documents; null keeps the default.
        const char* profile;
    };
    const std::vector<Case> cases = {
        {"8-bit gray, raw", 0x2, -1, 0, true, "/usr/share/color/icc/Gray.icc"},
        {"16-bit RGB, zip", 0x1C, -2, 1, false, "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc"},
        {"float CMYK, prediction", 0x1E0, -3, 2, true, nullptr},
        {"8-bit Lab, prediction", 0xE00, -1, 2, false, "/usr/share/color/icc/ITULab.icc"},
        {"16-bit gray, prediction", 0x2, -2, 2, true, "/usr/share/color/icc/Gray-CIE_L.icc"},
        {"float RGB, raw", 0x1C, -3, 0, true, "/usr/share/color/icc/LStar-RGB.icc"},
        {"8-bit RGB, lossy", 0x1C, -1, 3, true, "/usr/share/color/icc/sRGB.icc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The seed depends only on the case, so its data stays the same when cases are added or
        // moved. The first one gives 2 + 9 * 7 + 0 = 65.
        std::mt19937 rng(c.colour + uint32_t(c.type + 10) * 7 + c.codec);
        const bool lossy = c.codec == 3;
        // Uniform channels under the lossy kind, which keeps them exactly; its masks and
        // selections are photo-like, kept within the kind's bound.
        const int alphabet = lossy ? -1 : 0;
        Zenfa::CMM::cProfile::ptr_t fileProfile;
        if (c.profile) {
            fileProfile = Zenfa::CMM::cProfile::ptr_t(new Zenfa::CMM::cProfile());
            // The profiles are read from the system, so a machine without these files fails here
            // and the remaining cases do not run.
            ASSERT_TRUE(fileProfile->LoadFromFile(QString::fromLatin1(c.profile)));
        }
        DocumentList list;
        for (const char* name : {"first", "second"}) {
            DocPtr d = makeDocument(rng, c.colour, c.type, alphabet);
            if (fileProfile)
                d->SetProfile(fileProfile);
            // Each document draws its own seed, so the two get different photos and a mix-up
            // between them would show.
            if (lossy)
                photoMasks(*d, rng());
            list.entries.push_back({d, name});
        }
        list.current = 0;
        list.metadata = MetaData::ptr_t(new MetaData());
        list.metadata->GetSection("ZENFA")->SetValue("List", 1);
        // The flat image is random and unrelated to the layers, so LoadPlane further down can only
        // match it by returning the stored image and not a rendering of the documents.
        PixelPlane::shared_ptr_t image = randomPlane(rng, c.colour | 0x2000, c.type, {90, 60}, alphabet);
        FileFormatZenfa format;
        const Saved s = save(format, list, *image, c.codec, c.exif);
        ASSERT_TRUE(s.ok) << s.error.toStdString();

        std::vector<uint32_t> top;
        ASSERT_TRUE(walkDirectory(s.bytes.mid(8), 2, &top));
        // Guards the fixed indexes below.
        ASSERT_GE(top.size(), 5u);
        // The order is part of what is checked: two plane records, one further record, the two
        // documents, and after them nothing but tile data.
        EXPECT_EQ(top[0], 0x800013u);
        EXPECT_EQ(top[1], 0x800001u);
        EXPECT_EQ(top[2], 0x80000Fu);
        EXPECT_EQ(top[3], 0x80000Du);
        EXPECT_EQ(top[4], 0x80000Du);
        for (size_t i = 5; i < top.size(); ++i)
            EXPECT_EQ(top[i], 30u);

        // QBuffer wants a non-const array; opened read-only, it leaves the saved bytes as they
        // are.
        QBuffer device(const_cast<QByteArray*>(&s.bytes));
        device.open(QIODevice::ReadOnly);
        DocumentList back;
        ASSERT_TRUE(format.LoadData(&device, back, nullptr)) << format.GetLastError().toStdString();
        ASSERT_EQ(back.entries.size(), 2u);
        EXPECT_EQ(back.current, 0);
        EXPECT_EQ(back.entries[1].name, "second");
        ASSERT_TRUE(back.metadata);
        EXPECT_EQ(back.metadata->FindSection("ZENFA")->GetValue("List").toInt(), 1);
        for (size_t i = 0; i < 2; ++i) {
            const DocumentData& a = *list.entries[i].document;
            const DocumentData& b = *back.entries[i].document;
            EXPECT_EQ(a.Size(), b.Size());
            EXPECT_EQ(a.Channels(), b.Channels());
            EXPECT_EQ(a.DataType(), b.DataType());
            expectSameTree(*a.Root(), *b.Root(), !lossy);
            ASSERT_EQ(b.Selections().size(), 2u);
            // The active selection is checked by its place in the list and not against the number
            // stored in the original.
            EXPECT_EQ(b.ActiveSelectionId(), b.Selections()[1]->Id());
            for (size_t k = 0; k < 2; ++k) {
                const DataChannel* sa = a.Selections()[k]->Mask().get();
                const DataChannel* sb = b.Selections()[k]->Mask().get();
                if (lossy)
                    expectWithinLossyBound(vftest::contents(sa), vftest::contents(sb));
                else
                    EXPECT_EQ(vftest::contents(sa), vftest::contents(sb));
            }
            if (lossy)
                expectMasksWithinLossyBound(*a.Root(), *b.Root());
            if (fileProfile) {
                EXPECT_EQ(profileBytes(b.Profile()), profileBytes(fileProfile));
            }
            const PixelPlane mergedA = nativetest::mergedImageOf(list.entries[i].document);
            const PixelPlane mergedB = nativetest::mergedImageOf(back.entries[i].document);
            // Two empty renderings would compare equal, so an empty one is ruled out first.
            ASSERT_GT(mergedA.width(), 0);
            if (lossy) {
                // These are the channels of 0x201C, the set of the one lossy case. The layers'
                // pixels come back exactly there, but the masks do not, and they change the
                // rendering.
                for (uint32_t id : {2u, 3u, 4u, 13u})
                    expectWithinLossyBound(vftest::contents(mergedA.channel(id)),
                                           vftest::contents(mergedB.channel(id)));
            } else {
                expectSamePixels(mergedA, mergedB);
            }
            // The flag passed to save decides over all four sections together, while the ZENFA
            // section is stored either way.
            for (const char* section : {"EXIF", "IPTC", "GPS", "XMP"})
                EXPECT_EQ(b.GetMetaData()->HasSection(section), c.exif) << section;
            EXPECT_TRUE(b.GetMetaData()->HasSection("ZENFA"));
            // Expected even in the case that set no profile of its own.
            EXPECT_TRUE(b.Profile());
        }

        PixelPlane flat;
        Zenfa::CMM::cProfile::ptr_t profile;
        MetaData::ptr_t metadata;
        QImage preview;
        device.seek(0);
        ASSERT_TRUE(format.LoadPlane(&device, flat, profile, metadata, &preview, nullptr));
        // Exact in the lossy case as well, because the image then has one value per channel.
        expectSamePixels(*image, flat);
        // An image this small is not scaled for its preview; ThumbnailsAndImageSizes covers the
        // larger ones.
        EXPECT_EQ(preview.size(), QSize(90, 60));
        EXPECT_EQ(metadata->FindSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "Zenfa");
        EXPECT_EQ(metadata->FindSection("/STD")->GetValue("Width").toUInt(), 90u);
    }
}

// Saves the same document before and after a clone of its only layer is added, then checks both
// the growth of the file and the tiles after loading.
TEST_F(FileFormatZenfaTest, CopiedLayerSharesItsTiles)
{
    std::mt19937 rng(5);
    DocPtr d = blankDocument({128, 128}, 0x1C, -1);
    Layer::ptr_t a = raster(rng, "a", 0x1C, -1, 0, false);
    d->InsertLayer(a, 0, 0, 0);
    DocumentList one;
    one.entries.push_back({d, "d"});
    one.current = 0;
    // A single pixel keeps the flat image from weighing in the size comparison.
    PixelPlane empty(0x1C, -1, {1, 1}, {});
    FileFormatZenfa format;
    const Saved single = save(format, one, empty, 2, true, false);
    Layer::ptr_t copy(a->Clone());
    // Set before the insert, so that the clone does not bring an id already in use into the
    // document.
    copy->SetId(0);
    copy->SetName("copy");
    d->InsertLayer(copy, 0, 0, 0);
    // Written with the same options as the first save, so the added layer is the one difference.
    // Its three channels of 70 x 50 hold 10500 elements, far more than the 400 bytes of growth
    // allowed below.
    const Saved twice = save(format, one, empty, 2, true, false);
    ASSERT_TRUE(single.ok && twice.ok);
    // Only the second layer record (its header and tile numbers) is added.
    EXPECT_LT(twice.bytes.size() - single.bytes.size(), 400);

    QBuffer device(const_cast<QByteArray*>(&twice.bytes));
    device.open(QIODevice::ReadOnly);
    DocumentList back;
    ASSERT_TRUE(format.LoadData(&device, back, nullptr));
    const auto& children = back.entries[0].document->Root()->Children();
    ASSERT_EQ(children.size(), 2u);
    const DataChannel* c0 = children[0]->PixelPlane().channel(2);
    const DataChannel* c1 = children[1]->PixelPlane().channel(2);
    ASSERT_TRUE(c0 && c1);
    // Goes beyond equal pixels: both layers must give the same tile at each index of channel 2, so
    // the sharing has to survive loading and not just saving.
    for (uint32_t t = 0; t < c0->tileCount(); ++t)
        EXPECT_EQ(c0->tileAt(t), c1->tileAt(t)) << t;
}

// A document of many tiles, detailed, compressible and uniform ones and a copied layer, loads the
// same from its bytes in memory, from a file and through a device of our own (each reads the
// tile bodies its own way).
TEST_F(FileFormatZenfaTest, EveryDeviceLoadsTheSameDocument)
{
    // Behaves exactly like QBuffer and differs only in its C++ type. It declares no Q_OBJECT, so
    // the trace below prints QBuffer for it too.
    class OwnBuffer : public QBuffer {
    public:
        using QBuffer::QBuffer;
    };
    std::mt19937 rng(11);
    DocPtr d = blankDocument({300, 200}, 0x201C, -1);
    // Each layer of 300 x 200 spans 5 x 4 tiles of 64 x 64 in four channels, so 80 tiles per
    // layer.
    for (int alphabet : {0, 3, -1}) {
        Zenfa::IntrusivePtr<RasterLayer> layer(new RasterLayer());
        layer->SetCombiner(Zenfa::Document::LayerCombinerHandle(new Zenfa::Document::LayerCombiner()));
        layer->SetPixelPlane(randomPlane(rng, 0x201C, -1, {300, 200}, alphabet));
        Layer::ptr_t handle(layer.get());
        d->InsertLayer(handle, 0, 0, 0);
    }
    Layer::ptr_t copy(d->Root()->Children()[0]->Clone());
    copy->SetId(0);
    d->InsertLayer(copy, 0, 0, 0);
    DocumentList list;
    list.entries.push_back({d, "d"});
    list.current = 0;
    PixelPlane image(0x201C, -1, {300, 200}, {});
    FileFormatZenfa format;
    const Saved saved = save(format, list, image, 2, false);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    // Confirms that the noise really reached the file: that layer alone has 300 * 200 * 4 = 240000
    // elements. A small file would make the comparison of devices say little.
    ASSERT_GT(saved.bytes.size(), 200000);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile out(dir.filePath("layers.zenfa"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(saved.bytes), saved.bytes.size());
    // Closing flushes what QFile still buffers, so the second QFile on the same path sees the
    // whole file.
    out.close();
    QByteArray a = saved.bytes, b = saved.bytes;
    QBuffer memory(&a);
    OwnBuffer own(&b);
    QFile file(out.fileName());
    for (QIODevice* device : std::initializer_list<QIODevice*>{&memory, &file, &own}) {
        SCOPED_TRACE(device->metaObject()->className());
        ASSERT_TRUE(device->open(QIODevice::ReadOnly));
        DocumentList back;
        ASSERT_TRUE(format.LoadData(device, back, nullptr)) << format.GetLastError().toStdString();
        const auto& children = back.entries[0].document->Root()->Children();
        const auto& stored = d->Root()->Children();
        // The loop below indexes both lists by the stored count.
        ASSERT_EQ(children.size(), stored.size());
        for (size_t i = 0; i < stored.size(); ++i)
            expectSamePixels(stored[i]->PixelPlane(), children[i]->PixelPlane());
    }
}

TEST_F(FileFormatZenfaTest, FormatEdgeCases)
{
    FileFormatZenfa format;
    EXPECT_EQ(format.GetExtension(), "zenfa");
    EXPECT_EQ(format.GetFilterString(), "ZENFA Document (*.zenfa)");
    EXPECT_EQ(format.GetCapabilities(), 0x7FFFFFFFu);
    EXPECT_EQ(format.GetFormatId(), 0);

    QByteArray magicOnly("Zenfa\r\n\0", 8);
    QBuffer magic(&magicOnly);
    magic.open(QIODevice::ReadOnly);
    // Check is content with the magic alone, so a file that passes it can still fail to load, as
    // the next call shows.
    EXPECT_TRUE(format.Check(&magic));
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    MetaData::ptr_t metadata;
    EXPECT_FALSE(format.LoadPlane(&magic, plane, profile, metadata, nullptr, nullptr));
    EXPECT_EQ(format.GetLastError(), "Invalid block size!");

    // As long as the magic itself, so it is refused for its content and not for being short.
    QByteArray other("NotZenfa");
    QBuffer bad(&other);
    bad.open(QIODevice::ReadOnly);
    EXPECT_FALSE(format.Check(&bad));
    EXPECT_EQ(format.GetLastError(), "Bad File Format");

    // Three documents, active index 7, no image block: LoadData works, LoadPlane does not,
    // GetImageInfo refuses the index.
    std::mt19937 rng(1);
    DocumentList list;
    for (int i = 0; i < 3; ++i) {
        // The widths 40, 41 and 42 tell the documents apart when a size is read back later.
        DocPtr d = blankDocument({40 + i, 30}, 0x1C, -1);
        list.entries.push_back({d, QStringLiteral("d%1").arg(i)});
    }
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, {40, 30}, 0x7FFFFFFF, 0, QString());
    auto* record = static_cast<FileSaveOptionsZenfa*>(options.get());
    // The empty plane is what keeps an image block out of the file.
    format.ExportDocument(options, list, PixelPlane());
    // Set after the export so that the export cannot replace it. The valid indexes here are 0 to
    // 2.
    record->activeIndex = 7;
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    options->device = &out;
    ASSERT_TRUE(format.Save(options, nullptr)) << format.GetLastError().toStdString();
    out.close();
    std::vector<uint32_t> top;
    ASSERT_TRUE(walkDirectory(bytes.mid(8), 2, &top));
    // No tile data block either, since these documents have no layers.
    EXPECT_EQ(top, std::vector<uint32_t>({0x80000D, 0x80000D, 0x80000D}));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    DocumentList back;
    ASSERT_TRUE(format.LoadData(&in, back, nullptr)) << format.GetLastError().toStdString();
    EXPECT_EQ(back.entries.size(), 3u);
    // An index outside the list loads as no current document and is not an error for LoadData.
    EXPECT_EQ(back.current, -1);
    EXPECT_FALSE(format.LoadPlane(&in, plane, profile, metadata, nullptr, nullptr));
    EXPECT_EQ(format.GetLastError(), "Damaged file!");
    ImageInfo info;
    EXPECT_FALSE(format.GetImageInfo(&in, &info));
    MetaData::ptr_t meta;
    ASSERT_TRUE(format.LoadMetaInfo(&in, meta));
    // With no image block to describe, the width comes from the first document.
    EXPECT_EQ(meta->FindSection("/STD")->GetValue("Width").toUInt(), 40u);
}

// Checks the stored thumbnail for an image above and one below its size limit, and what
// LoadThumbnail gives for a request smaller and one larger than it.
TEST_F(FileFormatZenfaTest, ThumbnailsAndImageSizes)
{
    // The longer side is brought down to 256 and the ratio is kept: 4000 / 256 = 15.625 and 1000 /
    // 15.625 = 64. The 100 x 50 image already fits and is not enlarged.
    struct Case {
        ISize size;
        QSize thumbnail;
    };
    for (const Case& c : std::vector<Case>{{{4000, 1000}, {256, 64}}, {{100, 50}, {100, 50}}}) {
        std::mt19937 rng(3);
        FileFormatZenfa format;
        FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, c.size, 0x7FFFFFFF, 0, QString());
        // A uniform image, so four million pixels per channel stay cheap to store.
        PixelPlane::shared_ptr_t image = randomPlane(rng, 0x1C, -1, c.size, -1);
        format.ExportImage(options, *image, {}, {});
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        options->device = &out;
        ASSERT_TRUE(format.Save(options, nullptr));
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        const QList<QSize> sizes = format.GetThumbnailSizes(&in);
        ASSERT_EQ(sizes.size(), 2);
        // The full image size comes first, the stored thumbnail second.
        EXPECT_EQ(sizes[0], QSize(c.size.width, c.size.height));
        EXPECT_EQ(sizes[1], c.thumbnail);
        QImage thumb;
        ASSERT_TRUE(format.LoadThumbnail(&in, &thumb, 100, nullptr));
        EXPECT_LE(std::max(thumb.width(), thumb.height()), 100);
        // 300 is more than the stored 256, so for the large image the result has to come from the
        // full image. The small one stays at its own 100.
        ASSERT_TRUE(format.LoadThumbnail(&in, &thumb, 300, nullptr));
        EXPECT_EQ(std::max(thumb.width(), thumb.height()),
                  std::min(300, std::max(c.size.width, c.size.height)));
        ImageInfo info;
        ASSERT_TRUE(format.GetImageInfo(&in, &info));
        EXPECT_EQ(info.width, uint32_t(c.size.width));
        EXPECT_EQ(info.bitsPerSample, 8u);
        // The one-image document: a root group of one raster layer with flags 0x16B.
        DocumentList back;
        ASSERT_TRUE(format.LoadData(&in, back, nullptr));
        const auto& children = back.entries[0].document->Root()->Children();
        ASSERT_EQ(children.size(), 1u);
        // The bits 384 and 48 are left out on both sides, so what is compared is 0x16B without
        // 0x1B0, which is 0x4B.
        EXPECT_EQ(children[0]->Flags() & ~(384u | 48u), 0x16Bu & ~(384u | 48u));
        EXPECT_EQ(children[0]->ChannelMask(), 0x1Cu);
    }
}

// Saves through a format found by extension, loads by path, and then looks up the same extension
// with the switches of the build itself.
TEST_F(FileFormatZenfaTest, RegistryWithTheNativeSwitch)
{
    FormatSwitches switches;
    // Set by hand, so the test does not depend on what the build enables.
    switches.raster = true;
    switches.native = true;
    FileFormatManager manager(switches, nullptr);
    FileFormatBase* format = manager.FindFormat("zenfa", 0, 0, true);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->GetFormatId(), 0);

    std::mt19937 rng(9);
    PixelPlane::shared_ptr_t image = randomPlane(rng, 0x1C, -1, {33, 21}, 0);
    FileSaveOptionsPtr options = format->CreateSaveOptions(2, -1, {33, 21}, 0x7FFFFFFF, 0, QString());
    format->ExportImage(options, *image, {}, {});
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.zenfa");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    options->device = &file;
    ASSERT_TRUE(format->Save(options, nullptr));
    // The manager opens the path on its own, so the data has to be on disk first.
    file.close();
    PixelPlane loaded;
    ASSERT_TRUE(manager.LoadImage(path, &loaded));
    expectSamePixels(*image, loaded);

    // With the build's own switches the native format is not registered, and the lookup that
    // succeeded above finds nothing.
    FileFormatManager product(FormatSwitches::OfThisBuild(), nullptr);
    EXPECT_FALSE(product.FindFormat("zenfa", 0, 0, true));
}

} // namespace

namespace {

// Little-endian bytes of the values, in order.
template <class... T> QByteArray le(T... values)
{
    QByteArray out;
    // Copies a value as it lies in memory, so the order holds on little-endian hosts. The
    // argument's type sets the width, which is why callers cast: le(uint16_t(1), uint8_t(200))
    // gives 01 00 C8.
    auto put = [&](auto v) { out.append(reinterpret_cast<const char*>(&v), sizeof(v)); };
    (put(values), ...);
    return out;
}

// Each character becomes one 16-bit unit and a zero unit ends the text, so "Doc" takes 8 bytes and
// an empty name 2. The cast to uint8_t keeps characters above 127 from being sign-extended.
QByteArray utf16(const char* text)
{
    QByteArray out;
    for (const char* p = text; *p; ++p)
        out += le(uint16_t(uint8_t(*p)));
    return out + le(uint16_t(0));
}

// A fixed layout around a name of variable length: 49 bytes plus the name, so 63 for "Raster". The
// test reads back the id, the 5 as horizontal position, the mode and the opacity of 0.5.
QByteArray layerHeader(uint32_t id, const char* name, uint32_t mode)
{
    return le(id) + utf16(name) +
           le(uint32_t(0x16B), uint32_t(0), int32_t(5), int32_t(6), int32_t(0), int32_t(0), uint32_t(0x1C),
              mode, 0.5f) +
           QByteArray("\0\0\xFF\xFF\0\0\xFF\xFF", 8) + QByteArray(1, '\1');
}

} // namespace

// A file put together here from the stored forms alone (raw tiles, zlib's CRC-32 in the
// directories) loads to the document it describes.
TEST_F(FileFormatZenfaTest, FileAssembledFromTheStoredForms)
{
    using nativetest::recordBytes;
    // One 8-bit tile of 64 x 64 elements.
    QByteArray tile(4096, '\0');
    // The added i / 64 shifts the pattern from row to row; without it row 4 would repeat row 0,
    // since 7 * 256 is a multiple of 256. Element 70 is 70 * 7 + 1 = 491, stored as 235.
    for (int i = 0; i < 4096; ++i)
        tile[i] = char((i * 7 + i / 64) & 0xFF);
    // Kind 0: tile 0 uniform 200, tile 1 raw elements.
    const QByteArray tiles = QByteArray(1, '\0') + le(uint16_t(1), uint8_t(200)) + le(uint16_t(4096)) + tile;
    // 100 x 70 in 2 x 2 tiles, numbered 0, 1, 1, 0; the form byte 0 is the tiled form.
    const QByteArray channel =
        le(uint32_t(100), uint32_t(70), int8_t(-1), uint8_t(0)) + QByteArray("\0\1\1\0", 4);
    // The three channels refer to the same two tiles, so a pair of tile bodies serves the whole
    // image.
    const QByteArray plane = recordBytes(le(uint32_t(0x1C)), {{25, channel}, {25, channel}, {25, channel}});
    // The records are built from the inside out, since a directory lists the sizes of finished
    // blocks: plane in raster layer, raster layer in root, root in document.
    const QByteArray raster = recordBytes(layerHeader(3, "Raster", 5), {{0x800002, plane}});
    const QByteArray root = recordBytes(layerHeader(0, "", 1), {{0x800007, raster}});
    const QByteArray document =
        recordBytes(utf16("Doc") + le(uint32_t(100), uint32_t(70), uint32_t(0x1C), int8_t(-1), uint32_t(0)),
                    {{0x800006, root}});
    // The tile block stands last, although both planes before it refer to it by number. The loader
    // has to resolve those numbers against data found later in the file.
    QByteArray file = QByteArray("Zenfa\r\n\0", 8) +
                      recordBytes(le(uint16_t(0)), {{0x800001, plane}, {0x80000D, document}, {30, tiles}});
    QBuffer device(&file);
    device.open(QIODevice::ReadOnly);
    FileFormatZenfa format;
    DocumentList list;
    ASSERT_TRUE(format.LoadData(&device, list, nullptr)) << format.GetLastError().toStdString();
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].name, "Doc");
    const DocumentData& d = *list.entries[0].document;
    EXPECT_EQ(d.Size(), ISize(100, 70));
    ASSERT_EQ(d.Root()->Children().size(), 1u);
    const Layer& layer = *d.Root()->Children()[0];
    EXPECT_EQ(layer.Id(), 3u);
    EXPECT_EQ(layer.Name(), "Raster");
    EXPECT_EQ(layer.Position().x, 5);
    EXPECT_EQ(layer.Combiner()->Mode(), 5);
    EXPECT_FLOAT_EQ(layer.Combiner()->OpacityCoeff(), 0.5f);
    // The one layer of the file comes back as the selected layer.
    EXPECT_EQ(d.GetLayerSelection().selectedIds, std::vector<uint32_t>({3}));
    const std::vector<uint8_t> pixels = vftest::contents(layer.PixelPlane().channel(3));
    // 100 x 70 elements, with the parts of the tiles beyond the edges left out.
    ASSERT_EQ(pixels.size(), 7000u);
    // The samples touch all four tiles. (0, 0) lies in uniform tile 0, (64, 0) starts raw tile 1,
    // (1, 64) is element 1 of that tile used again below, and (64, 65) is back in tile 0. (70, 1)
    // is column 6 of row 1 in tile 1, element 70, so a swapped row and column would show.
    EXPECT_EQ(pixels[0], 200);
    EXPECT_EQ(pixels[64], uint8_t(tile[0]));
    EXPECT_EQ(pixels[size_t(64 * 100 + 1)], uint8_t(tile[1]));
    EXPECT_EQ(pixels[size_t(65 * 100 + 64)], 200);
    EXPECT_EQ(pixels[size_t(1 * 100 + 70)], uint8_t(tile[64 + 6]));
}

// Two layered documents of every record the tree writes (groups three deep, raster layers with
// masks, an effects list, selections, metadata) walk as nested records whose directories all
// check out, each record where its parent says.
TEST_F(FileFormatZenfaTest, SavedFilesWalkAsNestedRecords)
{
    std::mt19937 rng(21);
    DocumentList list;
    for (const char* name : {"first", "second"}) {
        DocPtr d = makeDocument(rng, 0x1C, -1, 3);
        Zenfa::IntrusivePtr<Zenfa::Document::ColorOverlay> overlay(new Zenfa::Document::ColorOverlay());
        overlay->ParamsForEdit().OverlayColor = Zenfa::DataStorage::ColorExchange(QColor(10, 20, 200));
        // Children are reached through a const reference, hence the cast. One layer per document
        // gets the effect, which accounts for the two effects lists counted below.
        const_cast<Layer&>(*d->Root()->Children()[0])
            .InsertEffect(Zenfa::Document::Scriptable::ptr_t(overlay.get()), -1);
        list.entries.push_back({d, name});
    }
    list.current = 1;
    list.metadata = MetaData::ptr_t(new MetaData());
    list.metadata->GetSection("ZENFA")->SetValue("List", 1);
    // Rendered after the effects were added, so the flat image agrees with the current document.
    const PixelPlane merged = nativetest::mergedImageOf(list.entries[1].document);
    FileFormatZenfa format;
    const Saved s = save(format, list, merged, 2, true);
    ASSERT_TRUE(s.ok) << s.error.toStdString();

    RecordWalk walk;
    ASSERT_TRUE(walkFile(s.bytes, walk));
    // Reading the map by an id that did not occur gives 0, so a missing record shows as a wrong
    // count.
    EXPECT_EQ(walk.blocks[0x80000D], 2);
    // Per document the root and three groups, four raster layers (two with masks), two
    // selections and the top layer's effects list.
    EXPECT_EQ(walk.blocks[0x800006], 8);
    // Three layers in the groups and the one on top make four raster layers per document, eight in
    // all.
    EXPECT_EQ(walk.blocks[0x800007], 8);
    // Two masked layers in each of the two documents.
    EXPECT_EQ(walk.blocks[26], 4);
    EXPECT_EQ(walk.blocks[0x80000E], 4);
    EXPECT_EQ(walk.blocks[0x800010], 2);
    EXPECT_GT(walk.blocks[0x800005], 0) << "metadata containers";
    EXPECT_GT(walk.blocks[30], 0) << "tile data";
    // File, document, root, three groups, the deepest raster layer and its plane.
    EXPECT_GE(walk.deepest, 7);
}

// The flattened image a layered file gives through the registry is what its layers render to.
TEST_F(FileFormatZenfaTest, LayeredFileLoadsAsItsMergedImage)
{
    std::mt19937 rng(23);
    DocPtr d = makeDocument(rng, 0x1C, -2, 4);
    DocumentList list;
    list.entries.push_back({d, "layers"});
    list.current = 0;
    // Rendered before saving and stored as the file's flat image, so it is the reference for both
    // loads below.
    const PixelPlane merged = nativetest::mergedImageOf(d);
    ASSERT_GT(merged.width(), 0);
    FileFormatZenfa format;
    const Saved s = save(format, list, merged, 2, false);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("layers.zenfa");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(s.bytes), s.bytes.size());
    file.close();

    FormatSwitches switches;
    // Needed for the manager to recognise the file at all; the build's own switches leave the
    // native format out.
    switches.raster = true;
    switches.native = true;
    FileFormatManager manager(switches, nullptr);
    PixelPlane loaded;
    ASSERT_TRUE(manager.LoadImage(path, &loaded));
    QBuffer device(const_cast<QByteArray*>(&s.bytes));
    device.open(QIODevice::ReadOnly);
    DocumentList back;
    ASSERT_TRUE(format.LoadData(&device, back, nullptr)) << format.GetLastError().toStdString();
    ASSERT_EQ(back.entries.size(), 1u);
    const PixelPlane rendered = nativetest::mergedImageOf(back.entries[0].document);
    // The first comparison shows that the layers in the file still render to its flat image, the
    // second that this image came through unchanged. Both are exact, since codec 2 loses nothing.
    expectSamePixels(rendered, loaded);
    expectSamePixels(merged, loaded);
}

// Older position lists of guides become guide texts; a part that is no number is passed over.
TEST_F(FileFormatZenfaTest, OlderGuidesBecomeGuideTexts)
{
    DocPtr d = blankDocument({90, 60}, 0x1C, -1);
    MetaData::ptr_t metadata(new MetaData());
    // Four parts, of which "x" and the empty one name no position, so two guides are expected.
    metadata->GetSection("ZENFA")->SetValue("GuidelinesHorz", QStringLiteral("10;x;;20.5"));
    metadata->GetSection("ZENFA")->SetValue("GuidelinesVert", QStringLiteral("7"));
    d->SetMetaData(metadata);
    DocumentList list;
    list.entries.push_back({d, "d"});
    list.current = 0;
    FileFormatZenfa format;
    const Saved s = save(format, list, PixelPlane(0x1C, -1, {90, 60}, {}), 2, true);
    ASSERT_TRUE(s.ok);
    QBuffer device(const_cast<QByteArray*>(&s.bytes));
    device.open(QIODevice::ReadOnly);
    DocumentList back;
    ASSERT_TRUE(format.LoadData(&device, back, nullptr));
    const auto& zenfa = back.entries[0].document->GetMetaData()->FindSection("ZENFA");
    ASSERT_TRUE(zenfa);
    // Each guide is a point and an angle. Horizontal ones take half the width, 90 / 2 = 45, with
    // the old position as y and angle 0; the vertical one takes the old position as x, half the
    // height, 60 / 2 = 30, and angle 90.
    EXPECT_EQ(zenfa->GetValue("Guidelines").toString(), "45:10:0;45:20.5:0;7:30:90;");
    // The old lists are gone after the conversion, so a later load cannot add the same guides
    // twice.
    EXPECT_FALSE(zenfa->GetValue("GuidelinesHorz").isValid());
    EXPECT_FALSE(zenfa->GetValue("GuidelinesVert").isValid());
    const auto& std = back.entries[0].document->GetMetaData()->FindSection("STD");
    ASSERT_TRUE(std);
    // The document set no resolution, so 72 is the value filled in on loading, next to the width
    // taken from the document.
    EXPECT_EQ(std->GetValue("XResolution").toDouble(), 72.0);
    EXPECT_EQ(std->GetValue("Width").toUInt(), 90u);
}

// LoadPlane, LoadData and Save log what they caught; the other operations only keep the text.
TEST_F(FileFormatZenfaTest, CaughtErrorsAreLogged)
{
    QByteArray magicOnly("Zenfa\r\n\0", 8);
    QBuffer device(&magicOnly);
    device.open(QIODevice::ReadOnly);
    FileFormatZenfa format;
    // Has to exist before the first failing call, as it records only what is logged from here on.
    vftest::CriticalLogCapture log("default");
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    MetaData::ptr_t metadata;
    DocumentList list;
    EXPECT_FALSE(format.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr));
    EXPECT_FALSE(format.LoadData(&device, list, nullptr));
    MetaData::ptr_t meta;
    EXPECT_FALSE(format.LoadMetaInfo(&device, meta));
    // LoadMetaInfo left its text here although it adds no line to the log.
    EXPECT_EQ(format.GetLastError(), "Invalid block size!");
    // A failure shows only as an empty list.
    EXPECT_TRUE(format.GetThumbnailSizes(&device).isEmpty());
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, {4, 4}, 0x7FFFFFFF, 0, QString());
    EXPECT_FALSE(format.Save(options, nullptr)); // no device
    EXPECT_EQ(format.GetLastError(), "Write error!");
    // Compares the whole log in call order, so a line from LoadMetaInfo or GetThumbnailSizes would
    // fail the test just as a missing one would.
    EXPECT_EQ(log.lines(),
              QStringList({"FileFormatZenfa::LoadPlane() : exception caught Invalid block size!\n",
                           "FileFormatZenfa::LoadData() : exception caught Invalid block size!\n",
                           "FileFormatZenfa::Save() : exception caught Write error!\n"}));
}
