// SVG path data, transform lists and arcs on untrusted bytes. The first byte picks the use: the
// bytes as path data from memory or as a range of a file, as a transform list, or as the numbers
// of an arc. Each ends without a crash or a hang; commands carry their letter's point count and
// an arc gives at most four cubics.

#include "formats/FileFormatError.h"
#include "formats/svg/PathData.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgStyling.h"
#include "formats/svg/XmlData.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace Zenfa::Document::FileFormat;

void checkCommands(const QVariant& list)
{
    for (const QVariant& item : list.toList()) {
        const SVG::Command c = qvariant_cast<SVG::Command>(item);
        const size_t expected = c.command == 'C' ? 3 : c.command == 'Q' ? 2 : 1;
        if (!std::strchr("MLCQZ", c.command) || c.command == 0 || c.points.size() != expected)
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        abort();
    SvgFileStruct file(&buffer);
    switch (data[0] % 4) {
    case 0:
    case 1: {
        const QVariant value = data[0] % 4 == 0
                                   ? QVariant(bytes)
                                   : QVariant::fromValue(SVG::FileDataRef{1, uint64_t(bytes.size() > 0 ? bytes.size() - 1 : 0)});
        try {
            checkCommands(ParsePathData(value, file));
        } catch (const FileFormatError& error) {
            if (error.Message().isEmpty())
                abort();
        }
        break;
    }
    case 2: {
        Zenfa::DAffineTransform m;
        ParseTransformList(m, bytes);
        break;
    }
    default: {
        double v[6] = {0, 0, 0, 0, 0, 0};
        std::memcpy(v, bytes.constData(), std::min(sizeof v, size_t(bytes.size())));
        const uint8_t flags = bytes.size() > 48 ? uint8_t(bytes[48]) : 0;
        const auto cubics = ArcToCubics(v[0], v[1], v[2], {v[3], v[4]}, {v[5], v[0]}, flags & 1, flags & 2);
        if (cubics.size() % 3 != 0 || cubics.size() > 12)
            abort();
        break;
    }
    }
    return 0;
}
