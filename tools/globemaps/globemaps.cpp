// zodiarch-globemaps: draws the globe's pictures from a physical world map (equirectangular,
// 2:1) and the country polygons of a TopoJSON file.
//
//   zodiarch-globemaps --bluemarble MAP.jpg --topojson countries-50m.json --out DIR
//
// writes into DIR:
//   geo2048.jpg           the physical map, 2048 × 1024
//   pol2048.png           the political overlay, 2048 × 1024: soft country fills and bright
//                         borders on black (it is added to the physical map)
//   black.png             an all-black overlay (adds nothing)
//   hires/geo8192_NN.jpg  the 216 tiles of an 8192 × 4096 physical map (20° × 15° each, tile
//                         number NN = column + 18 × row), coastlines and lakes drawn crisp
//   hires/pol8192_NN.png  the political overlay of the same tiles, borders drawn crisp
// Every file is written through a temporary file and renamed when complete.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

struct tArc {
    std::vector<QPointF> Points;  // longitude, latitude in degrees
    int Users = 0;                // countries whose outline uses the arc
};

struct tTopology {
    std::vector<tArc> Arcs;
    // Per country: its rings, each a list of signed arc indices (TopoJSON: ~i runs arc i backwards).
    std::vector<std::vector<std::vector<int>>> Countries;
};

bool Fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "zodiarch-globemaps: %s %s\n", what, qPrintable(detail));
    return false;
}

bool ReadTopology(const QString& file, tTopology& topo) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return Fail("cannot read", file);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (doc.isNull()) return Fail("not JSON:", err.errorString());
    const QJsonObject root = doc.object();
    const QJsonObject tf = root["transform"].toObject();
    const QJsonArray scale = tf["scale"].toArray(), translate = tf["translate"].toArray();
    if (scale.size() != 2 || translate.size() != 2) return Fail("no quantisation transform in", file);
    const double sx = scale[0].toDouble(), sy = scale[1].toDouble();
    const double tx = translate[0].toDouble(), ty = translate[1].toDouble();
    for (const QJsonValue& a : root["arcs"].toArray()) {
        tArc arc;
        double x = 0, y = 0;
        for (const QJsonValue& p : a.toArray()) {
            const QJsonArray xy = p.toArray();
            x += xy[0].toDouble();
            y += xy[1].toDouble();
            arc.Points.emplace_back(x * sx + tx, y * sy + ty);
        }
        topo.Arcs.push_back(std::move(arc));
    }
    const int nArcs = static_cast<int>(topo.Arcs.size());
    auto ring = [&](const QJsonArray& r, std::vector<int>& out) {
        for (const QJsonValue& v : r) {
            const int i = v.toInt();
            const int a = i < 0 ? ~i : i;
            if (a >= nArcs) return false;
            out.push_back(i);
        }
        return true;
    };
    for (const QJsonValue& g : root["objects"].toObject()["countries"].toObject()["geometries"].toArray()) {
        const QJsonObject geo = g.toObject();
        std::vector<std::vector<int>> rings;
        std::vector<QJsonArray> polys;
        if (geo["type"] == "Polygon") polys.push_back(geo["arcs"].toArray());
        else if (geo["type"] == "MultiPolygon")
            for (const QJsonValue& p : geo["arcs"].toArray()) polys.push_back(p.toArray());
        for (const QJsonArray& poly : polys)
            for (const QJsonValue& r : poly) {
                std::vector<int> idx;
                if (!ring(r.toArray(), idx)) return Fail("arc index out of range in", file);
                rings.push_back(std::move(idx));
            }
        std::map<int, bool> used;
        for (const auto& r : rings)
            for (int i : r) used[i < 0 ? ~i : i] = true;
        for (const auto& [a, _] : used) ++topo.Arcs[a].Users;
        topo.Countries.push_back(std::move(rings));
    }
    if (topo.Countries.empty()) return Fail("no countries in", file);
    return true;
}

// Equirectangular drawing of the topology onto a picture of the whole world.
class tWorldPainter {
public:
    tWorldPainter(QImage& img) : P(&img), W(img.width()), H(img.height()) {
        P.setRenderHint(QPainter::Antialiasing);
    }
    QPointF At(const QPointF& ll) const { return {(ll.x() + 180) / 360 * W, (90 - ll.y()) / 180 * H}; }

    // A country's rings; a ring that crosses the date line is unwrapped (kept continuous) and
    // drawn a second time one turn over, so both of its halves land on the map.
    QPainterPath Country(const tTopology& t, const std::vector<std::vector<int>>& rings) const {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (const auto& r : rings) {
            std::vector<QPointF> ring;
            for (int i : r) {
                const auto& pts = t.Arcs[i < 0 ? ~i : i].Points;
                const int n = static_cast<int>(pts.size());
                for (int k = 0; k < n; ++k) ring.push_back(pts[i < 0 ? n - 1 - k : k]);
            }
            double shift = 0, lo = 0, hi = 0;
            for (size_t k = 1; k < ring.size(); ++k) {
                const double step = ring[k].x() - (ring[k - 1].x() - shift);
                const bool frame =
                    std::abs(ring[k].x()) > 179.99 && std::abs(ring[k - 1].x() - shift) > 179.99;
                if (!frame && step > 180) shift -= 360;
                if (!frame && step < -180) shift += 360;
                ring[k].rx() += shift;
                lo = std::min(lo, ring[k].x());
                hi = std::max(hi, ring[k].x());
            }
            auto add = [&](double dx) {
                for (size_t k = 0; k < ring.size(); ++k) {
                    const QPointF p = At(ring[k] + QPointF(dx, 0));
                    if (k == 0) path.moveTo(p);
                    else path.lineTo(p);
                }
                path.closeSubpath();
            };
            add(0);
            if (hi > 180) add(-360);
            if (lo < -180) add(360);
        }
        return path;
    }

    // The arcs used by `users` countries (1: coastlines and lake shores, 2: borders); a step
    // across the date line or along the map's frame is not drawn.
    void Arcs(const tTopology& t, int users, const QPen& pen) {
        P.setPen(pen);
        P.setBrush(Qt::NoBrush);
        for (const tArc& a : t.Arcs) {
            if (a.Users != users) continue;
            QPainterPath path;
            for (size_t k = 0; k < a.Points.size(); ++k) {
                const QPointF& p = a.Points[k];
                const bool frame = std::abs(p.x()) > 179.99 || p.y() < -89.9;
                const bool jump = k > 0 && std::abs(p.x() - a.Points[k - 1].x()) > 180;
                const bool prevFrame =
                    k > 0 && (std::abs(a.Points[k - 1].x()) > 179.99 || a.Points[k - 1].y() < -89.9);
                if (k == 0 || jump || (frame && prevFrame)) path.moveTo(At(p));
                else path.lineTo(At(p));
            }
            P.drawPath(path);
        }
    }

    QPainter P;
    double W, H;
};

// Soft fills: six dim hues, chosen by the country's place in the file so neighbours mostly differ.
QColor SoftFill(size_t i) {
    static const QColor hues[] = {QColor(70, 40, 10), QColor(20, 60, 20), QColor(60, 20, 60),
                                  QColor(70, 60, 0),  QColor(10, 45, 70), QColor(70, 25, 25)};
    return hues[(i * 7) % 6];
}

void DrawPolitical(QImage& img, const tTopology& t, double lineWidth) {
    img.fill(Qt::black);
    tWorldPainter w(img);
    w.P.setPen(Qt::NoPen);
    for (size_t i = 0; i < t.Countries.size(); ++i) {
        w.P.setBrush(SoftFill(i));
        w.P.drawPath(w.Country(t, t.Countries[i]));
    }
    w.Arcs(t, 2, QPen(QColor(235, 220, 120), lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    w.Arcs(t, 1, QPen(QColor(90, 90, 90), lineWidth * 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

bool Save(const QImage& img, const QString& file, const char* format, int quality = -1) {
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return Fail("cannot write", file);
    if (!img.save(&f, format, quality)) {
        f.cancelWriting();
        return Fail("cannot encode", file);
    }
    if (!f.commit()) return Fail("cannot complete", file);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // fonts and image plugins
    QString mapFile, topoFile, out;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--bluemarble") mapFile = args[i + 1];
        else if (args[i] == "--topojson") topoFile = args[i + 1];
        else if (args[i] == "--out") out = args[i + 1];
    }
    if (mapFile.isEmpty() || topoFile.isEmpty() || out.isEmpty()) {
        std::fprintf(stderr, "usage: zodiarch-globemaps --bluemarble MAP --topojson FILE --out DIR\n");
        return 2;
    }
    QImage map(mapFile);
    if (map.isNull() || map.width() != 2 * map.height()) {
        Fail("not a 2:1 world map:", mapFile);
        return 1;
    }
    map = map.convertToFormat(QImage::Format_RGB32);
    tTopology topo;
    if (!ReadTopology(topoFile, topo)) return 1;
    if (!QDir().mkpath(out + "/hires")) {
        Fail("cannot make", out + "/hires");
        return 1;
    }

    // The whole globe.
    {
        const QImage geo = map.scaled(2048, 1024, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage pol(2048, 1024, QImage::Format_RGB32);
        DrawPolitical(pol, topo, 1.0);
        QImage black(16, 16, QImage::Format_RGB32);
        black.fill(Qt::black);
        if (!Save(geo, out + "/geo2048.jpg", "JPG", 90) || !Save(pol, out + "/pol2048.png", "PNG") ||
            !Save(black, out + "/black.png", "PNG"))
            return 1;
    }

    // The tiles: the physical map at 8192 × 4096 with crisp shores, and the political overlay.
    const int W = 8192, H = 4096;
    QImage geo = map.scaled(W, H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    map = QImage();
    {
        tWorldPainter w(geo);
        w.Arcs(topo, 1, QPen(QColor(225, 225, 210, 200), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    QImage pol(W, H, QImage::Format_RGB32);
    DrawPolitical(pol, topo, 2.0);
    for (int r = 0; r < 12; ++r)
        for (int c = 1; c <= 18; ++c) {
            const int x0 = (c - 1) * W / 18, x1 = c * W / 18;
            const int y0 = r * H / 12, y1 = (r + 1) * H / 12;
            const QRect rect(x0, y0, x1 - x0, y1 - y0);
            const QString n = QString("%1").arg(c + 18 * r, 2, 10, QChar('0'));
            if (!Save(geo.copy(rect), out + "/hires/geo8192_" + n + ".jpg", "JPG", 90) ||
                !Save(pol.copy(rect), out + "/hires/pol8192_" + n + ".png", "PNG"))
                return 1;
        }
    return 0;
}
