// Bytes as a selection file (".vesti"), as "Load selection" takes one: the reading with its
// pixel-count check and the scaling onto a document of another size. Whatever the bytes, this
// ends without a crash, a hang or an allocation near what a forged header claims:
//
//   scripts/fuzz.sh selection_file SECONDS -malloc_limit_mb=1100
//
// (the largest picture a decoder accepts is 256 MiB of 8-bit pixels, decoded once and copied once).

#include "fuzz/TileSweep.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/InterpolatedRescale.h"
#include "product/SelectionFile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        abort();
    Zenfa::DataStorage::DataChannel mask;
    if (readSelectionFile(&buffer, mask) != SelectionFileStatus::Ok)
        return 0;
    if (mask.type() != Zenfa::DataStorage::TypeU8 || mask.width() < 1 || mask.height() < 1)
        abort();
    // A document of another size on both axes, as the load scales to.
    Zenfa::DataStorage::DataChannel scaled(Zenfa::ISize(mask.width() % 7 + 3, mask.height() % 5 + 2),
                                           Zenfa::DataStorage::TypeU8);
    Zenfa::DataStorage::rescaleBilinear(&scaled, &mask, scaled.rect(), mask.rect(), nullptr);
    return 0;
}
