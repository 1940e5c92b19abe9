#pragma once
// One OpenGL texture of the display with its lock, convert and upload cycle, the conversions
// between texture formats, the uniform test that lets single-coloured tiles share one texture
// through the context's MonotoneCache, and the two background pattern textures.
//
// Sizes are powers of two. The owner locks the texture (or a part of it), writes its pixels in
// the texture's own format into the staging buffer the lock lends from the TextureHeap, and
// unlocks; the unlock converts to a format the card accepts and uploads. Everything runs on the
// GUI thread with the context current in which the texture lives.

#include "display/GPUCaps.h"
#include "frame/Rect.h"

#include <QColor>

#include <cstdint>

namespace Zenfa::GPU {

class cTexture;
struct TextureName;

// The capability record the texture code reads its limits and format flags from instead of the
// current screen's; null restores the screen's. Returns the previous one. For tests.
GPUCaps* SetTextureCaps(GPUCaps* caps);
// The record in force: the one set above, else the current context's widget's.
GPUCaps* TextureCaps();

class cTexture {
public:
    // What a lock lends and the unlock consumes.
    struct sLock {
        std::uint32_t rows = 0;  // height of the locked area
        std::uint32_t pitch = 0; // bytes per row, in the texture's format; rows are packed
        void* buffer = nullptr;  // staging buffer from the TextureHeap
        bool partial = false;    // the rectangle below is locked, not the whole texture
        IRect rect;
        cTexture* texture = nullptr;
        TextureFormat uploadFormat = TF_None;
        // In: non-zero asks for the uniform test. Out: its result; UniformNoConversion when no
        // accepted format exists.
        std::int32_t uniform = 0;
    };

    static constexpr std::int32_t UniformNoConversion = -666;

    cTexture();
    ~cTexture();
    cTexture(const cTexture&) = delete;
    cTexture& operator=(const cTexture&) = delete;

    // Whether a GL texture name is attached.
    bool IsCreated() const { return name != nullptr; }
    // Sets the parameters (sizes clamped to the card's limit and rounded down to powers of two);
    // the GL texture is made at the first upload. Unchanged parameters keep the GL texture.
    bool Create(std::uint32_t width, std::uint32_t height, TextureFormat format, std::uint32_t wrap,
                bool mipmaps, std::uint32_t minMode, std::uint32_t magMode);
    // Drops the GL texture and clears the uniform code.
    void Release();
    bool Lock(sLock& lock, int uniformTest);
    bool LockRect(sLock& lock, const IRect& rect, int uniformTest);
    // Converts and uploads, returns the staging buffer and zeroes the record.
    void Unlock(sLock& lock);
    // Binds the GL texture on the active unit and applies changed filters.
    void Bind();
    void SetMinMode(std::uint32_t mode);
    void SetMagMode(std::uint32_t mode);

    std::uint32_t Width() const { return width; }
    std::uint32_t Height() const { return height; }
    std::int32_t Levels() const { return levels; }
    // 0, or the uniform test's result while the GL texture is shared from the MonotoneCache;
    // negative for a tile whose every pixel is transparent.
    std::int32_t UniformCode() const { return uniform; }
    TextureFormat Format() const { return format; }
    std::uint32_t Wrap() const { return wrap; }
    std::uint32_t MinMode() const { return minMode; }
    std::uint32_t MagMode() const { return magMode; }
    std::uint32_t WantedMinFilter() const { return wantedMin; }
    std::uint32_t WantedMagFilter() const { return wantedMag; }
    // The GL texture name, 0 when none is attached.
    std::uint32_t GLName() const;

    // GL filter values of the modes: 1 and 2 linear, others nearest; with mipmaps, minification
    // mode 2 blends between levels and mode 1 picks the nearest level.
    static std::uint32_t MinFilter(std::uint32_t mode, std::int32_t levels);
    static std::uint32_t MagFilter(std::uint32_t mode);

private:
    friend class MonotoneCache;

    void dropName();
    void shareName(const cTexture& from);
    void chooseUploadFormat(sLock& lock);
    void upload(sLock& lock, void* data, TextureFormat dataFormat);

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t levels = 0;
    std::int32_t uniform = 0;
    TextureName* name = nullptr; // shared by every cTexture showing the same GL texture
    TextureFormat format = TF_None;
    std::uint32_t wrap = 1; // 1 clamp to edge, other repeat
    std::uint32_t minMode = 0;
    std::uint32_t magMode = 0;
    std::uint32_t wantedMin = 0;
    std::uint32_t appliedMin = 0;
    std::uint32_t wantedMag = 0;
    std::uint32_t appliedMag = 0;
};

// Converts width x rows pixels between the format pairs the upload needs (8A, 8L, 16LA and 32BGRX
// to 32BGRA; 8L and 8A to 16LA); the source is packed, the destination has its own pitch and may
// be the source for 32BGRX to 32BGRA. Any other pair stops the process.
void ConvertTextureFormat(void* destination, TextureFormat destinationFormat, std::size_t destinationPitch,
                          const void* source, ISize size, TextureFormat sourceFormat);
// Halves a packed level of the given size into the next one (max(1, w / 2) x max(1, h / 2)),
// rounding each byte.
void ReduceMip(void* destination, std::size_t destinationPitch, const void* source, ISize size,
               TextureFormat format);
// Whether width x height packed pixels in the format are all one colour: 1 for a visible colour,
// -1 for a transparent one, -2 for transparent pixels of different colours, 0 otherwise.
int UniformTest(const void* data, TextureFormat format, std::uint32_t width, std::uint32_t height,
                std::uint32_t& colour);

// The 256 x 256 pattern pixels (QColor::rgba values, rows of 256): a checkerboard whose cell at
// the origin has the second colour, and diagonal stripes from top left to bottom right.
void FillCheckerPixels(std::uint32_t* pixels, int cellSize, QRgb first, QRgb second);
void FillStripePixels(std::uint32_t* pixels, int stripeWidth, QRgb first, QRgb second);
// Creates the texture as a repeating 256 x 256 32BGRA pattern and uploads it.
void MakeCheckerTexture(cTexture& texture, int cellSize, const QColor& first, const QColor& second);
void MakeStripeTexture(cTexture& texture, int stripeWidth, const QColor& first, const QColor& second);

} // namespace Zenfa::GPU
