/*
 * Renders a tGlobeScene without a window. The constructor makes a context, an offscreen surface
 * and a framebuffer with depth and stencil, then builds the scene. A failed step stores its
 * message in Err and leaves Ready false, so every later call returns at once. Each call makes the
 * context current first, because the scene's GL objects belong to it. Draw and Clear render into
 * the framebuffer, Sync waits until the frame is done, and Grab reads the framebuffer back.
 */
#include "globe/globeoffscreen.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include "globe/globescene.h"

namespace zd {

struct tOffscreenGlobe::tGL {
    QOffscreenSurface Surface;
    QOpenGLContext Context;
    std::unique_ptr<QOpenGLFramebufferObject> Fbo;
};

tOffscreenGlobe::tOffscreenGlobe(const QString& imgDir, QSize size, int samples)
    : GL(std::make_unique<tGL>()), Size(size) {
    // Starts from the application's default format so that version and profile follow it; the
    // scene turns on depth testing, hence the 24-bit depth buffer.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setDepthBufferSize(24);
    GL->Context.setFormat(format);
    if (!GL->Context.create()) {
        Err = "no OpenGL context can be made";
        return;
    }
    // The surface takes the format the context actually got, so that makeCurrent can pair the two.
    GL->Surface.setFormat(GL->Context.format());
    GL->Surface.create();
    if (!GL->Surface.isValid() || !GL->Context.makeCurrent(&GL->Surface)) {
        Err = "no OpenGL surface can be made";
        return;
    }
    QOpenGLFramebufferObjectFormat fbo;
    fbo.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    fbo.setSamples(samples);
    // Sized once here; Draw and Clear always pass Size, so the viewport and the framebuffer stay
    // equal.
    GL->Fbo = std::make_unique<QOpenGLFramebufferObject>(size, fbo);
    if (!GL->Fbo->isValid()) {
        Err = "no OpenGL framebuffer can be made";
        return;
    }
    // Built only after makeCurrent, because Initialize creates its shaders, buffers and textures
    // in the current context.
    SceneObj = std::make_unique<tGlobeScene>(imgDir);
    if (!SceneObj->Initialize()) {
        Err = SceneObj->Error();
        return;
    }
    Ready = true;
}

tOffscreenGlobe::~tOffscreenGlobe() {
    // The scene and the framebuffer are freed here while their context is current. If makeCurrent
    // fails, the scene's own destructor skips Release.
    if (GL->Context.makeCurrent(&GL->Surface)) {
        SceneObj.reset();
        GL->Fbo.reset();
        GL->Context.doneCurrent();
    }
}

void tOffscreenGlobe::Draw(const tGlobeModel& model) {
    if (!Ready) return;
    GL->Context.makeCurrent(&GL->Surface);
    GL->Fbo->bind();
    SceneObj->Render(model, Size);
    GL->Fbo->release();
}

void tOffscreenGlobe::Clear() {
    if (!Ready) return;
    GL->Context.makeCurrent(&GL->Surface);
    GL->Fbo->bind();
    QOpenGLFunctions* f = GL->Context.functions();
    f->glViewport(0, 0, Size.width(), Size.height());
    f->glClearColor(1, 1, 1, 1);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GL->Fbo->release();
}

void tOffscreenGlobe::Sync() {
    if (!Ready) return;
    GL->Context.makeCurrent(&GL->Surface);
    GL->Context.functions()->glFinish();
}

QImage tOffscreenGlobe::Grab() {
    if (!Ready) return {};
    GL->Context.makeCurrent(&GL->Surface);
    return GL->Fbo->toImage().convertToFormat(QImage::Format_RGB32);
}

void tOffscreenGlobe::VerifySlices(const tGlobeModel& model) {
    if (!Ready) return;
    GL->Context.makeCurrent(&GL->Surface);
    SceneObj->VerifySlices(model, Size);
}

}  // namespace zd
