// zodiarch-cli wheel end to end: a real chart rendered to a PNG file, and bad input.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "render/surface.h"
#include "tests/support/cli_run.h"

namespace {

int RunWheelCli(const std::string& args) {
    const std::string cmd = std::string(ZD_BIN_DIR) + "/zodiarch-cli wheel " + args + " 2>/dev/null";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

const char* kChart = "--date 14.3.1879 --time 11:30 --zone 0:40 --lon 10e00 --lat 48n24";

TEST(CliWheel, RendersThePicture) {
    if (!std::filesystem::exists(std::string(ZD_BIN_DIR) + "/zodiarch-cli"))
        GTEST_SKIP() << "no zodiarch-cli";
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
    if (!std::filesystem::exists(std::string(ZD_BIN_DIR) + "/zodiarch-cli"))
        GTEST_SKIP() << "no zodiarch-cli";
    const auto dir = std::filesystem::temp_directory_path() / "zd_cli_dignity";
    std::filesystem::create_directories(dir);
    auto render = [&](const std::string& system) {
        const std::string png = (dir / (system + ".png")).string();
        EXPECT_EQ(
            RunWheelCli(std::string(kChart) + " --view dignity --rulership " + system + " --png " + png), 0);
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
    EXPECT_EQ(RunWheelCli(std::string(kChart) + " --view dignity --rulership new --png " +
                          (dir / "x.png").string()),
              2);
    std::filesystem::remove_all(dir);
}

TEST(CliWheel, BadInputNamesTheField) {
    if (!std::filesystem::exists(std::string(ZD_BIN_DIR) + "/zodiarch-cli"))
        GTEST_SKIP() << "no zodiarch-cli";
    EXPECT_EQ(RunWheelCli(std::string(kChart)), 2);  // no --png
    EXPECT_EQ(RunWheelCli(std::string(kChart) + " --png /tmp/x.png --harmonics 6"), 2);
    EXPECT_EQ(RunWheelCli(std::string(kChart) + " --png /tmp/x.png --aspects \"q\""), 2);
    EXPECT_EQ(RunWheelCli(std::string(kChart) + " --png /tmp/x.png --view table"), 2);
    EXPECT_EQ(RunWheelCli("--date 99.99.1879 --time 11:30 --zone 0 --lon 10e00 --lat 48n24 --png /tmp/x.png"),
              2);
}

}  // namespace

namespace {

bool HavePoppler() { return std::system("pdfinfo -v >/dev/null 2>&1") == 0; }

}  // namespace

TEST(CliWheel, PdfIsOnePrintPageWithTextAndVectorLines) {
    if (!std::filesystem::exists(std::string(ZD_BIN_DIR) + "/zodiarch-cli"))
        GTEST_SKIP() << "no zodiarch-cli";
    if (!HavePoppler()) GTEST_SKIP() << "no poppler-utils";
    const auto dir = std::filesystem::temp_directory_path() / "zd_cli_wheel_pdf";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* paper;
        const char* size;  // pdfinfo's page size in points
    } cases[] = {{"a4", "595 x 842 pts (A4)"}, {"letter", "612 x 792 pts (letter)"}};
    for (const Case& c : cases) {
        const std::string pdf = (dir / (std::string(c.paper) + ".pdf")).string();
        ASSERT_EQ(RunWheelCli(std::string(kChart) + " --name \"Ulm 1879\" --aspects \"w r,e\" --pdf " + pdf +
                              " --paper " + c.paper),
                  0);
        const std::string info = zd::ShellOutput("pdfinfo " + pdf);
        EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
        EXPECT_NE(info.find(c.size), std::string::npos) << info;
        // Every font embedded (the "emb" column, fifth from the end of a font's row).
        const std::string fonts = zd::ShellOutput("pdffonts " + pdf);
        std::stringstream rows(fonts.substr(fonts.find("---")));
        std::string row;
        std::getline(rows, row);
        int embedded = 0;
        while (std::getline(rows, row)) {
            std::vector<std::string> cols;
            std::stringstream cs(row);
            for (std::string c; cs >> c;) cols.push_back(c);
            ASSERT_GE(cols.size(), 6u) << row;
            EXPECT_EQ(cols[cols.size() - 5], "yes") << row;
            ++embedded;
        }
        EXPECT_GE(embedded, 1) << fonts;
        // The texts read back: title, data block, legend, positions, houses, footer.
        const std::string text = zd::ShellOutput("pdftotext -layout " + pdf + " -");
        for (const char* want : {"Ulm 1879", "14.3.1879", "11:30 UT+0:40", "Aspects drawn", "Printed on",
                                 "Zodiarch 3.7", "Elements", "Tropical", "23 pi 30",
                                 "\xE2\x99\x88",   // the Aries caption on the wheel, as text
                                 "\xE2\x98\x89"})  // the Sun's glyph, on the wheel and the strips
            EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
        // The wheel and the strips are no pictures: the page holds none.
        const std::string images = zd::ShellOutput("pdfimages -list " + pdf);
        EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
        // Lines as vector paths (separators, bars): a converted SVG has paths, not only pictures.
        const std::string svg = zd::ShellOutput("pdftocairo -svg " + pdf + " -");
        size_t paths = 0;
        for (size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1)) ++paths;
        EXPECT_GT(paths, 10u);
    }
    // Without --paper the locale decides: Letter in the US, A4 elsewhere.
    for (const Case& c : {Case{"de_DE.UTF-8", "(A4)"}, Case{"en_US.UTF-8", "(letter)"}}) {
        const std::string pdf = (dir / "locale.pdf").string();
        ASSERT_EQ(std::system(("LC_ALL=" + std::string(c.paper) + " " + ZD_BIN_DIR + "/zodiarch-cli wheel " +
                               kChart + " --pdf " + pdf + " 2>/dev/null")
                                  .c_str()),
                  0);
        EXPECT_NE(zd::ShellOutput("pdfinfo " + pdf).find(c.size), std::string::npos) << c.paper;
    }
    // The dignity view prints the table instead of the strips: its headings are text.
    const std::string dig = (dir / "dignity.pdf").string();
    ASSERT_EQ(RunWheelCli(std::string(kChart) + " --view dignity --pdf " + dig), 0);
    const std::string text = zd::ShellOutput("pdftotext " + dig + " -");
    EXPECT_NE(text.find("Exalt."), std::string::npos) << text;
    std::filesystem::remove_all(dir);
}

TEST(CliWheel, SvgIsTheSamePageAndBadOutputsAreRefused) {
    if (!std::filesystem::exists(std::string(ZD_BIN_DIR) + "/zodiarch-cli"))
        GTEST_SKIP() << "no zodiarch-cli";
    const auto dir = std::filesystem::temp_directory_path() / "zd_cli_wheel_svg";
    std::filesystem::create_directories(dir);
    const std::string svg = (dir / "page.svg").string();
    ASSERT_EQ(RunWheelCli(std::string(kChart) + " --name Ulm --svg " + svg), 0);
    const std::string doc = zd::ShellOutput("cat " + svg);
    EXPECT_NE(doc.find("<svg"), std::string::npos);
    EXPECT_NE(doc.find("viewBox=\"0 0 2200 3170\""), std::string::npos);
    EXPECT_NE(doc.find(">Ulm<"), std::string::npos);
    // Wheel and strips as shapes and text, no embedded pictures.
    EXPECT_EQ(doc.find("<image"), std::string::npos);
    EXPECT_NE(doc.find("<path"), std::string::npos);
    EXPECT_NE(doc.find("<text"), std::string::npos);

    // Bad input: exit 2, nothing written.
    const std::string none = (dir / "none.pdf").string();
    EXPECT_EQ(RunWheelCli(std::string(kChart) + " --pdf " + none + " --svg " + svg), 2);
    EXPECT_EQ(RunWheelCli(std::string(kChart) + " --pdf " + none + " --paper a3"), 2);
    EXPECT_EQ(RunWheelCli(std::string(kChart) + " --svg " + svg + " --paper a4"), 2);
    EXPECT_FALSE(std::filesystem::exists(none));
    // A file that cannot be written: exit 1, and an existing file stays as it was.
    EXPECT_EQ(RunWheelCli(std::string(kChart) + " --pdf " + (dir / "no" / "such" / "x.pdf").string()), 1);
    const std::string before = doc;
    std::filesystem::permissions(dir,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const int rc = RunWheelCli(std::string(kChart) + " --name Other --svg " + svg);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    if (rc != 0) {
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(zd::ShellOutput("cat " + svg), before);
    }
    std::filesystem::remove_all(dir);
}
