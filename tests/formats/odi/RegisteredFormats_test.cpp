/*
 * Builds format registries from explicit switches and checks which formats they hold, in what
 * order, and which can be found by extension for loading or saving. The global switches are first
 * confirmed to be off, so the formats appear only through the local copy.
 */
#include "formats/FileFormatBase.h"
#include "formats/FileFormatManager.h"
#include "formats/FormatSwitches.h"

#include "support/QtApplication.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

// Keeps the registry's own order, so comparisons against it check position as well as presence.
std::vector<int> formatIds(const FileFormatManager& registry)
{
    std::vector<int> ids;
    for (FileFormatBase* format : registry.GetFormats())
        ids.push_back(format->GetFormatId());
    return ids;
}

} // namespace

TEST(RegisteredFormats, HdrOdiAndPdfStandAtTheirPlacesWhenSwitchedOn)
{
    vftest::offscreenApplication<QGuiApplication>();
    EXPECT_FALSE(hdrFormatEnabled());
    EXPECT_FALSE(odiFormatEnabled());
    EXPECT_FALSE(pdfFormatEnabled());

    FormatSwitches switches = FormatSwitches::OfThisBuild();
    switches.hdr = switches.odi = switches.pdf = true;
    FileFormatManager registry(switches, nullptr);
    // PNG, BMP, JPEG, TIFF, WebP, RAW, then HDR after RAW, ODI after SVG's place, PDF last.
    EXPECT_EQ(formatIds(registry), (std::vector<int>{2, 1, 3, 4, 11, 12, 6, 8, 10}));
    for (const char* extension : {"hdr", "odi", "pdf"})
        EXPECT_NE(registry.FindFormat(QString::fromLatin1(extension), 1, 100, true), nullptr) << extension;
    // Only HDR and ODI load.
    EXPECT_NE(registry.FindFormat("hdr", 0, 0, true), nullptr);
    EXPECT_NE(registry.FindFormat("odi", 0, 0, true), nullptr);
    // PDF was found above with the arguments 1 and 100, so this null concerns loading and not a
    // missing registration.
    EXPECT_EQ(registry.FindFormat("pdf", 0, 0, true), nullptr);

    // Drops 2, 1, 3, 4, 11 and 12 from the earlier list, and the next line drops 8, which leaves 6
    // and 10 in unchanged order.
    switches.raster = switches.raw = false;
    switches.odi = false;
    FileFormatManager alone(switches, nullptr);
    EXPECT_EQ(formatIds(alone), (std::vector<int>{6, 10}));
}
