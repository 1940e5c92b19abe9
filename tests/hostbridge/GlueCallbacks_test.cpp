// The host callbacks between a slave of this test and the test host: handles, buffers,
// properties, suites, colour services, abort and progress.

#include "support/GlueSlave.h"

#include "hostbridge/GlueCallbacks.h"
#include "hostbridge/GlueFilterRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace Zenfa::Glue;

namespace {

std::size_t countOf(const std::vector<std::uint32_t>& requests, std::uint32_t code)
{
    return static_cast<std::size_t>(std::count(requests.begin(), requests.end(), code));
}

TestHost::SessionResult runStart(const vftest::RpcTempDir& dir, std::shared_ptr<TestHost::HostDocument> doc,
                                 vftest::TestFilter filter)
{
    auto wrapped = [filter](std::int16_t selector, FilterRecord* fr, std::intptr_t* data,
                            std::int16_t* result) {
        if (selector == filterSelectorStart)
            filter(selector, fr, data, result);
    };
    auto o = vftest::filterSession(dir, wrapped, std::move(doc));
    o.commands = {M2S_Start};
    return TestHost::runSession(o);
}

TEST(GlueHandles, TheParametersHandleLockedTwiceTravelsOnceEachWayAndOnlyAtTheLastUnlock)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    const std::uint64_t h = doc->newHandle({'a', 'b', 'c', 'd', 'e'});
    doc->record().parameters = h;
    auto r = runStart(dir, doc, [](std::int16_t, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        HandleProcs* procs = fr->handleProcs;
        int bad = procs->getSizeProc(fr->parameters) != 5;
        Ptr p = procs->lockProc(fr->parameters, true);
        Ptr q = procs->lockProc(fr->parameters, false);
        bad += p != q || std::memcmp(p, "abcde", 5) != 0;
        p[0] = 'X';
        p[4] = 'Y';
        procs->unlockProc(fr->parameters);
        bad += !glueHandleIsLocked(fr->parameters);
        procs->unlockProc(fr->parameters);
        bad += glueHandleIsLocked(fr->parameters);
        *result = static_cast<std::int16_t>(bad);
    });
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_EQ(countOf(doc->requests, S2M_LockPIHandle), 1u);
    EXPECT_EQ(countOf(doc->requests, S2M_UnlockPIHandle), 1u);
    EXPECT_EQ(doc->handles[h], (std::vector<std::uint8_t>{'X', 'b', 'c', 'd', 'Y'}));
    EXPECT_EQ(vftest::changesOf(r.calls[0]).parameters, h);
}

TEST(GlueHandles, ANewHandleIsSizedAndFilledThroughTheHost)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    auto r = runStart(dir, doc, [](std::int16_t, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        HandleProcs* procs = fr->handleProcs;
        Handle h = procs->newProc(3);
        int bad = procs->setSizeProc(h, 8) != 0;
        Ptr p = procs->lockProc(h, false);
        std::memcpy(p, "12345678", 8);
        procs->unlockProc(h);
        bad += procs->getSizeProc(h) != 8;
        fr->parameters = h;
        *result = static_cast<std::int16_t>(bad);
    });
    EXPECT_EQ(r.calls[0].result, 0);
    const std::uint64_t h = vftest::changesOf(r.calls[0]).parameters;
    ASSERT_EQ(doc->handles.count(h), 1u);
    EXPECT_EQ(std::string(doc->handles[h].begin(), doc->handles[h].end()), "12345678");
}

TEST(GlueHandles, AHandleOfSize0LocksToAValidEmptyBufferWithoutAStream)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    doc->record().parameters = doc->newHandle({});
    auto r = runStart(dir, doc, [](std::int16_t, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        Ptr p = fr->handleProcs->lockProc(fr->parameters, false);
        fr->handleProcs->unlockProc(fr->parameters);
        *result = p ? 0 : 1;
    });
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(countOf(doc->requests, S2M_LockPIHandle), 1u);
    EXPECT_EQ(countOf(doc->requests, S2M_DataStream), 0u);
}

TEST(GlueHandles, ANegativeOrOversizedAnnouncedSizeIsRefusedNotAllocated)
{
    for (const std::int32_t size : {-1, std::int32_t(0x7FFFFFFF), std::int32_t(0x40000001)}) {
        vftest::RpcTempDir dir;
        auto doc = vftest::makeDocument();
        doc->record().parameters = doc->newHandle({1, 2});
        doc->lieAboutHandleSize = true;
        doc->announcedHandleSize = size;
        auto r = runStart(dir, doc, [](std::int16_t, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
            *result = fr->handleProcs->lockProc(fr->parameters, false) == nullptr ? 0 : 1;
        });
        EXPECT_EQ(r.calls[0].result, 0) << size;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(countOf(doc->requests, S2M_LockPIHandle), 0u);
    }
}

TEST(GlueHandles, SpecialHandlesAreNotDisposedThroughTheHostButAsRegularHandlesThey)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    auto r = runStart(dir, doc, [](std::int16_t, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        for (const std::uint64_t v : {kCurrentTextHandle, kReadListHandle, kWrittenDescriptorHandle})
            fr->handleProcs->disposeProc(toHandle(v));
        fr->handleProcs->disposeRegularHandleProc(toHandle(kReadListHandle));
        // The current text's size changes locally.
        *result = fr->handleProcs->setSizeProc(toHandle(kCurrentTextHandle), 4);
    });
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_EQ(countOf(doc->requests, S2M_DisposePIHandle), 0u);
    EXPECT_EQ(countOf(doc->requests, S2M_DisposeRegularPIHandle), 1u);
    EXPECT_EQ(countOf(doc->requests, S2M_SetPIHandleSize), 0u);
}

TEST(GlueCallbacks, BuffersAreLocalHeapBlocks)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    auto r = runStart(dir, doc, [](std::int16_t, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        BufferProcs* b = fr->bufferProcs;
        BufferID id = nullptr;
        int bad = b->allocateProc(1000, &id) != 0 || id == nullptr;
        Ptr p = b->lockProc(id, true);
        bad += p != reinterpret_cast<Ptr>(id);
        std::memset(p, 1, 1000);
        b->unlockProc(id);
        b->freeProc(id);
        BufferID untouched = reinterpret_cast<BufferID>(0x1);
        bad += b->allocateProc(-1, &untouched) != -108 || untouched != reinterpret_cast<BufferID>(0x1);
        bad += b->spaceProc() != 268435456 || b->spaceProc64() != 268435456;
        bad += b->bufferProcsVersion != 2 || b->numBufferProcs != 5;
        *result = static_cast<std::int16_t>(bad);
    });
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_TRUE(doc->requests.empty());
}

TEST(GlueCallbacks, PropertiesAbortAndProgressAnswerFromTheHost)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    doc->properties[{0x3842494D, 0x6E756D41, 0}] = {-5, 0x99};
    doc->abortAnswer = 1;
    auto r = runStart(dir, doc, [](std::int16_t, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        std::intptr_t simple = 0;
        Handle complex = nullptr;
        int bad = fr->propertyProcs->getPropertyProc(0x3842494D, 0x6E756D41, 0, &simple, &complex) != 0;
        bad += simple != -5 || fromHandle(complex) != 0x99;
        bad += fr->propertyProcs->setPropertyProc(0x3842494D, 0x6B657931, 2, 77, toHandle(5)) != 0;
        bad += fr->propertyProcs->getPropertyProc(0x3842494D, 0x6B657931, 2, &simple, nullptr) != 0 ||
               simple != 77;
        bad += fr->getPropertyObsolete(1, 2, 3, nullptr, nullptr) == 0; // undefined in the host
        bad += fr->abortProc() != 1;
        fr->progressProc(3, 9);
        *result = static_cast<std::int16_t>(bad);
    });
    EXPECT_EQ(r.calls[0].result, 0);
    ASSERT_EQ(doc->progress.size(), 1u);
    EXPECT_EQ(doc->progress[0], std::make_pair(3, 9));
}

TEST(GlueCallbacks, SuitesAreAcquiredByNameAndVersionOnly)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    auto r = runStart(dir, doc, [](std::int16_t, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        const void* suite = reinterpret_cast<const void*>(0x1);
        int bad = fr->sSPBasic->AcquireSuite(kPSHandleSuite, 1, &suite) != kSPSuiteNotFoundError;
        bad += suite != reinterpret_cast<const void*>(0x1);
        bad += fr->sSPBasic->AcquireSuite(kPSHandleSuite, 2, &suite) != 0;
        bad += suite != glueHandleSuite2();
        bad += fr->sSPBasic->ReleaseSuite("anything", 7) != 0;
        bad += !fr->sSPBasic->IsEqual("abc", "abc") || fr->sSPBasic->IsEqual("abc", "abd");
        *result = static_cast<std::int16_t>(bad);
    });
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_EQ(countOf(doc->requests, S2M_AcquireOrReleaseSuite), 2u);
}

TEST(GlueCallbacks, ColourServicesSendKnownSelectorsOnly)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    auto r = runStart(dir, doc, [](std::int16_t, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        ColorServicesInfo info;
        std::memset(&info, 0, sizeof info);
        info.infoSize = sizeof info;
        info.selector = 4;
        int bad = fr->colorServices(&info) != -50;
        bad += fr->colorServices(nullptr) != -50;
        info.selector = plugIncolorServicesConvertColor;
        info.colorComponents[0] = 12;
        bad += fr->colorServices(&info) != 0 || info.resultInGamut != 1 || info.colorComponents[0] != 12;
        *result = static_cast<std::int16_t>(bad);
    });
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_EQ(countOf(doc->requests, S2M_ColorServices), 1u);
}

} // namespace
