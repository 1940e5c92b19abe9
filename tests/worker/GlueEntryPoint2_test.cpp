// The filter entry called directly in a forked slave whose channel the test host's library plays:
// the selectors and their effects on the host's record and parameters handle, both roads of the
// start call, its failures, and whole images moved between the host and a plane.

#include "support/AppEnvironment.h"
#include "support/GlueSlave.h"

#include "engine/FilterParams.h"
#include "hostbridge/GlueExchange.h"
#include "hostbridge/HostCalls.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "product/PluginUI.h"
#include "widgets/ZenfaProgressWindow.h"
#include "worker/GlueEntryPoint2.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using TestHost::DocumentOptions;
using TestHost::HostDocument;
using Zenfa::IRect;
namespace DS = Zenfa::DataStorage;

namespace {

constexpr std::int16_t kCancelled = -128;
constexpr std::int16_t kBadParameters = -30100;

std::size_t countOf(const std::vector<std::uint32_t>& requests, std::uint32_t code)
{
    return static_cast<std::size_t>(std::count(requests.begin(), requests.end(), code));
}

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The slave's standard error stream goes into a file of the test's folder, where the boxes of the
// non-interactive backend and the entry's log lines land.
void redirectStderr(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
        ::dup2(fd, 2);
        ::close(fd);
    }
}

// A filter that hands every selector to the entry, with the slave's errors in the test's folder.
vftest::TestFilter forwarding(const std::string& errPath)
{
    return [errPath](std::int16_t selector, FilterRecord* record, std::intptr_t* data, std::int16_t* result) {
        redirectStderr(errPath);
        _slave_ENTRYPOINT(selector, record, data, result);
    };
}

FilterParamRecord monoRecord(const QColor& colour)
{
    FilterParamRecord rec;
    std::memset(&rec, 0, sizeof rec);
    ProcessParams p;
    p.monoColorUse = true;
    p.monoColor = colour;
    EXPECT_TRUE(setUiFromParams(rec, p));
    return rec;
}

FilterParamRecord textureRecord(const QString& path)
{
    FilterParamRecord rec;
    std::memset(&rec, 0, sizeof rec);
    ProcessParams p;
    p.texturePath = path;
    EXPECT_TRUE(setUiFromParams(rec, p));
    return rec;
}

std::string parameterText(const FilterParamRecord& rec)
{
    Zenfa::ParamTree tree;
    writeFilterParams(rec, tree);
    return Zenfa::Glue::formatParameterText(tree);
}

std::vector<std::uint8_t> recordBytes(const FilterParamRecord& rec)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&rec);
    return std::vector<std::uint8_t>(p, p + sizeof rec);
}

// An 8-bit gray selection: a filled rectangle inside an otherwise unselected picture.
std::string writeMask(const vftest::RpcTempDir& dir, int w, int h, const QRect& selected)
{
    QImage mask(w, h, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.fillRect(selected, QColor(255, 255, 255));
    painter.end();
    const std::string path = dir.file("mask.png");
    EXPECT_TRUE(mask.save(QString::fromStdString(path)));
    return path;
}

bool allRectsEmpty(const FilterRecordChangesMsg& c)
{
    for (const WireRect* r : {&c.inRect, &c.outRect, &c.maskRect})
        if (r->top || r->left || r->bottom || r->right)
            return false;
    return true;
}

const FilterParamRecord* hostRecord(HostDocument& doc)
{
    const auto it = doc.handles.find(doc.record().parameters);
    if (it == doc.handles.end() || it->second.size() != sizeof(FilterParamRecord))
        return nullptr;
    return reinterpret_cast<const FilterParamRecord*>(it->second.data());
}

DocumentOptions selected()
{
    DocumentOptions o;
    o.selectionMask = true;
    return o;
}

class EntryPoint : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        // The entry's progress lines are warnings of the default category, which the built-in
        // rules hide once the application object has started the logger.
        ::setenv("ZENFA_LOG_RULES", "lib.kernel=debug;default=debug", 1);
    }

    TestHost::SessionResult run(std::shared_ptr<HostDocument> doc, std::vector<std::uint32_t> commands,
                                vftest::TestFilter filter = nullptr)
    {
        auto o = vftest::filterSession(dir, filter ? filter : forwarding(errPath()), std::move(doc));
        o.commands = std::move(commands);
        return TestHost::runSession(o);
    }
    std::string errPath() const { return dir.file("stderr.txt"); }
    std::string errors() const { return vftest::readTextFile(errPath()); }

    vftest::AppEnvironment env;
    vftest::RpcTempDir dir;
};

// ---- the selectors ----------------------------------------------------------------------------

TEST_F(EntryPoint, ANewParametersRecordIsAllZeroWithTheDialogFlagSet)
{
    auto doc = vftest::makeDocument();
    const auto r = run(doc, {M2S_Prepare});
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    const FilterParamRecord* rec = hostRecord(*doc);
    ASSERT_NE(rec, nullptr) << "the preamble gives the host a 1096-byte handle";
    std::vector<std::uint8_t> expected(sizeof(FilterParamRecord), 0);
    expected[1092] = 1;
    EXPECT_EQ(recordBytes(*rec), expected);
    EXPECT_TRUE(has(errors(), "selector = 2"));
}

TEST_F(EntryPoint, ParametersSetsTheDialogFlagAndNothingElse)
{
    auto doc = vftest::makeDocument();
    FilterParamRecord stored = monoRecord(QColor(10, 20, 30));
    stored.showDialog = 0;
    doc->record().parameters = doc->newHandle(recordBytes(stored));
    const auto r = run(doc, {M2S_Parameters});
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    const FilterParamRecord* rec = hostRecord(*doc);
    ASSERT_NE(rec, nullptr);
    stored.showDialog = 1;
    EXPECT_EQ(recordBytes(*rec), recordBytes(stored));
}

TEST_F(EntryPoint, PrepareAsksForItsMemoryAndNoBuffer)
{
    auto doc = vftest::makeDocument();
    auto filter = [err = errPath()](std::int16_t selector, FilterRecord* fr, std::intptr_t* data,
                                    std::int16_t* result) {
        redirectStderr(err);
        fr->maxSpace = 1;
        fr->bufferSpace = 77;
        _slave_ENTRYPOINT(selector, fr, data, result);
        *data = std::intptr_t(fr->maxSpace) * 1000 + fr->bufferSpace;
    };
    const auto r = run(doc, {M2S_Prepare}, filter);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_EQ(vftest::changesOf(r.calls[0]).data, 20971520ull * 1000);
}

TEST_F(EntryPoint, ContinueEmptiesTheRectanglesAndContinueAndFinishLeaveTheResult)
{
    auto doc = vftest::makeDocument();
    auto filter = [err = errPath()](std::int16_t selector, FilterRecord* fr, std::intptr_t* data,
                                    std::int16_t* result) {
        redirectStderr(err);
        fr->inRect = Rect{1, 2, 3, 4};
        fr->outRect = Rect{5, 6, 7, 8};
        fr->maskRect = Rect{9, 10, 11, 12};
        *result = 1234;
        _slave_ENTRYPOINT(selector, fr, data, result);
    };
    const auto r = run(doc, {M2S_Continue, M2S_Finish}, filter);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].result, 1234);
    EXPECT_TRUE(allRectsEmpty(vftest::changesOf(r.calls[0])));
    EXPECT_EQ(r.calls[1].result, 1234);
    EXPECT_FALSE(allRectsEmpty(vftest::changesOf(r.calls[1]))) << "finish changes nothing";
    EXPECT_TRUE(has(errors(), "EP C"));
    EXPECT_TRUE(has(errors(), "EP F"));
}

TEST_F(EntryPoint, UnknownAndNegativeSelectorsAnswerBadParameters)
{
    auto doc = vftest::makeDocument();
    auto filter = [err = errPath()](std::int16_t, FilterRecord* fr, std::intptr_t* data,
                                    std::int16_t* result) {
        redirectStderr(err);
        static const std::int16_t selectors[] = {6, 100, -1, -32768};
        static int call = 0;
        *result = 0;
        _slave_ENTRYPOINT(selectors[call++ % 4], fr, data, result);
    };
    const auto r = run(doc, {M2S_Prepare, M2S_Prepare, M2S_Prepare, M2S_Prepare}, filter);
    ASSERT_EQ(r.calls.size(), 4u);
    for (const auto& call : r.calls)
        EXPECT_EQ(call.result, kBadParameters);
    const std::string log = errors();
    EXPECT_TRUE(has(log, "EP: selector = 100"));
    EXPECT_TRUE(has(log, "EP: selector = -32768"));
}

TEST_F(EntryPoint, AboutBuildsTheApplicationAndNeverTouchesTheParameters)
{
    auto doc = vftest::makeDocument();
    auto filter = [err = errPath()](std::int16_t selector, FilterRecord* fr, std::intptr_t* data,
                                    std::int16_t* result) {
        redirectStderr(err);
        _slave_ENTRYPOINT(selector, fr, data, result);
        *data = QCoreApplication::instance() ? 1 : 2;
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_About};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    AboutReturnMsg about;
    ASSERT_EQ(r.calls[0].record.size(), sizeof about);
    std::memcpy(&about, r.calls[0].record.data(), sizeof about);
    EXPECT_EQ(about.data, 2u) << "the application object is gone when the call returns";
    for (std::uint32_t code : {S2M_NewPIHandle, S2M_GetPIHandleSize, S2M_LockPIHandle, S2M_UnlockPIHandle})
        EXPECT_EQ(countOf(doc->requests, code), 0u) << code;
    EXPECT_TRUE(doc->handles.empty());
}

// ---- the start call ---------------------------------------------------------------------------

TEST_F(EntryPoint, StartAfterParametersTakesTheWindowRoadAndClearsTheDialogFlag)
{
    auto doc = vftest::makeDocument(selected());
    const auto r = run(doc, {M2S_Parameters, M2S_Prepare, M2S_Start});
    ASSERT_EQ(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[2].result, kCancelled) << "the window closed itself: a cancel";
    EXPECT_TRUE(allRectsEmpty(vftest::changesOf(r.calls[2])));
    const FilterParamRecord* rec = hostRecord(*doc);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->showDialog, 0);
    EXPECT_TRUE(doc->stores.empty());
    EXPECT_TRUE(doc->written.empty()) << "a cancelled window writes no parameter tree";
    const std::string log = errors();
    EXPECT_TRUE(has(log, "UI8.1"));
    EXPECT_FALSE(has(log, "UI.10"));
}

TEST_F(EntryPoint, ARepeatedStartRunsWithoutTheWindowWithTheStoredParameters)
{
    auto doc = vftest::makeDocument(selected());
    doc->record().parameters = doc->newHandle(recordBytes(monoRecord(QColor(200, 40, 40))));
    const auto r = run(doc, {M2S_Parameters, M2S_Prepare, M2S_Start, M2S_Prepare, M2S_Start, M2S_Finish});
    ASSERT_EQ(r.calls.size(), 6u);
    EXPECT_EQ(r.calls[2].result, kCancelled);
    EXPECT_EQ(r.calls[4].result, 0) << errors();
    EXPECT_FALSE(doc->stores.empty());
    EXPECT_FALSE(doc->result() == doc->source());
}

// Descriptor parameters with playInfo 0 and the parameter tree of a plain-colour run.
class NoWindowRun : public EntryPoint {
protected:
    DocumentOptions options(const FilterParamRecord& rec, bool withMask = true)
    {
        DocumentOptions o;
        o.width = 96;
        o.height = 80;
        o.descriptorParameters = true;
        o.playInfo = 0;
        o.parametersText = parameterText(rec);
        if (withMask)
            o.maskFile = writeMask(dir, o.width, o.height, QRect(20, 16, 40, 30));
        return o;
    }
};

TEST_F(NoWindowRun, PlainColourChangesTheDocumentInsideTheSelectionOnly)
{
    auto doc = vftest::makeDocument(options(monoRecord(QColor(30, 160, 220))));
    ASSERT_TRUE(doc->error().empty()) << doc->error();
    const auto r = run(doc, {M2S_Parameters, M2S_Prepare, M2S_Start, M2S_Finish});
    ASSERT_EQ(r.calls.size(), 4u);
    EXPECT_EQ(r.calls[2].result, 0) << errors();
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 96; ++x) {
            const bool inside = x >= 20 && x < 60 && y >= 16 && y < 46;
            for (int p = 0; p < 3; ++p) {
                const bool changed = doc->resultSample(x, y, p) != doc->sourceSample(x, y, p);
                (inside ? changedInside : changedOutside) += changed ? 1 : 0;
            }
        }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(changedInside, 40 * 30);
    EXPECT_TRUE(doc->written.empty()) << "the no-window road writes no parameter tree";
    const FilterParamRecord* rec = hostRecord(*doc);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->showDialog, 0);
    EXPECT_EQ(rec->monoColorUse, 1) << "the host's tree was applied to the record";
    const std::string log = errors();
    EXPECT_TRUE(has(log, "UI.18 - ok"));
    EXPECT_FALSE(has(log, "UI.13")) << "plain colour loads no texture";
}

// The host's play information decides the road even after a parameters call: only 1 (the
// host's dialog display) opens the window, which then closes itself here.
TEST_F(NoWindowRun, PlayInformationChoosesTheRoad)
{
    struct Case {
        std::int16_t playInfo;
        std::int16_t result;
        const char* road;
    };
    for (const Case& c : {Case{1, kCancelled, "UI8.1"}, Case{2, 0, "UI.10"}}) {
        SCOPED_TRACE(c.playInfo);
        vftest::RpcTempDir caseDir;
        DocumentOptions o = options(monoRecord(QColor(90, 10, 200)));
        o.playInfo = c.playInfo;
        auto doc = vftest::makeDocument(o);
        auto session = vftest::filterSession(caseDir, forwarding(caseDir.file("stderr.txt")), doc);
        session.commands = {M2S_Parameters, M2S_Prepare, M2S_Start};
        const auto r = TestHost::runSession(session);
        ASSERT_EQ(r.calls.size(), 3u);
        const std::string log = vftest::readTextFile(caseDir.file("stderr.txt"));
        EXPECT_EQ(r.calls[2].result, c.result) << log;
        EXPECT_TRUE(has(log, c.road)) << log;
        const FilterParamRecord* rec = hostRecord(*doc);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->showDialog, 0);
    }
}

TEST_F(NoWindowRun, WithoutASelectionTheBoxEndsTheRunBeforeAnyTransfer)
{
    auto doc = vftest::makeDocument(options(monoRecord(Qt::red), false));
    const auto r = run(doc, {M2S_Prepare, M2S_Start});
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[1].result, kCancelled);
    EXPECT_TRUE(doc->fetches.empty());
    EXPECT_TRUE(doc->stores.empty());
    const std::string log = errors();
    EXPECT_TRUE(has(log, "ZENFA Vestiform v.9.0: Select mask is not presented...")) << log;
    EXPECT_TRUE(has(log, "Exception: getFromHost"));
}

TEST_F(NoWindowRun, ATextureThatCannotBeLoadedEndsInTheParameterCheck)
{
    struct Case {
        const char* path;
        const char* logged;
    };
    const Case cases[] = {
        {"osfile:///no/such/folder/texture.png", "mgr.LoadPlane('/no/such/folder/texture.png') failed"},
        {"zipframe://Stone/NoSuchEntry.png", "].loadImage('Stone/NoSuchEntry.png') failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        vftest::RpcTempDir caseDir;
        auto doc = vftest::makeDocument(options(textureRecord(QString::fromUtf8(c.path))));
        auto o = vftest::filterSession(caseDir, forwarding(caseDir.file("stderr.txt")), doc);
        o.commands = {M2S_Prepare, M2S_Start};
        const auto r = TestHost::runSession(o);
        ASSERT_EQ(r.calls.size(), 2u);
        EXPECT_EQ(r.calls[1].result, kCancelled);
        EXPECT_TRUE(doc->stores.empty());
        const std::string log = vftest::readTextFile(caseDir.file("stderr.txt"));
        EXPECT_TRUE(has(log, c.logged)) << log;
        EXPECT_TRUE(has(log, "Texture image is not selected...")) << log;
    }
}

TEST_F(NoWindowRun, ReadableTexturesReachTheProcessing)
{
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(QColor(120, 90, 60, 128)); // transparency: laid onto white first
    const std::string file = dir.file("texture.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));
    for (const std::string& path : {"osfile://" + file, std::string("zipframe://Stone/Slate.png")}) {
        SCOPED_TRACE(path);
        vftest::RpcTempDir caseDir;
        auto doc = vftest::makeDocument(options(textureRecord(QString::fromStdString(path))));
        auto o = vftest::filterSession(caseDir, forwarding(caseDir.file("stderr.txt")), doc);
        o.commands = {M2S_Prepare, M2S_Start};
        const auto r = TestHost::runSession(o);
        ASSERT_EQ(r.calls.size(), 2u);
        const std::string log = vftest::readTextFile(caseDir.file("stderr.txt"));
        EXPECT_FALSE(has(log, "failed\n")) << log;
        EXPECT_FALSE(has(log, "Texture image is not selected...")) << log;
        EXPECT_TRUE(has(log, "UI.13")) << log;
    }
}

void closeProgressWindow(Zenfa::GUI::ZenfaProgressWindow* window)
{
    emit window->finished(0);
}

TEST_F(NoWindowRun, ClosingTheProgressWindowCancelsAndLeavesTheDocument)
{
    auto doc = vftest::makeDocument(options(monoRecord(Qt::green)));
    auto filter = [err = errPath()](std::int16_t selector, FilterRecord* fr, std::intptr_t* data,
                                    std::int16_t* result) {
        redirectStderr(err);
        setProgressWindowShownHookForTests(&closeProgressWindow);
        _slave_ENTRYPOINT(selector, fr, data, result);
    };
    const auto r = run(doc, {M2S_Prepare, M2S_Start}, filter);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[1].result, kCancelled) << errors();
    EXPECT_TRUE(doc->stores.empty());
    EXPECT_TRUE(doc->result() == doc->source());
    EXPECT_TRUE(has(errors(), "UI.18 - canceled"));
}

// The window hook sees the product window itself, shown, before the loop runs; the no-window
// road never calls it.
void reportProductWindow(PluginUI* window)
{
    const QWidget* w = window;
    std::fprintf(stderr, "window hook: %s visible %d\n", qPrintable(w->objectName()), w->isVisible() ? 1 : 0);
}

TEST_F(NoWindowRun, TheWindowHookSeesTheShownWindowOnlyOnTheDialogRoad)
{
    for (const std::int16_t playInfo : {std::int16_t(1), std::int16_t(0)}) {
        SCOPED_TRACE(playInfo);
        vftest::RpcTempDir caseDir;
        DocumentOptions o = options(monoRecord(QColor(90, 10, 200)));
        o.playInfo = playInfo;
        auto doc = vftest::makeDocument(o);
        const std::string err = caseDir.file("stderr.txt");
        auto filter = [err](std::int16_t selector, FilterRecord* fr, std::intptr_t* data,
                            std::int16_t* result) {
            redirectStderr(err);
            setProductWindowShownHookForTests(&reportProductWindow);
            _slave_ENTRYPOINT(selector, fr, data, result);
        };
        auto session = vftest::filterSession(caseDir, filter, doc);
        session.commands = {M2S_Prepare, M2S_Start};
        const auto r = TestHost::runSession(session);
        ASSERT_EQ(r.calls.size(), 2u);
        const std::string log = vftest::readTextFile(err);
        EXPECT_EQ(has(log, "window hook: PluginUIClass visible 1\n"), playInfo == 1) << log;
    }
}

TEST_F(NoWindowRun, AnUnreadableHostTreeKeepsTheDialogFlag)
{
    DocumentOptions o = options(monoRecord(Qt::red));
    o.parametersText = "{ unbalanced";
    auto doc = vftest::makeDocument(o);
    const auto r = run(doc, {M2S_Prepare, M2S_Start});
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[1].result, kCancelled);
    const std::string log = errors();
    EXPECT_TRUE(has(log, "UI8.1")) << "the new record's dialog flag opens the window";
    EXPECT_FALSE(has(log, "RSP.2"));
}

// The record in the host's handle is outside input: whatever its bytes, the start call runs on
// values within the controls' ranges, and the host gets the clamped record back.
TEST_F(EntryPoint, AGarbageRecordIsClampedBeforeUse)
{
    auto doc = vftest::makeDocument(selected());
    std::vector<std::uint8_t> garbage(sizeof(FilterParamRecord));
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(0x9D + i * 37); // no zero byte ends the path text
    FilterParamRecord stored;
    std::memcpy(&stored, garbage.data(), sizeof stored);
    stored.showDialog = 0;
    stored.kIn = 1 << 30;
    stored.TScale = -5;
    stored.monoColor.model = 77;
    doc->record().parameters = doc->newHandle(recordBytes(stored));
    const auto r = run(doc, {M2S_Prepare, M2S_Start});
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.status, 0);
    const FilterParamRecord* rec = hostRecord(*doc);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->kIn, FilterParamRange::kInMax);
    EXPECT_EQ(rec->TScale, FilterParamRange::TScaleMin);
    EXPECT_GE(rec->TRotate, FilterParamRange::TRotateMin);
    EXPECT_LE(rec->TRotate, FilterParamRange::TRotateMax);
    EXPECT_LE(rec->monoColorUse, 1);
    bool known = false;
    colorFromRecord(rec->monoColor, QColor(), &known);
    EXPECT_TRUE(known);
    EXPECT_EQ(rec->showDialog, 0);
}

// ---- a parameters handle the start call cannot use ------------------------------------------

// The host's handle procedures with one of them replaced, installed by the filter before the call.
HandleProcs g_procs;
Handle (*g_hostNew)(std::int32_t) = nullptr;

Handle refuseNew(std::int32_t)
{
    return nullptr;
}
Handle halfNew(std::int32_t size)
{
    return g_hostNew(size / 2);
}
Ptr refuseLock(Handle, Boolean)
{
    return nullptr;
}

enum class HandleFault { NoNewHandle, ShortHandle, Unlockable };

struct FaultCase {
    HandleFault fault;
    const char* name;
};

class UnusableParameters : public EntryPoint, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(UnusableParameters, StartAnswersBadParametersAndStillRunsTheTail)
{
    auto doc = vftest::makeDocument(selected());
    const HandleFault fault = GetParam().fault;
    if (fault == HandleFault::Unlockable)
        doc->record().parameters = doc->newHandle(std::vector<std::uint8_t>(sizeof(FilterParamRecord), 0));
    auto filter = [err = errPath(), fault](std::int16_t selector, FilterRecord* fr, std::intptr_t* data,
                                           std::int16_t* result) {
        redirectStderr(err);
        g_procs = *fr->handleProcs;
        g_hostNew = g_procs.newProc;
        if (fault == HandleFault::NoNewHandle)
            g_procs.newProc = &refuseNew;
        else if (fault == HandleFault::ShortHandle && !fr->parameters)
            fr->parameters = g_hostNew(100);
        else if (fault == HandleFault::Unlockable)
            g_procs.lockProc = &refuseLock;
        fr->handleProcs = &g_procs;
        fr->inRect = Rect{1, 2, 3, 4};
        _slave_ENTRYPOINT(selector, fr, data, result);
        *data = QCoreApplication::instance() ? 1 : 2;
    };
    const auto r = run(doc, {M2S_Start}, filter);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, kBadParameters);
    const FilterRecordChangesMsg changes = vftest::changesOf(r.calls[0]);
    EXPECT_TRUE(allRectsEmpty(changes));
    EXPECT_EQ(changes.data, 2u) << "the application object is destroyed";
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(doc->fetches.empty());
    EXPECT_EQ(countOf(doc->requests, S2M_UnlockPIHandle), 0u) << "nothing was locked, nothing written back";
    for (const auto& handle : doc->handles)
        for (std::uint8_t b : handle.second)
            EXPECT_EQ(b, 0);
    const std::string log = errors();
    EXPECT_TRUE(has(log, "UI14"));
    EXPECT_TRUE(has(log, "UI17"));
    if (fault == HandleFault::NoNewHandle) {
        EXPECT_TRUE(has(log, "PUI: myNewPIHandle() failed"));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, UnusableParameters,
                         ::testing::Values(FaultCase{HandleFault::NoNewHandle, "Missing"},
                                           FaultCase{HandleFault::ShortHandle, "Short"},
                                           FaultCase{HandleFault::Unlockable, "Unlockable"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryPoint, ANewHandleSmallerThanAskedIsNotWritten)
{
    auto doc = vftest::makeDocument();
    auto filter = [err = errPath()](std::int16_t selector, FilterRecord* fr, std::intptr_t* data,
                                    std::int16_t* result) {
        redirectStderr(err);
        g_procs = *fr->handleProcs;
        g_hostNew = g_procs.newProc;
        g_procs.newProc = &halfNew;
        fr->handleProcs = &g_procs;
        _slave_ENTRYPOINT(selector, fr, data, result);
    };
    const auto r = run(doc, {M2S_Prepare}, filter);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    ASSERT_EQ(doc->handles.size(), 1u);
    EXPECT_EQ(doc->handles.begin()->second, std::vector<std::uint8_t>(sizeof(FilterParamRecord) / 2, 0));
    EXPECT_TRUE(has(errors(), "PUI: myLockPIHandle() failed"));
}

// ---- whole images between the host and a plane ----------------------------------------------

struct ModeCase {
    std::int16_t mode;
    std::uint32_t colourChannels;
};

class WholeImage : public EntryPoint, public ::testing::WithParamInterface<ModeCase> {};

// The host's image into a plane (with alpha asked for) and back: same size, the mode's channels
// plus alpha, and the host's samples return byte-exact. A request that reaches beyond the
// document is clipped to it.
TEST_P(WholeImage, RoundTripIsByteExact)
{
    DocumentOptions o;
    o.imageMode = GetParam().mode;
    o.width = 130;
    o.height = 70;
    auto doc = vftest::makeDocument(o);
    const std::uint32_t colours = GetParam().colourChannels;
    auto filter = [colours](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        DS::PixelPlane plane;
        int bad = 0;
        if (!getImageFromHost(plane, IRect(-5, -5, 500, 500), true))
            bad += 1000;
        if (plane.width() != 130 || plane.height() != 70)
            bad += 100;
        if (plane.channels() != (colours | (1u << DS::ChannelAlpha)))
            bad += 10;
        if (!putImageToHost(plane, Zenfa::Glue::hostDocumentRect()))
            bad += 1;
        DS::PixelPlane part;
        if (!getImageFromHost(part, IRect(100, 50, 200, 200), false) || part.width() != 30 ||
            part.height() != 20)
            bad += 2;
        *result = static_cast<std::int16_t>(bad);
    };
    auto session = vftest::filterSession(dir, filter, doc);
    session.commands = {M2S_Start};
    const auto r = TestHost::runSession(session);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_FALSE(doc->stores.empty());
    EXPECT_TRUE(doc->result() == doc->source());
}

INSTANTIATE_TEST_SUITE_P(Modes, WholeImage,
                         ::testing::Values(ModeCase{plugInModeRGBColor, 0x1Cu},
                                           ModeCase{plugInModeRGB48, 0x1Cu},
                                           ModeCase{plugInModeGrayScale, 0x2u},
                                           ModeCase{plugInModeGray16, 0x2u}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

// The written channels are all with the host when putImageToHost returns: the last rectangle does
// not wait in the pad for the end of the call (a window still closes and frees its images before
// then), so the handle asked for afterwards comes after every store.
TEST_F(EntryPoint, WrittenChannelsLandInTheHostsImage)
{
    DocumentOptions o;
    o.imageMode = plugInModeRGBColor;
    auto doc = vftest::makeDocument(o);
    auto filter = [](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        DS::PixelPlane plane;
        *result = getImageFromHost(plane, Zenfa::Glue::hostDocumentRect(), false) ? 0 : 1;
        const std::uint8_t value = 7;
        plane.channelForWrite(DS::ChannelGreen)->fillRect(IRect(0, 0, 10, 5), &value);
        if (!putImageToHost(plane, Zenfa::Glue::hostDocumentRect()))
            *result = 2;
        if (Handle h = Zenfa::Glue::hostNewHandle(16))
            Zenfa::Glue::hostDisposeHandle(h);
    };
    auto session = vftest::filterSession(dir, filter, doc);
    session.commands = {M2S_Start};
    const auto r = TestHost::runSession(session);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    const auto handle = std::find(doc->requests.begin(), doc->requests.end(), std::uint32_t(S2M_NewPIHandle));
    ASSERT_NE(handle, doc->requests.end());
    EXPECT_EQ(std::find(handle, doc->requests.end(), std::uint32_t(S2M_SetRectData)), doc->requests.end())
        << "a rectangle was stored after the write-back had returned";
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool filled = x < 10 && y < 5;
            ASSERT_EQ(doc->resultSample(x, y, 1), filled ? 7u : doc->sourceSample(x, y, 1)) << x << "," << y;
            ASSERT_EQ(doc->resultSample(x, y, 0), doc->sourceSample(x, y, 0));
        }
}

} // namespace
