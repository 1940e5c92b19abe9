#include "engine/doProcess.h"

#include "engine/BufferRescale.h"
#include "engine/PlaneRescale.h"
#include "engine/ReliefCoordinates.h"
#include "engine/ResamplingFilters.h"
#include "engine/TextureSynthesis.h"
#include "frame/HugePages.h"
#include "frame/JobsPool.h"
#include "frame/JobsPoolProfile.h"
#include "frame/RoundHalfAway.h"
#include "frame/ThreadAnnotations.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/MaskBounds.h"
#include "pixels/PixelPlane_data.h"
#include "workimages/DataUtils.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

using Zenfa::IRect;
using Zenfa::ISize;
using namespace Zenfa::DataStorage;

namespace {

const std::uint32_t kBgrIds[] = {ChannelBlue, ChannelGreen, ChannelRed, PixelFormat::EndOfList};
const std::uint32_t kBgraIds[] = {ChannelBlue, ChannelGreen, ChannelRed, ChannelAlpha,
                                  PixelFormat::EndOfList};

struct TessellorText {
    Q_DECLARE_TR_FUNCTIONS(Tessellor)
};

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

// The error text of a run for the exception being handled (call only inside a catch block):
// memory and length failures say so, other failures name what went wrong.
QString failureText()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return TessellorText::tr("Not enough memory to process the image...");
    } catch (const std::length_error&) {
        return TessellorText::tr("Not enough memory to process the image...");
    } catch (const std::exception& e) {
        return QStringLiteral("image processing failed: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return QStringLiteral("image processing failed");
    }
}

// Rows of the work rectangle worth a job of the pool in the per-pixel passes.
constexpr std::uint32_t kRowsPerJob = 16;

// Calls rows(from, to) over [0, height) in bands of kRowsPerJob rows that the pool's threads take
// one at a time as they get free. A selection makes its rows cost unevenly (unselected pixels are
// copied, selected ones computed): with equal shares, the threads that hold the rows across the
// middle of a round selection would finish last while the others wait.
template <class Rows> void forEachBand(int height, const Rows& rows)
{
    if (height < 1)
        return;
    const std::uint32_t h = std::uint32_t(height);
    const std::uint32_t bands = (h + kRowsPerJob - 1) / kRowsPerJob;
    Zenfa::JobsPool::runClaimed(bands, 1, 1, [&](Zenfa::JobsPool::Claims& claims) {
        std::uint32_t from, to;
        while (claims.next(from, to))
            rows(from * kRowsPerJob, std::min(to * kRowsPerJob, h));
    });
}

// count elements of T, all zero. A work rectangle's buffers are tens of megabytes: from a few
// megabytes on they are fresh mappings asked for huge pages, which the system hands out
// zero-filled, so that no pass clears them. On 4 KiB pages the passes that first touch them
// (the clearing ones included) spend much of their time in page faults, on locks the pool's
// threads share; a huge page is one fault for 512 of those, and its end one unmapping for the
// lot. Smaller buffers come from the heap.
template <class T> class WorkBuffer {
public:
    explicit WorkBuffer(std::size_t count)
    {
        static_assert(std::is_trivial<T>::value, "a zero-filled element must be a valid one");
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::length_error("vector");
        m_bytes = count * sizeof(T);
        if (m_bytes >= kMappedBytes) {
            m_data = static_cast<T*>(Zenfa::mapHugeAligned(m_bytes));
            if (!m_data)
                throw std::bad_alloc();
            m_mapped = true;
        } else if (count > 0) {
            m_data = new T[count]();
        }
    }
    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;
    ~WorkBuffer()
    {
        if (m_mapped)
            Zenfa::unmapHugeAligned(m_data, m_bytes);
        else
            delete[] m_data;
    }
    // Null when empty.
    T* get() const { return m_data; }
    T& operator[](std::size_t i) const { return m_data[i]; }

private:
    static constexpr std::size_t kMappedBytes = std::size_t(4) << 20;
    T* m_data = nullptr;
    std::size_t m_bytes = 0;
    bool m_mapped = false;
};

// Transform options of the converters: default intents, and the flag the mapping step's
// conversions are built with.
constexpr int kConverterFlags = 64;

// Sizes derived from floats are kept within this bound, so that their conversion to int stays
// defined; anything that large fails later as an allocation.
constexpr float kMaxSide = 1 << 30;

// A size or position from a float, in single precision, limited to the sides' bound; NaN gives
// the low end.
int rha(float v)
{
    return Zenfa::roundHalfAway<int>(v, -int(kMaxSide), int(kMaxSide));
}

// The turn of the texture by TRotate degrees, as both the box bounds and the look-up apply it.
struct Rotation {
    double c = 1.0;
    double s = 0.0;
    explicit Rotation(int degrees)
    {
        const float theta = float(double(degrees) * 3.14159265358979323846 / 180.0);
        c = std::cos(double(theta));
        s = std::sin(double(theta));
    }
    // (x, y) turned about (cx, cy).
    void apply(double cx, double cy, float& x, float& y) const
    {
        const double dx = double(x) - cx, dy = double(y) - cy;
        x = float(cx + (dx * c + dy * s));
        y = float(cy + (-dx * s + dy * c));
    }
};

// The edge map steers the block search of the synthesis towards blocks whose edges match: the
// fourth byte of each pixel gets twice the horizontal and twice the vertical colour difference
// to the previous pixel (the next one on the first column and row). Strong edges keep the low
// eight bits. Needs w, h >= 2.
void writeEdgeMap(std::uint8_t* pixels, int w, int h)
{
    const auto at = [pixels, w](int x, int y) { return pixels + (std::size_t(y) * w + x) * 4; };
    const auto difference = [](const std::uint8_t* p, const std::uint8_t* q) {
        return std::abs(int(p[0]) - int(q[0])) + std::abs(int(p[1]) - int(q[1])) +
               std::abs(int(p[2]) - int(q[2]));
    };
    for (int y = 0; y < h; ++y) {
        const int above = y == 0 ? 1 : y - 1;
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = at(x, y);
            const int across = x == 0 ? 2 * difference(at(1, y), at(0, y)) : 2 * difference(at(x - 1, y), p);
            const int down = 2 * difference(at(x, above), p);
            p[3] = std::uint8_t(across);
            p[3] = std::uint8_t(down + p[3]);
        }
    }
}

// The non-negative remainder of an integral value by n. Within the range of int the remainder
// is taken in integers, which give exactly the one of fmod there at a fraction of its cost: the
// look-up takes two for every selected pixel.
int wrapIndex(float integral, int n)
{
    if (integral > -2147483648.0f && integral < 2147483648.0f) {
        const int r = int(integral) % n;
        return r < 0 ? r + n : r;
    }
    double r = std::fmod(double(integral), double(n));
    if (r < 0.0)
        r += n;
    const int i = int(r);
    return i >= n ? 0 : i;
}

// The texture as 8-bit blue, green, red in the default RGB profile, with its alpha as 8 bits when
// it has one: the texture road reads, resamples and synthesises bytes only. A texture that
// already is 8-bit RGB needing no conversion is returned as it is, and so is one the colour
// engine cannot convert.
PixelPlane bgrTexture(const PixelPlane& texture, const PixelFormat& bgrFormat, const PixelFormat& bgraFormat)
{
    const PixelFormat format = texture.pixelFormat(ColorChannelsSet);
    Zenfa::CMM::cProfile::ptr_t from = texture.profile();
    Zenfa::CMM::cProfile::ptr_t to = defaultProfileOfKind(2);
    const ProcessingPtr processing = makeCMMProcessing(format, from, bgrFormat, to, -1, -1, kConverterFlags);
    const bool rgb = colorKindOfChannels(format.channelSet()) == 2;
    if (!processing && (!rgb || texture.colorType() == TypeU8))
        return texture;

    const DataChannel* alpha = texture.channel(ChannelAlpha);
    PixelPlane working(alpha ? bgraFormat : bgrFormat, texture.size(), to);
    if (processing) {
        convertRect(working, texture, *processing, IRect(0, 0, texture.width(), texture.height()),
                    Zenfa::IPoint(0, 0));
    } else {
        // Deeper RGB in the default profile: only the element type changes.
        for (const std::uint32_t id : {ChannelBlue, ChannelGreen, ChannelRed})
            working.setChannel(id, DataChannel(*texture.channel(id), TypeU8));
    }
    if (alpha)
        working.setChannel(ChannelAlpha, alpha->type() == TypeU8 ? *alpha : DataChannel(*alpha, TypeU8));
    return working;
}

// Copies from written into result, in each colour channel's own element type, the elements whose
// mask byte is non-zero; every other element of result stays bit for bit. The mask covers rect
// (rows of rect's width). Both planes come from one plane: same size, channels and types. Tiles
// without a selected element are not touched, and tiles selected throughout share written's.
void mergeSelected(PixelPlane& result, const PixelPlane& written, const std::uint8_t* mask, const IRect& rect)
{
    if (result.size() != written.size())
        throw std::logic_error("merge of planes of different sizes");
    const IRect area = rect.intersected(IRect(0, 0, result.width(), result.height()));
    if (area.isEmpty())
        return;

    struct Pair {
        const DataChannel* from;
        DataChannel* to;
    };
    std::vector<Pair> pairs;
    const ChannelSet ids = written.channels(ColorChannelsSet);
    for (std::uint32_t id = 1; id < 32; ++id) {
        if (!(ids & channelBit(id)) || !result.hasChannel(id))
            continue;
        const DataChannel* from = written.channel(id);
        DataChannel* to = result.channelForWrite(id);
        if (from->type() != to->type() || from->size() != to->size())
            throw std::logic_error("merge of unlike channels");
        pairs.push_back({from, to});
    }
    if (pairs.empty())
        return;

    const int side = DataChannel::TileSide;
    const std::size_t stride = std::size_t(rect.width());
    // Mask bytes of row y, indexed by x - rect.left.
    const auto maskRow = [&](int y) { return mask + std::size_t(y - rect.top) * stride; };
    const std::uint32_t across = pairs.front().to->tilesAcross();
    const int firstRow = area.top / side;
    const int rowCount = (area.bottom - 1) / side - firstRow + 1;
    // Each tile is merged on one thread; the channels bind tiles under their own locks.
    const auto mergeRows = [&](std::uint32_t fromRow, std::uint32_t toRow) {
        for (int ty = firstRow + int(fromRow); ty < firstRow + int(toRow); ++ty) {
            for (int tx = area.left / side; tx * side < area.right; ++tx) {
                const IRect square(tx * side, ty * side, tx * side + side, ty * side + side);
                const IRect part = square.intersected(area);
                bool any = false, all = true;
                for (int y = part.top; y < part.bottom; ++y) {
                    const std::uint8_t* m = maskRow(y) + (part.left - rect.left);
                    const std::size_t n = std::size_t(part.width());
                    any = any || std::any_of(m, m + n, [](std::uint8_t v) { return v != 0; });
                    all = all && !std::memchr(m, 0, n);
                }
                if (!any)
                    continue;
                const std::uint32_t tile = std::uint32_t(ty) * across + std::uint32_t(tx);
                for (const Pair& pair : pairs) {
                    if (all && part == square) {
                        pair.to->shareTile(tile, *pair.from, tile);
                        continue;
                    }
                    const DataChannel::TileReadOnly reader(pair.from, tile);
                    const DataChannel::TileReadWrite writer(pair.to, tile);
                    if (!reader.isBound() || !writer.isBound())
                        throw std::logic_error("merge outside the channel");
                    const std::size_t es = pair.to->elementSize();
                    const auto* src = static_cast<const std::uint8_t*>(reader.data());
                    auto* dst = static_cast<std::uint8_t*>(writer.data());
                    for (int y = part.top; y < part.bottom; ++y) {
                        const std::uint8_t* m = maskRow(y);
                        const std::size_t rowStart = std::size_t(y - square.top) * side;
                        const auto selected = [m, &rect](int x) { return m[x - rect.left] != 0; };
                        int x = part.left;
                        while (x < part.right) {
                            while (x < part.right && !selected(x))
                                ++x;
                            const int start = x;
                            while (x < part.right && selected(x))
                                ++x;
                            if (x > start) {
                                const std::size_t at = (rowStart + std::size_t(start - square.left)) * es;
                                std::memcpy(dst + at, src + at, std::size_t(x - start) * es);
                            }
                        }
                    }
                }
            }
        }
    };
    // Rows of tiles cost as much as they hold of the selection: handed out one at a time.
    Zenfa::JobsPool::runClaimed(std::uint32_t(rowCount), 1, 1, [&](Zenfa::JobsPool::Claims& claims) {
        std::uint32_t from, to;
        while (claims.next(from, to))
            mergeRows(from, to);
    });
}

} // namespace

struct doProcess::MappingPlan {
    int width = 0, height = 0;
    // The box, and the size the other road synthesises into it before enlarging.
    int bw = 0, bh = 0;
    int sw = 0, sh = 0;
    int tw = 0, th = 0;
    int stw = 0, sth = 0;
    float scale = 1.0f;
    int mode = 0;
    bool simple = true;
    int patch = 0, overlap = 0, levels = 0;
};

const char* doProcess::makePlan(MappingPlan& plan, int W, int H, int tw, int th, const ProcessParams& params)
{
    const float f = params.TScale;
    plan.width = W;
    plan.height = H;
    plan.tw = tw;
    plan.th = th;
    plan.scale = f;
    plan.mode = params.TMode;
    plan.bw = rha(1.2f * float(W));
    plan.bh = rha(1.2f * float(H));
    if (params.TRotate != 0) {
        // The bounding box of the turned box.
        const Rotation turn(params.TRotate);
        const float cx = float(plan.bw) / 2.0f, cy = float(plan.bh) / 2.0f;
        float x0 = cx, y0 = cy, x1 = cx + 1.0f, y1 = cy + 1.0f;
        const float corners[4][2] = {
            {0.0f, 0.0f}, {float(plan.bw), 0.0f}, {0.0f, float(plan.bh)}, {float(plan.bw), float(plan.bh)}};
        for (const auto& corner : corners) {
            float x = corner[0], y = corner[1];
            turn.apply(cx, cy, x, y);
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x + 0.00001f);
            y1 = std::max(y1, y + 0.00001f);
        }
        plan.bw = rha(x1 - x0);
        plan.bh = rha(y1 - y0);
    }
    const float scaledWidth = f * float(tw), scaledHeight = f * float(th);
    if (!(f > 0.0f) || !(scaledWidth < kMaxSide) || !(scaledHeight < kMaxSide))
        return QT_TRANSLATE_NOOP("Tessellor", "Texture scale is not valid...");
    plan.stw = rha(scaledWidth);
    plan.sth = rha(scaledHeight);
    plan.simple = params.TMode != 0 || f == 1.0f || (plan.stw >= plan.bw && plan.sth >= plan.bh) ||
                  (f < 1.0f && (tw > 999 || th > 999));
    if (tw < 2 || th < 2)
        return QT_TRANSLATE_NOOP("Tessellor", "Texture image is too small...");
    if (plan.stw < 2 || plan.sth < 2)
        return QT_TRANSLATE_NOOP("Tessellor", "Scaled texture image is too small...");

    const int m = plan.simple ? std::min(plan.stw, plan.sth) : std::min(tw, th);
    plan.patch = std::max(std::min(m, 64), m / 3);
    plan.overlap = (plan.patch + 1) / 2;
    plan.levels = std::max(1, int((std::log(float(plan.patch)) - 3.0f) / 0.6931472f)) + 1;
    plan.sw = plan.bw;
    plan.sh = plan.bh;
    if (!plan.simple && f > 1.0f) {
        // At least one pixel, so that the synthesis always has something to grow.
        plan.sw = std::max(1, rha(float(plan.bw) / f));
        plan.sh = std::max(1, rha(float(plan.bh) / f));
    }
    return nullptr;
}

int doProcess::stepTotal(const MappingPlan& plan)
{
    const int M = plan.patch, K = plan.overlap;
    // The steps of one synthesis of a x b pixels, as the total reckons them.
    const auto grid = [M, K](int a, int b) {
        return 2 * (std::int64_t((a - K) / (M - K)) + 1) * (std::int64_t((b - K) / (M - K)) + 1);
    };
    std::int64_t synthesis;
    if (plan.simple) {
        const bool grows = plan.mode == 0 && (plan.stw < plan.bw || plan.sth < plan.bh);
        synthesis = grows ? grid(plan.bw, plan.bh) + 10 : 5;
    } else {
        const std::int64_t expand =
            plan.scale < 1.0f ? grid(rha(float(plan.tw) / plan.scale), rha(float(plan.th) / plan.scale)) + 10
                              : 5;
        synthesis = grid(plan.sw, plan.sh) + expand + 5;
    }
    return int(std::min<std::int64_t>(reliefBlockSteps(plan.width, plan.height) + synthesis + 8,
                                      std::numeric_limits<std::int32_t>::max()));
}

bool doProcess::checkpoint()
{
    return Zenfa::DataStorage::progressStep(&progress);
}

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
        failure = QT_TRANSLATE_NOOP("Tessellor", "Source image is not loaded...");
    } else if (!params.monoColorUse && (texture.width() < 1 || texture.height() < 1)) {
        failure = QT_TRANSLATE_NOOP("Tessellor", "Texture image is not selected...");
    } else if (!params.monoColorUse && (texture.width() < 2 || texture.height() < 2)) {
        // The patch synthesis needs a patch larger than its overlap.
        failure = QT_TRANSLATE_NOOP("Tessellor", "Texture image is too small...");
    } else if (!params.monoColorUse && !(params.TScale > 0.0f && std::isfinite(params.TScale))) {
        failure = QT_TRANSLATE_NOOP("Tessellor", "Texture scale is not valid...");
    } else if (mask.width() < 1 || mask.height() < 1) {
        failure = QT_TRANSLATE_NOOP("Tessellor", "Select mask is not presented...");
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
            failure = QT_TRANSLATE_NOOP("Tessellor", "Select mask is not presented...");
        }
    }
    if (!failure)
        return true;
    errorText = TessellorText::tr(failure);
    return false;
}

void doProcess::run()
{
    const Zenfa::ThreadBodyEnd bodyEnd{this};
    // Nothing may leave the thread body: a failure of any stage becomes the run's error text,
    // and the owner's planes are replaced only after a stage has finished its work.
    try {
        runSteps();
        return;
    } catch (...) {
        errorText = failureText();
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

    updateConverters();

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
    // The colourise step works on 8-bit blue, green and red: other formats are converted first, so
    // that a gray or deep texture is colourised rather than read as zeros.
    const PixelPlane textureImage = bgrTexture(ownerData->planeB(), bgrFormat, bgraFormat);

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
            p[0] = Zenfa::roundHalfAway<std::uint8_t>(cb);
            p[1] = Zenfa::roundHalfAway<std::uint8_t>(cg);
            p[2] = Zenfa::roundHalfAway<std::uint8_t>(cr);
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

void doProcess::updateConverters()
{
    // The colour format of the source decides the conversions of the mapping step; the converters
    // are kept while the source keeps its format and its profile object.
    const PixelFormat format = source.pixelFormat(ColorChannelsSet);
    const Zenfa::CMM::cProfile::ptr_t profile = source.profile();
    if (format == sourceFormat && profile.get() == sourceProfile.get())
        return;
    sourceFormat = format;
    sourceProfile = profile;
    // makeCMMProcessing replaces a null profile by its kind's default in the variable it is
    // given; working on copies keeps sourceProfile the source's own object, so that the next run
    // compares equal.
    const Zenfa::CMM::cProfile::ptr_t rgb = defaultProfileOfKind(2);
    Zenfa::CMM::cProfile::ptr_t from = sourceProfile;
    Zenfa::CMM::cProfile::ptr_t to = rgb;
    toBgr = makeCMMProcessing(sourceFormat, from, bgrFormat, to, -1, -1, kConverterFlags);
    from = rgb;
    to = sourceProfile;
    fromBgr = makeCMMProcessing(bgrFormat, from, sourceFormat, to, -1, -1, kConverterFlags);
}

bool doProcess::Execute()
{
    // Whatever fails inside ends the call with a text; the owner's result plane is replaced only
    // at the very end, so it stays as it was.
    try {
        return executeSteps();
    } catch (...) {
        errorText = failureText();
    }
    return false;
}

bool doProcess::executeSteps()
{
    if (!ownerData)
        return false;
    if (workRect.isEmpty())
        return false;
    const int W = workRect.width();
    const int H = workRect.height();
    const bool mono = params.monoColorUse;

    MappingPlan plan;
    const char* failure = makePlan(plan, W, H, texture.width(), texture.height(), params);
    qWarning("doProcess::Execute(), isSimple = %s\n", plan.simple ? "true" : "false");
    if (failure && !mono) {
        // Checked before any buffer is read: the synthesis and the edge map need a texture of at
        // least 2 x 2 pixels at the scale they work on.
        errorText = TessellorText::tr(failure);
        return false;
    }

    progress.pushStage();
    Zenfa::DataStorage::ProgressStageGuard stage(&progress);
    progress.setTotal(mono ? 6 : stepTotal(plan));

    const std::size_t count = bufferSize(W, H, 1);
    const WorkBuffer<std::uint8_t> maskBuffer(count);
    // Every element of the shade and the output is written below before it is read.
    const WorkBuffer<float> shade(count);
    const WorkBuffer<std::uint8_t> pixels(bufferSize(W, H, 3));
    const WorkBuffer<std::uint8_t> output(bufferSize(W, H, 3));
    const unsigned stride = rowStride(W, 3);

    std::optional<Zenfa::JobsPoolProfile::Stage> profiled;
    profiled.emplace("read and shade");
    if (mask.type() == TypeU8) {
        getData(mask, workRect, maskBuffer.get(), rowStride(W, 1));
    } else {
        const DataChannel bytes(mask, TypeU8);
        getData(bytes, workRect, maskBuffer.get(), rowStride(W, 1));
    }
    readBgr(source, pixels.get(), stride);
    if (!checkpoint())
        return false;
    Zenfa::JobsPool::parallelFor(
        0, std::uint32_t(H),
        [&](std::uint32_t fromRow, std::uint32_t toRow) {
            for (std::size_t i = std::size_t(fromRow) * W, end = std::size_t(toRow) * W; i < end; ++i) {
                const std::uint8_t* px = &pixels[3 * i];
                shade[i] = 0.114f * px[0] + 0.299f * px[2] + 0.587f * px[1];
            }
        },
        kRowsPerJob, 0);
    if (!checkpoint())
        return false;

    if (mono) {
        const std::uint8_t colour[3] = {std::uint8_t(params.monoColor.blue()),
                                        std::uint8_t(params.monoColor.green()),
                                        std::uint8_t(params.monoColor.red())};
        for (std::size_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c)
                output[3 * i + c] = colour[c];
        if (!checkpoint())
            return false;
    } else {
        profiled.emplace("texture box");
        const PixelPlane sample = bgrTexture(texture, bgrFormat, bgraFormat);
        // The synthesis needs a zero-filled box, which a work buffer is.
        const WorkBuffer<std::uint8_t> box(bufferSize(plan.bw, plan.bh, 4));
        QString stageError;
        if (!fillBox(plan, sample, box.get(), stageError)) {
            if (!progress.cancel.load() && !stageError.isEmpty())
                errorText = stageError;
            return false;
        }

        // Without the relief every pixel's coordinates are its own (x, y): the look-up takes them
        // from its loop instead of a plane of two floats a pixel written only to be read back.
        // With it, the plane is written whole by the relief coordinates before they return true.
        profiled.emplace("relief coordinates");
        const bool relief = reliefIsOn(params.ru, params.Sv_x, params.Sv_y);
        const WorkBuffer<float> uv(relief ? bufferSize(W, H, 2) : 0);
        if (!computeReliefCoordinates(W, H, maskBuffer.get(), shade.get(), params.ru, params.Sv_x,
                                      params.Sv_y, uv.get(), &progress))
            return false;

        profiled.emplace("look-up");
        const Rotation turn(params.TRotate);
        const double cx = W / 2.0, cy = H / 2.0;
        const float offsetX = float((plan.bw - W) / 2), offsetY = float((plan.bh - H) / 2);
        // Every pixel is looked up on its own, so rows go to the pool.
        // Without the relief and the turn every coordinate is whole: the bilinear weights are 1
        // for the sample's first texel and 0 for the other three, so that the sample is that
        // texel's bytes, which are taken here without the weighing.
        const bool whole = !relief && params.TRotate == 0;
        const auto lookUp = [&](std::uint32_t fromRow, std::uint32_t toRow) {
            for (std::uint32_t y = fromRow; y < toRow; ++y) {
                const std::uint8_t* boxRow =
                    box.get() + std::size_t(wrapIndex(std::floor(float(y) + offsetY), plan.bh)) *
                                    std::size_t(plan.bw) * 4;
                for (int x = 0; x < W; ++x) {
                    const std::size_t i = std::size_t(y) * W + std::size_t(x);
                    std::uint8_t* out = &output[3 * i];
                    if (!maskBuffer[i]) {
                        out[0] = pixels[3 * i];
                        out[1] = pixels[3 * i + 1];
                        out[2] = pixels[3 * i + 2];
                        continue;
                    }
                    if (whole) {
                        const std::uint8_t* texel =
                            boxRow + std::size_t(wrapIndex(std::floor(float(x) + offsetX), plan.bw)) * 4;
                        out[0] = texel[0];
                        out[1] = texel[1];
                        out[2] = texel[2];
                        continue;
                    }
                    float u = relief ? uv[2 * i] : float(x), v = relief ? uv[2 * i + 1] : float(y);
                    if (params.TRotate != 0)
                        turn.apply(cx, cy, u, v);
                    sampleBoxBilinear(box.get(), plan.bw, plan.bh, u + offsetX, v + offsetY, out);
                }
            }
        };
        forEachBand(H, lookUp);
        if (!checkpoint())
            return false;
    }

    profiled.emplace("tone");
    readBgr(target, pixels.get(), stride);
    if (!applyShading(H, W, 3, maskBuffer.get(), shade.get(), pixels.get(), output.get(), &progress,
                      params.kIn, params.colorPow))
        return false;

    // The owner's plane changes only once the whole output is in place; channels beyond the
    // colour ones (alpha, masks) keep the target's values.
    profiled.emplace("write into the result");
    PixelPlane written(target);
    if (fromBgr)
        setDataConverted(written, workRect, output.get(), stride, *fromBgr);
    else
        tSetData(written, workRect, output.get(), stride, bgrFormat);
    // The output passed through 8 bits and, for other colour spaces, through RGB: unselected
    // pixels inside the work rectangle take the target's own samples, exactly, instead.
    PixelPlane result(target);
    if (!std::memchr(maskBuffer.get(), 0, count))
        result.swap(written);
    else
        mergeSelected(result, written, maskBuffer.get(), workRect);
    ownerData->resultPlane().swap(result);
    return true;
}

void doProcess::readBgr(const PixelPlane& plane, std::uint8_t* buffer, unsigned stride) const
{
    if (toBgr)
        getDataConverted(plane, workRect, buffer, stride, *toBgr);
    else
        tGetData(plane, workRect, buffer, stride, bgrFormat);
}

bool doProcess::fillBox(const MappingPlan& plan, const PixelPlane& image, std::uint8_t* box,
                        QString& stageError)
{
    const int bw = plan.bw, bh = plan.bh;
    const int M = plan.patch, K = plan.overlap;
    const float f = params.TScale;

    if (plan.simple) {
        const int stw = plan.stw, sth = plan.sth;
        PixelPlane scaled(image);
        if (f != 1.0f) {
            scaled.resize(ISize(stw, sth), false);
            rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(&image, &scaled, nullptr, false);
        }
        std::vector<std::uint8_t> sample(bufferSize(stw, sth, 4), 0);
        tGetData(scaled, IRect(0, 0, stw, sth), sample.data(), rowStride(stw, 4), bgraFormat);
        if (!checkpoint())
            return false;

        const auto texel = [&](int x, int y) { return &sample[(std::size_t(y) * stw + x) * 4]; };
        std::uint8_t* row = box;
        if (stw >= bw && sth >= bh) {
            const int x0 = (stw - bw) / 2, y0 = (sth - bh) / 2;
            for (int y = 0; y < bh; ++y, row += std::size_t(bw) * 4)
                std::memcpy(row, texel(x0, y0 + y), std::size_t(bw) * 4);
        } else if (params.TMode == 0) {
            writeEdgeMap(sample.data(), stw, sth);
            if (!checkpoint())
                return false;
            return synthesizeTexture(&progress, stw, sth, bw, bh, M, M, K, K, sample.data(), box, plan.levels,
                                     &stageError);
        } else {
            const bool mirrored = params.TMode == 2;
            for (int y = 0; y < bh; ++y) {
                int ty = y % sth;
                if (mirrored && (y / sth) % 2)
                    ty = sth - 1 - ty;
                for (int x = 0; x < bw; ++x, row += 4) {
                    int tx = x % stw;
                    if (mirrored && (x / stw) % 2)
                        tx = stw - 1 - tx;
                    std::memcpy(row, texel(tx, ty), 4);
                }
            }
        }
        return checkpoint();
    }

    // The other road synthesises at the texture's own scale and resamples the result, so that
    // the patches keep the texture's detail.
    const int tw = plan.tw, th = plan.th;
    std::vector<std::uint8_t> sample(bufferSize(tw, th, 4), 0);
    tGetData(image, IRect(0, 0, tw, th), sample.data(), rowStride(tw, 4), bgraFormat);
    if (!checkpoint())
        return false;
    writeEdgeMap(sample.data(), tw, th);
    if (!checkpoint())
        return false;

    if (f < 1.0f) {
        // The sample becomes a tw x th texture at scale f: a larger expanse is grown and shrunk
        // back into it.
        const int wide = rha(float(tw) / f), high = rha(float(th) / f);
        if (std::int64_t(wide) * high <= 1000000) {
            std::vector<std::uint8_t> scratch(bufferSize(wide, high, 4), 0);
            if (!synthesizeTexture(&progress, tw, th, wide, high, M, M, K, K, sample.data(), scratch.data(),
                                   plan.levels, &stageError))
                return false;
            rescaleBSpline<unsigned char, 4>(sample.data(), tw, th, scratch.data(), wide, high, nullptr,
                                             false);
        } else {
            // In steps of at most one half, each with a scratch buffer of its own size only: the
            // full enlarged image is never held.
            float cur = 1.0f;
            while (cur > f) {
                int sw, sh;
                if (cur / 2.0f > f) {
                    sw = 2 * tw;
                    sh = 2 * th;
                    cur /= 2.0f;
                } else {
                    sw = rha(float(tw) * (cur / f));
                    sh = rha(float(th) * (cur / f));
                    cur = f;
                }
                std::vector<std::uint8_t> scratch(bufferSize(sw, sh, 4), 0);
                if (!synthesizeTexture(&progress, tw, th, sw, sh, M, M, K, K, sample.data(), scratch.data(),
                                       plan.levels, &stageError))
                    return false;
                rescaleBSpline<unsigned char, 4>(sample.data(), tw, th, scratch.data(), sw, sh, nullptr,
                                                 false);
            }
        }
    }

    const int sw = plan.sw, sh = plan.sh;
    if (!synthesizeTexture(&progress, tw, th, sw, sh, M, M, K, K, sample.data(), box, plan.levels,
                           &stageError))
        return false;
    if (f > 1.0f)
        rescaleBSpline<unsigned char, 4>(box, bw, bh, box, sw, sh, nullptr, false);
    return true;
}

bool applyShading(int height, int width, int pixelSize, const unsigned char* mask, const float* shade,
                  const unsigned char* target, unsigned char* output, ProgressData* progress, float kIn,
                  float colorPow)
{
    const std::size_t count = bufferSize(width, height, 1);
    const auto checkpoint = [progress]() { return Zenfa::DataStorage::progressStep(progress); };

    // The powers and the terms of the sums are the costly part and every pixel's own: they are
    // made on the pool, band of rows by band, and only the additions run serially, in pixel
    // order, so that the sums are those of a single pass. The additions follow the terms: the
    // thread that finds the next bands' terms made adds them (one thread at a time, holding
    // `adding`), while the others go on with later bands. The tone pass below reuses the same
    // powers.
    const WorkBuffer<float> power(count);
    const WorkBuffer<float> term(count);
    const std::uint32_t bands = std::uint32_t((std::size_t(height) + kRowsPerJob - 1) / kRowsPerJob);
    const std::unique_ptr<std::atomic<bool>[]> made(new std::atomic<bool>[bands]);
    for (std::uint32_t b = 0; b < bands; ++b)
        made[b].store(false, std::memory_order_relaxed);
    const auto bandPixels = [&](std::uint32_t band, std::size_t& begin, std::size_t& end) {
        begin = std::size_t(band) * kRowsPerJob * std::size_t(width);
        end = std::min(std::size_t(band + 1) * kRowsPerJob, std::size_t(height)) * std::size_t(width);
    };
    double P = 0.0, S = 0.0;
    std::uint32_t added = 0; // bands added to P and S; touched only by the holder of adding
    std::atomic<bool> adding{false};
    // The sums are carried in locals across a band: through the references, each addition would
    // wait for the other sum's store, in case the two were one.
    const auto addBand = [&](std::uint32_t band) {
        std::size_t i, end;
        bandPixels(band, i, end);
        double p = P, s = S;
        for (; i < end; ++i) {
            if (!mask[i])
                continue;
            p += double(term[i]);
            s += shade[i];
        }
        P = p;
        S = s;
    };
    // The made flags and adding are sequentially consistent: a thread that marks a band made and
    // then finds adding held, and the holder that lets adding go and then looks at that band
    // again, cannot both miss each other.
    const auto addMade = [&]() {
        while (!adding.exchange(true)) {
            while (added < bands && made[added].load())
                addBand(added++);
            const std::uint32_t next = added;
            adding.store(false);
            if (next == bands || !made[next].load())
                break;
        }
    };
    const auto terms = [&](Zenfa::JobsPool::Claims& claims) {
        std::uint32_t from, to;
        while (claims.next(from, to))
            for (std::uint32_t band = from; band < to; ++band) {
                std::size_t i, end;
                bandPixels(band, i, end);
                for (; i < end; ++i) {
                    if (!mask[i])
                        continue;
                    const unsigned char* px = output + i * pixelSize;
                    const float Y = luminance(px[2], px[1], px[0]);
                    power[i] = std::pow(shade[i], colorPow);
                    term[i] = power[i] * Y;
                }
                made[band].store(true);
                addMade();
            }
    };
    std::optional<Zenfa::JobsPoolProfile::Stage> profiled;
    profiled.emplace("tone: sums");
    if (count > 0)
        Zenfa::JobsPool::runClaimed(bands, 1, 1, terms);
    // Every piece has ended: the bands left are added here.
    while (added < bands)
        addBand(added++);
    if (!checkpoint())
        return false;
    const double k = S / P;

    // The sums above stay in their serial order; every pixel of this pass is independent.
    const auto tone = [&](std::uint32_t fromRow, std::uint32_t toRow) {
        for (std::size_t i = std::size_t(fromRow) * std::size_t(width),
                         end = std::size_t(toRow) * std::size_t(width);
             i < end; ++i) {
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
                const float Yn = float(double(power[i] * (Y * kIn)) * k);
                const float Cb = -0.16874f * r - 0.33126f * g + 0.5f * b;
                const float Cr = 0.5f * r - 0.41869f * g - 0.08131f * b;
                fresh[2] = Zenfa::roundHalfAway<std::uint8_t>(double(Yn) + 1.402 * Cr);
                fresh[1] = Zenfa::roundHalfAway<std::uint8_t>(double(Yn) - 0.34414 * Cb - 0.71414 * Cr);
                fresh[0] = Zenfa::roundHalfAway<std::uint8_t>(double(Yn) + 1.772 * Cb);
            }
            const float a = float(mask[i]) / 255.0f;
            for (int c = 0; c < 3; ++c)
                out[c] = Zenfa::roundHalfAway<std::uint8_t>(float(tg[c]) * (1.0f - a) + float(fresh[c]) * a);
        }
    };
    profiled.emplace("tone: pass");
    if (count > 0)
        forEachBand(height, tone);
    return checkpoint();
}

void sampleBoxBilinear(const std::uint8_t* box, int boxWidth, int boxHeight, float s, float t,
                       std::uint8_t* out)
{
    if (!std::isfinite(s) || !std::isfinite(t))
        s = t = 0.0f;
    const float floorS = std::floor(s), floorT = std::floor(t);
    const float fx = s - floorS, fy = t - floorT;
    const int x0 = wrapIndex(floorS, boxWidth), y0 = wrapIndex(floorT, boxHeight);
    const int x1 = (x0 + 1) % boxWidth, y1 = (y0 + 1) % boxHeight;
    const auto at = [box, boxWidth](int x, int y) { return box + (std::size_t(y) * boxWidth + x) * 4; };
    // p01 is the next row, p10 the next column.
    const std::uint8_t *p00 = at(x0, y0), *p01 = at(x0, y1), *p10 = at(x1, y0), *p11 = at(x1, y1);
    for (int c = 0; c < 3; ++c) {
        const float value = float(p00[c]) * (1.0f - fx) * (1.0f - fy) + float(p01[c]) * (1.0f - fx) * fy +
                            float(p10[c]) * fx * (1.0f - fy) + float(p11[c]) * fx * fy;
        out[c] = std::uint8_t(std::min(255, int(value)));
    }
}
