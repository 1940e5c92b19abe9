// The headline figures: a whole run without the dialog on a 12-megapixel 8-bit RGB document
// (4000 x 3000, a lit sphere filling most of a graded backdrop, the sphere selected), through the
// test host and the real worker: parameters, prepare, start (descriptor parameters, playInfo 0),
// continue, finish. One run with a plain colour, one with a texture from the built-in archive in
// the texture mode a run without the dialog always has (no repetition), and the plain colour on
// the same picture as a 16-bit document.
//
// The start call is broken down on the host's side of the channel: load is the image transfer
// (first fetch of the input planes to the end of the last one), processing what lies between
// (the selection, the texture, the re-texturing itself) and write-back the result transfer (the
// output planes' fetches and stores). "start" is the whole start call, "whole" the session from
// the worker's launch to its exit. Load and write-back are also given against two memcpy of the
// document's bytes, measured in the same run (load/r, write/r). Each run also gives the FNV-1a of the
// document after it, which speed work leaves unchanged.
//
//     bench_filter_run [--worker PATH] [--repeat N] [--only RUN] [--windows] [--cold]
// --only runs only the run of that name ("plain colour", "texture", "plain colour 16", "window").
// --windows writes the load and write-back windows of every run to the standard error stream as
// steady-clock nanoseconds (CLOCK_MONOTONIC), to cut a profile recorded with that clock
// (perf record -k CLOCK_MONOTONIC) into the two transfers.
// The worker defaults to ../bin/vestiform beside this program's folder (the build tree's layout).
//
//     bench_filter_run --scaling [--cores LIST] [--counts N,N,...] [--scene 12|24] [--repeat N] [--profile]
// --scaling times the texture run on 1, 2, 4, 6, 8 and 12 workers (or the --counts given), on this
// scene and on a 24-megapixel one (6000 x 4000): each count's runs have the job pool's worker count
// set (ZENFA_JOBS_WORKERS) and the host and the worker bound to the first N processors of LIST
// ("0-3,8,10-11"; default: the processors this program may run on), so that the processors should
// be otherwise idle; --scene 12 or 24 runs only that scene. --profile has each worker write the job pool's
// profile of its stages (ZENFA_JOBS_PROFILE, frame/JobsPool.h), printed for each count's best run: it costs
// little, but the quiet table is taken without it.
//
// "window" is the same texture run through the product window: vestiform-session (beside the
// worker) plays a timing script on the X display (scripts/bench.sh runs under xvfb-run): wait for
// the load, pick Fabrics/Linen.png in the library, scale 100, Run, Apply. Its load and write-back
// are the same transfers as the road's without the dialog, and the ratios window/texture of the two
// say what the window adds to them; its "proc s" holds the window's construction after the load,
// the player's steps and the run. The run needs an X display; without one it fails.
//
// The session stamps its events on the host's clock (VESTIFORM_SESSION_STAMPS), which break the
// window's run down beside the road without the dialog, from the start call's sending ("start"):
//   first frame    start to the window's first painted frame: to its construction ("PU.1"), the
//                  construction ("PU.1" to "PU.99"), to its showing, to its first paint; beside
//                  the road's start to its load begin. Goal: the window adds under 0.5 s.
//   image shown    start to the first frame of the image view after the load: the transfer, the
//                  selection and the document built from the image, the frame.
//   Run            the click on Run to its result committed, beside the road's processing.
//   Apply          the click on Apply to the last sample written back, and the write-back itself,
//                  beside the road's write-back.
// Where the session also stamps the host load's markers, the load's stretch is broken down: the
// mask and the document built from the image, the thread's hand-over to the window, the document
// set in the workspace, the window enabled again, and the selection image, which the thread makes
// after the hand-over (once the view has drawn its first frame).
// Goals for the last two: the window/road ratio within the road's own spread over the repeats
// (its slowest over its fastest run).
//
// The driver keeps its compiled shaders in a disk cache under the run's cache folder, so only the
// first window run is a first launch; the later ones find the first one's shaders. The timing
// points are given for that first launch beside the best run. --cold empties the cache folder
// before every window run, so that every run is a first launch (for medians of first launches).

#include "tools/testhost/HostDocument.h"
#include "tools/testhost/RunParameters.h"
#include "tools/testhost/Session.h"

#include "bench/BallScene.h"
#include "bench/BenchWorkers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The scene's size: 4000 x 3000, or 6000 x 4000 for the scaling table's larger scene.
int kWidth = 4000, kHeight = 3000;
bool g_windows = false;
bool g_cold = false;

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

std::string defaultWorker()
{
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "vestiform";
    std::string path(self, std::size_t(n));
    path = path.substr(0, path.rfind('/'));
    return path.substr(0, path.rfind('/')) + "/bin/vestiform";
}

// The scene goes straight into the host's planes: no file is read, so only the run is timed.
void drawScene(TestHost::HostDocument& d)
{
    std::vector<std::uint8_t>& pixels = d.source();
    std::vector<std::uint8_t>& mask = d.mask();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const BallScenePixel p = ballScenePixel(x, y, kWidth, kHeight);
            // The host keeps its planes one after the other; 16-bit samples on its 0..32768 scale.
            const std::size_t at = std::size_t(y) * kWidth + x, plane = std::size_t(kWidth) * kHeight;
            for (int c = 0; c < 3; ++c) {
                if (d.sampleBytes() == 1) {
                    pixels[at + c * plane] = std::uint8_t(p.rgb[c] * 255.0 + 0.5);
                } else {
                    const auto v = std::uint16_t(p.rgb[c] * 32768.0 + 0.5);
                    std::memcpy(&pixels[(at + c * plane) * 2], &v, 2);
                }
            }
            mask[at] = std::uint8_t(p.cover * 255.0 + 0.5);
        }
    }
    d.result() = pixels;
}

// The least the exchange can cost: two copies of the document's bytes (into the pad and out of
// it), measured here with memcpy between buffers that are already faulted in.
double twoCopiesSeconds(std::size_t bytes)
{
    std::vector<std::uint8_t> a(bytes, 1), b(bytes, 2);
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(b.data(), a.data(), bytes);
        std::memcpy(a.data(), b.data(), bytes);
        best = std::min(best, seconds(std::chrono::steady_clock::now() - start));
    }
    return best;
}

struct Figures {
    bool ok = false;
    double load = 0, processing = 0, writeBack = 0, start = 0, session = 0;
    // From the start call's sending: to the load's begin and end, and to the write-back's begin
    // and end (the host's transfers).
    double toLoadBegin = 0, toLoadEnd = 0, toWriteBegin = 0, toWriteEnd = 0;
    // The session's stamps, in seconds from the start call's sending (window runs only).
    std::map<std::string, double> events;
    // FNV-1a of the document's bytes after the run: speed work leaves it unchanged.
    std::uint64_t checksum = 0;
    // The worker's job pool profile lines (ZENFA_JOBS_PROFILE), without their prefix.
    std::vector<std::string> profile;
};

std::vector<std::string> readProfile(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    const std::string prefix = "jobs profile: ";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line.substr(prefix.size()));
    return lines;
}

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const std::uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

// The stamps of a session's error stream ("vestiform-session: at NANOSECONDS EVENT"), in seconds
// after origin; the first stamp of each event counts.
std::map<std::string, double> readStamps(const std::string& path,
                                         std::chrono::steady_clock::time_point origin)
{
    std::map<std::string, double> events;
    std::ifstream in(path);
    const std::string prefix = "vestiform-session: at ";
    const long long zero = static_cast<long long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(origin.time_since_epoch()).count());
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::istringstream words(line.substr(prefix.size()));
        long long ns = 0;
        std::string event;
        if (!(words >> ns) || !std::getline(words >> std::ws, event) || event.empty())
            continue;
        events.emplace(event, double(ns - zero) * 1e-9);
    }
    return events;
}

// The window's timing script; the steps wait up to ten minutes each.
const char kTimingScript[] = "timeout 600\n"
                             "wait loaded\n"
                             "texture Fabrics/Linen.png\n"
                             "wait idle\n"
                             "set textureScaleParam 100\n"
                             "click btnRun\n"
                             "wait idle\n"
                             "click btnOK\n";

// A script given: the start call takes the dialog road and the worker plays it in the window.
Figures runOnce(const std::string& worker, const std::string& home, std::int16_t imageMode,
                const TestHost::RunParameters& parameters, const std::string& script = std::string(),
                const std::vector<std::string>& extraEnv = {})
{
    TestHost::DocumentOptions options;
    options.imageMode = imageMode;
    options.width = kWidth;
    options.height = kHeight;
    options.selectionMask = true;
    if (script.empty()) {
        options.descriptorParameters = true;
        options.playInfo = 0;
        options.parametersText = TestHost::parameterText(parameters);
    }
    auto document = std::make_shared<TestHost::HostDocument>(options);
    drawScene(*document);

    TestHost::SessionOptions o;
    o.workerPath = worker;
    o.document = document;
    o.commands = {M2S_Parameters, M2S_Prepare, M2S_Start, M2S_Continue, M2S_Finish};
    o.workerEnv = {"QT_QPA_PLATFORM=offscreen",           "HOME=" + home,
                   "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
                   "XDG_CACHE_HOME=" + home + "/cache",   "XDG_STATE_HOME=" + home + "/state"};
    if (!script.empty()) {
        o.workerEnv.front() = "QT_QPA_PLATFORM=xcb";
        o.workerEnv.push_back("VESTIFORM_UI_SCRIPT=" + script);
        o.workerEnv.push_back("VESTIFORM_SESSION_STAMPS=1");
        // The window's construction markers are warnings of the category "default", which the
        // log passes only when a rule names it.
        o.workerEnv.push_back("ZENFA_LOG_RULES=default=warning");
    }
    o.workerEnv.insert(o.workerEnv.end(), extraEnv.begin(), extraEnv.end());
    // The worker's toolkit lines and message boxes go to a file, not over the figures; the file
    // is new for each run, so that the stamps read back are this run's.
    o.workerStderr = home + "/worker.err";
    std::remove(o.workerStderr.c_str());
    o.timeoutMs = 600000;
    const auto began = std::chrono::steady_clock::now();
    const TestHost::SessionResult r = TestHost::runSession(o);
    Figures f;
    f.session = seconds(std::chrono::steady_clock::now() - began);
    for (const std::string& p : r.problems)
        std::fprintf(stderr, "  problem: %s\n", p.c_str());
    std::chrono::steady_clock::time_point sent;
    for (const TestHost::CallResult& c : r.calls) {
        if (c.command != M2S_Start)
            continue;
        f.start = seconds(c.elapsed);
        sent = c.sentAt;
        f.ok = c.answer != 0 && c.result == 0;
        if (c.answer && c.result != 0)
            std::fprintf(stderr, "  start answered %d\n", c.result);
    }
    const auto& t = document->times;
    if (f.ok && !document->stores.empty()) {
        f.load = seconds(t.loadEnd - t.loadBegin);
        f.processing = seconds(t.writeBegin - t.loadEnd);
        f.writeBack = seconds(t.writeEnd - t.writeBegin);
        f.toLoadBegin = seconds(t.loadBegin - sent);
        f.toLoadEnd = seconds(t.loadEnd - sent);
        f.toWriteBegin = seconds(t.writeBegin - sent);
        f.toWriteEnd = seconds(t.writeEnd - sent);
        f.checksum = fnv1a(document->result());
        if (!script.empty())
            f.events = readStamps(o.workerStderr, sent);
        f.profile = readProfile(o.workerStderr);
        if (g_windows) {
            auto ns = [](std::chrono::steady_clock::time_point p) {
                return static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(p.time_since_epoch()).count());
            };
            std::fprintf(stderr, "windows %lld %lld %lld %lld\n", ns(t.loadBegin), ns(t.loadEnd),
                         ns(t.writeBegin), ns(t.writeEnd));
        }
    } else {
        f.ok = false;
    }
    return f;
}

// Seconds between two of a run's events; NaN when one is missing.
double span(const Figures& f, const std::string& from, const std::string& to)
{
    const auto a = f.events.find(from), b = f.events.find(to);
    return a == f.events.end() || b == f.events.end() ? std::nan("") : b->second - a->second;
}

double at(const Figures& f, const std::string& event)
{
    const auto e = f.events.find(event);
    return e == f.events.end() ? std::nan("") : e->second;
}

// The middle value (the mean of the middle two for an even count); NaN for none.
double median(std::vector<double> values)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) * 0.5;
}

// The slowest over the fastest of the runs' values.
template <typename Value> double spread(const std::vector<Figures>& runs, Value value)
{
    double low = 1e300, high = 0;
    for (const Figures& f : runs) {
        low = std::min(low, value(f));
        high = std::max(high, value(f));
    }
    return runs.empty() || low <= 0 ? std::nan("") : high / low;
}

// The window's timing points beside the road without the dialog (its best run; road may be
// missing, with --only window). False when the window lacks a stamp.
bool timingPoints(const std::vector<Figures>& windowRuns, const Figures& w,
                  const std::vector<Figures>& roadRuns, const Figures& road)
{
    for (const char* event : {"PU.1", "PU.99", "show", "paint", "loaded", "shown", "click btnRun",
                              "done btnRun", "click btnOK"}) {
        if (!w.events.count(event)) {
            std::printf(
                "window: the session stamped no \"%s\" (was vestiform-session built from this tree?)\n",
                event);
            return false;
        }
    }
    std::printf("\nthe window's timing points, seconds (its best run; \"road\": the texture run without the "
                "dialog, its best run)\n");
    std::printf("  first frame: start to PU.1 %.3f, PU.1 to PU.99 %.3f, PU.99 to show %.3f, show to paint "
                "%.3f; start to paint %.3f\n",
                at(w, "PU.1"), span(w, "PU.1", "PU.99"), span(w, "PU.99", "show"), span(w, "show", "paint"),
                at(w, "paint"));
    if (road.ok) {
        const double added = at(w, "paint") - road.toLoadBegin;
        std::printf(
            "    road: start to load begin %.3f; the window adds %.3f before its first frame (goal under "
            "0.5: %s)\n",
            road.toLoadBegin, added, added < 0.5 ? "met" : "MISSED");
    }
    auto imageShown = [](const Figures& f, const char* which) {
        std::printf("  image shown, %s: start to load begin %.3f, transfer %.3f, load end to loaded (mask, "
                    "document) %.3f, loaded to shown %.3f; start to shown %.3f\n",
                    which, f.toLoadBegin, f.load, at(f, "loaded") - f.toLoadEnd, span(f, "loaded", "shown"),
                    at(f, "shown"));
    };
    // The load's stretch, from the host load's own markers (a session built before them lacks them).
    auto loadStages = [](const Figures& f) {
        if (!f.events.count("HLT.run.5") || !f.events.count("hLFE.=2"))
            return;
        // The document is handed over once built; the selection image is made after it, once the
        // view has drawn its first frame, so its stretch ends after "loaded".
        std::printf(
            "    show to load start %.3f, thread start to transfer %.3f; after the transfer: mask and "
            "document build %.3f, hand-over %.3f, document set %.3f, to enabled %.3f; then the selection "
            "image, built to its end %.3f\n",
            span(f, "show", "PUI.lHI.1"), f.toLoadBegin - at(f, "HLT.run.1"),
            at(f, "HLT.run.5") - f.toLoadEnd, span(f, "HLT.run.5", "hLFE.+1"), span(f, "hLFE.+1", "hLFE.=2"),
            span(f, "hLFE.=2", "loaded"), span(f, "HLT.run.5", "HLT.run.+"));
    };
    imageShown(windowRuns.front(),
               g_cold ? "first run (empty shader cache)" : "first launch (empty shader cache)");
    loadStages(windowRuns.front());
    imageShown(w, "best run");
    loadStages(w);
    if (windowRuns.size() > 1) {
        std::vector<double> toShown, loadedToShown;
        for (const Figures& f : windowRuns) {
            toShown.push_back(at(f, "shown"));
            loadedToShown.push_back(span(f, "loaded", "shown"));
        }
        std::printf("  image shown, median of %zu runs%s: loaded to shown %.3f, start to shown %.3f\n",
                    windowRuns.size(), g_cold ? " (each a first launch)" : "", median(loadedToShown),
                    median(toShown));
    }
    const double run = span(w, "click btnRun", "done btnRun");
    const double apply = w.toWriteEnd - at(w, "click btnOK");
    std::printf("  Run to committed %.3f (click to write-back begin %.3f)\n", run,
                w.toWriteBegin - at(w, "click btnOK"));
    std::printf("  Apply to written back %.3f, of which the write-back %.3f\n", apply, w.writeBack);
    if (road.ok) {
        const double processingSpread = spread(roadRuns, [](const Figures& f) { return f.processing; });
        const double writeSpread = spread(roadRuns, [](const Figures& f) { return f.writeBack; });
        std::printf("    road: processing %.3f (spread %.2f), write-back %.3f (spread %.2f)\n",
                    road.processing, processingSpread, road.writeBack, writeSpread);
        std::printf(
            "    window/road: Run to committed / processing %.2f (%s), write-back %.2f (%s), Apply to "
            "written back / write-back %.2f\n",
            run / road.processing, run / road.processing <= processingSpread ? "within the spread" : "OVER",
            w.writeBack / road.writeBack,
            w.writeBack / road.writeBack <= writeSpread ? "within the spread" : "OVER",
            apply / road.writeBack);
    }
    if (windowRuns.size() > 1)
        for (const Figures& f : windowRuns)
            std::printf("  window run: start to paint %.3f, start to shown %.3f, Run to committed %.3f, "
                        "write-back %.3f\n",
                        at(f, "paint"), at(f, "shown"), span(f, "click btnRun", "done btnRun"), f.writeBack);
    return true;
}

// A list of processors such as "0-3,8,10-11", in its order; false when malformed.
bool parseCores(const std::string& text, std::vector<int>& cores)
{
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        const std::size_t dash = item.find('-');
        char* end = nullptr;
        const long first = std::strtol(item.c_str(), &end, 10);
        if (end == item.c_str() || (dash == std::string::npos ? *end != '\0' : *end != '-'))
            return false;
        long last = first;
        if (dash != std::string::npos) {
            const char* from = item.c_str() + dash + 1;
            last = std::strtol(from, &end, 10);
            if (end == from || *end != '\0')
                return false;
        }
        if (first < 0 || last < first || last >= CPU_SETSIZE)
            return false;
        for (long c = first; c <= last; ++c)
            cores.push_back(int(c));
    }
    return !cores.empty();
}

std::vector<int> ownCores()
{
    std::vector<int> cores;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set))
                cores.push_back(c);
    return cores;
}

std::string coreText(const std::vector<int>& cores, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += (i ? "," : "") + std::to_string(cores[i]);
    return text;
}

// The synthesis grid as one run's profile records it: its patches' seconds (choice and stitch) in
// scan order, and how far a patch reaches into the rows above and the columns beside it.
struct PatchGrid {
    int rows = 0, cols = 0, reachX = 0, reachY = 0;
    std::vector<double> seconds, choice; // a patch's whole time, and the part its choice took
};

bool readPatchGrid(const std::vector<std::string>& profile, PatchGrid& grid)
{
    for (const std::string& line : profile) {
        if (std::sscanf(line.c_str(), "patches %d x %d, reach %d %d", &grid.rows, &grid.cols, &grid.reachX,
                        &grid.reachY) != 4)
            continue;
        const std::size_t at = line.find("ms:");
        if (at == std::string::npos)
            return false;
        std::istringstream in(line.substr(at + 3));
        grid.seconds.clear();
        grid.choice.clear();
        double choice = 0, stitch = 0;
        char slash = 0;
        while (in >> choice >> slash >> stitch) {
            grid.seconds.push_back((choice + stitch) * 1e-3);
            grid.choice.push_back(choice * 1e-3);
        }
        return grid.rows > 0 && grid.cols > 0 && grid.seconds.size() == std::size_t(grid.rows) * grid.cols;
    }
    return false;
}

// The patches (i, j) waits for: (i, j - 1), and in each row above that it reaches the patch
// reachX columns on (the last of its row when fewer are left).
template <typename Visit> void predecessors(const PatchGrid& g, int i, int j, const Visit& visit)
{
    if (j > 0)
        visit(i, j - 1);
    for (int r = std::max(0, i - g.reachY); r < i; ++r)
        visit(r, std::min(j + g.reachX, g.cols - 1));
}

// The longest chain of patches that wait for each other: no worker count lays the grid faster.
// choiceOnChain receives the part of it that the patches' choices take.
double longestChain(const PatchGrid& g, double& choiceOnChain)
{
    const std::size_t count = g.seconds.size();
    std::vector<double> finish(count, 0.0), choice(count, 0.0);
    std::size_t last = 0;
    for (int i = 0; i < g.rows; ++i)
        for (int j = 0; j < g.cols; ++j) {
            const std::size_t k = std::size_t(i) * g.cols + j;
            double start = 0, startChoice = 0;
            predecessors(g, i, j, [&](int a, int b) {
                const std::size_t p = std::size_t(a) * g.cols + b;
                if (finish[p] > start) {
                    start = finish[p];
                    startChoice = choice[p];
                }
            });
            finish[k] = start + g.seconds[k];
            choice[k] = startChoice + g.choice[k];
            if (finish[k] > finish[last])
                last = k;
        }
    choiceOnChain = choice[last];
    return finish[last];
}

// The grid laid by n threads that take the ready patch of the earliest diagonal, as the synthesis
// does, each patch taking the seconds recorded: the grid's time without the machine's noise.
double scheduledGrid(const PatchGrid& g, int n)
{
    std::vector<int> done(std::size_t(g.rows), 0);
    std::vector<char> busy(std::size_t(g.rows), 0);
    std::vector<std::pair<double, int>> running; // finish time, row
    const long long weight = n <= 1 ? g.cols : g.reachX + 1;
    double now = 0;
    std::size_t laid = 0;
    const auto ready = [&](int i) {
        const int j = done[std::size_t(i)];
        if (busy[std::size_t(i)] || j >= g.cols)
            return false;
        bool ok = true;
        predecessors(g, i, j, [&](int a, int b) { ok = ok && (a == i || done[std::size_t(a)] > b); });
        return ok;
    };
    while (laid < g.seconds.size()) {
        while (int(running.size()) < n) {
            int best = -1;
            for (int i = 0; i < g.rows; ++i)
                if (ready(i) &&
                    (best < 0 || weight * i + done[std::size_t(i)] < weight * best + done[std::size_t(best)]))
                    best = i;
            if (best < 0)
                break;
            busy[std::size_t(best)] = 1;
            running.emplace_back(now + g.seconds[std::size_t(best) * g.cols + done[std::size_t(best)]], best);
        }
        const auto first = std::min_element(running.begin(), running.end());
        now = first->first;
        const int row = first->second;
        running.erase(first);
        busy[std::size_t(row)] = 0;
        ++done[std::size_t(row)];
        ++laid;
    }
    return now;
}

// The texture run on every worker count, each run of count N with the job pool's N workers
// (ZENFA_JOBS_WORKERS) and the host and the worker bound to the first N processors of the list:
// the best start call of repeat runs, its speed-up over one worker and that speed-up per worker,
// and the result's FNV-1a, which must not depend on the count. Then the same on a 24-megapixel
// scene. Counts above the list's length are left out. With profile, every run's worker writes the
// job pool's profile (see frame/JobsPool.h), and the best run's lines follow each table.
int scalingTables(const std::string& worker, const std::string& home, const TestHost::RunParameters& texture,
                  const std::vector<int>& cores, const std::vector<int>& counts, int repeat, bool profile,
                  int onlyScene)
{
    cpu_set_t saved;
    CPU_ZERO(&saved);
    sched_getaffinity(0, sizeof saved, &saved);
    int failures = 0;
    struct Scene {
        int width, height;
    };
    for (const Scene scene : {Scene{4000, 3000}, Scene{6000, 4000}}) {
        if (onlyScene && onlyScene != int(std::lround(scene.width * double(scene.height) * 1e-6)))
            continue;
        kWidth = scene.width;
        kHeight = scene.height;
        std::printf("\ntexture run without the dialog, %dx%d RGB (%.0f megapixels), best start call of %d, "
                    "processors %s\n",
                    kWidth, kHeight, kWidth * double(kHeight) * 1e-6, repeat,
                    coreText(cores, cores.size()).c_str());
        std::printf("%8s %8s %8s %9s %11s  %-16s  %s\n", "workers", "start s", "proc s", "speed-up",
                    "per worker", "result FNV-1a", "processors");
        std::map<int, Figures> best;
        for (const int n : counts) {
            if (std::size_t(n) > cores.size()) {
                std::printf("%8d   left out: only %zu processors in the list\n", n, cores.size());
                continue;
            }
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int i = 0; i < n; ++i)
                CPU_SET(cores[std::size_t(i)], &set);
            vfbench::bindAllThreads(set);
            std::vector<std::string> env = {"ZENFA_JOBS_WORKERS=" + std::to_string(n)};
            if (profile)
                env.push_back("ZENFA_JOBS_PROFILE=1");
            Figures chosen;
            for (int r = 0; r < repeat; ++r) {
                const Figures f = runOnce(worker, home, 3, texture, std::string(), env);
                if (!f.ok) {
                    ++failures;
                    chosen = Figures();
                    break;
                }
                if (!chosen.ok || f.start < chosen.start)
                    chosen = f;
            }
            vfbench::bindAllThreads(saved);
            if (!chosen.ok) {
                std::printf("%8d   failed\n", n);
                continue;
            }
            best[n] = chosen;
            const auto one = best.find(1);
            const double speedUp = one == best.end() ? std::nan("") : one->second.start / chosen.start;
            std::printf("%8d %8.3f %8.3f %9.2f %11.2f  %016llx  %s\n", n, chosen.start, chosen.processing,
                        speedUp, speedUp / n, static_cast<unsigned long long>(chosen.checksum),
                        coreText(cores, std::size_t(n)).c_str());
        }
        if (best.empty())
            continue;
        bool same = true;
        for (const auto& b : best)
            same = same && b.second.checksum == best.begin()->second.checksum;
        std::printf("result the same on every count: %s\n", same ? "yes" : "NO");
        if (!same)
            ++failures;
        const auto one = best.find(1), six = best.find(6), eight = best.find(8), twelve = best.find(12);
        if (one != best.end()) {
            std::string low;
            for (const auto& b : best)
                if (one->second.start / b.second.start < 0.85 * b.first)
                    low += " " + std::to_string(b.first);
            std::printf("every count at least 0.85 x its workers: %s%s\n", low.empty() ? "met" : "MISSED on",
                        low.c_str());
            if (twelve != best.end()) {
                const double s12 = one->second.start / twelve->second.start;
                std::printf("12 workers at least 10 x one: %.2f, %s\n", s12, s12 >= 10.0 ? "met" : "MISSED");
            }
        }
        if (six != best.end() && eight != best.end())
            std::printf("8 workers faster than 6: %.3f s against %.3f s, %s\n", eight->second.start,
                        six->second.start, eight->second.start < six->second.start ? "met" : "MISSED");
        // Every count's grid: its work beside the one-worker run's says how much the patches
        // themselves slow down beside each other; the first count's grid is also laid on paper.
        bool first = true;
        for (const auto& b : best) {
            PatchGrid grid;
            if (!profile || !readPatchGrid(b.second.profile, grid))
                continue;
            double work = 0, choices = 0, chainChoices = 0;
            for (std::size_t k = 0; k < grid.seconds.size(); ++k) {
                work += grid.seconds[k];
                choices += grid.choice[k];
            }
            const double chain = longestChain(grid, chainChoices);
            std::printf(
                "synthesis grid of %d x %d patches (reach %d, %d), from the run on %d workers: work %.3f s "
                "(choices %.3f, stitches %.3f), longest chain of waiting patches %.3f s (choices %.3f, "
                "stitches %.3f): at most %.2f workers busy on average\n",
                grid.rows, grid.cols, grid.reachX, grid.reachY, b.first, work, choices, work - choices, chain,
                chainChoices, chain - chainChoices, work / chain);
            if (!first)
                continue;
            first = false;
            std::printf(
                "  the grid scheduled as the synthesis takes its patches, with these patch times, speed-up "
                "over one worker:");
            for (const int n : {2, 4, 6, 8, 12, 16})
                std::printf(" %d: %.2f x", n, work / scheduledGrid(grid, n));
            std::printf("\n");
        }
        if (profile)
            for (const auto& b : best) {
                std::printf("profile of the best run on %d workers (work and waiting per thread: the "
                            "caller, then the pool's workers)\n",
                            b.first);
                for (const std::string& line : b.second.profile)
                    if (line.compare(0, 8, "patches ") != 0)
                        std::printf("  %s\n", line.c_str());
            }
    }
    return failures;
}

// The program's exit status; the run's folder goes unless a run failed, when its worker lines stay
// for a look.
int finish(const std::string& home, int failures)
{
    if (failures) {
        std::printf("the last run's worker output: %s/worker.err\n", home.c_str());
        return 1;
    }
    const std::string clean = "rm -rf '" + home + "'";
    if (std::system(clean.c_str()) != 0)
        std::fprintf(stderr, "cannot remove %s\n", home.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string worker = defaultWorker();
    int repeat = 3;
    std::string only;
    bool scaling = false, profile = false;
    int onlyScene = 0;
    std::vector<int> cores = ownCores();
    std::vector<int> counts = {1, 2, 4, 6, 8, 12};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--worker" && i + 1 < argc) {
            worker = argv[++i];
        } else if (a == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (a == "--windows") {
            g_windows = true;
        } else if (a == "--cold") {
            g_cold = true;
        } else if (a == "--scaling") {
            scaling = true;
        } else if (a == "--profile") {
            profile = true;
        } else if (a == "--scene" && i + 1 < argc) {
            onlyScene = std::atoi(argv[++i]);
            if (onlyScene != 12 && onlyScene != 24) {
                std::fprintf(stderr, "%s: --scene takes 12 or 24 (megapixels)\n", argv[0]);
                return 2;
            }
        } else if (a == "--cores" && i + 1 < argc) {
            cores.clear();
            if (!parseCores(argv[++i], cores)) {
                std::fprintf(stderr, "%s: --cores takes a list such as 0-3,8,10-11\n", argv[0]);
                return 2;
            }
        } else if (a == "--counts" && i + 1 < argc) {
            counts.clear();
            std::istringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');) {
                const int n = std::atoi(item.c_str());
                if (n < 1 || n > 16) {
                    std::fprintf(stderr, "%s: --counts takes worker counts from 1 to 16\n", argv[0]);
                    return 2;
                }
                counts.push_back(n);
            }
        } else if (a == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::min(100, std::atoi(argv[++i])));
        } else if (a.rfind("--benchmark", 0) == 0) {
            // The benchmark script passes Google Benchmark's options to every program.
        } else {
            std::fprintf(stderr,
                         "usage: %s [--worker PATH] [--repeat N] [--only RUN] [--windows] [--cold]\n"
                         "       %s --scaling [--cores LIST] [--counts N,N,...] [--scene 12|24] [--repeat N] "
                         "[--profile]\n",
                         argv[0], argv[0]);
            return 2;
        }
    }
    char pattern[] = "/tmp/vf-bench-run-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string home = pattern;
    // The window's settings: the default style at scale 1.0, no news from the network.
    const std::string script = home + "/timing.script";
    {
        const std::string config = home + "/config/ZENFA";
        const std::string make = "mkdir -p '" + config + "'";
        std::FILE* settings =
            std::system(make.c_str()) == 0 ? std::fopen((config + "/Vestiform.conf").c_str(), "w") : nullptr;
        std::FILE* timing = std::fopen(script.c_str(), "w");
        if (!settings || !timing) {
            std::fprintf(stderr, "cannot write the window's settings and script in %s\n", home.c_str());
            return 1;
        }
        std::fputs("[General]\nNoInternet=true\nUIScale=1.0\n", settings);
        std::fputs(kTimingScript, timing);
        std::fclose(settings);
        std::fclose(timing);
    }
    const std::string session = worker.substr(0, worker.rfind('/') + 1) + "vestiform-session";

    TestHost::RunParameters texture;
    texture.texturePath = "zipframe://Fabrics/Linen.png";
    if (scaling) {
        return finish(home, scalingTables(worker, home, texture, cores, counts, repeat, profile, onlyScene));
    }

    TestHost::RunParameters colour;
    colour.monoColour = true;
    colour.monoColourName = "#c06020";
    struct Case {
        const char* name;
        std::int16_t imageMode;
        TestHost::RunParameters parameters;
        bool window = false;
    };
    const double copies8 = twoCopiesSeconds(std::size_t(kWidth) * kHeight * 3);
    const double copies16 = twoCopiesSeconds(std::size_t(kWidth) * kHeight * 6);
    std::printf("whole run without the dialog, %dx%d RGB, worker %s\n", kWidth, kHeight, worker.c_str());
    std::printf("reference: two memcpy of the document's bytes, 8-bit %.4f s, 16-bit %.4f s\n", copies8,
                copies16);
    std::printf("%-16s %8s %8s %8s %8s %8s %7s %7s  %-16s\n", "run", "load s", "proc s", "write s", "start s",
                "whole s", "load/r", "write/r", "result FNV-1a");
    int failures = 0;
    Figures textureBest, windowBest;
    std::vector<Figures> textureRuns, windowRuns;
    for (const Case& c : {Case{"plain colour", 3, colour}, Case{"texture", 3, texture},
                          Case{"plain colour 16", 11, colour}, Case{"window", 3, texture, true}}) {
        if (!only.empty() && only != c.name)
            continue;
        const double reference = c.imageMode == 3 ? copies8 : copies16;
        auto line = [&](const Figures& f, const char* note) {
            std::printf("%-16s %8.3f %8.3f %8.3f %8.3f %8.3f %7.2f %7.2f  %016llx%s\n", c.name, f.load,
                        f.processing, f.writeBack, f.start, f.session, f.load / reference,
                        f.writeBack / reference, static_cast<unsigned long long>(f.checksum), note);
        };
        Figures best;
        for (int i = 0; i < repeat; ++i) {
            if (c.window && g_cold) {
                const std::string empty = "rm -rf '" + home + "/cache'";
                if (std::system(empty.c_str()) != 0)
                    std::fprintf(stderr, "cannot empty %s/cache\n", home.c_str());
            }
            const Figures f = c.window ? runOnce(session, home, c.imageMode, c.parameters, script)
                                       : runOnce(worker, home, c.imageMode, c.parameters);
            if (!f.ok) {
                ++failures;
                std::printf("%-16s failed\n", c.name);
                break;
            }
            line(f, "");
            if (c.window)
                windowRuns.push_back(f);
            else if (std::string(c.name) == "texture")
                textureRuns.push_back(f);
            if (!best.ok || f.start < best.start)
                best = f;
        }
        if (best.ok)
            line(best, "  (best)");
        (c.window ? windowBest : std::string(c.name) == "texture" ? textureBest : best) = best;
    }
    if (windowBest.ok && textureBest.ok)
        std::printf("window/texture, best runs: load %.2f, write-back %.2f\n",
                    windowBest.load / textureBest.load, windowBest.writeBack / textureBest.writeBack);
    if (windowBest.ok && !timingPoints(windowRuns, windowBest, textureRuns, textureBest))
        ++failures;
    return finish(home, failures);
}
