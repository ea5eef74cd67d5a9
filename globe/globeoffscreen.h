// Drawing the globe without a window: an offscreen surface, a context of its own and a
// framebuffer with 4× anti-aliasing. Needs a platform that offers OpenGL (under X, or Xvfb
// with Mesa); without one it says so and draws nothing.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

#include "geo/globemodel.h"

namespace zd {

class tGlobeScene;

class tOffscreenGlobe {
public:
    // samples: anti-aliasing samples per pixel (0: none).
    tOffscreenGlobe(const QString& imgDir, QSize size, int samples = 4);
    ~tOffscreenGlobe();
    // False when no OpenGL context can be made or the scene cannot be built (see Error()).
    bool Ok() const { return Ready; }
    const QString& Error() const { return Err; }
    // Draws the model; Sync() waits until the frame is done (for timing).
    void Draw(const tGlobeModel& model);
    void Sync();
    // A frame of bare library calls: the framebuffer bound and cleared, nothing drawn.
    void Clear();
    QImage Grab();
    // Moves the tile window after the view has turned.
    void VerifySlices(const tGlobeModel& model);
    tGlobeScene* Scene() { return SceneObj.get(); }

private:
    struct tGL;
    std::unique_ptr<tGL> GL;
    std::unique_ptr<tGlobeScene> SceneObj;
    QSize Size;
    bool Ready = false;
    QString Err;
};

}  // namespace zd
