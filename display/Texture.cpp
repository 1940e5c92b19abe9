/*
 * Keeps OpenGL textures whose names can be shared between several cTexture objects, and turns
 * pixel data into a format the card accepts. Create records size, format and filters without
 * touching GL. Lock or LockRect then hands out a heap buffer to fill, and Unlock converts it,
 * tests it for a single colour, and either passes it to the context's MonotoneCache or sends it to
 * upload, where the GL name is generated when there is none. The free functions below do the pixel
 * work: format conversion, halving for mipmaps, the uniform test and the checker and stripe
 * patterns. GL work needs a current context, and the capability record found by TextureCaps steers
 * both Create and the choice of upload format.
 */
#include "display/Texture.h"

#include "display/ContextStack.h"
#include "display/DisplayLog.h"
#include "display/GPUWidget.h"
#include "display/MonotoneCache.h"
#include "display/OGLContext.h"
#include "display/TextureHeap.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_1_3>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Zenfa::GPU {

// One GL texture name with the count of cTexture objects showing it. The name belongs to the
// context that was current when it was generated: it is deleted only while that context is
// current, and otherwise left to the context, which frees it when it is destroyed.
struct TextureName {
    // Starts at 1 for the texture that generates the name; shareName adds one and dropName takes
    // one away.
    std::uint32_t references = 1;
    GLuint name = 0;
    // A QPointer turns null when the context is destroyed, so dropName can tell a dead owner from
    // a live one and then frees just the record.
    QPointer<QOpenGLContext> owner;
    // The format whose storage level 0 and the uploaded levels hold, TF_None before the first
    // whole upload. A texture's size and level count never change while it keeps its name, so a
    // whole upload in the same format replaces the pixels in place instead of redefining storage.
    TextureFormat storage = TF_None;
};

namespace {

constexpr GLenum StorageHintApple = 0x85BC;
constexpr GLenum StorageCachedApple = 0x85BE;

GPUCaps* injectedCaps = nullptr;

// False without a record, so every optional extension counts as absent. The bit must be below 32
// for the shift to be defined.
bool hasExtension(const GPUCaps* caps, int bit)
{
    return caps && (caps->Extensions & (1u << bit)) != 0;
}

// Values outside the real formats are refused before the lookup, because the format is used as an
// index into FormatSupported.
bool accepted(const GPUCaps* caps, TextureFormat format)
{
    if (format < 0 || format >= TF_None)
        return false;
    // Without a record only the probe's rule for 32BGRX is known.
    return caps ? caps->FormatSupported[format] : format != TF_32BGRX;
}

// Largest power of two not above the value: 300 gives 256. Zero gives 1, so a texture side is
// never 0 after Create. Comparing with value / 2 keeps the doubling from overflowing near the top
// of the 32-bit range.
std::uint32_t floorPowerOfTwo(std::uint32_t value)
{
    std::uint32_t result = 1;
    while (result <= value / 2)
        result *= 2;
    return result;
}

// Expects an exact power of two, which floorPowerOfTwo delivers: 256 gives 8.
int log2Of(std::uint32_t powerOfTwo)
{
    int exponent = 0;
    while ((1u << exponent) < powerOfTwo)
        ++exponent;
    return exponent;
}

} // namespace

// Overrides the record that TextureCaps returns, until it is called with null. The previous
// pointer is handed back so that a caller can restore it; the record is not copied, so it must
// outlive its use here.
GPUCaps* SetTextureCaps(GPUCaps* caps)
{
    GPUCaps* previous = injectedCaps;
    injectedCaps = caps;
    return previous;
}

// An injected record wins over the current widget's. The result is null when no context is current
// or its widget is not a GPUWidget, and callers here must cope with that.
GPUCaps* TextureCaps()
{
    if (injectedCaps)
        return injectedCaps;
    OGL::Context* context = OGL::CurrentContext();
    if (auto* widget = context ? qobject_cast<GPUWidget*>(context->Widget) : nullptr)
        return widget->CurrentCaps ? widget->CurrentCaps : widget->GetCaps();
    return nullptr;
}

cTexture::cTexture() = default;

cTexture::~cTexture()
{
    dropName();
}

std::uint32_t cTexture::GLName() const
{
    return name ? name->name : 0;
}

// Gives up this object's share of the name. The record dies with its last reference, but the GL
// texture is deleted just when its own context is current.
void cTexture::dropName()
{
    if (!name)
        return;
    TextureName* record = name;
    name = nullptr;
    if (--record->references != 0)
        return;
    // Never delete a name in another context: the same number names another texture there.
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (record->owner && current == record->owner.data()) {
        if (QOpenGLFunctions_1_3* gl = OGL::CurrentFunctions())
            gl->glDeleteTextures(1, &record->name);
    }
    delete record;
}

// Shares the GL name alone; size, format and filter modes of this object stay as they are. The
// early return also covers sharing with itself, where dropping first could free the record about
// to be taken. In the other cases the source's own reference keeps its record alive across
// dropName.
void cTexture::shareName(const cTexture& from)
{
    if (name == from.name)
        return;
    dropName();
    name = from.name;
    if (name)
        ++name->references;
}

// Mode 2 blends between mipmap levels, mode 1 filters linearly inside the nearest level, and other
// modes take the nearest texel. With a single level there is nothing to choose between, so modes 1
// and 2 both become plain linear.
std::uint32_t cTexture::MinFilter(std::uint32_t mode, std::int32_t levels)
{
    if (levels > 1) {
        if (mode == 2)
            return GL_LINEAR_MIPMAP_LINEAR;
        if (mode == 1)
            return GL_LINEAR_MIPMAP_NEAREST;
        return GL_NEAREST_MIPMAP_NEAREST;
    }
    return mode == 1 || mode == 2 ? GL_LINEAR : GL_NEAREST;
}

std::uint32_t cTexture::MagFilter(std::uint32_t mode)
{
    return mode == 1 || mode == 2 ? GL_LINEAR : GL_NEAREST;
}

// Settles the shape of the texture; no GL name is made until the first upload. Sizes are clamped
// to the card's limit and then rounded down, so the result can be smaller than asked and callers
// must size their data by the lock, not by their request. With a limit of 4096, 3000 by 500
// becomes 2048 by 256.
bool cTexture::Create(std::uint32_t w, std::uint32_t h, TextureFormat f, std::uint32_t wrapMode, bool mipmaps,
                      std::uint32_t minification, std::uint32_t magnification)
{
    const GPUCaps* caps = TextureCaps();
    if (caps && caps->MaxTextureSize > 0) {
        w = std::min<std::uint32_t>(w, std::uint32_t(caps->MaxTextureSize));
        h = std::min<std::uint32_t>(h, std::uint32_t(caps->MaxTextureSize));
    }
    w = floorPowerOfTwo(w);
    h = floorPowerOfTwo(h);
    // The longer side decides the count, down to a level of 1 by 1: 2048 by 256 gives 1 + 11 = 12
    // levels.
    const std::int32_t newLevels = mipmaps ? 1 + std::max(log2Of(w), log2Of(h)) : 1;
    // A texture that already has this shape keeps its name, pixels and current filter modes. Any
    // other change drops the name, because the storage of a name is never resized.
    if (name && w == width && h == height && f == format && newLevels == levels && wrapMode == wrap)
        return true;
    dropName();
    width = w;
    height = h;
    levels = newLevels;
    format = f;
    wrap = wrapMode;
    minMode = minification;
    magMode = magnification;
    wantedMin = MinFilter(minMode, levels);
    wantedMag = MagFilter(magMode);
    uniform = 0;
    return true;
}

// Drops the pixels but keeps size, format and filters, so the texture can be locked and filled
// again without another Create.
void cTexture::Release()
{
    dropName();
    uniform = 0;
}

// Just notes the wish, so it needs no current context; Bind or the next upload passes it to GL.
void cTexture::SetMinMode(std::uint32_t mode)
{
    if (mode == minMode)
        return;
    minMode = mode;
    wantedMin = MinFilter(minMode, levels);
}

void cTexture::SetMagMode(std::uint32_t mode)
{
    if (mode == magMode)
        return;
    magMode = mode;
    wantedMag = MagFilter(magMode);
}

// Does nothing before the first upload, which leaves the previously bound texture in place. GL
// keeps filters per texture object, so they can be set only after binding, and they are sent just
// when they differ from what was last applied.
void cTexture::Bind()
{
    if (!name)
        return;
    QOpenGLFunctions_1_3* gl = OGL::CurrentFunctions();
    if (!gl)
        return;
    gl->glBindTexture(GL_TEXTURE_2D, name->name);
    if (wantedMin != appliedMin) {
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(wantedMin));
        appliedMin = wantedMin;
    }
    if (wantedMag != appliedMag) {
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(wantedMag));
        appliedMag = wantedMag;
    }
}

// Picks the format the pixels are sent in and allocates the buffer the caller fills. The buffer
// still has the texture's own format, as conversion waits until Unlock, so rows and pitch must be
// set before this call. Lock.uniform must be set earlier too, since the failure case overwrites
// it.
void cTexture::chooseUploadFormat(sLock& lock)
{
    const GPUCaps* caps = TextureCaps();
    if (accepted(caps, format)) {
        lock.uploadFormat = format;
    } else if (format == TF_8A || format == TF_8L) {
        lock.uploadFormat = accepted(caps, TF_16LA) ? TF_16LA : TF_32BGRA;
    } else if (format == TF_16LA || format == TF_32BGRX) {
        lock.uploadFormat = TF_32BGRA;
    } else {
        qCCritical(dataViewLog()) << "Convertion not found for texture format:" << format;
        lock.uploadFormat = TF_32BGRA;
        // Tells Unlock that these pixels cannot be uploaded. The caller still gets a buffer to
        // write into and need not handle the case.
        lock.uniform = UniformNoConversion;
    }
    lock.buffer = TextureHeap::Instance().Alloc(std::size_t(lock.rows) * lock.pitch);
}

// Opens the whole level 0 for writing; a nonzero uniformTest asks Unlock to look for a single
// colour. On failure the lock stays in its default state, which Unlock ignores. The buffer's old
// contents are not the texture's pixels, so the caller must fill all of it.
bool cTexture::Lock(sLock& lock, int uniformTest)
{
    lock = sLock();
    if (width == 0 || height == 0 || levels == 0) {
        qCCritical(dataViewLog(), "Texture not initialized\n");
        return false;
    }
    // A shared GL texture is never written.
    if (name && (uniform != 0 || uniformTest != 0))
        Release();
    // Rows are packed without padding, which the conversion, the uniform test and the upload all
    // rely on.
    lock.rows = height;
    lock.pitch = std::uint32_t(TextureFormatBpp(format)) * width;
    lock.texture = this;
    lock.uploadFormat = format;
    lock.uniform = uniformTest;
    chooseUploadFormat(lock);
    return true;
}

// Opens a part of an existing texture, with right and bottom exclusive. It needs a name, because a
// partial upload writes into storage that a whole upload has defined. An empty rectangle is
// accepted and uploads nothing.
bool cTexture::LockRect(sLock& lock, const IRect& rect, int uniformTest)
{
    lock = sLock();
    if (!name) {
        qCCritical(dataViewLog(), "Updated texture don't created\n");
        return false;
    }
    // The comparison is made in 64 bits because the rectangle is signed and the size unsigned.
    if (!rect.isEmpty() && (rect.left < 0 || rect.top < 0 || std::int64_t(rect.right) > std::int64_t(width) ||
                            std::int64_t(rect.bottom) > std::int64_t(height))) {
        qCCritical(dataViewLog(), "Invalid locked rectange\n");
        return false;
    }
    const bool whole = rect == IRect(0, 0, std::int32_t(width), std::int32_t(height));
    lock.rows = rect.isEmpty() ? 0 : std::uint32_t(rect.height());
    lock.pitch = rect.isEmpty() ? 0 : std::uint32_t(TextureFormatBpp(format)) * std::uint32_t(rect.width());
    lock.partial = true;
    lock.rect = rect;
    lock.texture = this;
    lock.uploadFormat = format;
    // One colour in a part says nothing about the rest of the texture, so the test is kept just
    // for a rectangle covering all of it. UniformTest may therefore count pixels by the full width
    // and height.
    lock.uniform = whole ? uniformTest : 0;
    chooseUploadFormat(lock);
    return true;
}

// Ends a lock: the buffer goes to the cache path or to upload, is freed on either, and the lock is
// reset so that a second call does nothing.
void cTexture::Unlock(sLock& lock)
{
    if (lock.texture != this || !lock.buffer) {
        lock = sLock();
        return;
    }
    TextureHeap& heap = TextureHeap::Instance();
    OGL::Context* context = OGL::CurrentContext();
    // No usable format was found, so nothing is uploaded and the cache gets the lock with colour 0
    // and the UniformNoConversion code.
    if (lock.uniform == UniformNoConversion) {
        if (context)
            context->MonotoneCache.Share(0, lock);
        heap.Free(lock.buffer);
        lock = sLock();
        return;
    }
    const std::uint32_t lockedWidth = lock.partial ? std::uint32_t(std::max(0, lock.rect.width())) : width;
    // The fourth byte of this format carries no alpha, so it is made opaque in place. This must
    // come before UniformTest, which would take a leftover 0 there for a transparent pixel.
    if (format == TF_32BGRX && lock.uploadFormat == TF_32BGRA) {
        auto* bytes = static_cast<std::uint8_t*>(lock.buffer);
        const std::size_t count = std::size_t(lock.rows) * lockedWidth;
        for (std::size_t i = 0; i < count; ++i)
            bytes[i * 4 + 3] = 255;
    }
    if (lock.uniform != 0) {
        std::uint32_t colour = 0;
        const int code = UniformTest(lock.buffer, format, width, height, colour);
        // A uniform picture needs no storage of its own. The buffer is freed only after Share,
        // because the lock handed over still points to it. Without a context the pixels go on to
        // upload.
        if (code != 0 && context) {
            lock.uniform = code;
            context->MonotoneCache.Share(colour, lock);
            heap.Free(lock.buffer);
            lock = sLock();
            return;
        }
        lock.uniform = 0;
    }
    void* data = lock.buffer;
    TextureFormat dataFormat = format;
    // 32BGRX is left out because it has the same four bytes per pixel and was handled in place
    // above. The other formats need a second buffer, as their pixels grow: a 256 by 256 alpha
    // texture goes from 65536 bytes to 131072 as luminance with alpha.
    if (lock.uploadFormat != format && format != TF_32BGRX) {
        const std::size_t pitch = std::size_t(TextureFormatBpp(lock.uploadFormat)) * lockedWidth;
        void* converted = heap.Alloc(pitch * lock.rows);
        ConvertTextureFormat(converted, lock.uploadFormat, pitch, lock.buffer,
                             ISize{std::int32_t(lockedWidth), std::int32_t(lock.rows)}, format);
        heap.Free(lock.buffer);
        data = converted;
        dataFormat = lock.uploadFormat;
    } else if (format == TF_32BGRX) {
        dataFormat = TF_32BGRA;
    }
    upload(lock, data, dataFormat);
}

// Takes ownership of data, frees it on every path and resets the lock. The data must be tightly
// packed in dataFormat and cover the whole texture or the locked rectangle.
void cTexture::upload(sLock& lock, void* data, TextureFormat dataFormat)
{
    TextureHeap& heap = TextureHeap::Instance();
    QOpenGLFunctions_1_3* gl = OGL::CurrentFunctions();
    if (!gl) {
        heap.Free(data);
        lock = sLock();
        return;
    }
    const GPUCaps* caps = TextureCaps();
    if (!name) {
        name = new TextureName;
        // The context is remembered because dropName may delete the name only while this same one
        // is current.
        name->owner = QOpenGLContext::currentContext();
        gl->glGenTextures(1, &name->name);
    }
    gl->glBindTexture(GL_TEXTURE_2D, name->name);
    const GLclampf priority = 0.9f;
    gl->glPrioritizeTextures(1, &name->name, &priority);
    if (hasExtension(caps, EXT_APPLE_texture_range))
        gl->glTexParameteri(GL_TEXTURE_2D, StorageHintApple, StorageCachedApple);
    const GLint wrapValue = wrap == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapValue);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapValue);
    int uploadLevels = levels;
    // With this extension GL rebuilds the lower levels whenever level 0 changes, so the parameter
    // has to be set before the pixels are sent and just one level is uploaded. Otherwise the loops
    // below compute each level.
    if (levels >= 2 && hasExtension(caps, EXT_SGIS_generate_mipmap)) {
        gl->glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1);
        uploadLevels = 1;
    }
    // Sent without comparing, since a freshly generated name does not yet have the filters applied
    // to an earlier one.
    wantedMin = appliedMin = MinFilter(minMode, levels);
    wantedMag = appliedMag = MagFilter(magMode);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(wantedMin));
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(wantedMag));

    GLint internalFormat = 0;
    GLenum pixelFormat = 0;
    GLenum type = 0;
    int bpp = 0;
    TextureFormatInfo(dataFormat, internalFormat, pixelFormat, type, bpp);
    // Rows have no padding, and GL's default alignment of 4 would misread narrow ones: a level 2
    // pixels wide at one byte each has rows of 2 bytes, but GL would step 4. Aligning to the pixel
    // size fits every width.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, bpp);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, bpp);

    if (!lock.partial) {
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
        std::int32_t w = std::int32_t(width);
        std::int32_t h = std::int32_t(height);
        // Must be read before the next line overwrites it. Storage that already has this format is
        // refilled; otherwise glTexImage2D defines it.
        const bool defined = name->storage == dataFormat;
        name->storage = dataFormat;
        for (int level = 0; level < uploadLevels; ++level) {
            if (defined)
                gl->glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, pixelFormat, type, data);
            else
                gl->glTexImage2D(GL_TEXTURE_2D, level, internalFormat, w, h, 0, pixelFormat, type, data);
            // Leaves before halving, so the last level's buffer remains in data for the free at
            // the end.
            if (level + 1 == uploadLevels)
                break;
            // A side that has reached 1 stays there while the other goes on shrinking, as GL
            // expects: 4 by 1 is followed by 2 by 1 and 1 by 1.
            const std::int32_t nw = std::max(1, w / 2);
            const std::int32_t nh = std::max(1, h / 2);
            void* next = heap.Alloc(std::size_t(nw) * nh * bpp);
            ReduceMip(next, std::size_t(nw) * bpp, data, ISize{w, h}, dataFormat);
            heap.Free(data);
            data = next;
            w = nw;
            h = nh;
        }
    } else if (!lock.rect.isEmpty()) {
        IRect r = lock.rect;
        for (int level = 0; level < uploadLevels; ++level) {
            gl->glTexSubImage2D(GL_TEXTURE_2D, level, r.left, r.top, r.width(), r.height(), pixelFormat, type,
                                data);
            if (level + 1 == uploadLevels)
                break;
            // The lower bound of 1 keeps a rectangle at the left or top edge from vanishing:
            // columns 0 to 1 stay 0 to 1 at the next level.
            const IRect n(r.left / 2, r.top / 2, std::max(1, r.right / 2), std::max(1, r.bottom / 2));
            if (n.isEmpty())
                break;
            // The halved rectangle need not be half the size of this one: sample with clamping.
            void* next = heap.Alloc(std::size_t(n.width()) * n.height() * bpp);
            auto* out = static_cast<std::uint8_t*>(next);
            const auto* in = static_cast<const std::uint8_t*>(data);
            const int sw = r.width();
            const int sh = r.height();
            for (int y = 0; y < n.height(); ++y) {
                // For columns 1 to 4 the source is 3 wide and the halved range 0 to 2 is 2 wide.
                // Its second pixel would read source columns 2 and 3, and the clamp makes it read
                // column 2 twice instead of running past the row.
                const int y0 = std::min(2 * y, sh - 1);
                const int y1 = std::min(2 * y + 1, sh - 1);
                for (int x = 0; x < n.width(); ++x) {
                    const int x0 = std::min(2 * x, sw - 1);
                    const int x1 = std::min(2 * x + 1, sw - 1);
                    for (int b = 0; b < bpp; ++b) {
                        const int sum = in[(std::size_t(y0) * sw + x0) * bpp + b] +
                                        in[(std::size_t(y0) * sw + x1) * bpp + b] +
                                        in[(std::size_t(y1) * sw + x0) * bpp + b] +
                                        in[(std::size_t(y1) * sw + x1) * bpp + b];
                        out[(std::size_t(y) * n.width() + x) * bpp + b] = std::uint8_t((sum + 2) >> 2);
                    }
                }
            }
            heap.Free(data);
            data = next;
            r = n;
        }
    }
    heap.Free(data);
    lock = sLock();
}

// Expands pixels to a wider format: missing luminance becomes white and missing alpha opaque. An
// alpha value of 128 becomes 255, 255, 255, 128 in four bytes. Source rows must be packed, while
// the destination may have its own pitch. The buffers must not overlap, since the output can
// outgrow the input. An unknown pair of formats ends the process through qFatal.
void ConvertTextureFormat(void* destination, TextureFormat destinationFormat, std::size_t destinationPitch,
                          const void* source, ISize size, TextureFormat sourceFormat)
{
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = static_cast<std::uint8_t*>(destination);
    const int sourceBpp = TextureFormatBpp(sourceFormat);
    const bool toBGRA = destinationFormat == TF_32BGRA;
    const bool toLA = destinationFormat == TF_16LA;
    const bool known = (toBGRA && (sourceFormat == TF_8A || sourceFormat == TF_8L ||
                                   sourceFormat == TF_16LA || sourceFormat == TF_32BGRX)) ||
                       (toLA && (sourceFormat == TF_8L || sourceFormat == TF_8A));
    if (!known)
        qFatal("Unsupported convertion texture format (source: %d, destination: %d)\n", sourceFormat,
               destinationFormat);
    for (int y = 0; y < size.height; ++y) {
        const std::uint8_t* s = in + std::size_t(y) * size.width * sourceBpp;
        std::uint8_t* d = out + std::size_t(y) * destinationPitch;
        for (int x = 0; x < size.width; ++x) {
            std::uint8_t l = 255, a = 255;
            switch (sourceFormat) {
            case TF_8A:
                a = s[x];
                break;
            case TF_8L:
                l = s[x];
                break;
            case TF_16LA:
                l = s[2 * x];
                a = s[2 * x + 1];
                break;
            default:
                break;
            }
            if (sourceFormat == TF_32BGRX) {
                const std::uint8_t b = s[4 * x], g = s[4 * x + 1], r = s[4 * x + 2];
                d[4 * x] = b;
                d[4 * x + 1] = g;
                d[4 * x + 2] = r;
                d[4 * x + 3] = 255;
            } else if (toBGRA) {
                d[4 * x] = l;
                d[4 * x + 1] = l;
                d[4 * x + 2] = l;
                d[4 * x + 3] = a;
            } else {
                d[2 * x] = l;
                d[2 * x + 1] = a;
            }
        }
    }
}

// Averages two by two pixels, channel by channel, into a level of half the size. It expects sides
// that are powers of two and at least one above 1, as there is no neighbour to average in a 1 by 1
// picture; upload stops before that.
void ReduceMip(void* destination, std::size_t destinationPitch, const void* source, ISize size,
               TextureFormat format)
{
    const int bpp = TextureFormatBpp(format);
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = static_cast<std::uint8_t*>(destination);
    const std::size_t sourcePitch = std::size_t(size.width) * bpp;
    const int w = std::max(1, size.width / 2);
    const int h = std::max(1, size.height / 2);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* d = out + std::size_t(y) * destinationPitch;
        for (int x = 0; x < w; ++x) {
            for (int b = 0; b < bpp; ++b) {
                int value;
                // A picture one pixel wide or high has neighbours in one direction only, so two
                // values are averaged instead of four.
                if (size.width == 1) {
                    value = (in[std::size_t(2 * y) * sourcePitch + b] +
                             in[std::size_t(2 * y + 1) * sourcePitch + b] + 1) >>
                            1;
                } else if (size.height == 1) {
                    value =
                        (in[std::size_t(2 * x) * bpp + b] + in[std::size_t(2 * x + 1) * bpp + b] + 1) >> 1;
                } else {
                    const std::uint8_t* row0 = in + std::size_t(2 * y) * sourcePitch;
                    const std::uint8_t* row1 = row0 + sourcePitch;
                    // Adding 2 before the shift rounds to nearest: 10, 11, 11, 11 sum to 43, and
                    // 45 >> 2 gives 11, where plain truncation would give 10.
                    value =
                        (row0[std::size_t(2 * x) * bpp + b] + row0[std::size_t(2 * x + 1) * bpp + b] +
                         row1[std::size_t(2 * x) * bpp + b] + row1[std::size_t(2 * x + 1) * bpp + b] + 2) >>
                        2;
                }
                d[std::size_t(x) * bpp + b] = std::uint8_t(value);
            }
        }
    }
}

// Returns 1 when all pixels are equal and not fully transparent, -1 when all are fully transparent
// and equal, -2 when all are fully transparent but their hidden colours differ, and 0 when the
// picture must be kept or is empty. Colour is packed with alpha in the top byte.
int UniformTest(const void* data, TextureFormat format, std::uint32_t width, std::uint32_t height,
                std::uint32_t& colour)
{
    colour = 0;
    const std::size_t count = std::size_t(width) * height;
    if (count == 0 || !data)
        return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    switch (format) {
    case TF_8A:
    case TF_8L: {
        const std::uint8_t first = bytes[0];
        for (std::size_t i = 1; i < count; ++i)
            if (bytes[i] != first)
                return 0;
        if (format == TF_8A) {
            colour = std::uint32_t(first) << 24;
            return first == 0 ? -1 : 1;
        }
        // The multiplication copies the grey value into all three colour bytes: 0x80 becomes
        // 0xFF808080.
        colour = 0xFF000000u | std::uint32_t(first) * 0x010101u;
        return 1;
    }
    case TF_32BGRX:
    case TF_32BGRA: {
        const auto* pixels = static_cast<const std::uint32_t*>(data);
        const std::uint32_t first = pixels[0];
        if ((first >> 24) != 0) {
            for (std::size_t i = 1; i < count; ++i)
                if (pixels[i] != first)
                    return 0;
            colour = first;
            return 1;
        }
        // With a transparent first pixel the scan cannot stop at a differing colour, because only
        // a nonzero alpha makes the picture visible. Equality is therefore tracked on the side to
        // tell -1 from -2.
        bool equal = true;
        for (std::size_t i = 1; i < count; ++i) {
            if ((pixels[i] >> 24) != 0)
                return 0;
            equal = equal && pixels[i] == first;
        }
        colour = equal ? first : 0x00FFFFFFu;
        return equal ? -1 : -2;
    }
    case TF_16LA: {
        const std::uint8_t l = bytes[0];
        const std::uint8_t a = bytes[1];
        if (a != 0) {
            for (std::size_t i = 1; i < count; ++i)
                if (bytes[2 * i] != l || bytes[2 * i + 1] != a)
                    return 0;
            colour = std::uint32_t(a) << 24 | std::uint32_t(l) * 0x010101u;
            return 1;
        }
        bool equal = true;
        for (std::size_t i = 1; i < count; ++i) {
            if (bytes[2 * i + 1] != 0)
                return 0;
            equal = equal && bytes[2 * i] == l;
        }
        const std::uint32_t second = count > 1 ? bytes[2] : l;
        colour = std::uint32_t(l) | second << 8 | second << 16;
        return equal ? -1 : -2;
    }
    default:
        return 0;
    }
}

namespace {

// Rounds a step down to a power of two, so that the fill functions can test a single bit, and caps
// it at most: 10 gives 8, and 200 with a cap of 128 gives 128.
int patternStep(int value, int most)
{
    if (value < 2)
        return 1;
    return int(std::min<std::uint32_t>(floorPowerOfTwo(std::uint32_t(value)), std::uint32_t(most)));
}

// Uploads a 256 by 256 pattern as a repeating texture with nearest filtering and no mipmaps. The
// uniform test is off, so two equal colours still give the texture its own storage. Pixels must
// hold 256 * 256 values.
void makePattern(cTexture& texture, const std::vector<std::uint32_t>& pixels)
{
    texture.Create(256, 256, TF_32BGRA, 0, false, 0, 0);
    cTexture::sLock lock;
    if (!texture.Lock(lock, 0))
        return;
    // The card's limit may have made the texture smaller than the pattern: copy its top left part.
    for (std::uint32_t y = 0; y < lock.rows; ++y)
        std::memcpy(static_cast<std::uint8_t*>(lock.buffer) + std::size_t(y) * lock.pitch,
                    pixels.data() + y * 256, std::min<std::size_t>(lock.pitch, 256 * 4));
    texture.Unlock(lock);
}

} // namespace

// The bit c of a coordinate flips every c pixels, and a pixel gets the first colour where just one
// of its two coordinates has it set. With a cell size of 10, c is 8: x = 0, y = 0 takes the second
// colour and x = 8, y = 0 the first. The cap of 128 lets a full period of two cells fit into 256,
// so the pattern repeats without a seam.
void FillCheckerPixels(std::uint32_t* pixels, int cellSize, QRgb first, QRgb second)
{
    const int c = patternStep(cellSize, 128);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            pixels[y * 256 + x] = ((x & c) != 0) != ((y & c) != 0) ? first : second;
}

// The sum is constant where x and y grow together, which gives diagonal stripes, and 255 keeps it
// from going negative. With p = 8, x = 0, y = 0 gives 255, whose bit 8 is set, so the second
// colour; x = 8 gives 247, where it is clear, so the first. The period 2 * p divides 256, so the
// edges join when the texture repeats.
void FillStripePixels(std::uint32_t* pixels, int stripeWidth, QRgb first, QRgb second)
{
    const int p = patternStep(stripeWidth, 64);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            pixels[y * 256 + x] = ((255 - x + y) & p) == 0 ? first : second;
}

// Needs a current context for the pixels to reach GL. An existing texture of the same shape is
// refilled under its old name unless Lock has to release it.
void MakeCheckerTexture(cTexture& texture, int cellSize, const QColor& first, const QColor& second)
{
    std::vector<std::uint32_t> pixels(256 * 256);
    FillCheckerPixels(pixels.data(), cellSize, first.rgba(), second.rgba());
    makePattern(texture, pixels);
}

void MakeStripeTexture(cTexture& texture, int stripeWidth, const QColor& first, const QColor& second)
{
    std::vector<std::uint32_t> pixels(256 * 256);
    FillStripePixels(pixels.data(), stripeWidth, first.rgba(), second.rgba());
    makePattern(texture, pixels);
}

} // namespace Zenfa::GPU
