// The Photoshop save options: the four "/PSD" choices read from the settings and written back,
// shared by PSD and PSB, with each format's version and the element type's bit depth.

#include "formats/psd/FileSaveOptionsPSD.h"

#include "formats/SaveOptionsFixture.h"
#include "formats/psd/FileFormatPSD.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::ISize;

namespace {

class PsdSaveOptions : public vftest::SaveOptionsFixture {
protected:
    ~PsdSaveOptions() override { forget("FileOptions/PSD"); }
    static FileSaveOptionsPSD& psd(const FileSaveOptionsPtr& options)
    {
        auto* record = dynamic_cast<FileSaveOptionsPSD*>(options.get());
        EXPECT_TRUE(record);
        return *record;
    }
};

const char* const Keys[] = {"UsedAlpha", "UsedProfile", "UsedExif", "UsedLayers"};
const uint32_t Bits[] = {0x04, 0x08, 0x10, 0x40};

} // namespace

// Every combination of the stored choices becomes its used bits; the opposite choices set on the
// record are stored when it goes, and a PSB record made afterwards reads them.
TEST_F(PsdSaveOptions, ChoicesReadAndWrittenBackSharedWithPsb)
{
    FileFormatPSD format;
    FileFormatPSB large;
    for (uint32_t combo = 0; combo < 16; ++combo) {
        SCOPED_TRACE(combo);
        uint32_t used = 0;
        for (int k = 0; k < 4; ++k) {
            store("FileOptions/PSD", Keys[k], bool(combo & (1u << k)));
            if (combo & (1u << k))
                used |= Bits[k];
        }
        {
            FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, ISize(4, 4), 0xFF, 0, QString());
            FileSaveOptionsPSD& r = psd(options);
            EXPECT_EQ(r.usedFeatures, used);
            r.SetUsedAlpha(!(combo & 1));
            r.SetUsedProfile(!(combo & 2));
            r.SetUsedExif(!(combo & 4));
            r.SetUsedLayers(!(combo & 8));
        }
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(stored("FileOptions/PSD", Keys[k]).toBool(), !(combo & (1u << k))) << Keys[k];
        FileSaveOptionsPtr again = large.CreateSaveOptions(2, -1, ISize(4, 4), 0xFF, 0, QString());
        EXPECT_EQ(psd(again).usedFeatures, (used ^ 0x5C) & 0x5C);
    }
}

TEST_F(PsdSaveOptions, DefaultsVersionsAndDepths)
{
    forget("FileOptions/PSD");
    FileFormatPSD format;
    FileFormatPSB large;
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, ISize(4, 4), 0xFF, 0, QString());
    EXPECT_EQ(psd(options).usedFeatures, 0x5Cu);
    EXPECT_EQ(psd(options).fileVersion, 1);
    EXPECT_TRUE(psd(options).layerRecords.empty());
    EXPECT_TRUE(psd(options).selectedLayerIds.empty());
    EXPECT_EQ(psd(large.CreateSaveOptions(2, -1, ISize(4, 4), 0xFF, 0, QString())).fileVersion, 2);
    struct Depth {
        int type;
        uint32_t bits;
    };
    for (const Depth& d : std::vector<Depth>{{-1, 8}, {-2, 16}, {-3, 32}, {-4, 64}})
        EXPECT_EQ(psd(format.CreateSaveOptions(2, d.type, ISize(4, 4), 0xFF, 0, QString())).bitsPerChannel,
                  d.bits)
            << d.type;
}
