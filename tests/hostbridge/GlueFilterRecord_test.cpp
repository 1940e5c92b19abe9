// The filter record image: what the slave builds from it, and the changes record it returns,
// first in-process, then round trip through the test host.

#include "support/GlueSlave.h"

#include "hostbridge/GlueCallbacks.h"
#include "hostbridge/GlueFilterRecord.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Zenfa::Glue;

namespace {

// Builds the image most tests here start from. Its values are chosen to expose a wrong copy:
// neighbouring fields mostly differ, and some coordinates exceed 32767, so a cut to 16 bits shows.
// 70008 becomes 70008 - 65536 = 4472 and 70000 becomes 4464. A WireRect is written top, left,
// bottom, right.
FilterRecordImageMsg sampleImage(std::int32_t width, std::int32_t height)
{
    auto image = makeRecord<FilterRecordImageMsg>();
    image.data = 0x1122334455667788ULL;
    image.result = -7;
    image.hasHandleProcs = 1;
    image.hasPropertyProcs = 1;
    image.parameters = 0xABCDEF;
    image.imageWidth = width;
    image.imageHeight = height;
    image.planes = 0x10003; // only the low 16 bits count
    image.filterRect = WireRect{1, 2, 70000, 4};
    image.inRect = WireRect{5, 6, 7, 70008};
    image.outRect = WireRect{-9, 10, 11, 12};
    // A bottom of 65550 leaves 14 after the cut to 16 bits, which tells the narrow mask field from
    // the wide one.
    image.maskRect = WireRect{13, 14, 65535 + 15, 16};
    image.inLoPlane = 0;
    image.inHiPlane = 2;
    image.outLoPlane = 1;
    image.outHiPlane = 2;
    image.autoMask = 1;
    image.imageMode = 11;
    image.floatH = 3;
    image.floatV = 4;
    image.wholeWidth = width;
    image.wholeHeight = height;
    image.wantLayout = 2;
    image.dummyPlaneValue = -1;
    image.wantsAbsolute = 1;
    image.inputPadding = -2;
    image.outputPadding = 3;
    image.maskPadding = 4;
    image.inputRate = 0x20000;
    image.maskRate = 0x30000;
    // The counts run on from 100, so a shift by one index is visible: index 1 must arrive as
    // inTransparencyMask 101 and the last index as inPreDummyPlanes 115. The three fields after
    // the loop continue the series with 116 to 118.
    for (int i = 0; i < kImagePlaneCounts; ++i)
        image.planeCounts[i] = static_cast<std::int16_t>(100 + i);
    image.inPostDummyPlanes = 116;
    image.outPreDummyPlanes = 117;
    image.outPostDummyPlanes = 118;
    image.depth = 16;
    // The byte 0xFF must be read as signed and arrive as -1.
    image.canUseICCProfiles = 0xFF;
    return image;
}

// 30000 is the largest side that still gets the 16-bit record; the next test starts at 30001. A
// null bigDocumentData is the sign of that choice, and the rectangles then go through the narrow
// fields even when their coordinates don't fit.
TEST(GlueFilterRecord, ASmallDocumentUses16BitGeometryAndTheImagesFields)
{
    const FilterRecordImageMsg image = sampleImage(30000, 30000);
    initFilterRecord(image);
    const FilterRecord* fr = currentFilterRecord();
    ASSERT_NE(fr, nullptr);
    EXPECT_EQ(fr->bigDocumentData, nullptr);
    EXPECT_EQ(glueCallValues().data, image.data);
    EXPECT_EQ(glueCallValues().result, -7);
    EXPECT_EQ(fr->planes, 3);
    EXPECT_EQ(fr->imageSize.h, 30000);
    EXPECT_EQ(fr->inRect.right, static_cast<std::int16_t>(70008));
    EXPECT_EQ(fr->filterRect.bottom, static_cast<std::int16_t>(70000));
    EXPECT_EQ(fr->outRect.top, -9);
    EXPECT_EQ(fr->floatCoord.h, 3);
    EXPECT_EQ(fr->inTransparencyMask, 101);
    EXPECT_EQ(fr->inPreDummyPlanes, 115);
    EXPECT_EQ(fr->outPostDummyPlanes, 118);
    EXPECT_EQ(fr->canUseICCProfiles, -1);
    EXPECT_EQ(fr->handleProcs, glueHandleProcs());
    // sampleImage sets the flags for handle and property procs but none for the resource procs or
    // colour services, so these stay null. The buffer procs are expected without any flag being
    // set here.
    EXPECT_EQ(fr->resourceProcs, nullptr);
    EXPECT_EQ(fr->colorServices, nullptr);
    EXPECT_NE(fr->bufferProcs, nullptr);
    EXPECT_EQ(fr->descriptorParameters, nullptr);
}

// One side at a time is raised to 30001 while the other three stay at 100. A check that forgot the
// height or one of the whole sizes would fail at that index, which the assertion prints.
TEST(GlueFilterRecord, AnySideOf30001TurnsOnTheBigDocumentRecord)
{
    for (int which = 0; which < 4; ++which) {
        FilterRecordImageMsg image = sampleImage(100, 100);
        std::int32_t* sides[] = {&image.imageWidth, &image.imageHeight, &image.wholeWidth,
                                 &image.wholeHeight};
        *sides[which] = 30001;
        initFilterRecord(image);
        const FilterRecord* fr = currentFilterRecord();
        ASSERT_NE(fr->bigDocumentData, nullptr) << which;
        // With the big record in use, the narrow geometry must read 0 rather than a truncated
        // coordinate that looks valid. The full values are then found in bigDocumentData.
        EXPECT_EQ(fr->imageSize.h, 0);
        EXPECT_EQ(fr->inRect.right, 0);
        EXPECT_EQ(fr->filterRect.bottom, 0);
        EXPECT_EQ(fr->wholeSize.v, 0);
        EXPECT_EQ(fr->floatCoord.h, 0);
        EXPECT_EQ(fr->bigDocumentData->inRect32.right, 70008);
        EXPECT_EQ(fr->bigDocumentData->filterRect32.bottom, 70000);
        // The mask rectangle always goes into the 16-bit field.
        EXPECT_EQ(fr->maskRect.bottom, static_cast<std::int16_t>(65535 + 15));
    }
}

// Nothing edits the record between the two calls, so this shows what the trip through 16-bit
// fields does by itself: an inRect.right of 70008 returns as 4472, not as the value the image
// carried. Small and negative numbers return unchanged.
TEST(GlueFilterRecord, AnUntouchedRecordGivesBackTheImagesRectanglesCutTo16Bits)
{
    const FilterRecordImageMsg image = sampleImage(200, 100);
    initFilterRecord(image);
    auto changes = makeRecord<FilterRecordChangesMsg>();
    makeFilterRecordChanges(changes);
    EXPECT_EQ(changes.parameters, image.parameters);
    EXPECT_EQ(changes.inRect.top, 5);
    EXPECT_EQ(changes.inRect.right, static_cast<std::int16_t>(70008));
    EXPECT_EQ(changes.outRect.top, -9);
    EXPECT_EQ(changes.maskRect.bottom, static_cast<std::int16_t>(65535 + 15));
    EXPECT_EQ(changes.outLoPlane, 1);
    EXPECT_EQ(changes.autoMask, 1);
    EXPECT_EQ(changes.inputPadding, -2);
    EXPECT_EQ(changes.maskRate, 0x30000);
    EXPECT_EQ(changes.inPreDummyPlanes, 115);
    EXPECT_EQ(changes.outPostDummyPlanes, 118);
    EXPECT_EQ(changes.hostDescriptor, 0u);
    EXPECT_EQ(changes.errorString[0], 0);
}

// A width of 40000 turns on the big record, so the changes are read from the 32-bit rectangles and
// 70008 survives.
TEST(GlueFilterRecord, WithTheBigDocumentRecordTheMaskComesFromItsOwn32BitRectangle)
{
    FilterRecordImageMsg image = sampleImage(40000, 100);
    initFilterRecord(image);
    // The image's mask went into the 16-bit field, so the wide mask is written here by hand. A
    // result of 100003 can't have come from the narrow field.
    glueBigDocument().maskRect32 = VRect{1, 2, 100003, 4};
    auto changes = makeRecord<FilterRecordChangesMsg>();
    makeFilterRecordChanges(changes);
    EXPECT_EQ(changes.inRect.right, 70008);
    EXPECT_EQ(changes.maskRect.bottom, 100003);
    EXPECT_EQ(changes.maskRect.left, 2);
}

// The record shows the filter a fixed token, 0x44448888, in place of the host's descriptor, and
// the way back must turn it into the host's own value again. A zero descriptor gets no token;
// otherwise the filter would take it for an existing one. playInfo and recordInfo pass in both
// cases.
TEST(GlueFilterRecord, TheDescriptorTokenStandsForANamedDescriptorOnly)
{
    for (const std::uint64_t descriptor : {std::uint64_t(0), std::uint64_t(0x777)}) {
        FilterRecordImageMsg image = sampleImage(10, 10);
        image.hasDescriptorParameters = 1;
        image.descriptorParametersVersion = 1;
        image.playInfo = 3;
        image.recordInfo = 2;
        image.hostDescriptor = descriptor;
        initFilterRecord(image);
        const FilterRecord* fr = currentFilterRecord();
        ASSERT_NE(fr->descriptorParameters, nullptr);
        EXPECT_EQ(fromHandle(fr->descriptorParameters->descriptor), descriptor ? 0x44448888u : 0u);
        EXPECT_EQ(fr->descriptorParameters->playInfo, 3);
        auto changes = makeRecord<FilterRecordChangesMsg>();
        makeFilterRecordChanges(changes);
        EXPECT_EQ(changes.hostDescriptor, descriptor);
        EXPECT_EQ(changes.playInfo, 3);
        EXPECT_EQ(changes.recordInfo, 2);
    }
}

// The first byte of a Str255 is its length, so 255 characters plus that byte use up the 256 bytes
// and leave no room for a closing zero.
TEST(GlueFilterRecord, AnErrorTextOf255CharactersFillsItsFieldWithoutTerminator)
{
    initFilterRecord(sampleImage(10, 10));
    Str255 text;
    text[0] = 255;
    std::memset(text + 1, 'e', 255);
    // The record keeps the address of the text, so the string must outlive the call that makes the
    // changes.
    currentFilterRecord()->errorString = &text;
    auto changes = makeRecord<FilterRecordChangesMsg>();
    makeFilterRecordChanges(changes);
    EXPECT_EQ(changes.errorString[0], 255);
    EXPECT_EQ(changes.errorString[255], 'e');

    // The same changes record is used again and still holds the row of 'e'. The copy must stop
    // after three characters and put a zero there, taking neither the 'x' bytes behind the text
    // nor the old content.
    Str255 shortText = {3, 'a', 'b', 'c', 'x', 'x'};
    currentFilterRecord()->errorString = &shortText;
    makeFilterRecordChanges(changes);
    EXPECT_EQ(std::memcmp(changes.errorString, "\003abc\0", 5), 0);
}

// End to end: the test host's record travels to a slave of this test and back.

TEST(GlueFilterRecordRoundTrip, AFilterThatTouchesNothingChangesNothing)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    FilterRecordImageMsg& r = doc->record();
    r.inRect = WireRect{1, 2, 30, 40};
    r.outRect = WireRect{3, 4, 50, 60};
    r.maskRect = WireRect{0, 0, 8, 8};
    r.inHiPlane = 2;
    r.outLoPlane = 1;
    r.outHiPlane = 2;
    r.inputPadding = 5;
    // The last plane count is the one that comes back as inPreDummyPlanes.
    r.planeCounts[kImagePlaneCounts - 1] = 9;
    r.parameters = 0x4242;
    auto o = vftest::filterSession(dir, nullptr, doc);
    o.commands = {M2S_Parameters, M2S_Prepare, M2S_Start, M2S_Finish};
    const auto result = TestHost::runSession(o);
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.calls.size(), 4u);
    // The replies after the first start from a record that has already made the trip, so a value
    // that drifted on the way would show in the later calls.
    for (const auto& call : result.calls) {
        const FilterRecordChangesMsg c = vftest::changesOf(call);
        // The size is pinned because the byte offsets checked below depend on this exact layout.
        EXPECT_EQ(c.size, 392u);
        EXPECT_EQ(c.inRect.top, 1);
        EXPECT_EQ(c.inRect.right, 40);
        EXPECT_EQ(c.outRect.bottom, 50);
        EXPECT_EQ(c.maskRect.right, 8);
        EXPECT_EQ(c.inHiPlane, 2);
        EXPECT_EQ(c.outLoPlane, 1);
        EXPECT_EQ(c.inputPadding, 5);
        EXPECT_EQ(c.inPreDummyPlanes, 9);
        EXPECT_EQ(c.parameters, 0x4242u);
        // Cleared before it was filled: the padding carries nothing.
        for (const std::size_t at : {4, 20, 21, 22, 23, 73, 74, 75, 97, 126, 127})
            EXPECT_EQ(call.record[at], 0) << at;
    }
}

TEST(GlueFilterRecordRoundTrip, AChangedFieldComesBackChanged)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    // The record stores a pointer that is read after the filter has returned, so the text can't be
    // a local of the lambda. Being static, it also needs no capture.
    static Str255 error = {5, 'o', 'o', 'p', 's', '!'};
    auto filter = [](std::int16_t selector, FilterRecord* fr, std::intptr_t* data, std::int16_t* result) {
        // The edits happen during Prepare alone. What the reply to Start shows must therefore have
        // been carried over by the host.
        if (selector != filterSelectorPrepare)
            return;
        fr->outRect = Rect{7, 8, 9, 10};
        fr->wantLayout = 1;
        // 0x8000 is 32768, one more than a signed 16-bit field could hold.
        fr->maskRate = 0x8000;
        fr->errorString = &error;
        fr->parameters = reinterpret_cast<Handle>(0x5151);
        *data = 0x1234;
        *result = -30;
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Prepare, M2S_Start};
    const auto result = TestHost::runSession(o);
    ASSERT_EQ(result.calls.size(), 2u);
    const FilterRecordChangesMsg c = vftest::changesOf(result.calls[0]);
    EXPECT_EQ(c.outRect.top, 7);
    EXPECT_EQ(c.outRect.right, 10);
    EXPECT_EQ(c.wantLayout, 1);
    EXPECT_EQ(c.maskRate, 0x8000);
    EXPECT_EQ(c.parameters, 0x5151u);
    EXPECT_EQ(c.data, 0x1234u);
    EXPECT_EQ(c.result, -30);
    EXPECT_EQ(std::memcmp(c.errorString, "\005oops!\0", 7), 0);
    // The host applied the changes: the next image carries them, and the data word returns.
    const FilterRecordChangesMsg next = vftest::changesOf(result.calls[1]);
    EXPECT_EQ(next.outRect.bottom, 9);
    EXPECT_EQ(next.parameters, 0x5151u);
    EXPECT_EQ(next.data, 0x1234u);
    // The error text belongs to one call and must not be repeated in the next reply.
    EXPECT_EQ(next.errorString[0], 0);
}

} // namespace
