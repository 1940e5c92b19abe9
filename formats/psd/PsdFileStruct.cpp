/*
 * Reads the two opening sections of a Photoshop stream, selects channel codecs and ties progress
 * reporting to the read position. ReadHeader fills the size, depth and colour fields.
 * ReadColorModeData then fills the palette tables and leaves in m_imageResourcesPos where the next
 * section starts. Errors leave through fail as FileFormatError. The stream owns its progress
 * engine, while the engine points back to the stream to ask for its position.
 */
#include "formats/psd/PsdFileStruct.h"

#include "formats/BaseCodec.h"
#include "formats/FileFormatError.h"
#include "formats/psd/PsdCodecs.h"
#include "frame/ProgressData.h"

#include <QIODevice>

#include <algorithm>
#include <mutex>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::ProgressData;

namespace {

constexpr uint32_t Signature = 0x38425053; // "8BPS"
constexpr uint32_t ColorTableSize = 768;

[[noreturn]] void fail(const char* text)
{
    throw FileFormatError(FileFormatText(text));
}

} // namespace

BaseProgressEngine::~BaseProgressEngine() = default;

ProgressEngine::ProgressEngine(PsdFileStruct* stream, ProgressData* progress, uint64_t total)
    : m_stream(stream), m_progress(progress), m_total(total)
{
}

ProgressEngine::~ProgressEngine()
{
    // Balances the pushStage in SetProgress, so replacing or destroying the engine ends its stage.
    ProgressData::popStage(m_progress);
}

bool ProgressEngine::Cancelled() const
{
    return m_progress->cancel.load();
}

void ProgressEngine::Step()
{
    // Tested before the early returns below, so a cancel is noticed even when there is nothing to
    // report.
    if (m_progress->cancel.load())
        fail(QT_TRANSLATE_NOOP("FileFormat", "Canceled by user"));
    // An empty stream has no share to report.
    if (m_total == 0)
        return;
    const int64_t pos = m_stream->GetPos();
    if (pos <= 0)
        return;
    // With a total of 2000, position 500 gives 25; if 10 was reported before, the step is 15. The
    // cap holds when the stream has grown past the size taken at the start.
    const uint64_t percent = std::min<uint64_t>(uint64_t(pos) * 100 / m_total, 100);
    if (percent > m_reported) {
        m_progress->step(int(percent - m_reported));
        m_reported = uint32_t(percent);
    }
}

// The silent engine is installed at once because Progress() dereferences the pointer without a
// check.
PsdFileStruct::PsdFileStruct(QIODevice* device, uint16_t version)
    : BaseReadWrite(device, BigEndian), m_version(version), m_progress(std::make_unique<BaseProgressEngine>())
{
    if (!device)
        fail(QT_TRANSLATE_NOOP("FileFormat", "Can not create PsdFileStruct!"));
    device->seek(0);
}

PsdFileStruct::~PsdFileStruct() = default;

void PsdFileStruct::ReadHeader()
{
    if (!Seek(0) || ReadUInt32() != Signature)
        fail(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
    // Replaces the constructor's version; the side limit below and LengthWidth follow the value
    // from the file.
    m_version = ReadUInt16();
    // The reserved bytes are consumed without a check, to reach the channel count.
    for (int i = 0; i < 6; ++i)
        ReadUInt8();
    m_channels = ReadUInt16();
    m_height = ReadUInt32();
    m_width = ReadUInt32();
    m_depth = ReadUInt16();
    m_colorMode = ReadUInt16();

    switch (m_colorMode) {
    case 0:
    case 1:
    case 8:
        m_colorModel = 1;
        break;
    case 2:
    case 3:
        m_colorModel = 2;
        break;
    case 4:
        m_colorModel = 3;
        break;
    case 9:
        m_colorModel = 4;
        break;
    default:
        m_colorModel = 0;
        fail(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
    }
    // One-bit images share the data type of 8-bit ones; m_depth still tells them apart.
    switch (m_depth) {
    case 1:
    case 8:
        m_dataType = -1;
        break;
    case 16:
        m_dataType = -2;
        break;
    case 32:
        m_dataType = -3;
        break;
    default:
        m_dataType = 0;
        fail(QT_TRANSLATE_NOOP("FileFormat", "Unsupported bit depth!"));
    }
    // The bounds the format itself sets: 1 to 56 channels, sides up to 30000 pixels in a PSD
    // and 300000 in a PSB. Refused here, before any reader sizes a table or a plane by them.
    if (m_channels < 1 || m_channels > MaxChannels || m_width == 0 || m_height == 0)
        fail(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    const uint32_t maxSide = m_version == 2 ? MaxPsbSide : MaxPsdSide;
    if (m_width > maxSide || m_height > maxSide)
        fail(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
}

void PsdFileStruct::ReadColorModeData(uint64_t position)
{
    // A position above INT64_MAX would turn negative in the cast.
    if (position > uint64_t(INT64_MAX) || !Seek(int64_t(position)))
        fail(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    const uint32_t length = ReadUInt32();
    // Set before the early returns, so the next section is found whatever the table holds.
    // Position 26 with length 768 gives 798.
    m_imageResourcesPos = position + 4 + length;
    // Whatever the section holds, an indexed reader finds 256 entries, missing ones 0.
    m_red.assign(256, 0);
    m_green.assign(256, 0);
    m_blue.assign(256, 0);
    if (length != ColorTableSize)
        return;
    for (auto* table : {&m_red, &m_green, &m_blue})
        if (ReadData(table->data(), 256) < 256)
            return;
}

bool PsdFileStruct::SelectCodec(uint16_t compression)
{
    switch (compression) {
    case 1:
        SetCodec(std::make_shared<Codecs::PackBitsCodec>(this));
        return true;
    case 2:
        SetCodec(std::make_shared<Codecs::ZipCodec>(this));
        return true;
    case 3:
        SetCodec(std::make_shared<Codecs::ZipPredCodec>(this));
        return true;
    default:
        // An unknown code also replaces the previous codec; only the result tells it from raw
        // data.
        SetCodec(std::make_shared<Codecs::BaseCodec>(this));
        return compression == 0;
    }
}

void PsdFileStruct::SetProgress(ProgressData* progress)
{
    if (!progress) {
        m_progress = std::make_unique<BaseProgressEngine>();
        return;
    }
    const int64_t size = GetSize();
    // An empty or unknown size becomes 0, which Step takes as nothing to report.
    auto engine = std::make_unique<ProgressEngine>(this, progress, size > 0 ? uint64_t(size) : 0);
    progress->pushStage();
    {
        std::lock_guard<std::recursive_mutex> lock(progress->mutex);
        // Step counts in percent, so the total is 100 whatever the stream's size.
        progress->setTotal(100);
    }
    m_progress = std::move(engine);
}

} // namespace Zenfa::Document::FileFormat
