#pragma once
// Saves what a format target loaded back through the same format, metadata on, into memory and
// loads the result: a save either succeeds, and its file then loads, or fails with a text.

#include "formats/FileFormatBase.h"
#include "formats/FileSaveOptionsBase.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace fuzz {

// Save of the exported record into saved: true when it succeeds; a failure without a text ends
// the run.
inline bool saveToBytes(Zenfa::Document::FileFormat::FileFormatBase& format,
                        Zenfa::Document::FileFormat::FileSaveOptionsPtr& options, QByteArray& saved)
{
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    options->device = &out;
    const bool ok = format.Save(options, nullptr);
    options->device = nullptr;
    if (!ok && format.GetLastError().isEmpty())
        std::abort();
    return ok;
}

// Small planes only, so that a run stays short; sameSize: the reloaded plane keeps the size (a
// JPEG's orientation may turn it). adjust(record) may change the record's choices before the save.
template <class Adjust>
inline void saveAgain(Zenfa::Document::FileFormat::FileFormatBase& format,
                      Zenfa::DataStorage::PixelPlane plane, const Zenfa::CMM::cProfile::ptr_t& profile,
                      const Zenfa::Document::MetaData::ptr_t& metadata, uint32_t available, bool sameSize,
                      Adjust&& adjust)
{
    using namespace Zenfa::Document::FileFormat;
    if (plane.width() <= 0 || plane.height() <= 0 || int64_t(plane.width()) * plane.height() > 4096)
        return;
    plane.setProfile(profile);
    const int model = ColorModelOfChannels(plane.channels(0x1FFE) & 0x1FFE);
    FileSaveOptionsPtr options = format.CreateSaveOptions(
        model, plane.colorType(), Zenfa::ISize(plane.width(), plane.height()), available, 0, QString());
    adjust(*options);
    format.ExportImage(options, plane, profile, metadata);
    format.PrepareSaveImage(options);
    QByteArray saved;
    if (!saveToBytes(format, options, saved))
        return;
    QBuffer again(&saved);
    again.open(QIODevice::ReadOnly);
    Zenfa::DataStorage::PixelPlane reloaded;
    Zenfa::CMM::cProfile::ptr_t reloadedProfile;
    Zenfa::Document::MetaData::ptr_t reloadedMetadata(new Zenfa::Document::MetaData());
    if (!format.LoadPlane(&again, reloaded, reloadedProfile, reloadedMetadata, nullptr, nullptr) ||
        (sameSize && reloaded.size() != plane.size()))
        std::abort();
}

inline void saveAgain(Zenfa::Document::FileFormat::FileFormatBase& format,
                      Zenfa::DataStorage::PixelPlane plane, const Zenfa::CMM::cProfile::ptr_t& profile,
                      const Zenfa::Document::MetaData::ptr_t& metadata, uint32_t available, bool sameSize)
{
    saveAgain(format, std::move(plane), profile, metadata, available, sameSize,
              [](Zenfa::Document::FileFormat::FileSaveOptionsBase&) {});
}

} // namespace fuzz
