/*
 * Builds format registries from explicit switches and checks two things: the order of the formats
 * and extensions with PSD switched on, and which format a save lookup returns around the size
 * limits. Both tests take their switches from withPsd(); the first also clears psd and expects no
 * PSD format to remain.
 */
#include "formats/FileFormatManager.h"
#include "formats/FormatSwitches.h"
#include "formats/psd/FileFormatPSD.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

FormatSwitches withPsd()
{
    FormatSwitches switches;
    switches.raster = true;
    switches.psd = true;
    switches.raw = true;
    return switches;
}

TEST(PsdRegistry, CreatedAfterTheRasterFormatsBeforeRaw)
{
    // The global answer is off here, so the PSD formats found below come from the switches handed
    // to the registry.
    EXPECT_FALSE(psdFormatEnabled());
    FileFormatManager registry(withPsd(), nullptr);
    std::vector<int> ids;
    for (FileFormatBase* format : registry.GetFormats())
        ids.push_back(format->GetFormatId());
    EXPECT_EQ(ids, (std::vector<int>{2, 1, 3, 4, 11, 5, 7, 12}));
    const auto& table = registry.GetExtensionTable();
    std::vector<QString> extensions;
    for (const auto& entry : table)
        extensions.push_back(entry.first);
    const auto webp = std::find(extensions.begin(), extensions.end(), QStringLiteral("webp"));
    ASSERT_NE(webp, extensions.end());
    ASSERT_LT(webp + 2, extensions.end());
    EXPECT_EQ(webp[1], "psd");
    EXPECT_EQ(webp[2], "psb");
    EXPECT_EQ(table.size(), 38u);

    FormatSwitches off = withPsd();
    off.psd = false;
    FileFormatManager without(off, nullptr);
    for (FileFormatBase* format : without.GetFormats())
        EXPECT_EQ(dynamic_cast<FileFormatPSD*>(format), nullptr);
}

TEST(PsdRegistry, SaveLookupHonoursTheLargestDimension)
{
    // At 30001 psd finds no format while psb still finds 7; at 300001 neither finds one.
    const struct {
        const char* extension;
        unsigned size;
        int id; // 0: none
    } cases[] = {
        {"psd", 30000, 5}, {"psb", 30000, 7}, {"psd", 30001, 0},
        {"psb", 30001, 7}, {"psd", 300001, 0}, {"psb", 300001, 0},
    };
    for (const auto& c : cases) {
        FileFormatManager registry(withPsd(), nullptr);
        FileFormatBase* format = registry.FindFormat(QString::fromLatin1(c.extension), 1, c.size, true);
        // A null result counts as id 0, the value of the cases that expect no format.
        EXPECT_EQ(format ? format->GetFormatId() : 0, c.id) << c.extension << " " << c.size;
    }
}

} // namespace
