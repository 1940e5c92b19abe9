#include "formats/psd/FileFormatPSD.h"

#include "formats/FileFormatHelpers.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/psd/PsdFileStruct.h"

#include <QIODevice>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::ChannelSet;

QByteArray FileFormatPSD::GetFilterString()
{
    return QByteArrayLiteral("Photoshop Format (*.psd)");
}

QByteArray FileFormatPSB::GetFilterString()
{
    return QByteArrayLiteral("Large Document Photoshop Format (*.psb)");
}

bool FileFormatPSD::Check(QIODevice* device)
{
    static const QByteArray version1("8BPS\0\1\0\0\0\0\0\0", 12);
    static const QByteArray version2("8BPS\0\2\0\0\0\0\0\0", 12);
    if (!device)
        return false;
    const QString previous = m_lastError;
    if (ProbeSignature(device, version1, true) || ProbeSignature(device, version2, true)) {
        m_lastError = previous;
        return true;
    }
    return false;
}

int FileFormatPSD::GetSaveColorModel(int colorModel)
{
    return colorModel >= 1 && colorModel <= 4 ? colorModel : 2;
}

int FileFormatPSD::GetSaveDataType(int dataType)
{
    switch (dataType) {
    case -2:
        return -2;
    case -3:
    case -4:
        return -3;
    default:
        return -1;
    }
}

ChannelSet FileFormatPSD::GetSaveChannels(ChannelSet channels)
{
    return SaveChannelsWithAlpha(channels);
}

bool FileFormatPSD::LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane&, Zenfa::CMM::cProfile::ptr_t&,
                              Zenfa::Document::MetaData::ptr_t&, QImage*, Zenfa::DataStorage::ProgressData* progress)
{
    return Guarded("FileFormatPSD", "LoadPlane", LogCatch::Yes, [&] {
        if (!Check(device))
            return false;
        PsdFileStruct psd(device, 1);
        psd.SetProgress(progress);
        psd.ReadHeader();
        psd.ReadColorModeData(26);
        // The image data readers are not there yet.
        throw FileFormatError(FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unknown exception")));
    });
}

bool FileFormatPSD::LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t&)
{
    return Guarded("FileFormatPSD", "LoadMetaInfo", LogCatch::No, [&] {
        if (!Check(device))
            return false;
        PsdFileStruct psd(device, 1);
        psd.ReadHeader();
        psd.ReadColorModeData(26);
        throw FileFormatError(FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unknown exception")));
    });
}

FileSaveOptionsPtr FileFormatPSD::CreateSaveOptions(int, int, const ISize&, uint32_t, uint32_t, const QString&)
{
    return {};
}

FileSaveOptionsPtr FileFormatPSD::CreateSaveOptionsWithWidget(int, int, const ISize&, uint32_t, uint32_t,
                                                              const QString&)
{
    return {};
}

bool FileFormatPSD::Save(FileSaveOptionsPtr&, Zenfa::DataStorage::ProgressData*)
{
    m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unknown exception"));
    return false;
}

} // namespace Zenfa::Document::FileFormat
