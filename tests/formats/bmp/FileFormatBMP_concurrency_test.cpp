// Two format registries on two threads load bitmaps whose info header names the sRGB type with a
// rendering intent of their own: each image gets its intent on its own copy of the profile, and
// the shared built-in profile is never written.

#include "colour/ProfileRegistry.h"
#include "formats/FileFormatManager.h"
#include "pixels/PixelPlane.h"

#include "support/QtApplication.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

// A 124-byte header of the sRGB type, 64 x 48 at 24 bits.
QByteArray srgbBitmap(uint32_t intent)
{
    const int w = 64, h = 48, stride = w * 3;
    QByteArray out(14 + 124, '\0');
    auto put = [&out](int offset, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out[offset + i] = char(value >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, uint32_t(out.size() + stride * h));
    put(10, uint32_t(out.size()));
    put(14, 124);
    put(18, uint32_t(w));
    put(22, uint32_t(h));
    out[26] = 1;
    out[28] = 24;
    put(70, 0x73524742);
    put(122, intent);
    for (int i = 0; i < stride * h; ++i)
        out.append(char(i * 7));
    return out;
}

} // namespace

TEST(FileFormatBMPConcurrency, TwoRegistriesKeepTheSharedProfile)
{
    vftest::offscreenApplication<QGuiApplication>();
    auto* profiles = Zenfa::DataStorage::cManagerCMM_Profile::instance();
    const auto shared = profiles->GetProfile(Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(2));
    ASSERT_TRUE(shared);
    const uint32_t sharedIntent = shared->renderingIntent();
    std::atomic<int> failures{0};
    auto work = [&](uint32_t intent) {
        FileFormatManager registry;
        QByteArray file = srgbBitmap(intent);
        for (int i = 0; i < 40; ++i) {
            QBuffer buffer(&file);
            QImage thumbnail;
            if (!registry.LoadThumbnailFromDevice(&buffer, QStringLiteral("bmp"), &thumbnail, 32) ||
                thumbnail.width() != 32)
                ++failures;
            QBuffer again(&file);
            Zenfa::DataStorage::PixelPlane plane;
            if (!registry.LoadImageFromDevice(&again, QStringLiteral("bmp"), &plane) || !plane.profile() ||
                plane.profile()->renderingIntent() != intent || plane.profile().get() == shared.get())
                ++failures;
        }
    };
    std::thread first(work, 1u);
    std::thread second(work, 3u);
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(shared->renderingIntent(), sharedIntent);
}
