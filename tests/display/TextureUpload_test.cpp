// Texture uploads under an X display, read back from the framebuffer: the fall-back formats of a
// card without 8-bit alpha, the opaque 32BGRX upload, partial updates, the shared single-colour
// textures, and GL names that stay in their own context.

#include "display/ContextStack.h"
#include "display/DisplayLog.h"
#include "display/GPUCaps.h"
#include "display/MonotoneCache.h"
#include "display/Texture.h"
#include "support/GLCanvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace Zenfa::GPU;
using vftest::alpha;
using vftest::blue;
using vftest::GLCanvas;
using vftest::green;
using vftest::red;

namespace {

// The widget's real record with some formats taken away.
struct ForcedCaps {
    ForcedCaps(const GPUCaps& real, std::initializer_list<TextureFormat> missing) : caps(real.Screen)
    {
        caps.State = real.State;
        caps.MaxTextureSize = real.MaxTextureSize;
        caps.TextureUnits = real.TextureUnits;
        caps.Extensions = real.Extensions;
        std::memcpy(caps.FormatSupported, real.FormatSupported, sizeof caps.FormatSupported);
        for (TextureFormat format : missing)
            caps.FormatSupported[format] = false;
        previous = SetTextureCaps(&caps);
    }
    ~ForcedCaps() { SetTextureCaps(previous); }
    GPUCaps caps;
    GPUCaps* previous = nullptr;
};

class TextureUpload : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vftest::glApplication())
            FAIL() << vftest::noDisplayMessage();
        canvas = std::make_unique<GLCanvas>();
        ASSERT_TRUE(canvas->ready());
        ASSERT_TRUE(canvas->begin());
        canvas->clear(0, 0, 0, 0);
    }
    void TearDown() override
    {
        if (canvas && OGL::CurrentContext())
            canvas->end();
    }

    // A whole-texture upload of one byte pattern.
    static void upload(cTexture& texture, int uniformTest,
                       const std::function<void(std::uint8_t*, std::size_t)>& fill)
    {
        cTexture::sLock lock;
        ASSERT_TRUE(texture.Lock(lock, uniformTest));
        fill(static_cast<std::uint8_t*>(lock.buffer), std::size_t(lock.rows) * lock.pitch);
        texture.Unlock(lock);
        EXPECT_EQ(lock.buffer, nullptr);
    }

    std::unique_ptr<GLCanvas> canvas;
};

} // namespace

TEST_F(TextureUpload, EightBitAlphaFallsBackToWhatTheCardTakes)
{
    struct Case {
        const char* name;
        std::initializer_list<TextureFormat> missing;
        TextureFormat expected;
    };
    const Case cases[] = {
        {"accepted", {}, TF_8A},
        {"luminance alpha", {TF_8A}, TF_16LA},
        {"neither", {TF_8A, TF_16LA}, TF_32BGRA},
    };
    for (const Case& c : cases) {
        ForcedCaps forced(*canvas->widget.GetCaps(), c.missing);
        cTexture texture;
        texture.Create(16, 16, TF_8A, 1, false, 0, 0);
        cTexture::sLock lock;
        ASSERT_TRUE(texture.Lock(lock, 0));
        EXPECT_EQ(lock.uploadFormat, c.expected) << c.name;
        EXPECT_EQ(lock.pitch, 16u) << c.name; // the owner writes the texture's own format
        std::memset(lock.buffer, 128, 16 * 16);
        texture.Unlock(lock);
        ASSERT_TRUE(texture.IsCreated());
        canvas->clear(0, 0, 0, 0);
        canvas->drawTexture(texture, 0, 0, 16, 16);
        const std::uint32_t p = canvas->pixel(8, 8);
        EXPECT_EQ(alpha(p), 128) << c.name;
        if (c.expected != TF_8A) { // an alpha texture takes its colour from the vertices, white here
            EXPECT_EQ(red(p) + green(p) + blue(p), 3 * 255) << c.name;
        }
    }
}

TEST_F(TextureUpload, BGRXUploadsOpaque)
{
    cTexture texture;
    texture.Create(32, 32, TF_32BGRX, 1, false, 0, 0);
    upload(texture, 0, [](std::uint8_t* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; i += 4) {
            bytes[i] = 0x30;
            bytes[i + 1] = 0x20;
            bytes[i + 2] = 0x10;
            bytes[i + 3] = 0;
        }
    });
    canvas->drawTexture(texture, 0, 0, 32, 32);
    EXPECT_EQ(canvas->pixel(5, 5), 0xFF102030u);
}

TEST_F(TextureUpload, PartialUpdatesAndTheirBounds)
{
    cTexture texture;
    texture.Create(128, 128, TF_32BGRA, 1, false, 0, 0);
    upload(texture, 0, [](std::uint8_t* bytes, std::size_t size) { std::memset(bytes, 0xFF, size); });

    vftest::MessageCapture messages;
    cTexture::sLock lock;
    EXPECT_FALSE(texture.LockRect(lock, Zenfa::IRect(0, 0, 129, 128), 0));
    EXPECT_EQ(lock.buffer, nullptr);
    const auto texts = messages.texts("lib.dv", QtCriticalMsg);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Invalid locked rectange\n");

    ASSERT_TRUE(texture.LockRect(lock, Zenfa::IRect(32, 16, 64, 48), 1));
    EXPECT_EQ(lock.uniform, 0); // only a whole-texture lock is tested
    EXPECT_EQ(lock.rows, 32u);
    EXPECT_EQ(lock.pitch, 32u * 4);
    for (std::uint32_t i = 0; i < 32 * 32; ++i)
        static_cast<std::uint32_t*>(lock.buffer)[i] = 0xFF0000FF;
    texture.Unlock(lock);
    canvas->drawTexture(texture, 0, 0, 128, 128);
    EXPECT_EQ(canvas->pixel(40, 20), 0xFF0000FFu);
    EXPECT_EQ(canvas->pixel(63, 47), 0xFF0000FFu);
    EXPECT_EQ(canvas->pixel(64, 20), 0xFFFFFFFFu);
    EXPECT_EQ(canvas->pixel(31, 20), 0xFFFFFFFFu);
    EXPECT_EQ(canvas->pixel(40, 48), 0xFFFFFFFFu);
}

TEST_F(TextureUpload, IdenticalOpaqueTilesShareOneTexture)
{
    OGL::Context* context = canvas->widget.CurrentContext;
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(context->MonotoneCache.IsEmpty());
    auto fillOpaque = [](std::uint8_t* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; i += 4)
            std::memcpy(bytes + i, "\x40\x80\xC0\xFF", 4);
    };
    auto first = std::make_unique<cTexture>();
    cTexture second;
    for (cTexture* t : {first.get(), &second}) {
        t->Create(128, 128, TF_32BGRA, 1, false, 0, 0);
        upload(*t, 1, fillOpaque);
        EXPECT_EQ(t->UniformCode(), 1);
    }
    ASSERT_NE(first->GLName(), 0u);
    EXPECT_EQ(first->GLName(), second.GLName());
    EXPECT_EQ(context->MonotoneCache.Size(), 1u);

    // Another colour gets its own entry; an all-zero alpha tile is the transparent code.
    cTexture other;
    other.Create(128, 128, TF_8A, 1, false, 0, 0);
    upload(other, 1, [](std::uint8_t* bytes, std::size_t size) { std::memset(bytes, 0, size); });
    EXPECT_EQ(other.UniformCode(), -1);
    EXPECT_NE(other.GLName(), second.GLName());
    EXPECT_EQ(context->MonotoneCache.Size(), 2u);

    const GLuint name = second.GLName();
    first.reset();
    EXPECT_TRUE(GLCanvas::gl()->glIsTexture(name));
    canvas->drawTexture(second, 0, 0, 128, 128);
    EXPECT_EQ(canvas->pixel(70, 70), 0xFFC08040u);
    // Locking a shared texture with the test gives it up first: it is never written.
    upload(second, 0, [](std::uint8_t* bytes, std::size_t size) { std::memset(bytes, 0x11, size); });
    EXPECT_EQ(second.UniformCode(), 0);
    EXPECT_NE(second.GLName(), name);
    EXPECT_TRUE(GLCanvas::gl()->glIsTexture(name)); // the cache still holds it
}

TEST_F(TextureUpload, FormatWithoutConversionShowsTransparentBlack)
{
    ForcedCaps forced(*canvas->widget.GetCaps(), {TF_16RGB});
    vftest::MessageCapture messages;
    cTexture texture;
    texture.Create(8, 8, TF_16RGB, 1, false, 0, 0);
    upload(texture, 0, [](std::uint8_t* bytes, std::size_t size) { std::memset(bytes, 0xFF, size); });
    const auto texts = messages.texts("lib.dv", QtCriticalMsg);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Convertion not found for texture format: 3");
    EXPECT_EQ(texture.UniformCode(), -2);
    canvas->clear(1, 1, 1, 1);
    canvas->drawTexture(texture, 0, 0, 8, 8);
    EXPECT_EQ(canvas->pixel(4, 4), 0u);
}

TEST_F(TextureUpload, MipmapLevelsAreMade)
{
    cTexture texture;
    texture.Create(64, 64, TF_8L, 1, true, 0, 0);
    EXPECT_EQ(texture.Levels(), 7);
    upload(texture, 0, [](std::uint8_t* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = (i / 64 + i % 64) % 2 ? 200 : 100;
    });
    // Drawn at an eighth of its size, the checkered texels average to 150.
    canvas->drawTexture(texture, 0, 0, 8, 8);
    const std::uint32_t p = canvas->pixel(4, 4);
    EXPECT_NEAR(red(p), 150, 2);
    EXPECT_EQ(alpha(p), 255);
    // A second whole upload replaces the pixels of every level, and the first name stays.
    const GLuint name = texture.GLName();
    upload(texture, 0, [](std::uint8_t* bytes, std::size_t size) { std::memset(bytes, 50, size); });
    EXPECT_EQ(texture.GLName(), name);
    canvas->drawTexture(texture, 0, 0, 8, 8);
    EXPECT_EQ(red(canvas->pixel(4, 4)), 50);
    canvas->drawTexture(texture, 0, 0, 64, 64);
    EXPECT_EQ(red(canvas->pixel(33, 33)), 50);
}

// A texture deletes its name only in its own context: a texture of another widget with the same
// name number survives.
TEST(TextureContexts, NamesStayInTheirOwnContext)
{
    if (!vftest::glApplication())
        FAIL() << vftest::noDisplayMessage();
    GLCanvas a(64, 64);
    GLCanvas b(64, 64);
    ASSERT_TRUE(a.ready());
    ASSERT_TRUE(b.ready());
    auto fill = [](cTexture& texture, std::uint32_t colour) {
        texture.Create(16, 16, TF_32BGRA, 1, false, 0, 0);
        cTexture::sLock lock;
        ASSERT_TRUE(texture.Lock(lock, 0));
        for (int i = 0; i < 16 * 16; ++i)
            static_cast<std::uint32_t*>(lock.buffer)[i] = colour;
        texture.Unlock(lock);
    };
    auto inA = std::make_unique<cTexture>();
    auto alsoInA = std::make_unique<cTexture>();
    ASSERT_TRUE(a.begin());
    fill(*inA, 0xFFFF0000);
    a.end();
    cTexture inB;
    ASSERT_TRUE(b.begin());
    fill(inB, 0xFF00FF00);
    // Deleted while the other widget's context is current: the name is left to its context.
    inA.reset();
    ASSERT_TRUE(GLCanvas::gl()->glIsTexture(inB.GLName()));
    b.drawTexture(inB, 0, 0, 16, 16);
    EXPECT_EQ(b.pixel(8, 8), 0xFF00FF00u);
    b.end();

    // Deleted with no context current at all: nothing is deleted anywhere.
    ASSERT_TRUE(a.begin());
    fill(*alsoInA, 0xFF0000FF);
    const GLuint name = alsoInA->GLName();
    a.end();
    alsoInA.reset();
    ASSERT_TRUE(a.begin());
    EXPECT_TRUE(GLCanvas::gl()->glIsTexture(name));
    a.end();
    ASSERT_TRUE(b.begin());
    b.drawTexture(inB, 0, 0, 16, 16);
    EXPECT_EQ(b.pixel(8, 8), 0xFF00FF00u);
    // In its own context a texture does delete its name.
    const GLuint own = inB.GLName();
    inB.Release();
    EXPECT_FALSE(GLCanvas::gl()->glIsTexture(own));
    b.end();
}
