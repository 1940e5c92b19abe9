#include "formats/raw/RawDecoderServer.h"

#include "formats/FileFormatHelpers.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "formats/raw/RawDecoderWire.h"
#include "frame/JobsPool.h"
#include "frame/ProgressData.h"

#include <libraw/libraw.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocator interface, which every sanitizer runtime exports; gcc ships no header
// for it.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, size_t),
                                              void (*onRelease)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* pointer);
int __sanitizer_get_ownership(const volatile void* pointer);
}
#endif

namespace Zenfa::Document::FileFormat {

using namespace RawDecoderWire;
using Zenfa::DataStorage::ProgressData;

namespace {

// The stack LibRaw's parsers recurse on: the main thread's, whatever the worker's own limit is.
constexpr rlim_t kStackBytes = 8 * 1024 * 1024;
// Progress operations are sent when this many wait, or when the oldest has waited this long.
constexpr size_t kProgressBatch = 2048;
constexpr auto kProgressInterval = std::chrono::milliseconds(5);
// A log line's text beyond this is cut.
constexpr int kMaxLogText = 16 * 1024;

int g_socket = -1;
std::mutex g_sendLock;

bool sendMessage(const QByteArray& message, int fd = -1)
{
    std::lock_guard<std::mutex> lock(g_sendLock);
    return SendMessage(g_socket, message, fd);
}

// The next message, waiting for it; false at the end of the connection, on an error and for a
// message the protocol does not allow.
bool receiveMessage(QByteArray& message, int& fd)
{
    return ReceiveMessage(g_socket, message, fd, true) == 1;
}

QByteArray messageOf(MessageType type)
{
    return MessageOf(type);
}

template <class T> void append(QByteArray& out, T v)
{
    AppendValue(out, v);
}

void appendBytes(QByteArray& out, const QByteArray& bytes)
{
    append<uint64_t>(out, uint64_t(bytes.size()));
    out.append(bytes);
}

// The road being served and its limits.
struct Serving {
    // Read by every thread that logs.
    std::atomic<bool> active{false};
    Request request;
    double processorAtStart = 0.0;
    uint64_t memoryAtStart = 0;
    uint64_t pixels = 0;
};
Serving g_road;

double processorSecondsUsed()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

void setSoftLimit(int resource, rlim_t value)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? value : std::min(value, limit.rlim_max);
    setrlimit(resource, &limit);
}

rlim_t capped(double value)
{
    return value >= 9.0e18 ? RLIM_INFINITY : rlim_t(std::ceil(value));
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The bytes the allocator has handed out and not taken back, and the most the road may hold.
std::atomic<int64_t> g_liveBytes{0};
std::atomic<int64_t> g_memoryBudget{INT64_MAX};

void onAllocation(const volatile void*, size_t size)
{
    const int64_t live = g_liveBytes.fetch_add(int64_t(size), std::memory_order_relaxed) + int64_t(size);
    if (live > g_memoryBudget.load(std::memory_order_relaxed)) {
        static const char text[] = "vestiform-raw-decoder: memory limit reached\n";
        [[maybe_unused]] const ssize_t ignored = write(2, text, sizeof(text) - 1);
        _exit(kRawDecoderMemoryLimitStatus);
    }
}

void onRelease(const volatile void* pointer)
{
    if (pointer && __sanitizer_get_ownership(pointer))
        g_liveBytes.fetch_sub(int64_t(__sanitizer_get_allocated_size(pointer)), std::memory_order_relaxed);
}

uint64_t memoryInUse()
{
    return uint64_t(std::max<int64_t>(g_liveBytes.load(), 0));
}

void setMemoryLimit(double bytes)
{
    g_memoryBudget.store(bytes >= 9.0e18 ? INT64_MAX : int64_t(bytes));
}
#else
// The process's address space, which the kernel's limit counts.
uint64_t memoryInUse()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long long pages = 0;
    if (statm) {
        if (std::fscanf(statm, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return uint64_t(pages) * uint64_t(sysconf(_SC_PAGESIZE));
}

void setMemoryLimit(double bytes)
{
    setSoftLimit(RLIMIT_AS, capped(bytes));
}
#endif

// The limits of the road from its start, with what a frame of the given pixels adds.
void applyLimits()
{
    const Request& r = g_road.request;
    const double pixels = double(g_road.pixels);
    setSoftLimit(RLIMIT_CPU,
                 capped(g_road.processorAtStart + r.processorSeconds + pixels * r.processorSecondsPerPixel));
    setMemoryLimit(double(g_road.memoryAtStart) + double(r.memoryBytes) +
                   pixels * double(r.memoryBytesPerPixel));
}

void liftLimits()
{
    setSoftLimit(RLIMIT_CPU, RLIM_INFINITY);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    g_memoryBudget.store(INT64_MAX);
#else
    setSoftLimit(RLIMIT_AS, RLIM_INFINITY);
#endif
}

// A progress record whose operations travel to the worker, which applies them to its caller's
// record in the same order; the caller's cancel flag comes back through the cancel page and, at
// every settle, in the reply the decoder waits for.
class RemoteProgress : public ProgressData {
public:
    RemoteProgress(const std::atomic<uint32_t>* cancelPage, bool simpleMode, bool cancelled)
        : m_cancelPage(cancelPage)
    {
        simple = simpleMode;
        cancel = cancelled;
    }
    void step() override
    {
        ProgressData::step();
        record(ProgressOp::Step, 0, 0.0);
    }
    void step(int n) override
    {
        ProgressData::step(n);
        record(ProgressOp::StepMany, n, 0.0);
    }
    void pushStage() override
    {
        ProgressData::pushStage();
        record(ProgressOp::PushStage, 0, 0.0);
    }
    void closeStage() override
    {
        ProgressData::closeStage();
        record(ProgressOp::CloseStage, 0, 0.0);
    }
    void setTotal(std::int32_t n) override
    {
        ProgressData::setTotal(n);
        record(ProgressOp::SetTotal, n, 0.0);
    }
    void setNextWeight(double w) override
    {
        ProgressData::setNextWeight(w);
        record(ProgressOp::SetNextWeight, 0, w);
    }
    void settle() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        send(true);
    }
    // Whether the worker still reads: a record whose sends failed stops the road at its next test.
    bool connected() const { return m_connected; }

private:
    void record(ProgressOp op, int32_t n, double w)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_pending.isEmpty())
            m_since = std::chrono::steady_clock::now();
        m_pending.append(char(op));
        if (op == ProgressOp::StepMany || op == ProgressOp::SetTotal)
            append<int32_t>(m_pending, n);
        else if (op == ProgressOp::SetNextWeight)
            append<double>(m_pending, w);
        ++m_count;
        cancel.store(m_cancelPage->load() != 0);
        if (m_count >= kProgressBatch || std::chrono::steady_clock::now() - m_since >= kProgressInterval)
            send(false);
    }
    // Sends what waits; with wait, also when nothing does, and takes the cancel flag from the reply.
    void send(bool wait)
    {
        if (!m_connected)
            return;
        if (!wait && m_pending.isEmpty())
            return;
        QByteArray message = messageOf(MessageType::Progress);
        message.append(char(wait ? 1 : 0));
        message.append(m_pending);
        m_pending.clear();
        m_count = 0;
        if (!sendMessage(message)) {
            m_connected = false;
            cancel = true;
            return;
        }
        if (!wait)
            return;
        QByteArray reply;
        int fd = -1;
        uint32_t flag = 0;
        if (!receiveMessage(reply, fd) || fd >= 0 || reply.size() != 8 ||
            std::memcmp(reply.constData(), messageOf(MessageType::ProgressReply).constData(), 4) != 0) {
            if (fd >= 0)
                close(fd);
            m_connected = false;
            cancel = true;
            return;
        }
        std::memcpy(&flag, reply.constData() + 4, 4);
        cancel.store(flag != 0);
    }

    const std::atomic<uint32_t>* m_cancelPage;
    std::mutex m_lock;
    QByteArray m_pending;
    size_t m_count = 0;
    std::chrono::steady_clock::time_point m_since;
    bool m_connected = true;
};

QtMessageHandler g_defaultHandler = nullptr;

// While a road is served, every line goes to the worker, which filters it by its own rules.
void forwardLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!g_road.active) {
        if (g_defaultHandler)
            g_defaultHandler(type, context, text);
        return;
    }
    QByteArray message = messageOf(MessageType::Log);
    append<uint32_t>(message, uint32_t(type));
    appendBytes(message, QByteArray(context.category ? context.category : "default").left(256));
    appendBytes(message, text.left(kMaxLogText).toUtf8());
    sendMessage(message);
}

void enableEveryCategory(QLoggingCategory* category)
{
    for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
        category->setEnabled(type, true);
}

void noThreadWork(void*) {}

// Starts the job pool's workers and LibRaw's OpenMP team before any limit: a thread the
// address-space limit refuses later ends an OpenMP runtime with a fatal error.
void startThreads()
{
    Zenfa::JobsPool::parallelFor(
        0, Zenfa::JobsPool::workerCount(), [](uint32_t, uint32_t) {}, 1, 0);
    using Parallel = void (*)(void (*)(void*), void*, unsigned, unsigned);
    if (const auto parallel = reinterpret_cast<Parallel>(dlsym(RTLD_DEFAULT, "GOMP_parallel")))
        parallel(noThreadWork, nullptr, 0, 0);
}

// The memory file results are written into, kept from road to road so that its pages are had once,
// and dropped after a road whose result was larger than the tile pools keep of their own. It is
// sealed against shrinking: the worker maps it and reads it after each road, and the decoder
// writes it only while it serves the next.
struct ResultFile {
    int fd = -1;
    uint8_t* map = nullptr;
    size_t size = 0;
};
ResultFile g_result;

void dropResultFile()
{
    if (g_result.map)
        munmap(g_result.map, g_result.size);
    if (g_result.fd >= 0)
        close(g_result.fd);
    g_result = ResultFile();
}

// A result file of at least size bytes, mapped; false when none can be had.
bool resultFileOf(size_t size)
{
    if (g_result.fd >= 0 && g_result.size >= size)
        return true;
    if (g_result.fd < 0) {
        g_result.fd = memfd_create("vestiform-raw-result", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (g_result.fd < 0 || fcntl(g_result.fd, F_ADD_SEALS, F_SEAL_SHRINK) != 0) {
            dropResultFile();
            return false;
        }
    }
    // Whole megabytes, so that results of about the same size take the same file.
    const size_t grown = (size + (size_t(1) << 20) - 1) & ~((size_t(1) << 20) - 1);
    if (g_result.map)
        munmap(g_result.map, g_result.size);
    g_result.map = nullptr;
    g_result.size = 0;
    if (ftruncate(g_result.fd, off_t(grown)) != 0) {
        dropResultFile();
        return false;
    }
    void* map = mmap(nullptr, grown, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, g_result.fd, 0);
    if (map == MAP_FAILED) {
        dropResultFile();
        return false;
    }
    g_result.map = static_cast<uint8_t*>(map);
    g_result.size = grown;
    return true;
}

bool sendResult(const RoadResult& result)
{
    Writer measure;
    writeResult(measure, result);
    const size_t size = measure.size();
    if (!resultFileOf(size))
        return false;
    Writer out(g_result.map, size);
    writeResult(out, result);
    QByteArray message = messageOf(MessageType::Done);
    append<uint64_t>(message, uint64_t(size));
    const bool sent = sendMessage(message, g_result.fd);
    if (g_result.size > kKeptResultBytes)
        dropResultFile();
    return sent;
}

// Serves one request; false when the connection is gone or the worker broke the protocol.
bool serve(const QByteArray& message, int fd, const std::atomic<uint32_t>* cancelPage)
{
    Reader in(reinterpret_cast<const uint8_t*>(message.constData()), size_t(message.size()));
    Request request;
    struct stat facts {};
    if (fd < 0 || !readRequest(in, request) || fstat(fd, &facts) != 0 || request.fileSize < 1 ||
        request.fileSize > uint64_t(INT32_MAX) || request.fileSize > uint64_t(facts.st_size)) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    const size_t size = size_t(request.fileSize);
    // Private: whatever a decoder writes into its input stays in this process.
    void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED)
        return false;
    QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(map), int(size));

    g_road.request = request;
    g_road.pixels = 0;
    g_road.processorAtStart = processorSecondsUsed();
    g_road.memoryAtStart = memoryInUse();
    g_road.active = true;
    applyLimits();

    RoadResult result;
    {
        FileFormatLibRaw format(FileFormatLibRaw::Runs::InThisProcess);
        format.setKeepRawData(request.keepRawData);
        format.SetLastError(QString());
        std::optional<RemoteProgress> progress;
        if (request.withProgress)
            progress.emplace(cancelPage, request.simpleProgress, request.cancelled);
        try {
            result = format.RoadHere(request, bytes, progress ? &*progress : nullptr);
        } catch (...) {
            result = RoadResult();
            format.SetLastError(QStringLiteral("Unknown exception"));
        }
        if (progress)
            progress->settle();
        result.errorSet = !format.GetLastError().isNull();
        result.error = format.GetLastError();
        if (!request.withImage && !request.withPreview)
            result.image = QImage();
    }
    bool sent = false;
    try {
        sent = sendResult(result);
    } catch (const std::exception& error) {
        qCCritical(fileFormatLog()) << "raw decoder: the result cannot be sent:" << error.what();
        RoadResult failed;
        failed.errorSet = true;
        failed.error = QStringLiteral("Unknown exception");
        sent = sendResult(failed);
    }
    g_road.active = false;
    liftLimits();
    munmap(map, size);
    // What the road freed goes back to the system before the decoder waits for the next one.
    malloc_trim(0);
    return sent;
}

} // namespace

void NoteRawFileOpened(LibRaw& processor)
{
    if (!g_road.active)
        return;
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    const libraw_thumbnail_t& thumb = processor.imgdata.thumbnail;
    const uint64_t frame = uint64_t(sizes.raw_width) * sizes.raw_height;
    const uint64_t preview = uint64_t(thumb.twidth) * thumb.theight;
    const uint64_t pixels = std::min<uint64_t>(std::max(frame, preview), uint64_t(MaxImagePixels));
    if (pixels <= g_road.pixels)
        return;
    g_road.pixels = pixels;
    applyLimits();
    QByteArray message = messageOf(MessageType::Opened);
    append<uint64_t>(message, pixels);
    sendMessage(message);
}

int ServeRawDecoding(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], kServeArgument) != 0) {
        std::fprintf(stderr, "%s decodes camera files for Vestiform; it is started by the program itself.\n",
                     argc > 0 ? argv[0] : kExecutableName);
        return 2;
    }
    struct stat facts {};
    if (fstat(kSocketDescriptor, &facts) != 0 || !S_ISSOCK(facts.st_mode) ||
        fstat(kCancelPageDescriptor, &facts) != 0 || facts.st_size < off_t(sizeof(std::atomic<uint32_t>)))
        return 2;
    g_socket = kSocketDescriptor;
    void* page =
        mmap(nullptr, sizeof(std::atomic<uint32_t>), PROT_READ, MAP_SHARED, kCancelPageDescriptor, 0);
    close(kCancelPageDescriptor);
    if (page == MAP_FAILED)
        return 2;
    const auto* cancelPage = static_cast<const std::atomic<uint32_t>*>(page);

    // A crash leaves no core behind, and LibRaw's recursion ends at this stack, not at the
    // worker's limit.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    setSoftLimit(RLIMIT_STACK, kStackBytes);
    // Every thread's malloc arena reserves 64 MB of address space, which the limit counts.
    mallopt(M_ARENA_MAX, 4);

    QCoreApplication application(argc, argv);
    QLoggingCategory::installFilter(enableEveryCategory);
    g_defaultHandler = qInstallMessageHandler(forwardLog);
    startThreads();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease);
#endif

    for (;;) {
        QByteArray message;
        int fd = -1;
        if (!receiveMessage(message, fd))
            return 0;
        if (!serve(message, fd, cancelPage))
            return 0;
    }
}

} // namespace Zenfa::Document::FileFormat
