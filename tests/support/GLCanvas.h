#pragma once
// A shown GPU widget to draw into with its context current: a pixel projection (z = 0 at depth 0,
// z = -1 at depth 1, as the viewport sets it), read-back of the persistent drawable (which has an
// alpha channel), a plain textured quad, and the display's default state as one comparable text.

#include "display/GPUWidget.h"
#include "display/Texture.h"
#include "support/EventWait.h"
#include "support/GLDisplay.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_3>

#include <cstdint>
#include <sstream>
#include <string>

namespace vftest {

class GLCanvas {
public:
    explicit GLCanvas(int width = 256, int height = 256) : w(width), h(height)
    {
        QObject::connect(
            &widget, &Zenfa::GPU::GPUWidget::TestPaintGPU, &guard, [this](bool, int*, int*) { ++frames; },
            Qt::DirectConnection);
        widget.resize(w, h);
        widget.show();
        processEventsUntil(5000, [this] { return frames >= 1; });
    }

    bool ready() const { return frames >= 1 && widget.HasContext(); }

    // Makes the context current with the pixel projection.
    bool begin()
    {
        if (!widget.MakeCurrent())
            return false;
        QOpenGLFunctions_1_3* f = gl();
        f->glViewport(0, 0, w, h);
        f->glMatrixMode(GL_PROJECTION);
        f->glLoadIdentity();
        f->glOrtho(0, w, h, 0, 0, 1);
        f->glMatrixMode(GL_MODELVIEW);
        f->glLoadIdentity();
        return true;
    }
    void end() { widget.DoneCurrent(); }

    static QOpenGLFunctions_1_3* gl()
    {
        QOpenGLContext* c = QOpenGLContext::currentContext();
        return c ? c->versionFunctions<QOpenGLFunctions_1_3>() : nullptr;
    }

    void clear(float r, float g, float b, float a = 1.0f)
    {
        gl()->glClearColor(r, g, b, a);
        gl()->glClear(GL_COLOR_BUFFER_BIT);
    }

    // 0xAARRGGBB of the pixel at (x, y) from the top left.
    std::uint32_t pixel(int x, int y)
    {
        std::uint32_t value = 0;
        gl()->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl()->glReadPixels(x, h - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &value);
        return value;
    }

    // The texture over (x1, y1, x2, y2) as it is, colour and alpha, without blending.
    void drawTexture(Zenfa::GPU::cTexture& texture, float x1, float y1, float x2, float y2)
    {
        QOpenGLFunctions_1_3* f = gl();
        f->glEnable(GL_TEXTURE_2D);
        texture.Bind();
        f->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        f->glColor4f(1, 1, 1, 1);
        f->glBegin(GL_TRIANGLE_STRIP);
        f->glTexCoord2f(0, 0);
        f->glVertex2f(x1, y1);
        f->glTexCoord2f(1, 0);
        f->glVertex2f(x2, y1);
        f->glTexCoord2f(0, 1);
        f->glVertex2f(x1, y2);
        f->glTexCoord2f(1, 1);
        f->glVertex2f(x2, y2);
        f->glEnd();
        f->glBindTexture(GL_TEXTURE_2D, 0);
        f->glDisable(GL_TEXTURE_2D);
    }

    // What differs from the display's default state between routines; empty when nothing does.
    static std::string stateDeviations()
    {
        QOpenGLFunctions_1_3* f = gl();
        std::ostringstream out;
        auto integer = [&](GLenum name) {
            GLint value = -1;
            f->glGetIntegerv(name, &value);
            return value;
        };
        for (auto [name, text] : {std::pair<GLenum, const char*>{GL_BLEND, "blend"},
                                  {GL_ALPHA_TEST, "alpha test"},
                                  {GL_DEPTH_TEST, "depth test"},
                                  {GL_LINE_STIPPLE, "stipple"}})
            if (f->glIsEnabled(name))
                out << text << " on; ";
        if (integer(GL_BLEND_SRC) != GL_ONE || integer(GL_BLEND_DST) != GL_ZERO)
            out << "blend function; ";
        if (integer(GL_ALPHA_TEST_FUNC) != GL_GREATER)
            out << "alpha function; ";
        GLfloat reference = -1;
        f->glGetFloatv(GL_ALPHA_TEST_REF, &reference);
        if (reference != 0.0f)
            out << "alpha reference; ";
        GLfloat width = 0;
        f->glGetFloatv(GL_LINE_WIDTH, &width);
        if (width != 1.0f)
            out << "line width; ";
        if (integer(GL_MATRIX_MODE) != GL_MODELVIEW)
            out << "matrix mode; ";
        if (integer(GL_ACTIVE_TEXTURE) != GL_TEXTURE0)
            out << "unit " << integer(GL_ACTIVE_TEXTURE) - GL_TEXTURE0 << " selected; ";
        for (int unit = 1; unit >= 0; --unit) {
            f->glActiveTexture(GL_TEXTURE0 + unit);
            if (f->glIsEnabled(GL_TEXTURE_2D))
                out << "texturing on unit " << unit << "; ";
            GLfloat matrix[16];
            f->glGetFloatv(GL_TEXTURE_MATRIX, matrix);
            for (int i = 0; i < 16; ++i)
                if (matrix[i] != (i % 5 == 0 ? 1.0f : 0.0f)) {
                    out << "texture matrix of unit " << unit << "; ";
                    break;
                }
        }
        GLboolean colourMask[4] = {};
        f->glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
        if (!colourMask[0] || !colourMask[1] || !colourMask[2] || !colourMask[3])
            out << "colour writes off; ";
        return out.str();
    }

    Zenfa::GPU::GPUWidget widget;
    int w;
    int h;
    int frames = 0;
    QObject guard;
};

// Channels of 0xAARRGGBB.
inline int red(std::uint32_t p)
{
    return int(p >> 16 & 255);
}
inline int green(std::uint32_t p)
{
    return int(p >> 8 & 255);
}
inline int blue(std::uint32_t p)
{
    return int(p & 255);
}
inline int alpha(std::uint32_t p)
{
    return int(p >> 24);
}

} // namespace vftest
