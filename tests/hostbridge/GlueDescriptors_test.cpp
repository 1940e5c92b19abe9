// The descriptor callbacks: the descriptor-parameter suites over the parameter text, and the
// acquired action-descriptor suite.

#include "support/GlueSlave.h"

#include "hostbridge/GlueCallbacks.h"
#include "hostbridge/GlueDescriptors.h"
#include "hostbridge/GlueFilterRecord.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Zenfa::Glue;

namespace {

constexpr DescriptorKeyID kScale = 0x6B5A5363;  // kZSc
constexpr DescriptorKeyID kColour = 0x6B5A4366; // kZCf
constexpr DescriptorKeyID kPath = 0x6B5A496D;   // kZIm

TEST(GlueDescriptorParameters, TheReadSuiteWalksTheHostsParameterText)
{
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.descriptorParameters = true;
    options.descriptor = 0x777;
    options.playInfo = 1;
    options.parametersText = "z\n{\n    v 7\n    n kZSc\n    t long\n    f 0\n}\n"
                             "z\n{\n    v 1\n    n kZCf\n    t bool\n    f 0\n}\n"
                             "z\n{\n    v \"a path\"\n    n kZIm\n    t TEXT\n    f 0\n}\n";
    auto doc = vftest::makeDocument(options);
    auto filter = [](std::int16_t selector, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        PIDescriptorParameters* dp = fr->descriptorParameters;
        ReadDescriptorProcs* rd = dp->readDescriptorProcs;
        PIReadDescriptor d = rd->openReadDescriptorProc(dp->descriptor, nullptr);
        DescriptorKeyID key = 0;
        DescType type = 0;
        std::int32_t flags = -1;
        int bad = fromHandle(d) != kDescriptorToken;
        bad += !rd->getKeyProc(d, &key, &type, &flags) || key != kScale || type != 0x6C6F6E67 || flags != 0;
        std::int32_t v = 0;
        bad += rd->getPinnedIntegerProc(d, 10, 5, &v) != 0 || v != 5;
        bad += !rd->getKeyProc(d, &key, &type, &flags) || key != kColour;
        Boolean b = 0;
        bad += rd->getBooleanProc(d, &b) != 0 || b != 1;
        bad += !rd->getKeyProc(d, &key, nullptr, nullptr) || key != kPath;
        Str255 s;
        bad += rd->getStringProc(d, &s) != 0 || s[0] != 6 || std::memcmp(s + 1, "a path", 6) != 0;
        Handle text = nullptr;
        bad += rd->getTextProc(d, &text) != 0 || fromHandle(text) != kCurrentTextHandle;
        bad += fr->handleProcs->getSizeProc(text) != 6 ||
               std::memcmp(fr->handleProcs->lockProc(text, false), "a path", 6) != 0;
        bad += rd->getKeyProc(d, &key, &type, &flags);
        bad += rd->closeReadDescriptorProc(d) != 0;
        // Opened again: the tree is read from the host only once.
        d = rd->openReadDescriptorProc(dp->descriptor, nullptr);
        bad += !rd->getKeyProc(d, &key, nullptr, nullptr) || key != kScale;
        rd->closeReadDescriptorProc(d);
        *result = static_cast<std::int16_t>(bad);
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_EQ(std::count(doc->requests.begin(), doc->requests.end(), S2M_ReadParameters), 1);
}

TEST(GlueDescriptorParameters, TheWriteSuiteSendsItsTreeAfterTheStartSelector)
{
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.descriptorParameters = true;
    auto doc = vftest::makeDocument(options);
    const std::uint64_t textHandle = doc->newHandle({'t', 'e', 'x'});
    auto filter = [textHandle](std::int16_t selector, FilterRecord* fr, std::intptr_t*,
                               std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        WriteDescriptorProcs* wd = fr->descriptorParameters->writeDescriptorProcs;
        PIWriteDescriptor d = wd->openWriteDescriptorProc();
        wd->putIntegerProc(d, kScale, 5);
        wd->putIntegerProc(d, kScale, 6);
        wd->putBooleanProc(d, kColour, 1);
        wd->putEnumeratedProc(d, 0x01020304, 0x656E6D54, 0x656E6D56);
        wd->putTextProc(d, kPath, toHandle(textHandle));
        const unsigned char pascal[] = {2, 'h', 'i'};
        wd->putStringProc(d, kPath, pascal);
        PIDescriptorHandle out = nullptr;
        const OSErr e = wd->closeWriteDescriptorProc(d, &out);
        fr->descriptorParameters->descriptor = out;
        *result = static_cast<std::int16_t>(e != 0 || fromHandle(out) != kWrittenDescriptorHandle);
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    ASSERT_EQ(doc->written.size(), 1u);
    EXPECT_EQ(doc->written[0],
              "z\n{\n    v 5\n    n kZSc\n    t long\n    f 0\n}\n"
              "z\n{\n    v 6\n    n kZSc\n    t long\n    f 0\n}\n"
              "z\n{\n    v 1\n    n kZCf\n    t bool\n    f 0\n}\n"
              "z\n{\n    v 1701735766\n    e 1701735764\n    n 0x01020304\n    t enum\n    f 0\n}\n"
              "z\n{\n    v tex\n    n kZIm\n    t TEXT\n    f 0\n}\n"
              "z\n{\n    v hi\n    n kZIm\n    t TEXT\n    f 0\n}\n");
    // The descriptor that now holds the parameters goes back in the changes record.
    EXPECT_EQ(vftest::changesOf(r.calls[0]).hostDescriptor, doc->lastWrittenDescriptor);
}

TEST(GlueActionDescriptors, ValuesGoThroughTheHostAndALongStringIsCutToTheBuffer)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    auto filter = [](std::int16_t selector, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        const void* table = nullptr;
        int bad = fr->sSPBasic->AcquireSuite(kPSActionDescriptorSuite, 2, &table) != 0;
        const auto* s = static_cast<const PSActionDescriptorProcs*>(table);
        PIActionDescriptor d = nullptr;
        bad += s->Make(&d) != 0 || d == nullptr;
        bad += s->PutInteger(d, kScale, -42) != 0;
        std::int32_t v = 0;
        bad += s->GetInteger(d, kScale, &v) != 0 || v != -42;
        Boolean has = 0;
        bad += s->HasKey(d, kScale, &has) != 0 || has != 1;
        bad += s->PutString(d, kPath, "a rather long text") != 0;
        std::uint32_t length = 0;
        bad += s->GetStringLength(d, kPath, &length) != 0 || length != 18;
        char buffer[12];
        std::memset(buffer, '#', sizeof buffer);
        bad += s->GetString(d, kPath, buffer, 8) != 0;
        bad += std::memcmp(buffer, "a rather####", 12) != 0;
        // An empty text goes without a stream.
        bad += s->PutString(d, kColour, "") != 0;
        bad += s->GetStringLength(d, kColour, &length) != 0 || length != 0;
        bad += s->Free(d) != 0;
        *result = static_cast<std::int16_t>(bad);
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_EQ(r.status, 0);
}

} // namespace
