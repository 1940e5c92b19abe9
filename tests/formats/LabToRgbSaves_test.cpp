// Lab pictures saved to formats that hold RGB only (PNG, lossless WebP), read back and compared
// with LittleCMS's own Lab to sRGB transform, evaluated without its precalculated grid, and with
// the conversion worked out in double precision. LittleCMS is loaded at run time, so nothing of
// ours links it.

#include "colour/CIEMath.h"
#include "colour/ProfileRegistry.h"
#include "colour/cProfile.h"
#include "formats/FileFormatBase.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/webp/FileFormatWebp.h"
#include "formats/webp/FileSaveOptionsWebp.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/QtApplication.h"

#include <QBuffer>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::CMM::cProfile;
using Zenfa::DataStorage::cManagerCMM_Profile;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

struct Lcms {
    void* handle = dlopen("liblcms2.so.2", RTLD_NOW);
    template <class F> F sym(const char* name)
    {
        return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
    }
#define VF_LCMS_SYM(field, name) decltype(&name) field = sym<decltype(&name)>(#name)
    VF_LCMS_SYM(openMem, cmsOpenProfileFromMem);
    VF_LCMS_SYM(lab4, cmsCreateLab4Profile);
    VF_LCMS_SYM(close, cmsCloseProfile);
    VF_LCMS_SYM(create, cmsCreateTransform);
    VF_LCMS_SYM(run, cmsDoTransform);
    VF_LCMS_SYM(destroy, cmsDeleteTransform);
#undef VF_LCMS_SYM
    bool ok() const
    {
        return handle && openMem && lab4 && close && create && run && destroy;
    }
};

Lcms& lcms()
{
    static Lcms l;
    return l;
}

cProfile::ptr_t builtIn(const char* name)
{
    return cManagerCMM_Profile::instance()->GetProfile(QString::fromLatin1(name));
}

// Every L*, a*, b* of a 24-step grid over L* 0..100 and a*, b* -128..127, as the picture's
// samples: 8-bit L* 0..255 for 0..100 and a*, b* offset by 128; 16-bit the same times 257 (the
// encoding LittleCMS calls TYPE_Lab_16).
struct LabPicture {
    int depth = 8;
    int width = 96, height = 144;
    std::vector<uint16_t> samples; // three per pixel, in the picture's own depth
    std::vector<double> lab;       // the L*, a*, b* each sample pixel stands for
};

LabPicture labGrid(int depth)
{
    LabPicture p;
    p.depth = depth;
    const int steps = 24;
    const double top = depth == 8 ? 255.0 : 65535.0;
    for (int i = 0; i < steps; ++i)
        for (int j = 0; j < steps; ++j)
            for (int k = 0; k < steps; ++k) {
                const double grid[3] = {100.0 * i / (steps - 1), -128.0 + 255.0 * j / (steps - 1),
                                        -128.0 + 255.0 * k / (steps - 1)};
                const double unit = depth == 8 ? 1.0 : 257.0;
                const uint16_t s[3] = {uint16_t(std::lround(grid[0] * top / 100.0)),
                                       uint16_t(std::lround((grid[1] + 128.0) * unit)),
                                       uint16_t(std::lround((grid[2] + 128.0) * unit))};
                p.samples.insert(p.samples.end(), s, s + 3);
                const double lab[3] = {s[0] * 100.0 / top, s[1] / unit - 128.0, s[2] / unit - 128.0};
                p.lab.insert(p.lab.end(), lab, lab + 3);
            }
    return p;
}

PixelPlane planeOf(const LabPicture& p)
{
    const int type = p.depth == 8 ? -1 : -2;
    PixelPlane plane(0xE00, type, ISize(p.width, p.height), builtIn("*Lab"));
    const PixelFormat format(0xE00, type);
    const unsigned rowBytes = unsigned(p.width * 3 * (p.depth / 8));
    std::vector<uint8_t> bytes(p.samples.size());
    for (size_t i = 0; i < p.samples.size(); ++i)
        bytes[i] = uint8_t(p.samples[i]);
    const void* data = p.depth == 8 ? static_cast<const void*>(bytes.data()) : p.samples.data();
    Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, 0, p.width, p.height), data, rowBytes, format);
    return plane;
}

// Red, green and blue of every pixel as fractions of full scale.
std::vector<double> rgbOf(const PixelPlane& plane)
{
    const size_t n = size_t(plane.width()) * plane.height();
    std::vector<uint16_t> words(3 * n);
    Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, 0, plane.width(), plane.height()), words.data(),
                                             unsigned(plane.width() * 6), PixelFormat(0x1C, -2));
    std::vector<double> out(3 * n);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = words[i] / 65535.0;
    return out;
}

// The exact conversion: L*a*b* to XYZ under D50, then the sRGB profile's D50-adapted colorants
// inverted and the sRGB curve. Channels outside 0..1 are returned unclipped.
struct ExactSrgb {
    double inverse[3][3];

    explicit ExactSrgb(const cProfile& srgb)
    {
        const Zenfa::CMM::sCIEXYZ* c[3] = {srgb.xyzTag(Zenfa::CMM::iccSignature("rXYZ")),
                                           srgb.xyzTag(Zenfa::CMM::iccSignature("gXYZ")),
                                           srgb.xyzTag(Zenfa::CMM::iccSignature("bXYZ"))};
        const double m[3][3] = {
            {c[0]->X, c[1]->X, c[2]->X}, {c[0]->Y, c[1]->Y, c[2]->Y}, {c[0]->Z, c[1]->Z, c[2]->Z}};
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) {
                const int r1 = (k + 1) % 3, r2 = (k + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                inverse[r][k] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
            }
    }

    // Linear channels; in gamut when all three lie in 0..1.
    void linear(const double lab[3], double out[3]) const
    {
        auto f = [](double t) {
            return t > 6.0 / 29 ? t * t * t : 3 * (6.0 / 29) * (6.0 / 29) * (t - 4.0 / 29);
        };
        const double fy = (lab[0] + 16) / 116;
        const double xyz[3] = {0.9642 * f(fy + lab[1] / 500), f(fy), 0.8249 * f(fy - lab[2] / 200)};
        for (int r = 0; r < 3; ++r)
            out[r] = inverse[r][0] * xyz[0] + inverse[r][1] * xyz[1] + inverse[r][2] * xyz[2];
    }
    static double encode(double v)
    {
        return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    }
};

// LittleCMS's Lab (D50) to sRGB on the picture's samples, in its depth, without precalculation.
std::vector<double> lcmsRgb(const LabPicture& p, const cProfile::ptr_t& srgb)
{
    Lcms& l = lcms();
    QBuffer bytes;
    EXPECT_TRUE(srgb->SaveToDevice(&bytes));
    cmsHPROFILE out = l.openMem(bytes.data().constData(), cmsUInt32Number(bytes.data().size()));
    cmsHPROFILE in = l.lab4(nullptr);
    const bool eight = p.depth == 8;
    cmsHTRANSFORM t = l.create(in, eight ? TYPE_Lab_8 : TYPE_Lab_16, out, eight ? TYPE_RGB_8 : TYPE_RGB_16,
                               INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
    EXPECT_TRUE(t);
    const size_t n = p.samples.size() / 3;
    std::vector<double> rgb(3 * n);
    if (t) {
        if (eight) {
            std::vector<uint8_t> src(p.samples.begin(), p.samples.end()), dst(3 * n);
            l.run(t, src.data(), dst.data(), cmsUInt32Number(n));
            for (size_t i = 0; i < rgb.size(); ++i)
                rgb[i] = dst[i] / 255.0;
        } else {
            std::vector<uint16_t> dst(3 * n);
            l.run(t, p.samples.data(), dst.data(), cmsUInt32Number(n));
            for (size_t i = 0; i < rgb.size(); ++i)
                rgb[i] = dst[i] / 65535.0;
        }
        l.destroy(t);
    }
    l.close(in);
    l.close(out);
    return rgb;
}

// As a caller drives a save: the check, the record, the export, the preparation and Save (PNG
// converts the picture while preparing, WebP while saving).
QByteArray save(FileFormatBase& format, const PixelPlane& image, bool lossless)
{
    uint32_t available = 0, lost = 0;
    const cProfile::ptr_t profile = image.profile();
    format.CheckSaveImage(image, profile, nullptr, available, lost);
    FileSaveOptionsPtr options =
        format.CreateSaveOptions(ColorModelOfChannels(image.channels(0x1FFE)), image.colorType(),
                                 image.size(), available, lost, QString());
    if (auto* webp = dynamic_cast<FileSaveOptionsWebp*>(options.get()))
        webp->Lostless = lossless;
    format.ExportImage(options, image, profile, nullptr);
    format.PrepareSaveImage(options);
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    options->device = &device;
    EXPECT_TRUE(format.Save(options, nullptr)) << format.GetLastError().toStdString();
    return bytes;
}

PixelPlane load(FileFormatBase& format, QByteArray bytes)
{
    QBuffer device(&bytes);
    PixelPlane plane;
    cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
    EXPECT_TRUE(format.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr))
        << format.GetLastError().toStdString();
    return plane;
}

class LabToRgbSaves : public testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QGuiApplication>();
        if (!lcms().ok())
            GTEST_SKIP() << "liblcms2.so.2 not available";
    }
};

} // namespace

// The file's levels (8-bit for WebP and for 8-bit Lab, 16-bit for 16-bit Lab in PNG) are judged
// in steps of 1/255 of full scale. In-gamut colours: LittleCMS evaluated per pixel and the exact
// conversion agree within a level, and our saves must come within 2 of LittleCMS and within 1 of
// exact. A 33-point grid over Lab puts them up to 20 levels off exact.
TEST_F(LabToRgbSaves, InGamutColoursMatchLittleCmsAndTheExactConversion)
{
    const cProfile::ptr_t srgb = builtIn("*sRGB");
    ASSERT_TRUE(srgb);
    const ExactSrgb exact(*srgb);
    struct Case {
        const char* name;
        int depth;
        bool png;
        int fileDepth;
    };
    for (const Case& c : {Case{"8-bit Lab as PNG", 8, true, 8}, Case{"16-bit Lab as PNG", 16, true, 16},
                          Case{"8-bit Lab as lossless WebP", 8, false, 8},
                          Case{"16-bit Lab as lossless WebP", 16, false, 8}}) {
        SCOPED_TRACE(c.name);
        const LabPicture picture = labGrid(c.depth);
        const PixelPlane image = planeOf(picture);
        std::unique_ptr<FileFormatBase> format;
        if (c.png)
            format = std::make_unique<FileFormatPNG>();
        else
            format = std::make_unique<FileFormatWebp>();
        const PixelPlane back = load(*format, save(*format, image, true));
        ASSERT_EQ(back.size(), image.size());
        EXPECT_EQ(back.channels(0x1FFE), 0x1Cu);
        EXPECT_EQ(back.channelType(0), c.fileDepth == 16 ? -2 : -1);
        const std::vector<double> ours = rgbOf(back);
        const std::vector<double> theirs = lcmsRgb(picture, srgb);
        ASSERT_EQ(theirs.size(), ours.size());

        // The worst difference of each comparison and the colour where it lies.
        struct Worst {
            double levels = 0;
            size_t at = 0;
            void add(double d, size_t i)
            {
                if (d > levels)
                    levels = d, at = i;
            }
        } toLcms, toExact, lcmsExact;
        size_t inGamut = 0;
        for (size_t i = 0; i < ours.size(); i += 3) {
            double linear[3];
            exact.linear(&picture.lab[i], linear);
            if (!(linear[0] >= 0 && linear[0] <= 1 && linear[1] >= 0 && linear[1] <= 1 && linear[2] >= 0 &&
                  linear[2] <= 1))
                continue;
            ++inGamut;
            for (int k = 0; k < 3; ++k) {
                const double e = ExactSrgb::encode(linear[k]);
                toLcms.add(std::fabs(ours[i + k] - theirs[i + k]) * 255, i);
                toExact.add(std::fabs(ours[i + k] - e) * 255, i);
                lcmsExact.add(std::fabs(theirs[i + k] - e) * 255, i);
            }
        }
        auto where = [&](const Worst& w) {
            char text[96];
            std::snprintf(text, sizeof text, "%.2f levels at Lab %.2f %.2f %.2f", w.levels, picture.lab[w.at],
                          picture.lab[w.at + 1], picture.lab[w.at + 2]);
            return std::string(text);
        };
        EXPECT_LE(toLcms.levels, 2.0) << "to LittleCMS: " << where(toLcms);
        EXPECT_LE(toExact.levels, 1.0) << "to exact: " << where(toExact);
        // The oracle itself: a LittleCMS that strays from the exact conversion would judge nothing.
        EXPECT_LE(lcmsExact.levels, 1.0) << "LittleCMS to exact: " << where(lcmsExact);
        EXPECT_GT(inGamut, 1000u);
        std::printf("%-28s %zu in-gamut colours: to LittleCMS %s; to exact %s\n", c.name, inGamut,
                    where(toLcms).c_str(), where(toExact).c_str());
    }
}
