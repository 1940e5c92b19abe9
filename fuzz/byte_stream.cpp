// Drives a byte stream over a buffer with an operation script taken from the input: scalar, array
// and positioned reads in both byte orders, seeks, skips, put-backs and writes. The first bytes
// of the input are the buffer's initial contents. Checks that no read reports more than it asked
// or than the buffer holds, that positioned reads leave the position where it was and only move
// their offset forward, and that failures arrive as FileFormatError. Any crash, sanitizer report
// or broken check is a finding.

#include "formats/BaseCodec.h"
#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"
#include "fuzz/FuzzReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

using fuzz::Reader;

// Does nothing with the message, so text that Qt logs during a run never reaches the fuzzer's
// output.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Aborts instead of using assert, so a broken rule stops the run even in a build with NDEBUG.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

// A count up to a few thousand elements, sometimes negative or huge.
int64_t takeCount(Reader& in)
{
    // One byte picks the class of count: 0xFF gives -65536 to -1, 0xFE one huge value, and the
    // other 254 values give 0 to 4095. Callers size their buffers by the test count < 4096, so the
    // ordinary range must stay below that limit.
    const uint8_t kind = in.take();
    if (kind == 0xFF)
        return -int64_t(in.take<uint16_t>()) - 1;
    // Doubled, this still fits in 64 bits; times 4 or 8 it overflows, which is what the wider
    // array reads are tried with.
    if (kind == 0xFE)
        return INT64_MAX / 3;
    return int64_t(in.take<uint16_t>() % 4096);
}

// For a stream that is not empty the result runs from -8 to size + 15, so offsets before the start
// and past the end both occur. With size 100, a raw 0 gives -8, a raw 123 gives 115, and a raw 124
// gives 116 % 116 = 0. The remainder keeps the sign of v, which is what lets the negative offsets
// through.
int64_t takeOffset(Reader& in, int64_t size)
{
    const int64_t v = int64_t(in.take<uint16_t>()) - 8;
    return size > 0 ? v % (size + 16) : v;
}

void run(Reader& in)
{
    // At most 2047 bytes, and fewer when the input ends first.
    const size_t initial = in.take<uint16_t>() % 2048;
    QByteArray bytes;
    for (size_t i = 0; i < initial && in.n; ++i)
        bytes.append(char(in.take()));
    // The buffer works directly on bytes, so bytes must be declared first and outlive it.
    QBuffer buffer(&bytes);
    buffer.open((in.take() & 1) ? QIODevice::ReadOnly : QIODevice::ReadWrite);
    BaseReadWrite stream(&buffer, (in.take() & 1) ? 0x4D4D : 0x4949);

    std::vector<uint8_t> scratch;
    // Each step takes at least its operation byte, so a short input ends the loop early; the cap
    // bounds a long one.
    for (int step = 0; step < 256 && in.n; ++step) {
        const uint8_t op = in.take();
        // Position and size are taken before the operation, because the checks compare against
        // them and a write may change the size.
        const int64_t before = stream.GetPos();
        const int64_t size = stream.GetSize();
        try {
            switch (op % 14) {
            case 0:
                stream.ReadUInt8();
                break;
            case 1:
                stream.ReadUInt16();
                break;
            case 2:
                stream.ReadUInt32();
                stream.ReadFloat();
                break;
            case 3:
                stream.ReadUInt64();
                stream.ReadDouble();
                break;
            case 4: {
                const int64_t count = takeCount(in);
                const int width = 1 << (in.take() % 4);
                // Room for exactly the elements asked for: 100 elements of width 4 give 400 bytes.
                // A zero, negative or huge count gets 8 bytes, so such a count may reach a read
                // only if that read stores at most this much.
                scratch.assign(count > 0 && count < 4096 ? size_t(count) * size_t(width) : 8, 0xCD);
                int64_t got = 0;
                switch (width) {
                case 1:
                    got = stream.ReadData(scratch.data(), count > 0 && count < 4096 ? count : 0);
                    break;
                // Negative counts go through unchanged here and in the 32-bit read; only the huge
                // one is replaced by 0.
                case 2:
                    got = stream.ReadUInt16Array(reinterpret_cast<uint16_t*>(scratch.data()),
                                                 count < 4096 ? count : 0);
                    break;
                case 4:
                    got = stream.ReadUInt32Array(reinterpret_cast<uint32_t*>(scratch.data()),
                                                 count < 4096 ? count : 0);
                    break;
                default:
                    // A huge count overflows 8-byte elements and must read nothing.
                    got = stream.ReadDoubleArray(reinterpret_cast<double*>(scratch.data()), count);
                    break;
                }
                check(got <= (count > 0 ? count : 0));
                // Compares bytes, not elements: with size 10 and position 4, six bytes are left,
                // so a 4-byte read may report one element but not two.
                check(got * width <= size - before || got <= 0);
                break;
            }
            case 5: {
                const int64_t count = takeCount(in);
                scratch.assign(count > 0 && count < 4096 ? size_t(count) * 3 : 3, 0);
                const int64_t got = stream.ReadUInt24Array(scratch.data(), count < 4096 ? count : 0);
                // Stricter than the check of the other array reads: a negative result fails here
                // even for a negative count.
                check(got >= 0 && got <= (count > 0 ? count : 0));
                break;
            }
            case 6: {
                int64_t offset = takeOffset(in, size);
                // The positioned reads move offset itself, so its first value is kept for
                // comparison. A read that raises goes straight to the handler and skips both
                // checks below.
                const int64_t start = offset;
                switch (in.take() % 4) {
                case 0:
                    stream.ReadUInt8At(offset);
                    break;
                case 1:
                    stream.ReadUInt16At(offset);
                    break;
                case 2:
                    stream.ReadUInt32At(offset);
                    break;
                default:
                    stream.ReadDoubleAt(offset);
                    break;
                }
                check(offset > start);
                check(stream.GetPos() == before);
                break;
            }
            case 7: {
                int64_t offset = takeOffset(in, size);
                const int64_t start = offset;
                const int64_t count = takeCount(in);
                const bool small = count > 0 && count < 4096;
                // Four bytes an element is enough for either of the two reads, so the width can be
                // picked afterwards.
                scratch.assign(small ? size_t(count) * 4 : 4, 0);
                // The huge count, INT64_MAX / 3, still fits when doubled, so the 16-bit read gets
                // 0 in its place. Times four it overflows, so the 32-bit read gets it as it is.
                int64_t got = 0;
                // Besides small counts, only those the stream must refuse (negative, or whose byte
                // size overflows) reach it: the scratch buffer holds no more.
                if (in.take() & 1)
                    got = stream.ReadUInt16ArrayAt(reinterpret_cast<uint16_t*>(scratch.data()),
                                                   small || count < 0 ? count : 0, offset);
                else
                    got = stream.ReadUInt32ArrayAt(reinterpret_cast<uint32_t*>(scratch.data()),
                                                   small || count < 0 || count > INT64_MAX / 4 ? count : 0,
                                                   offset);
                // An offset that has not moved is accepted here, since the count may be zero or
                // refused.
                check(got >= 0 && offset >= start);
                check(stream.GetPos() == before);
                break;
            }
            case 8: {
                int64_t offset = takeOffset(in, size);
                const int64_t start = offset;
                const int64_t count = takeCount(in);
                scratch.assign(count > 0 && count < 4096 ? size_t(count) : 1, 0);
                const int64_t got =
                    stream.ReadDataAt(scratch.data(), count > 0 && count < 4096 ? count : 0, offset);
                // Elements are single bytes, so the result must equal the distance the offset
                // moved.
                check(got == offset - start);
                check(stream.GetPos() == before);
                break;
            }
            case 9:
                stream.Seek(takeOffset(in, size));
                break;
            case 10:
                // The cast to int16_t makes half of the values negative, so skips go backwards as
                // well as forwards.
                stream.Skip(int64_t(int16_t(in.take<uint16_t>())));
                break;
            case 11:
                // At position 0 there is no earlier place to put a byte back to.
                if (before > 0)
                    stream.Unget(in.take());
                break;
            case 12: {
                const uint8_t kind = in.take();
                // These eight bytes also serve as the two 32-bit elements of the array write, so
                // its count is 0 or 2 and never more: kind 1 writes none, kind 5 writes both.
                const uint64_t value = in.take<uint64_t>();
                if (kind % 4 == 0)
                    stream.WriteUInt16(uint16_t(value));
                else if (kind % 4 == 1)
                    stream.WriteUInt32Array(reinterpret_cast<const uint32_t*>(&value), 2 * ((kind >> 2) & 1));
                else if (kind % 4 == 2)
                    stream.WriteDouble(double(value));
                else
                    stream.WriteString("ab");
                break;
            }
            default: {
                // The remainder keeps the sign, giving -511 to 511. The huge count becomes 170, so
                // the cast to 32 bits loses nothing.
                const int32_t count = int32_t(takeCount(in) % 512);
                scratch.assign(size_t(count > 0 ? count : 1) * 2, 0);
                const int64_t got = stream.DecodeUInt16(reinterpret_cast<uint16_t*>(scratch.data()), count);
                check(got <= (count > 0 ? count : 0));
                break;
            }
            }
        } catch (const FileFormatError& error) {
            // Only this type is caught; another exception leaves the function and ends the
            // process, which the fuzzer reports.
            check(!error.Message().isEmpty());
        }
        // Runs after every step, including one that raised, so a failed operation must also leave
        // the position within the stream.
        check(stream.GetPos() >= 0 && stream.GetPos() <= stream.GetSize());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The handler is global to the process, so a static initialiser installs it once, on the first
    // input; the comma expression only supplies a value to store.
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    Reader in{data, size};
    run(in);
    return 0;
}
