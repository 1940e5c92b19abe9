#include "engine/doProcess.h"

#include "engine/ResamplingFilters.h"
#include "frame/DataUtils.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/MaskBounds.h"
#include "pixels/PixelPlane_data.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

using Zenfa::IRect;
using namespace Zenfa::DataStorage;

namespace {

const std::uint32_t kBgrIds[] = {ChannelBlue, ChannelGreen, ChannelRed, PixelFormat::EndOfList};
const std::uint32_t kBgraIds[] = {ChannelBlue, ChannelGreen, ChannelRed, ChannelAlpha,
                                  PixelFormat::EndOfList};

QString tessellorText(const char* text)
{
    return QCoreApplication::translate("Tessellor", text);
}

// Row stride in bytes of width pixels of pixelSize bytes, as the plane transfers take it.
unsigned rowStride(int width, int pixelSize)
{
    const std::uint64_t stride = std::uint64_t(width) * std::uint64_t(pixelSize);
    if (stride > std::numeric_limits<unsigned>::max())
        throw std::length_error("vector");
    return unsigned(stride);
}

std::size_t bufferSize(int width, int height, int pixelSize)
{
    if (width < 1 || height < 1)
        return 0;
    return std::size_t(width) * std::size_t(height) * std::size_t(pixelSize);
}

float luminance(float r, float g, float b)
{
    return 0.587f * g + 0.299f * r + 0.114f * b;
}

// Halves away from zero, limited to 0 .. 255; NaN and huge values stay defined.
std::uint8_t roundHalfAway(float v)
{
    return roundToByte(v);
}

} // namespace

doProcess::doProcess(Zenfa::DataUtils* owner)
    : ownerData(owner), bgrFormat(kBgrIds, TypeU8), bgraFormat(kBgraIds, TypeU8)
{
}

doProcess::~doProcess()
{
    // The thread object must not die under a running body.
    wait();
}

void doProcess::setCancel()
{
    progress.cancel.exchange(true);
}

bool doProcess::checkParamData()
{
    workRect = IRect(0, 0, 0, 0);
    const char* failure = nullptr;
    if (source.width() < 1 || source.height() < 1) {
        failure = "Source image is not loaded...";
    } else if (!params.monoColorUse && (texture.width() < 1 || texture.height() < 1)) {
        failure = "Texture image is not selected...";
    } else if (!params.monoColorUse && (texture.width() < 2 || texture.height() < 2)) {
        // The patch synthesis needs a patch larger than its overlap.
        failure = "Texture image is too small...";
    } else if (!params.monoColorUse && !(params.TScale > 0.0f && std::isfinite(params.TScale))) {
        failure = "Texture scale is not valid...";
    } else if (mask.width() < 1 || mask.height() < 1) {
        failure = "Select mask is not presented...";
    } else {
        unsigned char value[8] = {};
        if (mask.isUniform(value)) {
            bool set = false;
            for (unsigned char byte : value)
                set = set || byte != 0;
            if (set)
                workRect = mask.rect();
        } else {
            workRect = maskBounds(mask, mask.rect());
        }
        if (workRect.isEmpty()) {
            workRect = IRect(0, 0, 0, 0);
            failure = "Select mask is not presented...";
        }
    }
    if (!failure)
        return true;
    errorText = tessellorText(failure);
    return false;
}

void doProcess::run()
{
    // Nothing may leave the thread body: a failure of any stage becomes the run's error text,
    // and the owner's planes are replaced only after a stage has finished its work.
    try {
        runSteps();
        return;
    } catch (const std::bad_alloc&) {
        errorText = tessellorText("Not enough memory to process the image...");
    } catch (const std::length_error&) {
        errorText = tessellorText("Not enough memory to process the image...");
    } catch (const std::exception& e) {
        errorText = QStringLiteral("image processing failed: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        errorText = QStringLiteral("image processing failed");
    }
    qWarning("%s\n", qUtf8Printable(errorText));
}

void doProcess::runSteps()
{
    progress.pushStage();
    Zenfa::DataStorage::ProgressStageGuard stage(&progress);

    const int selected = steps;
    const double colorizeWeight = (selected & StepColorize) ? 0.1 : 0.0;
    const double mappingWeight = (selected & StepMapping) ? 1.0 - colorizeWeight : 0.0;

    // The colour format of the source decides the conversions of the mapping step; it is kept
    // while the source keeps its format and profile.
    const PixelFormat format = source.pixelFormat(ColorChannelsSet);
    const Zenfa::CMM::cProfile::ptr_t profile = source.profile();
    if (format != sourceFormat || profile.get() != sourceProfile.get()) {
        sourceFormat = format;
        sourceProfile = profile;
    }

    if (!ownerData) {
        errorText = QStringLiteral("image processing failed");
        qWarning("%s\n", qUtf8Printable(errorText));
        return;
    }

    if (selected & StepColorize) {
        progress.setNextWeight(colorizeWeight);
        if (!recolorTexture(params.useColor, params.TMColor)) {
            if (errorText.isEmpty())
                errorText = QStringLiteral("texture recolor failed");
            qWarning("%s\n", qUtf8Printable(errorText));
            return;
        }
        texture = ownerData->planeC();
    }
    if (selected & StepMapping) {
        progress.setNextWeight(mappingWeight);
        if (!Execute()) {
            if (errorText.isEmpty() && !progress.cancel.load())
                errorText = QStringLiteral("image processing failed");
            if (!errorText.isEmpty())
                qWarning("%s\n", qUtf8Printable(errorText));
            return;
        }
    }
    qWarning("texture processing completed.\n");
}

bool doProcess::recolorTexture(int amount, const QColor& colour)
{
    progress.pushStage();
    Zenfa::DataStorage::ProgressStageGuard stage(&progress);
    if (!ownerData)
        return false;
    const PixelPlane& textureImage = ownerData->planeB();

    if (amount == 0) {
        progress.setTotal(1);
        ownerData->planeC() = textureImage;
        progress.step();
        return true;
    }

    const int w = textureImage.width();
    const int h = textureImage.height();
    const IRect whole(0, 0, w, h);
    std::vector<std::uint8_t> buffer(bufferSize(w, h, 3), 0);
    progress.setTotal(h);
    const unsigned stride = rowStride(w, 3);
    if (!buffer.empty())
        tGetData(textureImage, whole, buffer.data(), stride, bgrFormat);

    const float R = float(colour.redF()) * 255.0f;
    const float G = float(colour.greenF()) * 255.0f;
    const float B = float(colour.blueF()) * 255.0f;
    const float a = float(amount) / 100.0f;

    std::uint8_t* p = buffer.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x, p += 3) {
            const float b = p[0], g = p[1], r = p[2];
            const float d = ((g - G) + (r - R) + (b - B)) / 3.0f;
            float cr = std::max(0.0f, r + 0.95f * (R + d - r));
            float cg = std::max(0.0f, g + 0.95f * (G + d - g));
            float cb = std::max(0.0f, b + 0.95f * (B + d - b));
            const float lum = luminance(r, g, b);
            const float pulled = luminance(cr, cg, cb);
            if (pulled > 0.0f) {
                const float k = lum / pulled;
                cr *= k;
                cg *= k;
                cb *= k;
            }
            if (amount != 100) {
                cr = a * cr + (1.0f - a) * r;
                cg = a * cg + (1.0f - a) * g;
                cb = a * cb + (1.0f - a) * b;
            }
            p[0] = roundHalfAway(cb);
            p[1] = roundHalfAway(cg);
            p[2] = roundHalfAway(cr);
        }
        if (progress.cancel.load())
            return false;
        progress.step();
    }

    PixelPlane colourised(textureImage);
    if (!buffer.empty())
        tSetData(colourised, whole, buffer.data(), stride, bgrFormat);
    ownerData->planeC().swap(colourised);
    return true;
}

bool doProcess::Execute()
{
    if (!ownerData)
        return false;
    const int W = workRect.width();
    const int H = workRect.height();
    if (workRect.isEmpty())
        return false;

    progress.pushStage();
    Zenfa::DataStorage::ProgressStageGuard stage(&progress);

    if (!params.monoColorUse) {
        // The texture road (scaling, repetition, synthesis and relief) belongs to the mapping
        // pipeline, which this build does not carry yet.
        qWarning("doProcess::Execute(): texture mapping is not available\n");
        return false;
    }
    progress.setTotal(6);

    const auto checkpoint = [this]() {
        if (progress.cancel.load())
            return false;
        progress.step();
        return true;
    };

    const std::size_t count = bufferSize(W, H, 1);
    std::vector<std::uint8_t> maskBuffer(count, 0);
    std::vector<float> shade(count, 0.0f);
    std::vector<std::uint8_t> pixels(count * 3, 0);
    std::vector<std::uint8_t> output(count * 3, 0);
    const unsigned stride = rowStride(W, 3);

    if (mask.type() == TypeU8) {
        getData(mask, workRect, maskBuffer.data(), rowStride(W, 1));
    } else {
        const DataChannel bytes(mask, TypeU8);
        getData(bytes, workRect, maskBuffer.data(), rowStride(W, 1));
    }
    tGetData(source, workRect, pixels.data(), stride, bgrFormat);
    if (!checkpoint())
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* px = &pixels[3 * i];
        shade[i] = 0.114f * px[0] + 0.299f * px[2] + 0.587f * px[1];
    }
    if (!checkpoint())
        return false;

    const std::uint8_t mono[3] = {std::uint8_t(params.monoColor.blue()),
                                  std::uint8_t(params.monoColor.green()),
                                  std::uint8_t(params.monoColor.red())};
    for (std::size_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
            output[3 * i + c] = mono[c];
    if (!checkpoint())
        return false;

    tGetData(target, workRect, pixels.data(), stride, bgrFormat);
    if (!applyShading(H, W, 3, maskBuffer.data(), shade.data(), pixels.data(), output.data(), &progress,
                      params.kIn, params.colorPow))
        return false;

    // The owner's plane changes only once the whole output is in place.
    PixelPlane result(target);
    tSetData(result, workRect, output.data(), stride, bgrFormat);
    ownerData->resultPlane().swap(result);
    return true;
}

bool applyShading(int height, int width, int pixelSize, const unsigned char* mask, const float* shade,
                  const unsigned char* target, unsigned char* output, ProgressData* progress, float kIn,
                  float colorPow)
{
    const std::size_t count = bufferSize(width, height, 1);
    const auto checkpoint = [progress]() {
        if (!progress)
            return true;
        if (progress->cancel.load())
            return false;
        progress->step();
        return true;
    };

    double P = 0.0, S = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!mask[i])
            continue;
        const unsigned char* px = output + i * pixelSize;
        const float Y = luminance(px[2], px[1], px[0]);
        P += double(std::pow(shade[i], colorPow) * Y);
        S += shade[i];
    }
    if (!checkpoint())
        return false;
    const double k = S / P;

    for (std::size_t i = 0; i < count; ++i) {
        unsigned char* out = output + i * pixelSize;
        const unsigned char* tg = target + i * pixelSize;
        if (!mask[i]) {
            out[0] = tg[0];
            out[1] = tg[1];
            out[2] = tg[2];
            continue;
        }
        std::uint8_t fresh[3] = {0, 0, 0}; // B, G, R
        if (P != 0.0) {
            const float r = out[2], g = out[1], b = out[0];
            const float Y = luminance(r, g, b);
            const float Yn = float(double(std::pow(shade[i], colorPow) * (Y * kIn)) * k);
            const float Cb = -0.16874f * r - 0.33126f * g + 0.5f * b;
            const float Cr = 0.5f * r - 0.41869f * g - 0.08131f * b;
            fresh[2] = roundToByte(double(Yn) + 1.402 * Cr);
            fresh[1] = roundToByte(double(Yn) - 0.34414 * Cb - 0.71414 * Cr);
            fresh[0] = roundToByte(double(Yn) + 1.772 * Cb);
        }
        const float a = float(mask[i]) / 255.0f;
        for (int c = 0; c < 3; ++c)
            out[c] = roundToByte(float(tg[c]) * (1.0f - a) + float(fresh[c]) * a);
    }
    return checkpoint();
}
