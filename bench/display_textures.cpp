// Tile uploads and tile drawing of the display on the X display's OpenGL (Mesa llvmpipe under
// Xvfb in scripts/bench.sh). Uploads of 128 x 128 tiles through cTexture Lock / Unlock, in 32BGRA
// and 8A, against Qt's QOpenGLTexture::setData (what a Qt user would write) and a raw
// glTexSubImage2D of the same bytes (the roof); the heap's allocations during the timed loop are
// counted. Every upload includes writing the tile's bytes into the buffer it is sent from (the
// lock's staging buffer, or the peers' own client buffer), as the texture grid writes converted
// pixels before each upload. Drawing: 135 tiles of draw mode 0 against one quad of the same
// screen area.
//
// Without an X display the benchmarks report an error and measure nothing.

#include "bench/BenchDisplay.h"
#include "display/DrawPrimitives.h"
#include "display/GPUWidget.h"
#include "display/Texture.h"
#include "display/TextureHeap.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_3>
#include <QOpenGLPixelTransferOptions>
#include <QOpenGLTexture>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Zenfa::GPU;

namespace {

// Times texture uploads by three routes and the drawing of a full tile grid, sharing one widget
// and GL context for the whole process. A benchmark starts by constructing Current, which builds
// the display on first use and makes its context current; it returns at once when that fails.
// Textures are created and filled before the timed loop. The upload loops copy a tile's bytes and
// send them to the pool's textures in turn, with glFinish before and after the loop, while the
// drawing loops finish inside each iteration. Textures declared after Current are destroyed before
// it, so their context is still current.
constexpr int kTile = 128;
constexpr int kPool = 64; // textures uploaded in turn, so that no upload waits on the previous one
constexpr int kColumns = 15;
constexpr int kRows = 9; // 135 tiles: 1920 x 1152 pixels

// The widget is declared after the application, so it is destroyed first, as Qt widgets need. When
// no platform was chosen both pointers stay null and ok is false.
struct Display {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<GPUWidget> widget;
    bool ok = false;
};

Display& display()
{
    // Built once, on the first call; a failed start is kept too, so later benchmarks skip without
    // trying again.
    static Display d = [] {
        Display r;
        if (!vfbench::chooseDisplayPlatform())
            return r;
        r.app = vfbench::makeApplication("bench_display_textures");
        r.widget = vfbench::shownGPUWidget(kColumns * kTile, kRows * kTile);
        r.ok = r.widget->HasContext();
        return r;
    }();
    return d;
}

using vfbench::gl;

// Makes the widget's context current for a benchmark's life.
struct Current {
    explicit Current(benchmark::State& state)
    {
        Display& d = display();
        // The test of d.ok comes first because the widget is null when the platform could not be
        // chosen.
        ok = d.ok && d.widget->MakeCurrent();
        if (!ok)
            state.SkipWithError("no X display with OpenGL");
    }
    ~Current()
    {
        // Released only if the constructor made it current; after a failure there may be no widget
        // to call.
        if (ok)
            display().widget->DoneCurrent();
    }
    bool ok = false;
};

std::vector<std::uint8_t> tileBytes(int bpp)
{
    std::vector<std::uint8_t> bytes(std::size_t(kTile) * kTile * bpp);
    // 131 is odd, so the first term alone repeats after 256 bytes; the second adds one per 512
    // bytes. Byte 0 is 0 and byte 512 is 67072 + 1, which truncates to 1. At four bytes per pixel
    // a row is 512 bytes, so neighbouring rows differ.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 131 + (i >> 9));
    return bytes;
}

void report(benchmark::State& state, int bpp)
{
    state.SetItemsProcessed(state.iterations());
    // One iteration is one tile: 65536 bytes at four bytes per pixel, 16384 at one.
    state.SetBytesProcessed(state.iterations() * std::int64_t(kTile) * kTile * bpp);
}

void BM_UploadLock(benchmark::State& state)
{
    Current current(state);
    // SkipWithError does not leave the function, so the benchmark has to return itself before
    // touching GL.
    if (!current.ok)
        return;
    const TextureFormat format = TextureFormat(state.range(0));
    const int bpp = TextureFormatBpp(format);
    const std::vector<std::uint8_t> source = tileBytes(bpp);
    std::vector<cTexture> tiles(kPool);
    for (cTexture& t : tiles)
        t.Create(kTile, kTile, format, 1, false, 0, 0);
    auto uploadOne = [&](cTexture& t) {
        cTexture::sLock lock;
        t.Lock(lock, 0);
        // One copy fills the whole tile, which relies on the staging rows lying back to back
        // without padding.
        std::memcpy(lock.buffer, source.data(), source.size());
        t.Unlock(lock);
    };
    for (cTexture& t : tiles) // warm up: names, storage, heap buffers
        uploadOne(t);
    gl()->glFinish();
    // Read after the warm-up, so the counter shows only what the loop adds. It is a total for the
    // run, not a figure per iteration.
    const std::uint64_t allocations = TextureHeap::Instance().Allocations();
    std::size_t next = 0;
    for (auto _ : state) {
        uploadOne(tiles[next]);
        next = (next + 1) % tiles.size();
    }
    // The timer has stopped by now, so an iteration covers issuing an upload and any wait inside
    // those calls, not its completion.
    gl()->glFinish();
    state.counters["heap_allocs"] = double(TextureHeap::Instance().Allocations() - allocations);
    report(state, bpp);
}

void BM_UploadQOpenGLTexture(benchmark::State& state)
{
    Current current(state);
    if (!current.ok)
        return;
    const bool alpha = state.range(0) == TF_8A;
    const int bpp = alpha ? 1 : 4;
    const std::vector<std::uint8_t> source = tileBytes(bpp);
    std::vector<std::unique_ptr<QOpenGLTexture>> tiles;
    for (int i = 0; i < kPool; ++i) {
        auto t = std::make_unique<QOpenGLTexture>(QOpenGLTexture::Target2D);
        // Size, format and mip levels must be set before allocateStorage, which fixes them.
        t->setSize(kTile, kTile);
        t->setFormat(alpha ? QOpenGLTexture::AlphaFormat : QOpenGLTexture::RGBA8_UNorm);
        t->setMipLevels(1);
        t->allocateStorage();
        tiles.push_back(std::move(t));
    }
    QOpenGLPixelTransferOptions options;
    options.setAlignment(alpha ? 1 : 4);
    const auto pixelFormat = alpha ? QOpenGLTexture::Alpha : QOpenGLTexture::BGRA;
    // With BGRA this packed type reads the bytes as B, G, R, A on a little-endian machine, the
    // same layout as the raw benchmark's GL_UNSIGNED_INT_8_8_8_8_REV.
    const auto type = alpha ? QOpenGLTexture::UInt8 : QOpenGLTexture::UInt32_RGBA8_Rev;
    // The first upload to each texture happens here, outside the timing.
    for (auto& t : tiles)
        t->setData(pixelFormat, type, source.data(), &options);
    gl()->glFinish();
    std::vector<std::uint8_t> client(source.size());
    std::size_t next = 0;
    for (auto _ : state) {
        std::memcpy(client.data(), source.data(), source.size());
        tiles[next]->setData(pixelFormat, type, static_cast<const void*>(client.data()), &options);
        next = (next + 1) % tiles.size();
    }
    gl()->glFinish();
    // QOpenGLTexture needs a current context to free its GL texture.
    tiles.clear();
    report(state, bpp);
}

void BM_UploadRawSubImage(benchmark::State& state)
{
    Current current(state);
    if (!current.ok)
        return;
    const bool alpha = state.range(0) == TF_8A;
    const int bpp = alpha ? 1 : 4;
    const std::vector<std::uint8_t> source = tileBytes(bpp);
    QOpenGLFunctions_1_3* f = gl();
    std::vector<GLuint> names(kPool);
    f->glGenTextures(kPool, names.data());
    const GLenum pixelFormat = alpha ? GL_ALPHA : GL_BGRA;
    const GLenum type = alpha ? GL_UNSIGNED_BYTE : GL_UNSIGNED_INT_8_8_8_8_REV;
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, bpp);
    for (GLuint name : names) {
        f->glBindTexture(GL_TEXTURE_2D, name);
        // Allocates the storage and fills it once, so that the timed loop only replaces pixels
        // with glTexSubImage2D.
        f->glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_ALPHA8 : GL_RGBA8, kTile, kTile, 0, pixelFormat, type,
                        source.data());
    }
    f->glFinish();
    std::vector<std::uint8_t> client(source.size());
    std::size_t next = 0;
    for (auto _ : state) {
        std::memcpy(client.data(), source.data(), source.size());
        f->glBindTexture(GL_TEXTURE_2D, names[next]);
        f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kTile, kTile, pixelFormat, type, client.data());
        next = (next + 1) % names.size();
    }
    f->glFinish();
    f->glBindTexture(GL_TEXTURE_2D, 0);
    // Plain GL names have no owner, so they are deleted by hand while the context is current.
    f->glDeleteTextures(kPool, names.data());
    report(state, bpp);
}

void pixelProjection(QOpenGLFunctions_1_3* f)
{
    const int w = kColumns * kTile, h = kRows * kTile;
    f->glViewport(0, 0, w, h);
    f->glMatrixMode(GL_PROJECTION);
    f->glLoadIdentity();
    // Bottom is h and top is 0, so y runs downwards and one unit is one pixel. The last tile,
    // column 14 of row 8, covers (1792, 1024) to (1920, 1152).
    f->glOrtho(0, w, h, 0, 0, 1);
    f->glMatrixMode(GL_MODELVIEW);
    f->glLoadIdentity();
}

void BM_DrawBaseImageTiles(benchmark::State& state)
{
    Current current(state);
    if (!current.ok)
        return;
    QOpenGLFunctions_1_3* f = gl();
    pixelProjection(f);
    cTexture pattern;
    MakeCheckerTexture(pattern, 8, QColor(200, 200, 200), QColor(255, 255, 255));
    const std::vector<std::uint8_t> source = tileBytes(4);
    std::vector<cTexture> tiles(kColumns * kRows);
    for (cTexture& t : tiles) {
        t.Create(kTile, kTile, TF_32BGRA, 1, false, 0, 0);
        cTexture::sLock lock;
        t.Lock(lock, 0);
        std::memcpy(lock.buffer, source.data(), source.size());
        t.Unlock(lock);
    }
    GPUWidget* widget = display().widget.get();
    for (auto _ : state) {
        BeginBaseImage(widget, &pattern);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const float x = float(column * kTile), y = float(row * kTile);
                // Corners go round the tile from the top left: top right, bottom right, bottom
                // left.
                const GLPoint quad[4] = {{x, y}, {x + kTile, y}, {x + kTile, y + kTile}, {x, y + kTile}};
                DrawBaseImageTile(widget, quad, GLPoint{0, 0}, kTile, kTile,
                                  &tiles[std::size_t(row * kColumns + column)]);
            }
        EndBaseImage(widget);
        // Inside the loop, so the time includes rasterising the frame and not just queueing it.
        f->glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}

void BM_DrawOneQuad(benchmark::State& state)
{
    Current current(state);
    if (!current.ok)
        return;
    QOpenGLFunctions_1_3* f = gl();
    pixelProjection(f);
    cTexture tile;
    tile.Create(kTile, kTile, TF_32BGRA, 0, false, 0, 0);
    const std::vector<std::uint8_t> source = tileBytes(4);
    cTexture::sLock lock;
    tile.Lock(lock, 0);
    std::memcpy(lock.buffer, source.data(), source.size());
    tile.Unlock(lock);
    const float w = float(kColumns * kTile), h = float(kRows * kTile);
    for (auto _ : state) {
        f->glEnable(GL_TEXTURE_2D);
        tile.Bind();
        // A strip takes its corners in zigzag order, top left, top right, bottom left, bottom
        // right, unlike the tile quads above.
        f->glBegin(GL_TRIANGLE_STRIP);
        f->glTexCoord2f(0, 0);
        f->glVertex2f(0, 0);
        // Texture coordinates run to 15 and 9, one unit per tile of the grid, so texels keep the
        // tiles' scale of one per pixel.
        f->glTexCoord2f(kColumns, 0);
        f->glVertex2f(w, 0);
        f->glTexCoord2f(0, kRows);
        f->glVertex2f(0, h);
        f->glTexCoord2f(kColumns, kRows);
        f->glVertex2f(w, h);
        f->glEnd();
        f->glDisable(GL_TEXTURE_2D);
        f->glFinish();
    }
}

} // namespace

// The argument is the texture format, read back through state.range(0); all three upload
// benchmarks take the same two, so their rows compare directly.
BENCHMARK(BM_UploadLock)->Arg(TF_32BGRA)->Arg(TF_8A)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UploadQOpenGLTexture)->Arg(TF_32BGRA)->Arg(TF_8A)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UploadRawSubImage)->Arg(TF_32BGRA)->Arg(TF_8A)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawBaseImageTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOneQuad)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
