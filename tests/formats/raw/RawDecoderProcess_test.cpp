// The camera-file decoder process: a decoder that crashes, runs away or exhausts its memory on a
// file refuses that file and is replaced, the worker's process goes on and the next file loads;
// and every road gives through the decoder what it gives in the caller's own process.

#include "document/MetaData.h"
#include "formats/DataTree.h"
#include "formats/FileFormatError.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "formats/raw/RawDecoderProcess.h"
#include "formats/raw/RawDecoderWire.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "support/BuildPaths.h"
#include "support/CancelAtStep.h"
#include "support/CriticalLogCapture.h"
#include "support/DngFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace {

using namespace Zenfa::Document::FileFormat;
using RawDecoderWire::Request;
using RawDecoderWire::Road;
using RawDecoderWire::RoadResult;

// The limits of the roads started while it lives.
class LimitsScope {
public:
    explicit LimitsScope(const RawDecoderLimits& limits) : m_saved(RawDecoderLimitsInForce())
    {
        SetRawDecoderLimits(limits);
    }
    ~LimitsScope() { SetRawDecoderLimits(m_saved); }

private:
    RawDecoderLimits m_saved;
};

void put32(QByteArray& out, int at, uint32_t v)
{
    std::memcpy(out.data() + at, &v, 4);
}

// RIFF LIST chunks each inside the one before: LibRaw's RIFF parser recurses once a chunk, without
// a bound, and overflows its stack.
QByteArray nestedRiff(int levels)
{
    QByteArray out(12 * levels, '\0');
    for (int i = 0; i < levels; ++i) {
        std::memcpy(out.data() + 12 * i, i == 0 ? "RIFF" : "LIST", 4);
        put32(out, 12 * i + 4, uint32_t(out.size() - 12 * i - 8));
        std::memcpy(out.data() + 12 * i + 8, "AVI ", 4);
    }
    return out;
}

// A Phase One header whose meta table claims 2^32 - 1 entries, which LibRaw's parser loops over
// for about a minute while it opens the file.
QByteArray phaseOneMetaLoop()
{
    QByteArray out(64, '\0');
    std::memcpy(out.data(), "IIII\0waR", 8);
    put32(out, 8, 16);      // the directory
    put32(out, 16, 1);      // one entry
    put32(out, 24, 0x0110); // the meta table
    put32(out, 32, 64 - 24);
    put32(out, 36, 40);
    std::memcpy(out.data() + 40, "II", 2);
    put32(out, 48, 16);
    put32(out, 56, 0xFFFFFFFF);
    return out;
}

RoadResult runRoad(Road road, const QByteArray& bytes)
{
    Request request;
    request.road = road;
    return RunRawDecoderRoad(request, bytes, nullptr);
}

bool running(int pid)
{
    return kill(pid_t(pid), 0) == 0;
}

// A decoder that fails refuses its file with "Damaged file!" and a line that says why; it is gone,
// and the next file gets a decoder that loads it. The limits are cut to what each case needs, so
// that the runaways end within a second.
TEST(RawDecoderProcess, AFailedDecoderRefusesItsFileAndIsReplaced)
{
    const QByteArray valid = vftest::dngFixtures().bytes("bayer.dng");
    const RoadResult reference = runRoad(Road::ImageInfo, valid);
    ASSERT_TRUE(reference.ok);
    RawDecoderLimits tight;
    tight.processorSeconds = 1.0;
    tight.processorSecondsPerPixel = 0.0;
    tight.wallSeconds = 60.0;
    RawDecoderLimits slow = tight;
    slow.processorSeconds = 600.0;
    slow.wallSeconds = 1.0;
    RawDecoderLimits small;
    small.memoryBytes = 256 * 1024;
    small.memoryBytesPerPixel = 0;
    struct Case {
        const char* name;
        QByteArray bytes;
        RawDecoderLimits limits;
        // What the line says; empty where the build decides how the decoder ends.
        const char* says;
    };
    const Case cases[] = {
        {"a stack overflow in the RIFF parser", nestedRiff(200000), RawDecoderLimits(), ""},
        {"the Phase One parser past the processor-time limit", phaseOneMetaLoop(), tight,
         "reached its processor-time limit"},
        {"the Phase One parser past the deadline", phaseOneMetaLoop(), slow, "passed its deadline of 1.0 s"},
#if defined(__SANITIZE_ADDRESS__)
        {"the frame past the memory limit", valid, small, "reached its memory limit"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> before = IdleRawDecoders();
        ASSERT_FALSE(before.empty());
        RoadResult result;
        vftest::CriticalLogCapture log;
        {
            LimitsScope limits(c.limits);
            result = runRoad(Road::ImageInfo, c.bytes);
        }
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.errorSet);
        EXPECT_EQ(result.error, QStringLiteral("Damaged file!"));
        ASSERT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
        EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("Camera-file decoder: ")))
            << log.lines()[0].toStdString();
        EXPECT_TRUE(log.lines()[0].contains(QLatin1String(c.says))) << log.lines()[0].toStdString();
        // The decoder that took the road was the last one waiting; it is gone.
        EXPECT_FALSE(running(before.back()));
        const std::vector<int> after = IdleRawDecoders();
        EXPECT_EQ(after.size(), before.size() - 1);
        const RoadResult next = runRoad(Road::ImageInfo, valid);
        EXPECT_TRUE(next.ok);
        EXPECT_EQ(next.info.width, reference.info.width);
        EXPECT_EQ(next.info.height, reference.info.height);
    }
}

// A decoder that only exhausts the memory of its road, without dying, gives LibRaw's own refusal;
// its process serves the next file.
TEST(RawDecoderProcess, TheNextRoadHasItsOwnLimits)
{
    const QByteArray valid = vftest::dngFixtures().bytes("bayer.dng");
    ASSERT_TRUE(runRoad(Road::Check, valid).ok);
    {
        RawDecoderLimits tight;
        tight.processorSeconds = 1.0;
        tight.processorSecondsPerPixel = 0.0;
        LimitsScope limits(tight);
        vftest::CriticalLogCapture log;
        EXPECT_FALSE(runRoad(Road::Check, phaseOneMetaLoop()).ok);
    }
    // The processor time of the runaway is not the next road's.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(runRoad(Road::ImageInfo, valid).ok);
}

// Roads that run at once each get a decoder of their own.
TEST(RawDecoderProcess, RoadsAtOnceRunInDecodersOfTheirOwn)
{
    const QByteArray valid = vftest::dngFixtures().bytes("bayer.dng");
    const RoadResult reference = runRoad(Road::ImageInfo, valid);
    ASSERT_TRUE(reference.ok);
    std::vector<std::thread> threads;
    std::atomic<int> loaded{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 3; ++i) {
                const RoadResult r = runRoad(Road::ImageInfo, valid);
                if (r.ok && r.info.width == reference.info.width)
                    ++loaded;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(loaded.load(), 12);
    EXPECT_LE(IdleRawDecoders().size(), 2u);
}

// What the five roads give, to compare.
struct Roads {
    QStringList results;
    QStringList lines;
};

QString describePlane(const Zenfa::DataStorage::PixelPlane& plane);

QString describeValue(const QVariant& v)
{
    if (v.userType() == qMetaTypeId<Zenfa::DataStorage::PixelPlane>())
        return QStringLiteral("plane ") + describePlane(v.value<Zenfa::DataStorage::PixelPlane>());
    if (v.userType() == QMetaType::QVariantList) {
        QStringList items;
        for (const QVariant& item : v.toList())
            items << describeValue(item);
        return QStringLiteral("[") + items.join(',') + QStringLiteral("]");
    }
    return QString::fromLatin1(v.typeName()) + QStringLiteral("=") +
           (v.userType() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                  : v.toString());
}

void describeSection(const Zenfa::Document::MetaDataSection& section, QStringList& out)
{
    out << QStringLiteral("[") + QString::fromUtf8(section.Path()) + QStringLiteral("]");
    for (const auto& entry : section.Entries())
        out << QString::fromUtf8(entry.key) + QStringLiteral(" ") + describeValue(entry.value);
    for (const auto& sub : section.Subsections())
        describeSection(*sub, out);
}

QString describeTree(const Zenfa::Document::MetaData::ptr_t& metadata)
{
    if (!metadata)
        return QStringLiteral("no metadata");
    QStringList lines;
    describeSection(*metadata->Root(), lines);
    return lines.join('\n');
}

QString describePlane(const Zenfa::DataStorage::PixelPlane& plane)
{
    QString text = QStringLiteral("%1x%2 %3 %4")
                       .arg(plane.width())
                       .arg(plane.height())
                       .arg(plane.channels())
                       .arg(plane.channels() ? plane.channelType(0) : 0);
    for (uint32_t id = 1; id < Zenfa::DataStorage::PixelPlane::SlotCount; ++id) {
        const Zenfa::DataStorage::DataChannel* c = plane.channel(id);
        if (!c)
            continue;
        QByteArray values(int(size_t(plane.width()) * plane.height() * c->elementSize()), '\0');
        Zenfa::DataStorage::getData(*c, Zenfa::IRect(0, 0, plane.width(), plane.height()), values.data(),
                                    unsigned(plane.width()) * c->elementSize(), 1);
        text += QStringLiteral(" %1:%2").arg(id).arg(QString::number(qHash(values), 16));
    }
    const auto profile = plane.profile();
    text += profile ? QStringLiteral(" profile") : QStringLiteral(" no profile");
    return text;
}

QString describeImage(const QImage& image)
{
    if (image.isNull())
        return QStringLiteral("null");
    return QStringLiteral("%1x%2 %3 %4")
        .arg(image.width())
        .arg(image.height())
        .arg(int(image.format()))
        .arg(QString::number(
            qHash(QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()))),
            16));
}

Roads everyRoad(const QByteArray& bytes, FileFormatLibRaw::Runs runs)
{
    Roads out;
    vftest::CriticalLogCapture log;
    auto run = [&](const QString& name, auto&& road) {
        FileFormatLibRaw format(runs);
        format.SetLastError(QStringLiteral("before"));
        QBuffer buffer;
        buffer.setData(bytes);
        const QString result = road(format, buffer);
        out.results << name + QStringLiteral(": ") + result + QStringLiteral(" / ") + format.GetLastError() +
                           QStringLiteral(" at ") + QString::number(buffer.pos());
    };
    run("check", [](FileFormatLibRaw& f, QBuffer& b) { return QString::number(f.Check(&b)); });
    run("information", [](FileFormatLibRaw& f, QBuffer& b) {
        ImageInfo info;
        const bool ok = f.GetImageInfo(&b, &info);
        return QStringLiteral("%1 %2x%3 %4 %5 %6")
            .arg(ok)
            .arg(info.width)
            .arg(info.height)
            .arg(info.bitsPerSample)
            .arg(info.channels)
            .arg(info.colorModel);
    });
    run("sizes", [](FileFormatLibRaw& f, QBuffer& b) {
        QStringList sizes;
        for (const QSize& s : f.GetThumbnailSizes(&b))
            sizes << QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
        return sizes.join(',');
    });
    for (uint32_t side : {100u, 400u})
        run(QStringLiteral("thumbnail %1").arg(side), [side](FileFormatLibRaw& f, QBuffer& b) {
            QImage image(3, 3, QImage::Format_RGB32);
            image.fill(0u);
            const bool ok = f.LoadThumbnail(&b, &image, side, nullptr);
            return QString::number(ok) + QStringLiteral(" ") + describeImage(image);
        });
    for (bool keep : {false, true})
        run(QStringLiteral("metadata %1").arg(keep), [keep](FileFormatLibRaw& f, QBuffer& b) {
            f.setKeepRawData(keep);
            Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData);
            const bool ok = f.LoadMetaInfo(&b, metadata);
            return QString::number(ok) + QStringLiteral(" ") + describeTree(metadata);
        });
    for (bool full : {true, false})
        run(QStringLiteral("plane %1").arg(full), [full](FileFormatLibRaw& f, QBuffer& b) {
            f.setKeepRawData(full);
            Zenfa::DataStorage::PixelPlane plane;
            Zenfa::CMM::cProfile::ptr_t profile;
            Zenfa::Document::MetaData::ptr_t metadata;
            if (full)
                metadata = Zenfa::Document::MetaData::ptr_t(new Zenfa::Document::MetaData);
            QImage preview;
            const bool ok = f.LoadPlane(&b, plane, profile, metadata, full ? &preview : nullptr, nullptr);
            return QString::number(ok) + QStringLiteral(" ") + describePlane(plane) + QStringLiteral(" ") +
                   (profile ? QStringLiteral("profile") : QStringLiteral("none")) + QStringLiteral(" ") +
                   describeImage(preview) + QStringLiteral(" ") + describeTree(metadata);
        });
    out.lines = log.lines();
    return out;
}

QStringList rawFilesOf(const QString& folder)
{
    QStringList files;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        files << QDir(folder).filePath(name);
    return files;
}

// Every road gives through the decoder what it gives in this process, with the same log lines:
// on the fixtures and on every committed input of the RAW fuzz target.
TEST(RawDecoderProcess, EveryRoadGivesWhatItGivesInTheCallersProcess)
{
    QStringList files = rawFilesOf(QString::fromStdString(vftest::dngFixtures().dir()));
    files << rawFilesOf(QString::fromStdString(vftest::sourceDir()) + QStringLiteral("/fuzz/corpus/raw"));
    ASSERT_GT(files.size(), 40);
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const Roads here = everyRoad(bytes, FileFormatLibRaw::Runs::InThisProcess);
        const Roads there = everyRoad(bytes, FileFormatLibRaw::Runs::InDecoderProcess);
        EXPECT_EQ(there.results, here.results);
        EXPECT_EQ(there.lines, here.lines);
    }
}

// A cancel that the caller's record makes at one of the decoder's steps stops the road as it
// stops in the caller's process, and the record's stages close.
TEST(RawDecoderProcess, ACancelAtADecoderStepStopsTheRoad)
{
    const QByteArray bytes = vftest::dngFixtures().bytes("bayer.dng");
    for (int step : {1, 3, 20}) {
        SCOPED_TRACE(step);
        vftest::CancelAtStep progress(step);
        FileFormatLibRaw format;
        QBuffer buffer;
        buffer.setData(bytes);
        Zenfa::DataStorage::PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        EXPECT_FALSE(format.LoadPlane(&buffer, plane, profile, metadata, nullptr, &progress));
        EXPECT_EQ(format.GetLastError(), FileFormatText("Canceled by user"));
        EXPECT_TRUE(progress.stages.empty());
        EXPECT_EQ(plane.width(), 0);
    }
}

// The decoder's executable is found from the build's bin/ by a program elsewhere (this test's).
TEST(RawDecoderProcess, TheExecutableIsFoundFromTheBuild)
{
    const QString executable = RawDecoderExecutable();
    ASSERT_FALSE(executable.isEmpty());
    EXPECT_TRUE(executable.endsWith(QStringLiteral("/bin/vestiform-raw-decoder")))
        << executable.toStdString();
}

} // namespace
