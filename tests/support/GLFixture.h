#pragma once
// Test fixtures for the OpenGL display: a shown GPU widget (GLCanvas) whose context is current
// during the test, and the same with a 256 x 256 fast viewport attached to the widget (with or
// without its effect textures built). A test fails when there is no X display to draw on.
// Beside them the sources the display tests draw: a pattern plane, gray masks, a source item
// whose every call does nothing, and small geometry builders.

#include "colour/ProfileRegistry.h"
#include "display/DrawItem.h"
#include "display/FastViewport.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/GLCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace vftest {

class GLCanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!glApplication())
            FAIL() << noDisplayMessage();
        canvas = std::make_unique<GLCanvas>();
        ASSERT_TRUE(canvas->ready());
        ASSERT_TRUE(canvas->begin());
    }
    void TearDown() override
    {
        if (canvas)
            canvas->end();
    }

    std::unique_ptr<GLCanvas> canvas;
};

class GLViewportTest : public GLCanvasTest {
protected:
    void SetUp() override
    {
        GLCanvasTest::SetUp();
        if (HasFatalFailure())
            return;
        viewport = std::make_unique<Zenfa::GPU::FastViewport>();
        viewport->SetGeometry(Zenfa::IRect(0, 0, 256, 256));
        viewport->SetGPUWidget(&canvas->widget);
        viewport->show();
    }
    void TearDown() override
    {
        // The viewport releases its textures with the context current.
        if (canvas && canvas->widget.MakeCurrent()) {
            viewport.reset();
            canvas->end();
        }
        viewport.reset();
    }

    std::unique_ptr<Zenfa::GPU::FastViewport> viewport;
};

// The viewport with its effect textures (the decoration patterns) built and the context current.
class GLEffectsViewportTest : public GLViewportTest {
protected:
    void SetUp() override
    {
        GLViewportTest::SetUp();
        if (HasFatalFailure())
            return;
        // Attaching the viewport leaves the context released; the frame test builds the patterns.
        ASSERT_TRUE(canvas->begin());
        viewport->RebuildEffectTextures();
        ASSERT_TRUE(canvas->begin());
    }
};

// One rectangle as a region.
inline Zenfa::RectList region(const Zenfa::IRect& r)
{
    Zenfa::RectList list;
    list.unite(r);
    return list;
}

// Scaling by s, then moving by (x, y).
inline Zenfa::DAffineTransform scaled(double s, double x = 0, double y = 0)
{
    return Zenfa::DAffineTransform(s, 0, 0, 0, s, 0, x, y, 1);
}

inline Zenfa::DAffineTransform translation(double x, double y)
{
    return scaled(1, x, y);
}

// 0x00RRGGBB of the pattern at (x, y): red x * 3, green y * 5, blue x ^ y (each mod 256).
inline std::uint32_t patternPixel(int x, int y)
{
    return (std::uint32_t(x * 3 & 255) << 16) | (std::uint32_t(y * 5 & 255) << 8) |
           std::uint32_t((x ^ y) & 255);
}

// An 8-bit plane of the pattern in the named profile (the monitor's by default); with
// RgbAlphaSet, opaque.
inline Zenfa::DataStorage::PixelPlane
patternPlane(Zenfa::ISize size, Zenfa::DataStorage::ChannelSet set = Zenfa::DataStorage::RgbSet,
             const char* profile = "*SCREEN0")
{
    using namespace Zenfa::DataStorage;
    const int n = set == RgbAlphaSet ? 4 : 3;
    PixelPlane plane(set, TypeU8, size, cManagerCMM_Profile::instance()->GetProfile(profile));
    std::vector<std::uint8_t> pixels(std::size_t(size.width) * size.height * n);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const std::uint32_t v = patternPixel(x, y);
            std::uint8_t* p = &pixels[(std::size_t(y) * size.width + x) * n];
            p[0] = std::uint8_t(v >> 16);
            p[1] = std::uint8_t(v >> 8);
            p[2] = std::uint8_t(v);
            if (n == 4)
                p[3] = 255;
        }
    tSetData(plane, Zenfa::IRect(0, 0, size.width, size.height), pixels.data(), unsigned(size.width * n),
             PixelFormat(set, TypeU8));
    return plane;
}

// A gray mask of the element type, 255 inside the rectangles and 0 elsewhere, without a profile.
inline Zenfa::DataStorage::PixelPlane maskPlane(Zenfa::ISize size, const std::vector<Zenfa::IRect>& selected,
                                                int type = Zenfa::DataStorage::TypeU8)
{
    using namespace Zenfa::DataStorage;
    std::vector<std::uint8_t> pixels(std::size_t(size.width) * size.height, 0);
    for (const Zenfa::IRect& r : selected)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                pixels[std::size_t(y) * size.width + x] = 255;
    PixelPlane plane(GraySet, type, size, Zenfa::CMM::cProfile::ptr_t());
    tSetData(plane, Zenfa::IRect(0, 0, size.width, size.height), pixels.data(), unsigned(size.width),
             PixelFormat(GraySet, TypeU8));
    return plane;
}

// A source item that draws nothing and answers every question with a constant; tests override
// the calls they watch.
class StubDrawItem : public Zenfa::GPU::DrawItemWO {
public:
    explicit StubDrawItem(Zenfa::DataStorage::DataPyramid* source = nullptr,
                          Zenfa::DataStorage::ChannelSet channels = Zenfa::DataStorage::RgbSet)
        : source(source), channels(channels)
    {
    }
    bool UpdateDamage(Zenfa::GPU::FastViewport*, Zenfa::RectList&, const Zenfa::IRect&, bool, int*) override
    {
        return false;
    }
    bool IntersectsRegion(const Zenfa::RectList&) override { return false; }
    void Draw(Zenfa::GPU::FastViewport*, const Zenfa::RectList&) override {}
    bool HasGPUData() override { return false; }
    void ReleaseGPUData() override {}
    Zenfa::GPU::ClipperItem* GetClipper() override { return nullptr; }
    Zenfa::DataStorage::DataPyramid* GetSource() override { return source; }
    Zenfa::DPoint GetOffset() override { return {}; }
    void SetOffset(const Zenfa::DPoint&) override {}
    int GetKind() override { return Zenfa::GPU::KindBaseImage; }
    void SetKind(int) override {}
    float GetAmount() override { return 1.0f; }
    void SetAmount(float) override {}
    bool IsVisible() override { return true; }
    void SetVisible(bool) override {}
    Zenfa::DataStorage::ChannelSet GetChannels() override { return channels; }
    void SetChannels(Zenfa::DataStorage::ChannelSet) override {}
    bool IsProfileIndependent() override { return true; }
    void SourceRecreated(int) override {}
    void SourceUpdated(int) override {}

    Zenfa::DataStorage::DataPyramid* source;
    Zenfa::DataStorage::ChannelSet channels;
};

} // namespace vftest
