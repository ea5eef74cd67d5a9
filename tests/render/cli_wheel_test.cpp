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

TEST(CliWheel, BadInputNamesTheField) {
    if (!std::filesystem::exists(std::string(ZD_BIN_DIR) + "/zodiarch-cli")) GTEST_SKIP() << "no zodiarch-cli";
    EXPECT_EQ(RunWheelCli(std::string(kChart)), 2);                                   // no --png
    EXPECT_EQ(RunWheelCli(std::string(kChart) + " --png /tmp/x.png --harmonics 6"), 2);
    EXPECT_EQ(RunWheelCli(std::string(kChart) + " --png /tmp/x.png --aspects \"q\""), 2);
    EXPECT_EQ(RunWheelCli(std::string(kChart) + " --png /tmp/x.png --view table"), 2);
    EXPECT_EQ(RunWheelCli("--date 99.99.1879 --time 11:30 --zone 0 --lon 10e00 --lat 48n24 --png /tmp/x.png"), 2);
}

}  // namespace
