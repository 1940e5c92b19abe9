// The host-load thread on a 12-megapixel 8-bit RGB document with a selection (4000 x 3000), in a
// forked slave of this program running the real slave loop against the test host's library, as
// the product runs it inside the start call. Its stages are timed one by one (image transfer,
// mask, document build, selection image) and the whole thread once, beside the channel's raw
// stream of the image's bytes measured in the same run (the roof of the image transfer). Best of
// --repeat runs. Prints the figures and the ratios.
//
//     bench_hostload_thread [--repeat N]

#include "worker/GlueEntryPoint2.h"
#include "worker/SlaveLoop.h"
#include "hostbridge/HostCalls.h"
#include "hostbridge/HostLoadThread.h"
#include "hostbridge/RpcSlaveBroker.h"
#include "hostbridge/RpcTrace.h"
#include "document/Layer.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "platform/HostFilter.h"
#include "tools/testhost/HostDocument.h"
#include "tools/testhost/Master.h"
#include "tools/testhost/Session.h"
#include "workimages/DataUtils.h"
#include "workspace/WorkSpace.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
constexpr std::size_t kImageBytes = std::size_t(kWidth) * kHeight * 3;

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

struct Stages {
    double image = 1e9, mask = 1e9, build = 1e9, selection = 1e9, thread = 1e9;
};

int g_repeat = 3;
std::string g_results;

// Runs in the forked slave inside the start call; writes the best figures to g_results.
void benchFilter(std::int16_t selector, void*, std::intptr_t*, std::int16_t* result)
{
    if (selector != filterSelectorStart)
        return;
    Stages best;
    bool ok = true;
    for (int i = 0; i < g_repeat; ++i) {
        using clock = std::chrono::steady_clock;
        const Zenfa::IRect whole = Zenfa::Glue::hostDocumentRect();
        Zenfa::DataStorage::PixelPlane::shared_ptr_t plane(new Zenfa::DataStorage::PixelPlane);
        auto t0 = clock::now();
        ok = ok && getImageFromHost(*plane, whole, true);
        auto t1 = clock::now();
        Zenfa::DataStorage::DataChannel mask(plane->size(), Zenfa::DataStorage::TypeU8);
        Zenfa::IRect bounds;
        ok = ok && Zenfa::Glue::loadMask(mask, whole, bounds, false);
        auto t2 = clock::now();
        Zenfa::Document::UndoHistory history;
        Zenfa::Document::WorkSpace::NewDocument(history, Zenfa::Document::Layer::RasterKind, plane, QImage(), -1);
        auto t3 = clock::now();
        Zenfa::DataUtils utils;
        Zenfa::DataStorage::ProgressData progress;
        ok = ok && utils.prepareSelectionImage(*plane, &progress);
        auto t4 = clock::now();
        best.image = std::min(best.image, seconds(t1 - t0));
        best.mask = std::min(best.mask, seconds(t2 - t1));
        best.build = std::min(best.build, seconds(t3 - t2));
        best.selection = std::min(best.selection, seconds(t4 - t3));

        HostLoadThread thread;
        Zenfa::DataUtils threadUtils;
        thread.setWorkingImage(&threadUtils);
        auto t5 = clock::now();
        thread.start(QThread::InheritPriority);
        thread.wait();
        best.thread = std::min(best.thread, seconds(clock::now() - t5));
        ok = ok && thread.success();
    }
    if (FILE* f = std::fopen(g_results.c_str(), "w")) {
        std::fprintf(f, "%d %.9f %.9f %.9f %.9f %.9f\n", ok ? 1 : 0, best.image, best.mask, best.build,
                     best.selection, best.thread);
        std::fclose(f);
    }
    *result = ok ? 0 : 1;
}

// The channel's raw stream of the image's bytes from a slave to the master.
double rawStreamSeconds(const std::vector<std::uint8_t>& data)
{
    TestHost::PadOptions options;
    char folder[] = "/dev/shm/vf-hlt-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 0;
    options.padPath = std::string(folder) + "/st";
    double s = 0;
    {
        TestHost::Master m(options);
        const std::string pad = options.padPath;
        m.startChild([pad, &data] {
            RpcSlaveBroker::initBroker(pad.c_str());
            RpcSlaveBroker::send_data_block(data.data(), data.size());
            return 0;
        });
        std::vector<std::uint8_t> out(data.size());
        m.waitSlave();
        const auto start = std::chrono::steady_clock::now();
        m.receiveStreamInto(data.size(), [&out](const std::uint8_t* from, std::size_t offset, std::size_t length) {
            std::memcpy(out.data() + offset, from, length);
        });
        s = seconds(std::chrono::steady_clock::now() - start);
        m.send(M2S_Void);
        m.waitExit();
    }
    rmdir(folder);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--repeat" && i + 1 < argc)
            g_repeat = std::max(1, std::min(20, std::atoi(argv[++i])));
        else if (a.rfind("--benchmark", 0) == 0)
            continue; // the benchmark script passes Google Benchmark's options to every program
    }
    char pattern[] = "/tmp/vf-hlt-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string dir = pattern;
    g_results = dir + "/results";
    set_rpc_log_files("/dev/null", nullptr);
    setenv("ZENFA_RPC_LOG", "0", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    TestHost::DocumentOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.selectionMask = true;
    auto document = std::make_shared<TestHost::HostDocument>(options);

    TestHost::SessionOptions o;
    o.document = document;
    // The pad in shared memory, where the test host puts it and where the raw stream's is.
    char padFolder[] = "/dev/shm/vf-hlt-pad-XXXXXX";
    if (!mkdtemp(padFolder))
        return 1;
    o.pad.padPath = std::string(padFolder) + "/pad";
    o.tracePath = dir + "/trace.log";
    o.logPath = dir + "/main.log";
    o.commands = {M2S_Start};
    o.timeoutMs = 600000;
    const std::string pad = o.pad.padPath, trace = o.tracePath, log = o.logPath;
    o.slaveBody = [pad, trace, log]() {
        set_rpc_log_files(trace.c_str(), log.c_str());
        setFilterEntryForTests(&benchFilter);
        return work_as_slave(pad.c_str());
    };
    const TestHost::SessionResult r = TestHost::runSession(o);
    for (const std::string& p : r.problems)
        std::fprintf(stderr, "  problem: %s\n", p.c_str());

    std::vector<std::uint8_t> bytes(kImageBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    double raw = 1e9;
    for (int i = 0; i < g_repeat; ++i)
        raw = std::min(raw, rawStreamSeconds(bytes));

    int ok = 0;
    Stages s;
    FILE* f = std::fopen(g_results.c_str(), "r");
    const bool read = f && std::fscanf(f, "%d %lf %lf %lf %lf %lf", &ok, &s.image, &s.mask, &s.build,
                                       &s.selection, &s.thread) == 6;
    if (f)
        std::fclose(f);
    std::remove(g_results.c_str());
    std::remove(o.tracePath.c_str());
    std::remove(o.logPath.c_str());
    rmdir(pattern);
    rmdir(padFolder);
    if (!read || !ok) {
        std::fprintf(stderr, "the load failed\n");
        return 1;
    }
    std::printf("12 MP RGB with a selection, best of %d\n", g_repeat);
    std::printf("raw stream of the image's %zu bytes: %.3f s\n", kImageBytes, raw);
    std::printf("image transfer %.3f s (%.2fx the raw stream)\n", s.image, s.image / raw);
    std::printf("mask %.3f s, document build %.6f s (%.2f%% of the transfer), selection image %.3f s\n", s.mask,
                s.build, 100.0 * s.build / s.image, s.selection);
    std::printf("whole thread %.3f s (stages together %.3f s)\n", s.thread,
                s.image + s.mask + s.build + s.selection);
    return 0;
}
