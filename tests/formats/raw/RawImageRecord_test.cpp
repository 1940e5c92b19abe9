// The constructed development record of a RAW load.

#include "formats/raw/RawFunctions.h"
#include "formats/raw/RawImageRecord.h"

#include <gtest/gtest.h>

using namespace Zenfa::DataStorage;

TEST(RawImageRecord, ConstructedValues)
{
    // The record is const and no fill function runs on it, so each value below comes from
    // construction alone.
    const RawImageRecord r;
    EXPECT_EQ(r.Orientation, 1);
    for (float wb : r.WhiteBalance)
        EXPECT_EQ(wb, 1.0f);
    EXPECT_EQ(r.Temperature1, 5000.0);
    EXPECT_EQ(r.Temperature2, 5000.0);
    EXPECT_EQ(r.DefaultScaleH, 1.0f);
    EXPECT_EQ(r.DefaultScaleV, 1.0f);
    EXPECT_EQ(r.DefaultWhite[0], 0.3324);
    EXPECT_EQ(r.DefaultWhite[1], 0.3474);
    EXPECT_EQ(r.CfaLayout, 1u);
    EXPECT_EQ(r.MosaicType, 0u);
    EXPECT_EQ(r.CFARepeatPatternDIM[0], 0u);
    EXPECT_EQ(r.BitsPerSample, 0u);
    EXPECT_EQ(r.WhiteLevel, 0u);
    EXPECT_TRUE(r.CFAPattern.isEmpty());
    EXPECT_TRUE(r.Model.isEmpty() && r.Make.isEmpty() && r.Artist.isEmpty());
    EXPECT_TRUE(r.LensInfo.empty() && r.Histograms.empty() && r.BlackLevels.empty());
    EXPECT_TRUE(r.AsShotNeutral.empty() && r.AutoNeutral.empty() && r.CameraWhite.empty());
    EXPECT_TRUE(r.LinearizationTable.empty() && r.CameraCurve.empty());
    EXPECT_TRUE(r.DefaultCropOrigin.empty() && r.DefaultCropSize.empty());
    // An empty 0 x 0 matrix stands for "not set", which differs from a matrix of zeros that a fill
    // may leave behind.
    for (const Zenfa::MatrixDynamic<double>* m :
         {&r.CameraToPCS, &r.ColorMatrix1, &r.ColorMatrix2, &r.ForwardMatrix1, &r.ForwardMatrix2,
          &r.CameraCalibration1, &r.CameraCalibration2, &r.ReductionMatrix1, &r.ReductionMatrix2,
          &r.AnalogBalance}) {
        EXPECT_EQ(m->rows(), 0);
        EXPECT_EQ(m->columns(), 0);
    }
    // Addresses are compared, because the record points at the shared curve instance and has no
    // curve object of its own.
    EXPECT_EQ(r.ToneFunction, &raw_tone_curve_acr3_default::Instance());
    // The table already has its full size but no samples: the 4098 entries stay 0 until Fill is
    // called on it. ASSERT stops at the first wrong entry instead of reporting thousands.
    EXPECT_EQ(r.ToneCurve.Count(), 4096u);
    for (uint32_t i = 0; i < 4098; ++i)
        ASSERT_EQ(r.ToneCurve.Values()[i], 0.0f) << i;
    // The fields the sensor fill sets are zero until then.
    EXPECT_FALSE(r.IsMonochrome || r.IsFullColor || r.IsRgbg || r.IsFujiRotated || r.IsDirectRafCamera);
    EXPECT_EQ(r.OutputWidth, 0u);
    EXPECT_EQ(r.DngVersion, 0u);

    // Entries 0 and 3 are pinned, so reordering the list of ids would be noticed here.
    EXPECT_EQ(directRafCameraIds[0], 392001u);
    EXPECT_EQ(directRafCameraIds[3], 389701u);
}
