// The globe as an OpenGL scene: the textured Earth (the map, then the overlay added on top:
// black or political), the 3 × 3 window of high-resolution tiles past the zoom threshold, the
// arrows from the centre and the two line sets as smooth bands of 3 pixels. Works on OpenGL 2.1,
// 3.3 core and OpenGL ES 2 (Mesa's software renderer included). Every GL call needs the
// context that was current at Initialize().
#pragma once

#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QPointF>
#include <QSize>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "geo/globemodel.h"
#include "globe/globemath.h"

class QOpenGLShaderProgram;
class QOpenGLTexture;
class QOpenGLVertexArrayObject;

namespace zd {

class tGlobeScene : protected QOpenGLFunctions {
public:
    // imgDir: the folder with geo2048.jpg, pol2048.png, black.png and hires/.
    explicit tGlobeScene(QString imgDir);
    ~tGlobeScene();
    tGlobeScene(const tGlobeScene&) = delete;
    tGlobeScene& operator=(const tGlobeScene&) = delete;

    // True when the high-resolution tile set is installed (the file of tile 19 exists).
    static bool HasTiles(const QString& imgDir);

    // Builds shaders, meshes and textures in the current context. False (with Error()) when
    // the shaders cannot be built or the map picture is missing.
    bool Initialize();
    const QString& Error() const { return Err; }
    // Frees the GL objects; needs the context current. Also done by the destructor when the
    // context is still current.
    void Release();

    // Draws the model into the current framebuffer of size `size` (device pixels).
    void Render(const tGlobeModel& model, QSize size);

    // The camera of a model drawn at `size`.
    static QMatrix4x4 Projection(const tGlobeModel& model, QSize size);
    static QMatrix4x4 View(const tGlobeModel& model);
    // The place on the globe under a pixel (origin top left), or nothing beside the globe.
    static std::optional<tGeoPoint> PlaceAt(const tGlobeModel& model, QSize size, QPointF pixel);

    // Moves the tile window after the view has turned (the place at the centre of the view
    // lies in its outer ring). Needs the context current.
    void VerifySlices(const tGlobeModel& model, QSize size);
    // The tile window, or nothing while it is hidden.
    const tTileWindow* Tiles() const { return TilesShown ? TileWin.get() : nullptr; }

    static constexpr double kEarthScale = 5.5;
    static constexpr double kCameraDistance = 10;

private:
    struct tMesh {
        unsigned Buffer = 0;
        int Count = 0;
    };
    bool LoadTexture(std::unique_ptr<QOpenGLTexture>& tex, const QString& file, bool mipmaps);
    bool LoadTile(int slot, int n);
    void SyncTiles(const tGlobeModel& model, QSize size);
    tMesh SphereMesh(double lon0, double lon1, double lat0, double lat1, double radius, int slices,
                     int stacks);
    void DrawTextured(const tMesh& mesh, QOpenGLTexture* map, QOpenGLTexture* overlay, const QMatrix4x4& mvp);
    void DrawColoured(unsigned buffer, int count, unsigned mode, const QMatrix4x4& mvp,
                      const std::array<float, 3>& rgb);
    void DrawLines(const tGlobeModel& model, const QMatrix4x4& mvp, QSize size);

    QString ImgDir;
    QString Err;
    bool Ready = false;
    bool HiRes = false;
    std::unique_ptr<QOpenGLShaderProgram> TexProg, ColourProg;
    std::unique_ptr<QOpenGLVertexArrayObject> Vao;
    std::unique_ptr<QOpenGLTexture> Geo2048, Pol2048, Black;
    tMesh Earth;
    tMesh Arrow;
    unsigned LineBuffer = 0;
    // The tile window: nine texture pairs and slice meshes, shaped to the tile they hold.
    std::unique_ptr<tTileWindow> TileWin;
    bool TilesShown = false;
    bool TilesPol = false;
    std::array<std::unique_ptr<QOpenGLTexture>, 9> TileMap, TileOverlay;
    std::array<tMesh, 9> TileMesh{};
    bool LoadingPol = false;
    // The line sets as last built (rebuilt when the model's lines change).
    std::array<std::vector<std::vector<tVec3>>, 2> Curves;
    std::array<std::vector<std::vector<tGeoPoint>>, 2> CurvesFrom;
};

}  // namespace zd
