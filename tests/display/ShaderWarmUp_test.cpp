// The shader warm-up: it runs once per process on a thread of its own, fills the driver's disk
// cache with compiled pipelines, leaves the GUI thread's context alone, ends within a bounded
// wait, and stays off where the driver keeps no cache or no window is shown.

#include "display/ShaderWarmUp.h"
#include "support/EventWait.h"
#include "support/GLDisplay.h"
#include "support/SelfProcess.h"

#include <QApplication>
#include <QDirIterator>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Zenfa::GPU;

int cacheEntries(const QString& folder)
{
    int count = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++count;
    return count;
}

TEST(ShaderWarmUp, FillsTheDriverCacheFromItsOwnThread)
{
    // Once per process, and the driver reads its cache switches when it starts.
    if (vftest::ranInFreshProcess())
        return;
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    qputenv("MESA_SHADER_CACHE_DISABLE", "false");
    qputenv("MESA_SHADER_CACHE_DIR", cache.path().toUtf8());
    ASSERT_NE(vftest::glApplication(), nullptr) << vftest::noDisplayMessage();

    // A context of the GUI thread's own, current with a framebuffer bound, as a view's is.
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext own;
    ASSERT_TRUE(own.create());
    ASSERT_TRUE(own.makeCurrent(&surface));
    QOpenGLFramebufferObject target(QSize(8, 8));
    ASSERT_TRUE(target.bind());

    ASSERT_TRUE(StartShaderWarmUp());
    EXPECT_FALSE(StartShaderWarmUp());
    ASSERT_TRUE(WaitShaderWarmUp(120000));
    EXPECT_TRUE(WaitShaderWarmUp(0));

    EXPECT_EQ(QOpenGLContext::currentContext(), &own);
    GLint bound = 0;
    own.functions()->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), target.handle());

    // The driver writes its cache from a queue of its own: the entries land shortly after the
    // draws that compiled them. Several distinct pipelines, one per state combination drawn.
    const QString folder = cache.path();
    EXPECT_TRUE(vftest::processEventsUntil(30000, [&] { return cacheEntries(folder) >= 8; }))
        << cacheEntries(folder) << " entries in " << folder.toStdString();
    target.release();
    own.doneCurrent();
}

TEST(ShaderWarmUp, StaysOffWithoutTheDriverCache)
{
    if (vftest::ranInFreshProcess())
        return;
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    ASSERT_NE(vftest::glApplication(), nullptr) << vftest::noDisplayMessage();
    EXPECT_FALSE(StartShaderWarmUp());
    EXPECT_TRUE(WaitShaderWarmUp(0));
}

TEST(ShaderWarmUp, StaysOffWithoutAGuiApplicationOrOnTheOffscreenPlatform)
{
    if (vftest::ranInFreshProcess())
        return;
    // No application at all: nothing to start.
    EXPECT_FALSE(StartShaderWarmUp());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MESA_SHADER_CACHE_DISABLE", "false");
    static int argc = 1;
    static char name[] = "vestiform-warmup-test";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    EXPECT_FALSE(StartShaderWarmUp());
    EXPECT_TRUE(WaitShaderWarmUp(0));
}

} // namespace
