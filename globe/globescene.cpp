#include "globe/globescene.h"

#include <QFile>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QOpenGLVertexArrayObject>
#include <QVector2D>
#include <QVector3D>

#include <algorithm>
#include <cmath>

namespace zd {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180;
// Above the Earth so that depth tests keep them in front: tiles, then lines.
constexpr double kTileLift = 1.0015;
constexpr double kLineLift = 1.004;
constexpr float kLineWidth = 3;

// The three arrow colours (red-orange, blue, yellow) and the two line colours.
const std::array<std::array<float, 3>, 3> kArrowRgb{
    {{1.0f, 0.25f, 0.0f}, {0.3f, 0.3f, 1.0f}, {0.85f, 0.85f, 0.1f}}};

const char* kTexVertex = R"(
attribute vec3 aPos;
attribute vec2 aUv;
uniform mat4 uMvp;
varying vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uMvp * vec4(aPos, 1.0);
})";
// The map and its additive overlay in one pass: the same picture as drawing the map and then
// adding the overlay with blending (one, one), at half the cost per pixel.
const char* kTexFragment = R"(
varying vec2 vUv;
uniform sampler2D uTex;
uniform sampler2D uOverlay;
void main() {
    gl_FragColor = vec4(min(texture2D(uTex, vUv).rgb + texture2D(uOverlay, vUv).rgb, vec3(1.0)), 1.0);
})";
const char* kColourVertex = R"(
attribute vec3 aPos;
uniform mat4 uMvp;
void main() {
    gl_Position = uMvp * vec4(aPos, 1.0);
})";
const char* kColourFragment = R"(
uniform vec3 uRgb;
void main() {
    gl_FragColor = vec4(uRgb, 1.0);
})";

// The same shader text for every kind of context: GLSL ES 1.00, GLSL 1.20 or GLSL 3.30 core.
QString Versioned(const char* body, bool vertex) {
    const QOpenGLContext* ctx = QOpenGLContext::currentContext();
    QString head;
    if (ctx->isOpenGLES()) {
        head = "#version 100\nprecision mediump float;\n";
    } else if (ctx->format().profile() == QSurfaceFormat::CoreProfile) {
        head = "#version 330 core\n";
        head += vertex ? "#define attribute in\n#define varying out\n"
                       : "#define varying in\n#define texture2D texture\nout vec4 zdFragColor;\n#define "
                         "gl_FragColor zdFragColor\n";
    } else {
        head = "#version 120\n";
    }
    return head + body;
}

bool SamePieces(const std::vector<std::vector<tGeoPoint>>& a, const std::vector<std::vector<tGeoPoint>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size()) return false;
        for (size_t k = 0; k < a[i].size(); ++k)
            if (a[i][k].Lon != b[i][k].Lon || a[i][k].Lat != b[i][k].Lat) return false;
    }
    return true;
}

}  // namespace

tGlobeScene::tGlobeScene(QString imgDir) : ImgDir(std::move(imgDir)) {
    if (!ImgDir.isEmpty() && !ImgDir.endsWith('/')) ImgDir += '/';
}

tGlobeScene::~tGlobeScene() {
    if (QOpenGLContext::currentContext()) Release();
}

bool tGlobeScene::HasTiles(const QString& imgDir) {
    QString dir = imgDir;
    if (!dir.isEmpty() && !dir.endsWith('/')) dir += '/';
    return QFile::exists(dir + "hires/" + QString::fromStdString(TileMapName(kProbeTile)));
}

bool tGlobeScene::LoadTexture(std::unique_ptr<QOpenGLTexture>& tex, const QString& file, bool mipmaps) {
    QImage img(file);
    if (img.isNull()) return false;
    tex = std::make_unique<QOpenGLTexture>(
        img.convertToFormat(QImage::Format_RGBA8888),
        mipmaps ? QOpenGLTexture::GenerateMipMaps : QOpenGLTexture::DontGenerateMipMaps);
    tex->setMinificationFilter(mipmaps ? QOpenGLTexture::LinearMipMapNearest : QOpenGLTexture::Linear);
    tex->setMagnificationFilter(QOpenGLTexture::Linear);
    tex->setWrapMode(QOpenGLTexture::ClampToEdge);
    return true;
}

bool tGlobeScene::Initialize() {
    initializeOpenGLFunctions();
    auto build = [&](std::unique_ptr<QOpenGLShaderProgram>& prog, const char* vs, const char* fs, bool uv) {
        prog = std::make_unique<QOpenGLShaderProgram>();
        prog->addShaderFromSourceCode(QOpenGLShader::Vertex, Versioned(vs, true));
        prog->addShaderFromSourceCode(QOpenGLShader::Fragment, Versioned(fs, false));
        prog->bindAttributeLocation("aPos", 0);
        if (uv) prog->bindAttributeLocation("aUv", 1);
        if (!prog->link()) {
            Err = "the globe's shaders cannot be built: " + prog->log();
            return false;
        }
        return true;
    };
    if (!build(TexProg, kTexVertex, kTexFragment, true) ||
        !build(ColourProg, kColourVertex, kColourFragment, false))
        return false;
    Vao = std::make_unique<QOpenGLVertexArrayObject>();
    Vao->create();
    Vao->bind();
    if (!LoadTexture(Geo2048, ImgDir + "geo2048.jpg", true)) {
        Err = "the map " + ImgDir + "geo2048.jpg cannot be read";
        return false;
    }
    // Without the overlays the map shows alone: a 1-pixel black picture adds nothing.
    if (!LoadTexture(Black, ImgDir + "black.png", false)) {
        QImage black(1, 1, QImage::Format_RGBA8888);
        black.fill(Qt::black);
        Black = std::make_unique<QOpenGLTexture>(black);
    }
    LoadTexture(Pol2048, ImgDir + "pol2048.png", true);
    Earth = SphereMesh(-180, 180, -90, 90, kEarthScale, 64, 64);

    // The arrow: a shaft from the centre (radius 0.06 → 0.12) to z = 1 and a head (radius 0.25)
    // beyond it, built along +Z and scaled along Z by 5.7 (5.55 with the tiles), so that the
    // head stands just above the globe's surface at 5.5.
    {
        std::vector<float> v;
        const int seg = 16;
        auto ring = [&](double r, double z, int k) {
            const double a = 2 * kPi * k / seg;
            v.insert(v.end(), {float(r * std::cos(a)), float(r * std::sin(a)), float(z)});
        };
        for (int k = 0; k < seg; ++k) {
            // Shaft side: two triangles.
            ring(0.06, 0, k), ring(0.12, 1, k), ring(0.06, 0, k + 1);
            ring(0.06, 0, k + 1), ring(0.12, 1, k), ring(0.12, 1, k + 1);
            // Head: cone from the rim at z = 1 to the tip; its base disc.
            ring(0.25, 1, k), ring(0.25, 1, k + 1), ring(0, 1.1, 0);
            ring(0.25, 1, k), ring(0, 1, 0), ring(0.25, 1, k + 1);
        }
        glGenBuffers(1, &Arrow.Buffer);
        glBindBuffer(GL_ARRAY_BUFFER, Arrow.Buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        Arrow.Count = int(v.size() / 3);
    }
    glGenBuffers(1, &LineBuffer);
    HiRes = HasTiles(ImgDir);
    TileWin = std::make_unique<tTileWindow>([this](int slot, int n) { return LoadTile(slot, n); });
    Ready = true;
    return true;
}

void tGlobeScene::Release() {
    if (!Ready) return;
    for (tMesh* m : {&Earth, &Arrow}) glDeleteBuffers(1, &m->Buffer);
    for (auto& m : TileMesh)
        if (m.Buffer) glDeleteBuffers(1, &m.Buffer);
    glDeleteBuffers(1, &LineBuffer);
    for (auto& t : TileMap) t.reset();
    for (auto& t : TileOverlay) t.reset();
    Geo2048.reset(), Pol2048.reset(), Black.reset();
    TexProg.reset(), ColourProg.reset();
    Vao.reset();
    Ready = false;
}

tGlobeScene::tMesh tGlobeScene::SphereMesh(double lon0, double lon1, double lat0, double lat1, double radius,
                                           int slices, int stacks) {
    // Triangles with (x, y, z, u, v); v = 0 at the top (north), as the pictures are stored.
    std::vector<float> v;
    auto vertex = [&](int i, int j) {
        const double lon = lon0 + (lon1 - lon0) * i / slices;
        const double lat = lat1 - (lat1 - lat0) * j / stacks;
        const tVec3 p = PlaceToScene({lon, lat}, radius);
        v.insert(v.end(),
                 {float(p.X), float(p.Y), float(p.Z), float(double(i) / slices), float(double(j) / stacks)});
    };
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            vertex(i, j), vertex(i, j + 1), vertex(i + 1, j);
            vertex(i + 1, j), vertex(i, j + 1), vertex(i + 1, j + 1);
        }
    tMesh m;
    glGenBuffers(1, &m.Buffer);
    glBindBuffer(GL_ARRAY_BUFFER, m.Buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    m.Count = int(v.size() / 5);
    return m;
}

bool tGlobeScene::LoadTile(int slot, int n) {
    const QString dir = ImgDir + "hires/";
    if (!LoadTexture(TileMap[slot], dir + QString::fromStdString(TileMapName(n)), false)) return false;
    if (!LoadingPol ||
        !LoadTexture(TileOverlay[slot], dir + QString::fromStdString(TileOverlayName(n)), false))
        TileOverlay[slot].reset();  // the shared black picture stands in
    // Shape the slice to the tile: column c spans 20c − 200 … 20c − 180, row r 90 − 15r … 75 − 15r.
    const int column = (n - 1) % kTileColumns + 1, row = (n - 1) / kTileColumns;
    if (TileMesh[slot].Buffer) glDeleteBuffers(1, &TileMesh[slot].Buffer);
    TileMesh[slot] = SphereMesh(20.0 * column - 200, 20.0 * column - 180, 75.0 - 15 * row, 90.0 - 15 * row,
                                kEarthScale * kTileLift, 16, 16);
    return true;
}

QMatrix4x4 tGlobeScene::Projection(const tGlobeModel& model, QSize size) {
    // The focal length as a lens on a frame 84 units high: 50 shows the whole globe with a
    // margin, 300 a few degrees of it.
    const double f = model.FocalLength > 1 ? model.FocalLength : 1;
    const double fovY = 2 * std::atan(42.0 / f) / kRad;
    QMatrix4x4 p;
    p.perspective(float(fovY), size.height() > 0 ? float(size.width()) / float(size.height()) : 1.0f, 0.5f,
                  100.0f);
    return p;
}

QMatrix4x4 tGlobeScene::View(const tGlobeModel& model) {
    const tVec3 eye = PlaceToScene(model.CameraAt, kCameraDistance);
    QMatrix4x4 v;
    v.lookAt(QVector3D(float(eye.X), float(eye.Y), float(eye.Z)), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
    return v;
}

std::optional<tGeoPoint> tGlobeScene::PlaceAt(const tGlobeModel& model, QSize size, QPointF pixel) {
    if (size.width() <= 0 || size.height() <= 0) return std::nullopt;
    const QMatrix4x4 inv = (Projection(model, size) * View(model)).inverted();
    const float x = float(2 * (pixel.x() + 0.5) / size.width() - 1);
    const float y = float(1 - 2 * (pixel.y() + 0.5) / size.height());
    const QVector3D a = inv.map(QVector3D(x, y, -1)), b = inv.map(QVector3D(x, y, 1));
    const QVector3D d = (b - a).normalized();
    // Ray a + t d against the sphere of radius 5.5 around the centre: the nearer crossing.
    const double r = kEarthScale;
    const double bq = QVector3D::dotProduct(a, d), c = QVector3D::dotProduct(a, a) - r * r;
    const double disc = bq * bq - c;
    if (disc < 0) return std::nullopt;
    const double t = -bq - std::sqrt(disc);
    if (t < 0) return std::nullopt;
    const QVector3D p = a + float(t) * d;
    return SceneToPlace({p.x(), p.y(), p.z()});
}

void tGlobeScene::SyncTiles(const tGlobeModel& model, QSize size) {
    const bool want = HiRes && model.HiResGlobe && model.FocalLength >= model.ZoomThreshold();
    if (!want) {
        TilesShown = false;  // hidden, kept for the next zoom
        return;
    }
    if (TilesShown && TilesPol != model.MapIsPol) {
        // A new overlay applies to the tiles already loaded too.
        LoadingPol = TilesPol = model.MapIsPol;
        TileWin->Reload();
    }
    const auto seen = PlaceAt(model, size, QPointF(size.width() / 2.0 - 0.5, size.height() / 2.0 - 0.5));
    const tGeoPoint centre = seen ? *seen : model.CameraAt;
    if (TilesShown) {
        // The window follows the view; after a jump (the globe turned to another chart) it
        // opens anew around the new place.
        LoadingPol = TilesPol;
        if (!TileWin->Follow(centre)) TileWin->Open(centre);
        return;
    }
    // Tiles kept from an earlier zoom carry the overlay of their time.
    const bool overlayChanged = TilesPol != model.MapIsPol;
    LoadingPol = TilesPol = model.MapIsPol;
    TileWin->Open(centre);
    if (overlayChanged) TileWin->Reload();
    TilesShown = true;
}

void tGlobeScene::VerifySlices(const tGlobeModel& model, QSize size) {
    if (!Ready || !TilesShown) return;
    LoadingPol = TilesPol;
    if (const auto centre =
            PlaceAt(model, size, QPointF(size.width() / 2.0 - 0.5, size.height() / 2.0 - 0.5)))
        TileWin->Follow(*centre);
}

void tGlobeScene::DrawTextured(const tMesh& mesh, QOpenGLTexture* map, QOpenGLTexture* overlay,
                               const QMatrix4x4& mvp) {
    TexProg->bind();
    TexProg->setUniformValue("uMvp", mvp);
    TexProg->setUniformValue("uTex", 0);
    TexProg->setUniformValue("uOverlay", 1);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.Buffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    // The map replaces, the overlay adds; drawn "less or equal" so that a slice lies over the
    // globe beneath it.
    glActiveTexture(GL_TEXTURE1);
    overlay->bind();
    glActiveTexture(GL_TEXTURE0);
    map->bind();
    glDepthFunc(GL_LEQUAL);
    glDrawArrays(GL_TRIANGLES, 0, mesh.Count);
    glDepthFunc(GL_LESS);
    glDisableVertexAttribArray(1);
}

void tGlobeScene::DrawColoured(unsigned buffer, int count, unsigned mode, const QMatrix4x4& mvp,
                               const std::array<float, 3>& rgb) {
    ColourProg->bind();
    ColourProg->setUniformValue("uMvp", mvp);
    ColourProg->setUniformValue("uRgb", QVector3D(rgb[0], rgb[1], rgb[2]));
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glDrawArrays(mode, 0, count);
}

void tGlobeScene::DrawLines(const tGlobeModel& model, const QMatrix4x4& mvp, QSize size) {
    // Each piece as a band of kLineWidth pixels: its points projected, widened across the
    // screen direction, and drawn with the depth of the points (so the globe hides the far side).
    const float hx = kLineWidth / float(size.width()), hy = kLineWidth / float(size.height());
    for (int s = 0; s < 2; ++s) {
        if (!model.AxisVisible[s]) continue;
        const auto& pieces = model.AxisLines[s].Pieces;
        if (!SamePieces(pieces, CurvesFrom[s])) {
            CurvesFrom[s] = pieces;
            Curves[s].clear();
            for (const auto& p : pieces) Curves[s].push_back(SmoothPiece(p));
        }
        std::vector<float> tri;
        for (const auto& curve : Curves[s]) {
            std::vector<QVector3D> ndc;
            bool behind = false;
            for (const tVec3& v : curve) {
                const QVector4D c = mvp * QVector4D(float(v.X * kEarthScale * kLineLift),
                                                    float(v.Y * kEarthScale * kLineLift),
                                                    float(v.Z * kEarthScale * kLineLift), 1);
                if (c.w() <= 0) {
                    behind = true;
                    break;
                }
                ndc.emplace_back(c.x() / c.w(), c.y() / c.w(), c.z() / c.w());
            }
            if (behind || ndc.size() < 2) continue;
            auto corner = [&](const QVector3D& p, const QVector2D& n, float side) {
                tri.insert(tri.end(), {p.x() + side * n.x() * hx, p.y() + side * n.y() * hy, p.z()});
            };
            for (size_t k = 0; k + 1 < ndc.size(); ++k) {
                const QVector3D& a = ndc[k];
                const QVector3D& b = ndc[k + 1];
                QVector2D d((b.x() - a.x()) * size.width(), (b.y() - a.y()) * size.height());
                if (d.lengthSquared() < 1e-12f) continue;
                d.normalize();
                const QVector2D n(-d.y(), d.x());
                // The segment, its ends padded along the line so that neighbours join.
                const QVector3D da(d.x() * hx * 0.5f, d.y() * hy * 0.5f, 0);
                const QVector3D a2 = a - da, b2 = b + da;
                corner(a2, n, -0.5f), corner(a2, n, 0.5f), corner(b2, n, -0.5f);
                corner(b2, n, -0.5f), corner(a2, n, 0.5f), corner(b2, n, 0.5f);
            }
        }
        if (tri.empty()) continue;
        glBindBuffer(GL_ARRAY_BUFFER, LineBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(tri.size() * sizeof(float)), tri.data(), GL_STREAM_DRAW);
        glDepthFunc(GL_LEQUAL);
        DrawColoured(LineBuffer, int(tri.size() / 3), GL_TRIANGLES, QMatrix4x4(), kArrowRgb[s]);
        glDepthFunc(GL_LESS);
    }
}

void tGlobeScene::Render(const tGlobeModel& model, QSize size) {
    if (!Ready) return;
    Vao->bind();
    glViewport(0, 0, size.width(), size.height());
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);

    SyncTiles(model, size);
    const QMatrix4x4 vp = Projection(model, size) * View(model);
    QOpenGLTexture* overlay = model.MapIsPol && Pol2048 ? Pol2048.get() : Black.get();
    DrawTextured(Earth, Geo2048.get(), overlay, vp);
    if (TilesShown)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                if (!TileWin->Shown(i, j)) continue;
                const int slot = TileWin->Slot(i, j);
                QOpenGLTexture* ov = TileOverlay[slot] ? TileOverlay[slot].get() : Black.get();
                DrawTextured(TileMesh[slot], TileMap[slot].get(), ov, vp);
            }

    // The arrows point from the centre to their places; shorter while the tiles show.
    const float length = TilesShown ? 5.55f : 5.7f;
    for (int a = 0; a < 3; ++a) {
        const tGlobeArrow& arrow = model.Arrows[a];
        if (!arrow.Visible) continue;
        const tVec3 to = PlaceToScene(arrow.At);
        QMatrix4x4 m;
        m.lookAt(QVector3D(0, 0, 0), QVector3D(float(to.X), float(to.Y), float(to.Z)),
                 std::abs(to.Y) > 0.99 ? QVector3D(1, 0, 0) : QVector3D(0, 1, 0));
        // lookAt makes a view looking down −Z; its inverse turns −Z towards the place.
        // Slimmer as the lens gets longer, so that the head keeps its size on the screen and
        // does not hide the place it marks.
        QMatrix4x4 orient = m.inverted();
        const float slim = float(tGlobeModel::kZoomMin / std::max(model.FocalLength, tGlobeModel::kZoomMin));
        orient.scale(slim, slim, -length);
        DrawColoured(Arrow.Buffer, Arrow.Count, GL_TRIANGLES, vp * orient, kArrowRgb[a]);
    }
    DrawLines(model, vp, size);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    Vao->release();
}

}  // namespace zd
