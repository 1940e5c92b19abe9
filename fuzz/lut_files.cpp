// Reads fuzzed bytes as a LUT file of the user folder through the LUT library (the first byte
// chooses ".cube" when even, ".3dl" when odd), maps a few colours, odd floats included, through
// whatever tables the read left, on their own and over a small plane of each element type, writes
// the tables back as both kinds and reads each file that was written again. Any crash, hang or
// sanitizer report is a finding, and so is a written ".cube" that does not read back to tables
// of the same sizes. Run with a memory cap, so that a table sized past the reader's limit counts
// as a finding too:
//   scripts/fuzz.sh lut_files SECONDS -malloc_limit_mb=300

#include "document/lut/DP_LUT3D.h"
#include "document/lut/LUTFile.h"
#include "document/lut/LUTLibrary.h"
#include "frame/Locations.h"
#include "fuzz/TileSweep.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

using namespace Zenfa;
using namespace Zenfa::Document;

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// The library reads its folders on first use: the private home is set before that.
const QString& userFolder()
{
    static QTemporaryDir home;
    static const QString folder = [] {
        const QByteArray root = QFile::encodeName(home.path());
        setenv("XDG_DATA_HOME", (root + "/user").constData(), 1);
        setenv("XDG_DATA_DIRS", (root + "/shared").constData(), 1);
        const QString f = Locations::path(Locations::UserPresets, QStringLiteral("LUTs"));
        QDir().mkpath(f);
        return f;
    }();
    return folder;
}

void mapColours(const cLUT_1D3_3D& lut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float colours[][3] = {{0, 0, 0},
                                {1, 1, 1},
                                {0.5f, 0.25f, 0.75f},
                                {-0.3f, 1.002f, 1.5f},
                                {nan, -inf, inf},
                                {3e38f, -3e38f, 1e-30f}};
    for (const auto& c : colours) {
        float out[3];
        lut.Apply(c, out);
    }
    const ISize size(5, 2);
    const IRect whole(0, 0, size.width, size.height);
    RectList region;
    region.unite(whole);
    for (const int type :
         {DataStorage::TypeU8, DataStorage::TypeU16, DataStorage::TypeFloat, DataStorage::TypeDouble}) {
        DataStorage::PixelPlane plane(DataStorage::RgbAlphaSet, type, size,
                                      DataStorage::PixelPlane::ProfilePtr());
        runLUT3D(type, region, nullptr, plane, plane, &lut);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::TileSweep sweep;
    if (size == 0)
        return 0;
    const QString& folder = userFolder();
    const QString name = data[0] & 1 ? QStringLiteral("input.3dl") : QStringLiteral("input.cube");
    {
        QFile file(folder + QLatin1Char('/') + name);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    // Replacing the entry drops the tables of the previous input, so the file is read again.
    check(lutLibraryAdd(name));
    Adjustment_LUT3D::sParams params;
    params.Name = name;
    const bool loaded = lutLibraryLoad(params);
    check(params.Lut != nullptr);
    check(loaded == !params.Lut->IsEmpty());
    if (!loaded)
        return 0;
    mapColours(*params.Lut);

    for (const char* back : {"back.cube", "back.3dl"}) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(back);
        QFile::remove(path);
        if (!cLUTLibrary::WriteFile(params, path))
            continue;
        Adjustment_LUT3D::sParams again;
        readLUTFile(path, again);
        check(again.Lut != nullptr);
        if (back[5] == 'c') {
            check(again.Lut->ErrorText.isEmpty());
            if (params.Lut->Tables & 2)
                check(again.Lut->CubeSize() == params.Lut->CubeSize());
        }
        if (!again.Lut->IsEmpty())
            mapColours(*again.Lut);
    }
    return 0;
}
