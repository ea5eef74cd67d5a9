// The aspect grid: its cells for one chart and for two, what a cell shows, clicks on cells, and
// the grid as the wheel command prints it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "render/aspectgrid.h"
#include "render/selection.h"

namespace zd {
namespace {

void EnsureApp() {
    if (QGuiApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "render_tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

tPlanetList List(std::vector<std::pair<int, double>> bodies) {
    tPlanetList list;
    for (auto [no, pos] : bodies) {
        tPlanet p;
        p.PlanetNo = no;
        p.PlanetPos = pos;
        p.PlanetDecl = pos / 20;  // apart: no parallels
        p.Speed = 1;
        list.push_back(p);
    }
    return list;
}

tGridLayout Paint(const tSlotDrawing& in) {
    QImage img(GridSurfaceSize(), QImage::Format_RGB32);
    QPainter p(&img);
    return PaintAspectGrid(p, in, DefaultWheelSettings(), img.rect());
}

TEST(AspectGrid, TriangleAndSquareCellsShowTheirAspects) {
    EnsureApp();
    const tPlanetList own =
        List({{body::Sun, 10}, {body::Moon, 101.5}, {body::Mars, 190}, {body::Chiron, 300}});
    tSlotDrawing in;
    in.PlanetList = &own;
    in.Switches.Aspects = {true, false, false, false};
    tGridLayout g = Paint(in);
    // Chiron stays off without "M": three bodies, three pair cells.
    ASSERT_FALSE(g.Square);
    ASSERT_EQ(g.Cells.size(), 3u);
    int shown = 0;
    for (const auto& c : g.Cells) {
        if (c.Aspect < 0) continue;
        ++shown;
        const tAspect& a = g.Set.Aspects[c.Aspect];
        EXPECT_EQ(a.A, c.First);
        EXPECT_EQ(a.B, c.Own);
        // A click in the middle of the cell finds it.
        const auto hit = GridCellAt(g, c.Box.center());
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->Aspect, c.Aspect);
    }
    EXPECT_EQ(shown, 3);  // square 91.5, opposition 180, square 88.5
    EXPECT_EQ(GridOrbText(g.Set.Aspects[g.Cells[0].Aspect]),
              "1\xC2\xB0"
              "30");  // equal speeds: no A/S
    in.Switches.ShowMinors = true;
    EXPECT_EQ(Paint(in).Cells.size(), 6u);

    // Two charts: the partner's bodies across, the own down, every pair a cell.
    const tPlanetList partner = List({{body::Venus, 280}, {body::Jupiter, 40}});
    in.SynList = &partner;
    in.IsSyn = true;
    in.Switches.ShowMinors = false;
    g = Paint(in);
    ASSERT_TRUE(g.Square);
    EXPECT_EQ(g.Cells.size(), 2u * 3u);
    for (const auto& c : g.Cells) {
        if (c.Aspect >= 0) {
            EXPECT_EQ(partner[c.First].PlanetNo, g.Set.Aspects[c.Aspect].BodyA);
        }
    }
    EXPECT_FALSE(GridCellAt(g, QPoint(-5, -5)).has_value());
}

TEST(AspectGrid, OrbTextWithMotion) {
    tAspect a;
    a.Orb = -2.5;
    a.Motion = tAspectMotion::Applying;
    EXPECT_EQ(GridOrbText(a),
              "2\xC2\xB0"
              "30A");
    a.Orb = 0.9999;  // rounds up to the next degree
    a.Motion = tAspectMotion::Separating;
    EXPECT_EQ(GridOrbText(a),
              "1\xC2\xB0"
              "00S");
}

TEST(AspectGrid, WheelCommandPrintsTheGrid) {
    const std::string cli = std::string(ZD_BIN_DIR) + "/zodiarch-cli";
    if (!std::filesystem::exists(cli)) GTEST_SKIP() << "no zodiarch-cli";
    const auto dir = std::filesystem::temp_directory_path() / "zd_cli_grid";
    std::filesystem::create_directories(dir);
    const std::string chart =
        " --date 1.1.2000 --time 12:00 --zone 0 --lon 8e33 --lat 47n22 --aspects \"w r,e\"";
    const std::string png = (dir / "grid.png").string(), svg = (dir / "grid.svg").string();
    ASSERT_EQ(std::system((cli + " wheel" + chart + " --view grid --png " + png + " 2>/dev/null").c_str()),
              0);
    EnsureApp();
    QImage img(QString::fromStdString(png));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(kPictureW, kPictureH));
    // The print page: the grid in the strips' place, with the Sun-Saturn trine 1.6' wide.
    ASSERT_EQ(std::system((cli + " wheel" + chart + " --view grid --svg " + svg + " 2>/dev/null").c_str()),
              0);
    std::ifstream in(svg);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("0\xC2\xB0"
                            "02A"),
              std::string::npos);
    EXPECT_EQ(ss.str().find("2,4,8"), std::string::npos);
}

}  // namespace
}  // namespace zd
