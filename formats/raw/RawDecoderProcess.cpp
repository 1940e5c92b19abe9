/*
 * Runs one camera-file road in a separate decoder process and turns a failure there into a refused
 * file. A road takes a waiting decoder from the pool or spawns one, copies the file's bytes into a
 * memory file, sends the request over a socket, then loops on the decoder's messages until its
 * result arrives, its deadline passes, or it ends or breaks the protocol. Progress and log lines
 * are replayed here, while cancelling travels the other way through a shared page. A decoder goes
 * back to the pool only after a complete result; otherwise it is ended.
 */
#include "formats/raw/RawDecoderProcess.h"

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/raw/RawDecoderServer.h"
#include "frame/ProgressData.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageLogger>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Zenfa::Document::FileFormat {

using namespace RawDecoderWire;
using Zenfa::DataStorage::ProgressData;
using Clock = std::chrono::steady_clock;

namespace {

// Decoders kept waiting for the next road.
constexpr size_t kMostIdle = 2;
// How often the worker looks at its caller's cancel flag while a decoder works without a word.
constexpr int kCancelPollMs = 20;
// Log lines of one road beyond these are dropped.
constexpr int kMostLogLines = 10000;
// Stages a decoder may open inside the caller's.
constexpr size_t kMostStages = 64;

// Guards g_limits, which is copied whole under it, so that a reader cannot see half of a change.
std::mutex g_limitsLock;
RawDecoderLimits g_limits;

// Handles of one decoder process. There is no destructor and a copy shares the handles, so exactly
// one copy may be kept: whoever passes a decoder on must reset or drop its own, and whoever ends
// one goes through release.
struct Decoder {
    pid_t pid = -1;
    int socket = -1;
    std::atomic<uint32_t>* cancelPage = nullptr;
    // The decoder's result file as mapped here, kept while the decoder keeps the file.
    const uint8_t* results = nullptr;
    // The file's whole size when it was mapped, which may be more than the result announced for a
    // road.
    size_t resultsMapped = 0;
    dev_t resultsDevice = 0;
    ino_t resultsInode = 0;
    // The memory file the file's bytes go to, kept from road to road like the result file.
    int input = -1;
    // The length the memory file has been grown to, not the length of the current road's file.
    size_t inputSize = 0;
};

// Device and inode are cleared with the pointer because they identify the file only while it is
// mapped: the mapping keeps the inode alive, so its number cannot pass to another file meanwhile.
void unmapResults(Decoder& decoder)
{
    if (decoder.results)
        munmap(const_cast<uint8_t*>(decoder.results), decoder.resultsMapped);
    decoder.results = nullptr;
    decoder.resultsMapped = 0;
    decoder.resultsDevice = 0;
    decoder.resultsInode = 0;
}

// Guards the list of idleDecoders. It is held only for list work, not while a process is spawned
// or waited for.
std::mutex g_poolLock;
// Never destroyed: decoders still waiting at exit see their socket close with the process.
std::vector<Decoder>& idleDecoders()
{
    static auto* idle = new std::vector<Decoder>();
    return *idle;
}

// Gives back the handles but leaves the process alone, so the process must be collected first or
// its pid is lost. The reset at the end makes a second call do nothing.
void release(Decoder& decoder)
{
    unmapResults(decoder);
    if (decoder.input >= 0)
        close(decoder.input);
    if (decoder.cancelPage)
        munmap(decoder.cancelPage, sizeof(std::atomic<uint32_t>));
    if (decoder.socket >= 0)
        close(decoder.socket);
    decoder = Decoder();
}

// Kills the decoder and collects it.
void destroy(Decoder& decoder)
{
    // The test matters beyond skipping work: kill with -1, the value of an empty Decoder, would
    // signal every process this user may signal.
    if (decoder.pid > 0) {
        kill(decoder.pid, SIGKILL);
        int status = 0;
        // A signal arriving here can interrupt the wait; giving up then would leave the ended
        // child as a zombie.
        while (waitpid(decoder.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    release(decoder);
}

// How the decoder ended, collected from its status.
QString endOf(Decoder& decoder)
{
    // A decoder that closed its socket but lives on is ended here; one already ended keeps its
    // status.
    kill(decoder.pid, SIGKILL);
    int status = 0;
    pid_t got = 0;
    do
        got = waitpid(decoder.pid, &status, 0);
    while (got < 0 && errno == EINTR);
    // Kept aside because release resets the whole struct, and the comparison below still needs it.
    // Callers recognise a collected decoder by its pid of -1.
    const pid_t pid = decoder.pid;
    decoder.pid = -1;
    release(decoder);
    if (got != pid)
        return QStringLiteral("ended, its status unknown");
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // The kernel sends SIGXCPU when a process uses up its soft processor-time limit, so this
        // signal is reported as a limit and not as a crash.
        if (signal == SIGXCPU)
            return QStringLiteral("reached its processor-time limit");
        return QStringLiteral("ended by signal %1 (%2)")
            .arg(signal)
            .arg(QString::fromLocal8Bit(strsignal(signal)));
    }
    if (WEXITSTATUS(status) == kRawDecoderMemoryLimitStatus)
        return QStringLiteral("reached its memory limit");
    return QStringLiteral("exited with status %1").arg(WEXITSTATUS(status));
}

// A descriptor at 10 or above, so that the spawn's moves to 3 and 4 never meet their own number,
// which would leave it closed at the exec.
int highDescriptor(int fd)
{
    if (fd < 0 || fd >= 10)
        return fd;
    // Takes the lowest free number from 10 up, so 3 may become 10. The old descriptor is closed
    // even if the copy fails, and the caller then gets -1 and owns nothing.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return moved;
}

// Spawns a decoder with one end of a socket pair and the cancel page at the descriptor numbers the
// protocol fixes. On failure the reason is put in failure and the decoder holds no process.
bool start(Decoder& decoder, QString& failure)
{
    const QString executable = RawDecoderExecutable();
    if (executable.isEmpty()) {
        failure = QStringLiteral("%1 was found neither beside the program nor in bin/").arg(kExecutableName);
        return false;
    }
    int pair[2] = {-1, -1};
    // SOCK_SEQPACKET keeps message boundaries, so one receive yields one message, and still
    // reports the other end's closing. Close-on-exec keeps these ends out of other processes
    // started meanwhile.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        failure = QStringLiteral("no socket: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    const int mine = highDescriptor(pair[0]);
    const int theirs = highDescriptor(pair[1]);
    const int page = highDescriptor(memfd_create("vestiform-raw-cancel", MFD_CLOEXEC));
    void* map = MAP_FAILED;
    if (page >= 0 && ftruncate(page, off_t(sysconf(_SC_PAGESIZE))) == 0)
        map = mmap(nullptr, sizeof(std::atomic<uint32_t>), PROT_READ | PROT_WRITE, MAP_SHARED, page, 0);
    if (mine < 0 || theirs < 0 || map == MAP_FAILED) {
        failure = QStringLiteral("no descriptors: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        for (int fd : {mine, theirs, page})
            if (fd >= 0)
                close(fd);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates made in the child do not carry close-on-exec, so these two descriptors
    // survive the exec while the originals close.
    posix_spawn_file_actions_adddup2(&actions, theirs, kSocketDescriptor);
    posix_spawn_file_actions_adddup2(&actions, page, kCancelPageDescriptor);
    const QByteArray path = QFile::encodeName(executable);
    char* argv[] = {const_cast<char*>(path.constData()), const_cast<char*>(kServeArgument), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // This process must not keep the decoder's end open: the socket would then not read as closed
    // when the decoder dies, and its death would show only as a passed deadline.
    close(theirs);
    // The mapping outlives the descriptor, so the page stays shared with the decoder.
    close(page);
    // Stored before the spawn's result is looked at, so that release can free both if it failed.
    decoder.socket = mine;
    decoder.cancelPage = static_cast<std::atomic<uint32_t>*>(map);
    if (error != 0) {
        failure =
            QStringLiteral("%1 could not start: %2").arg(executable, QString::fromLocal8Bit(strerror(error)));
        release(decoder);
        return false;
    }
    decoder.pid = pid;
    return true;
}

// The file's bytes at the start of the decoder's input file, which grows to hold them; the request
// says how many the road reads.
bool fillInput(Decoder& decoder, const QByteArray& bytes, QString& failure)
{
    const auto error = [&](const char* what) {
        failure = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
        return false;
    };
    if (decoder.input < 0) {
        decoder.input = highDescriptor(memfd_create("vestiform-raw-file", MFD_CLOEXEC));
        decoder.inputSize = 0;
        if (decoder.input < 0)
            return error("no memory file");
    }
    const size_t size = size_t(bytes.size());
    if (decoder.inputSize < size) {
        // Rounds up to whole MiB, so that files of similar size do not each need a resize:
        // 1,500,000 bytes become 2,097,152, while exactly 1,048,576 stay as they are.
        const size_t grown = (size + (size_t(1) << 20) - 1) & ~((size_t(1) << 20) - 1);
        if (ftruncate(decoder.input, off_t(grown)) != 0)
            return error("the memory file cannot grow");
        decoder.inputSize = grown;
    }
    // One pwrite may take fewer bytes than asked, so the loop goes on from where it stopped. A
    // return of 0 counts as an error, as it would otherwise loop forever. An empty file writes
    // nothing and succeeds.
    for (size_t done = 0; done < size;) {
        const ssize_t n = pwrite(decoder.input, bytes.constData() + done, size - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return error("the file's bytes could not be passed");
        done += size_t(n);
    }
    return true;
}

// Removing the decoder under the lock is what gives it to this caller alone. The last one returned
// is taken first; a new one is started outside the lock, so that other callers do not wait for the
// spawn.
bool take(Decoder& decoder, QString& failure)
{
    {
        std::lock_guard<std::mutex> lock(g_poolLock);
        auto& idle = idleDecoders();
        if (!idle.empty()) {
            decoder = idle.back();
            idle.pop_back();
            return true;
        }
    }
    return start(decoder, failure);
}

// Takes ownership of the decoder either way. With two already waiting, a third is destroyed, and
// that happens after the lock is dropped because collecting a process can block.
void giveBack(Decoder& decoder)
{
    {
        std::lock_guard<std::mutex> lock(g_poolLock);
        auto& idle = idleDecoders();
        if (idle.size() < kMostIdle) {
            idle.push_back(decoder);
            // The list's copy now owns the handles; clearing this one keeps the caller from
            // closing them.
            decoder = Decoder();
            return;
        }
    }
    destroy(decoder);
}

// A log line of the decoder, through this process's own rules and handler.
void emitLine(uint32_t type, const QByteArray& category, const QString& text)
{
    const QLoggingCategory rules(category.constData());
    const QMessageLogger logger(nullptr, 0, nullptr, rules.categoryName());
    const QByteArray line = text.toUtf8();
    switch (type) {
    case QtDebugMsg:
        if (rules.isDebugEnabled())
            logger.debug("%s", line.constData());
        break;
    case QtInfoMsg:
        if (rules.isInfoEnabled())
            logger.info("%s", line.constData());
        break;
    case QtWarningMsg:
        if (rules.isWarningEnabled())
            logger.warning("%s", line.constData());
        break;
    // Critical lines and any level not named above end here. A fatal line of the decoder is thus
    // logged as critical and does not abort this process.
    default:
        if (rules.isCriticalEnabled())
            logger.critical("%s", line.constData());
        break;
    }
}

// The caller's record as the decoder's operations leave it; false for an operation the protocol
// does not allow (an unknown one, a weight that is no number, a stage closed that the decoder did
// not open, or too many open).
class ProgressMirror {
public:
    explicit ProgressMirror(ProgressData* record) : m_record(record) {}
    bool apply(Reader& in)
    {
        // Operations take effect one by one, so those before a bad one stay applied to the
        // caller's record when false is returned.
        while (in.left() > 0) {
            const uint8_t op = in.u8();
            switch (ProgressOp(op)) {
            case ProgressOp::Step:
                m_record->step();
                break;
            case ProgressOp::StepMany: {
                const int32_t n = in.i32();
                // A negative count is refused too, as progress must not run backwards; zero is
                // passed on.
                if (!in.ok() || n < 0)
                    return false;
                m_record->step(n);
                break;
            }
            case ProgressOp::PushStage:
                if (++m_opened > kMostStages)
                    return false;
                m_record->pushStage();
                break;
            case ProgressOp::CloseStage:
                if (m_opened == 0)
                    return false;
                --m_opened;
                ProgressData::popStage(m_record);
                break;
            case ProgressOp::SetTotal: {
                const int32_t n = in.i32();
                if (!in.ok())
                    return false;
                m_record->setTotal(n);
                break;
            }
            case ProgressOp::SetNextWeight: {
                const double w = in.f64();
                // Zero is allowed. The finite test is needed for NaN and for positive infinity,
                // which the comparison with zero lets through.
                if (!in.ok() || !std::isfinite(w) || w < 0.0)
                    return false;
                m_record->setNextWeight(w);
                break;
            }
            default:
                return false;
            }
        }
        return in.ok();
    }
    // Closes what the decoder left open, as its road's guards would have.
    void closeLeftStages()
    {
        for (; m_opened > 0; --m_opened)
            ProgressData::popStage(m_record);
    }

private:
    ProgressData* m_record;
    // Lives as long as the road, since a stage may be opened in one message and closed in a later
    // one.
    size_t m_opened = 0;
};

// The caller gets the same error text for every failure of a decoder; the actual reason goes only
// to the log.
RoadResult refused(const QString& what)
{
    qCCritical(fileFormatLog()).noquote() << "Camera-file decoder:" << what << "- the file is refused";
    RoadResult result;
    result.errorSet = true;
    result.error = QStringLiteral("Damaged file!");
    return result;
}

// The result the decoder wrote into its result file, read without trusting a byte of it. The file
// is sealed against shrinking, so that its mapping stays whole; the decoder writes it only while
// it serves a road, and a value it changed meanwhile all the same could only be wrong, as the
// reader takes every field once and holds it to its bounds.
bool readResultFile(Decoder& decoder, int fd, uint64_t announced, Road road, RoadResult& result,
                    QString& failure)
{
    struct stat facts {};
    const int seals = fcntl(fd, F_GET_SEALS);
    // A descriptor that does not support seals makes the query fail and is refused here. Without
    // the shrink seal the decoder could cut the file while it is mapped, and reading past the new
    // end would kill this process with SIGBUS.
    if (seals < 0 || !(seals & F_SEAL_SHRINK) || fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode) ||
        facts.st_size < 0 || announced == 0 || uint64_t(facts.st_size) < announced) {
        failure = QStringLiteral("sent a result file that is not sealed or not of its size");
        return false;
    }
    // The old mapping is reused only if it also covers the announced size: if a file mapped at 4
    // MiB has grown and 6 MiB are announced, it is mapped again at its new size.
    const bool same = decoder.results && facts.st_dev == decoder.resultsDevice &&
                      facts.st_ino == decoder.resultsInode && announced <= decoder.resultsMapped;
    if (!same) {
        unmapResults(decoder);
        void* map = mmap(nullptr, size_t(facts.st_size), PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
        if (map == MAP_FAILED) {
            failure = QStringLiteral("sent a result file that cannot be mapped");
            return false;
        }
        decoder.results = static_cast<const uint8_t*>(map);
        decoder.resultsMapped = size_t(facts.st_size);
        decoder.resultsDevice = facts.st_dev;
        decoder.resultsInode = facts.st_ino;
    }
    // Bounded by the announced size and not by the mapping, so that leftovers beyond this result
    // are not read.
    Reader in(decoder.results, size_t(announced));
    bool ok = false;
    try {
        ok = readResult(in, road, result);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // Only mappings up to this size are kept for the next road, so that one huge frame does not
    // hold memory while the decoder waits.
    if (decoder.resultsMapped > kKeptResultBytes)
        unmapResults(decoder);
    if (!ok)
        failure = QStringLiteral("sent a result that does not read");
    return ok;
}

} // namespace

RawDecoderLimits RawDecoderLimitsInForce()
{
    std::lock_guard<std::mutex> lock(g_limitsLock);
    return g_limits;
}

void SetRawDecoderLimits(const RawDecoderLimits& limits)
{
    std::lock_guard<std::mutex> lock(g_limitsLock);
    g_limits = limits;
}

// Looks in the running program's own folder first, then in the build and install folders. The
// search runs once and its outcome is kept, even an empty one, so a decoder put in place later is
// not noticed until a restart.
QString RawDecoderExecutable()
{
    static const QString found = [] {
        QStringList folders;
        char self[PATH_MAX + 1] = {};
        // readlink does not end the path with a zero, so the returned length is what bounds it; a
        // failed call just leaves this folder out.
        const ssize_t n = readlink("/proc/self/exe", self, PATH_MAX);
        if (n > 0)
            folders << QFileInfo(QFile::decodeName(QByteArray(self, int(n)))).absolutePath();
        folders << QStringLiteral(VF_RAW_DECODER_BUILD_BIN) << QStringLiteral(VF_RAW_DECODER_INSTALL_BIN);
        for (const QString& folder : folders) {
            const QFileInfo candidate(QDir(folder).filePath(QString::fromLatin1(kExecutableName)));
            if (candidate.isFile() && candidate.isExecutable())
                return candidate.absoluteFilePath();
        }
        return QString();
    }();
    return found;
}

// A snapshot of the waiting decoders. Those at work on a road are not in the list, and a listed
// one may be taken or ended as soon as the lock is dropped.
std::vector<int> IdleRawDecoders()
{
    std::lock_guard<std::mutex> lock(g_poolLock);
    std::vector<int> pids;
    for (const Decoder& d : idleDecoders())
        pids.push_back(int(d.pid));
    return pids;
}

RoadResult RunRawDecoderRoad(const Request& request, const QByteArray& bytes, ProgressData* progress)
{
    // One copy serves the whole road, so a change of the limits meanwhile applies from the next
    // road on.
    const RawDecoderLimits limits = RawDecoderLimitsInForce();
    Request sent = request;
    sent.withProgress = progress != nullptr;
    sent.simpleProgress = progress && progress->simple.load();
    sent.cancelled = progress && progress->cancel.load();
    sent.processorSeconds = limits.processorSeconds;
    sent.processorSecondsPerPixel = limits.processorSecondsPerPixel;
    sent.memoryBytes = limits.memoryBytes;
    sent.memoryBytesPerPixel = limits.memoryBytesPerPixel;
    sent.fileSize = uint64_t(bytes.size());
    QByteArray message;
    {
        // The request is written twice by the same function, first to learn its size and then into
        // a buffer of exactly that size, so the two cannot drift apart when a field is added.
        Writer measure;
        writeRequest(measure, sent);
        message.resize(int(measure.size()));
        Writer out(reinterpret_cast<uint8_t*>(message.data()), measure.size());
        writeRequest(out, sent);
    }

    // A decoder that ended while it waited is replaced once.
    Decoder decoder;
    QString failure;
    bool delivered = false;
    for (int attempt = 0; attempt < 2 && !delivered; ++attempt) {
        if (!take(decoder, failure))
            return refused(failure);
        if (!fillInput(decoder, bytes, failure)) {
            destroy(decoder);
            return refused(failure);
        }
        // Set before the request goes out: a reused decoder's page still holds the flag of its
        // last road, and a leftover 1 would cancel this one.
        decoder.cancelPage->store(sent.cancelled ? 1 : 0);
        delivered = SendMessage(decoder.socket, message, decoder.input);
        if (!delivered) {
            failure = QStringLiteral("could not be reached: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            destroy(decoder);
        }
    }
    if (!delivered)
        return refused(failure);

    const Clock::time_point started = Clock::now();
    Clock::time_point deadline = started + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(limits.wallSeconds));
    ProgressMirror mirror(progress);
    int lines = 0;
    RoadResult result;
    bool done = false;
    while (!done && failure.isEmpty()) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            failure = QStringLiteral("passed its deadline of %1 s")
                          .arg(std::chrono::duration<double>(deadline - started).count(), 0, 'f', 1);
            break;
        }
        // The cast drops fractions, so 0.4 ms left would become 0 and poll would spin; adding 1
        // makes it wait 1 ms. With 500 ms left the wait is still cut to 20 ms for the cancel flag.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        pollfd watch{decoder.socket, POLLIN, 0};
        const int ready = poll(&watch, 1, int(std::min<long long>(left, kCancelPollMs)));
        // Done on each wake, with or without a message. Cancelling does not leave the loop: the
        // decoder still has to answer or reach its deadline.
        if (progress)
            decoder.cancelPage->store(progress->cancel.load() ? 1 : 0);
        if (ready <= 0)
            continue;
        int fd = -1;
        const int got = ReceiveMessage(decoder.socket, message, fd, false);
        if (got == -2)
            continue;
        if (got == 0) {
            failure = endOf(decoder);
            break;
        }
        Reader in(reinterpret_cast<const uint8_t*>(message.constData()), size_t(message.size()));
        const uint32_t type = in.u32();
        // A descriptor may come only with Done. One that comes with another message is closed
        // here, or each such message would leave one open in this process.
        if (got < 0 || !in.ok() || (fd >= 0 && type != uint32_t(MessageType::Done))) {
            if (fd >= 0)
                close(fd);
            failure = QStringLiteral("broke the protocol");
            break;
        }
        switch (MessageType(type)) {
        case MessageType::Opened: {
            const uint64_t pixels = std::min<uint64_t>(in.u64(), uint64_t(MaxImagePixels));
            if (!in.ok() || in.left() != 0) {
                failure = QStringLiteral("broke the protocol");
                break;
            }
            // Counted from the start of the road and not from now, so repeated messages do not add
            // up. With 10 s and 0.0000001 s a pixel, a frame of 50,000,000 pixels gets 15 s in
            // all.
            const auto allowed =
                started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                              limits.wallSeconds + double(pixels) * limits.wallSecondsPerPixel));
            // The deadline can only move later; a small frame keeps the base allowance.
            deadline = std::max(deadline, allowed);
            break;
        }
        case MessageType::Log: {
            const uint32_t level = in.u32();
            const QByteArray category = in.bytes(256);
            const QString text = in.string(kMaxMessage);
            if (!in.ok() || in.left() != 0 || category.isEmpty() || category.contains('\0')) {
                failure = QStringLiteral("broke the protocol");
                break;
            }
            // Lines past the limit are still checked above and then dropped, so a talkative
            // decoder does not fail its road.
            if (++lines <= kMostLogLines)
                emitLine(level, category, text);
            break;
        }
        case MessageType::Progress: {
            const uint8_t wait = in.u8();
            if (!in.ok() || wait > 1 || !progress || !mirror.apply(in)) {
                failure = QStringLiteral("broke the protocol");
                break;
            }
            const uint32_t cancelled = progress->cancel.load() ? 1 : 0;
            decoder.cancelPage->store(cancelled);
            // The reply goes out after the operations are applied and carries the cancel flag read
            // after them: four bytes of message type, then four of flag.
            if (wait) {
                QByteArray reply(8, '\0');
                const uint32_t kind = uint32_t(MessageType::ProgressReply);
                std::memcpy(reply.data(), &kind, 4);
                std::memcpy(reply.data() + 4, &cancelled, 4);
                if (!SendMessage(decoder.socket, reply))
                    failure = endOf(decoder);
            }
            break;
        }
        case MessageType::Done: {
            const uint64_t size = in.u64();
            if (fd < 0 || !in.ok() || in.left() != 0) {
                if (fd >= 0)
                    close(fd);
                failure = QStringLiteral("broke the protocol");
                break;
            }
            readResultFile(decoder, fd, size, request.road, result, failure);
            // The mapping, if kept, does not need the descriptor, so it is closed whether or not
            // the result was read.
            close(fd);
            done = failure.isEmpty();
            break;
        }
        default:
            failure = QStringLiteral("broke the protocol");
            break;
        }
    }
    if (progress)
        mirror.closeLeftStages();
    if (!done) {
        // A decoder stopped in mid-road cannot be reused, as its late messages would be read as
        // part of the next road. One that endOf has already collected has no pid left, only
        // handles to release.
        if (decoder.pid > 0)
            destroy(decoder);
        else
            release(decoder);
        return refused(failure);
    }
    // The same ceiling as for the result mapping; the next road then gets a new memory file from
    // fillInput.
    if (decoder.inputSize > kKeptResultBytes) {
        close(decoder.input);
        decoder.input = -1;
        decoder.inputSize = 0;
    }
    giveBack(decoder);
    return result;
}

} // namespace Zenfa::Document::FileFormat
