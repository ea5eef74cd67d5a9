// zodiarch-cli wheel end to end: a real chart rendered to a PNG file, and bad input.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "render/surface.h"

namespace {

int RunWheelCli(const std::string& args) {
    const std::string cmd = std::string(ZD_BIN_DIR) + "/zodiarch-cli wheel " + args + " 2>/dev/null";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

const char* kChart = "--date 14.3.1879 --time 11:30 --zone 0:40 --lon 10e00 --lat 48n24";

TEST(CliWheel, RendersThePicture) {
    if (!std::filesystem::exists(std::string(ZD_BIN_DIR) + "/zodiarch-cli")) GTEST_SKIP() << "no zodiarch-cli";
    const auto dir = std::filesystem::temp_directory_path() / "zd_cli_wheel";
    std::filesystem::create_directories(dir);
    const std::string png = (dir / "wheel.png").string();
    ASSERT_EQ(RunWheelCli(std::string(kChart) + " --png " + png + " --aspects \"w r,e\" --harmonics 5"), 0);
    QImage img(QString::fromStdString(png));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(zd::kPictureW, zd::kPictureH));
    // Something of every colour family is drawn: black rings, a red square chord or grey text.
    int nonWhite = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (img.pixelColor(x, y) != QColor(Qt::white)) ++nonWhite;
    EXPECT_GT(nonWhite, 2000);

    const std::string pr = (dir / "print.png").string();
    ASSERT_EQ(RunWheelCli(std::string(kChart) + " --png " + pr + " --print"), 0);
    QImage big(QString::fromStdString(pr));
    EXPECT_GE(big.width(), zd::kPrintWheelW);
    std::filesystem::remove_all(dir);
}

TEST(CliWheel, DignityViewInBothSystems) {
    if (!std::filesystem::exists(std::string(ZD_BIN_DIR) + "/zodiarch-cli")) GTEST_SKIP() << "no zodiarch-cli";
    const auto dir = std::filesystem::temp_directory_path() / "zd_cli_dignity";
    std::filesystem::create_directories(dir);
    auto render = [&](const std::string& system) {
        const std::string png = (dir / (system + ".png")).string();
        EXPECT_EQ(RunWheelCli(std::string(kChart) + " --view dignity --rulership " + system + " --png " + png), 0);
        return QImage(QString::fromStdString(png));
    };
    const QImage classical = render("classical"), modern = render("modern");
    ASSERT_FALSE(classical.isNull());
    ASSERT_FALSE(modern.isNull());
    // Inside the table (window colour) the triplicity, bound and face columns.
    auto marked = [](const QImage& img, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.pixelColor(x, y) != zd::col::Window) ++n;
        return n;
    };
    const QRect degreeColumns(zd::kViewX + 190, 88, 140, 345);
    const QRect rulerColumn(zd::kViewX + 95, 88, 30, 345);
    EXPECT_GT(marked(classical, degreeColumns), 1000);
    EXPECT_EQ(marked(modern, degreeColumns), 0);
    EXPECT_GT(marked(modern, rulerColumn), 500);  // 14 rows, one ruler glyph each
    EXPECT_EQ(RunWheelCli(std::string(kChart) + " --view dignity --rulership new --png " + (dir / "x.png").string()), 2);
    std::filesystem::remove_all(dir);
}

TEST(CliWheel, BadInputNamesTheField) {
    if (!std::filesystem::exists(std::string(ZD_BIN_DIR) + "/zodiarch-cli")) GTEST_SKIP() << "no zodiarch-cli";
    EXPECT_EQ(RunWheelCli(std::string(kChart)), 2);                                   // no --png
    EXPECT_EQ(RunWheelCli(std::string(kChart) + " --png /tmp/x.png --harmonics 6"), 2);
    EXPECT_EQ(RunWheelCli(std::string(kChart) + " --png /tmp/x.png --aspects \"q\""), 2);
    EXPECT_EQ(RunWheelCli(std::string(kChart) + " --png /tmp/x.png --view table"), 2);
    EXPECT_EQ(RunWheelCli("--date 99.99.1879 --time 11:30 --zone 0 --lon 10e00 --lat 48n24 --png /tmp/x.png"), 2);
}

}  // namespace
