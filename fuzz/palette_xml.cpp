// Bytes into both palette readers, the document-type error caught as the style's loader catches
// it: whatever the bytes, reading must end without a crash, a hang or unbounded memory, and the
// result must be the base or the base with valid entries applied.

#include "styles/PaletteFiles.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

namespace {

QPalette markedBase()
{
    QPalette p;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            p.setColor(QPalette::ColorGroup(g), QPalette::ColorRole(r), QColor(1, 2, 3, 4));
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));

    const Zenfa::Style::ExtendedPalette base = {{0, 0xdeadbeef}, {200, 0x01020304}};
    try {
        QXmlStreamReader xml(bytes);
        const Zenfa::Style::ExtendedPalette read = Zenfa::Style::readExtendedPalette(xml, base);
        for (const auto& [role, rgba] : read) {
            const auto kept = base.find(role);
            if (kept != base.end() ? kept->second != rgba : (role < 1 || role > 117))
                abort();
        }
    } catch (const std::exception&) {
    }

    static const QPalette standardBase = markedBase();
    try {
        QXmlStreamReader xml(bytes);
        const QPalette read = Zenfa::Style::readStandardPalette(xml, standardBase);
        // No file names the role without a name, and every colour a file sets is opaque.
        for (int g = 0; g < 3; ++g) {
            if (read.color(QPalette::ColorGroup(g), QPalette::NoRole) != QColor(1, 2, 3, 4))
                abort();
            for (int r = 0; r < QPalette::NColorRoles; ++r) {
                const QColor c = read.color(QPalette::ColorGroup(g), QPalette::ColorRole(r));
                if (c != QColor(1, 2, 3, 4) && c.alpha() != 255)
                    abort();
            }
        }
    } catch (const std::exception&) {
    }
    return 0;
}
