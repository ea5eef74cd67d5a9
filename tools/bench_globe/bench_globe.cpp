// Times the frames of turning the globe: the textured Earth with the political overlay, the red
// and blue arrows and two line sets of 24 pieces each, at 538 × 508 with 4× anti-aliasing, the
// camera turning 2° per frame. As reference, in the same run, a bare frame of the same size:
// clear and finish, no drawing (the floor of what a frame costs in this renderer).
// Usage: xvfb-run -a bench_globe [frames] [samples] [imgDir]   (target: at least 30 frames per second;
// samples: anti-aliasing samples per pixel, 4 as in the window)
#include <sys/resource.h>
#include <unistd.h>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "geo/globemodel.h"
#include "globe/globeoffscreen.h"

namespace {
// Processor time of this process (all threads) in milliseconds: on a busy machine the wall
// clock also counts the time other programs had the processors.
double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}
}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", std::getenv("DISPLAY") ? "xcb" : "offscreen", 1);
    QGuiApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
    const int samples = argc > 2 ? std::max(0, std::atoi(argv[2])) : 4;
    const QString img = argc > 3 ? QString(argv[3]) : QCoreApplication::applicationDirPath() + "/img/";

    zd::tGlobeModel m;
    m.MapIsPol = true;
    m.Arrows[0] = {true, {13.4, 52.5}};
    m.Arrows[1] = {true, {-74, 40.7}};
    // Two line sets like a chart's MC/IC and AC/DC lines: meridians and curves, 12 nodes a piece.
    for (int s = 0; s < 2; ++s) {
        m.AxisVisible[s] = true;
        for (int k = 0; k < 24; ++k) {
            std::vector<zd::tGeoPoint> piece;
            for (int n = 0; n < 12; ++n) {
                const double lat = -80 + n * 160.0 / 11;
                piece.push_back({-180 + k * 15 + s * 7 + 20 * std::sin(lat * 0.03 + k), lat});
            }
            m.AxisLines[s].Pieces.push_back(piece);
        }
    }
    zd::tOffscreenGlobe globe(img, QSize(538, 508), samples);
    if (!globe.Ok()) {
        std::fprintf(stderr, "bench_globe: %s\n", globe.Error().toUtf8().constData());
        return 1;
    }
    const char* renderer = reinterpret_cast<const char*>(
        QOpenGLContext::currentContext()->functions()->glGetString(GL_RENDERER));
    using clock = std::chrono::steady_clock;
    // Warm-up: textures uploaded, shaders compiled by the driver.
    for (int i = 0; i < 5; ++i) globe.Draw(m);
    globe.Sync();

    auto t0 = clock::now();
    double c0 = CpuMs();
    for (int i = 0; i < frames; ++i) {
        m.Orbit(2, 0);
        globe.Draw(m);
        globe.Sync();
    }
    const double turning = std::chrono::duration<double, std::milli>(clock::now() - t0).count() / frames;
    const double turningCpu = (CpuMs() - c0) / frames;

    // The bare frame: nothing drawn, only cleared and finished.
    t0 = clock::now();
    c0 = CpuMs();
    for (int i = 0; i < frames; ++i) {
        globe.Clear();
        globe.Sync();
    }
    const double bare = std::chrono::duration<double, std::milli>(clock::now() - t0).count() / frames;
    const double bareCpu = (CpuMs() - c0) / frames;

    std::printf("renderer: %s, %d samples per pixel\n", renderer ? renderer : "?", samples);
    std::printf("turning the globe with lines, 538 x 508: %.2f ms per frame = %.1f frames per second\n",
                turning, 1000 / turning);
    std::printf("bare frame (clear and finish):          %.2f ms per frame; ratio %.1f\n", bare,
                turning / bare);
    std::printf("processor time per frame (all threads): %.2f ms turning, %.2f ms bare\n", turningCpu,
                bareCpu);
    std::printf("target: at least 30 frames per second: %s\n", 1000 / turning >= 30 ? "met" : "NOT met");
    return 0;
}
