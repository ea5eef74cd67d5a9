// The install rules: the tree is installed into a temporary DESTDIR, moved to another prefix and
// run from there as a user whose home is a fresh folder. The results must equal the build
// folder's, and nothing may be written below the prefix.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/install/support.h"
#include "tests/support/cli_run.h"

namespace fs = std::filesystem;
using namespace zd;

namespace {

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every file and folder below root with its size and modification time.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::error_code ec;
        const auto st = e.symlink_status(ec);
        std::string what = st.type() == fs::file_type::directory ? "dir" : "file";
        if (st.type() == fs::file_type::regular)
            what += " " + std::to_string(e.file_size()) + " " +
                    std::to_string(e.last_write_time().time_since_epoch().count());
        out[fs::relative(e.path(), root).string()] = what;
    }
    return out;
}

}  // namespace

TEST(Installed, MovedTreeGivesTheBuildFoldersResultsAndWritesOnlyIntoHome) {
    tTempDir t;
    ASSERT_FALSE(t.Path.empty());
    // Everything but the large generated parts (atlas, globe maps): the atlas of the build, when
    // there is one, is linked into the moved tree below.
    const tCliRun install =
        RunShell("DESTDIR=" + Quote(t.Str() + "stage") + " " + ZD_CMAKE + " --install " +
                 Quote(ZD_BUILD_DIR) + " --prefix /opt/zodiarch --component Unspecified 2>&1");
    ASSERT_EQ(install.status, 0) << install.out;
    const fs::path prefix = t.Path / "moved/elsewhere";
    fs::create_directories(prefix.parent_path());
    fs::rename(t.Path / "stage/opt/zodiarch", prefix);

    // The standard layout.
    for (const char* f :
         {"bin/zodiarch-cli", "libexec/zodiarch/zodiarch-cli-draw", "share/zodiarch/res.lng",
          "share/zodiarch/res_de.lng", "share/zodiarch/sabians.lng", "share/zodiarch/tutorial.html",
          "share/zodiarch/fonts/NotoSans-Regular.ttf", "share/zodiarch/ephe/minorbodies.bin",
          "share/zodiarch/zodiarch.default.ini", "share/doc/zodiarch/copyright",
          "share/doc/zodiarch/changelog.gz", "share/applications/zodiarch.desktop",
          "share/mime/packages/zodiarch.xml", "share/metainfo/org.zodiarch.zodiarch.metainfo.xml",
          "share/icons/hicolor/scalable/apps/zodiarch.svg", "share/icons/hicolor/16x16/apps/zodiarch.png",
          "share/icons/hicolor/256x256/apps/zodiarch.png", "share/man/man1/zodiarch-cli.1.gz",
          "share/bash-completion/completions/zodiarch-cli"})
        EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;
    EXPECT_FALSE(fs::exists(prefix / "bin/zodiarch-cli-draw"));
    const bool haveAtlas = fs::exists(std::string(ZD_BIN_DIR) + "/atlas/countries.idx");
    if (haveAtlas)
        fs::create_directory_symlink(std::string(ZD_BIN_DIR) + "/atlas", prefix / "share/zodiarch/atlas");
    const auto before = Snapshot(prefix);

    // A user with an empty home and none of the desktop's variables.
    const fs::path home = t.Path / "home";
    fs::create_directories(home);
    const std::string env = "env -i HOME=" + Quote(home.string()) + " PATH=/usr/bin:/bin LANG=C.UTF-8 ";
    auto run = [&](const std::string& exe, const std::string& args) {
        return RunShell(env + Quote(exe) + " " + args + " 2>&1");
    };
    const std::string built = std::string(ZD_BIN_DIR) + "/zodiarch-cli";
    const std::string installed = (prefix / "bin/zodiarch-cli").string();
    const std::string chart = "--date 14.3.1879 --time 11:30 --zone +0:40 --lon 10e00 --lat 48n24";
    struct Case {
        std::string args;
        std::string picture;  // a file the command writes, compared byte for byte
    } cases[] = {
        {"--version", ""},
        {"chart " + chart + " --json", ""},
        {"chart " + chart + " --lang de", ""},
        {"transits " + chart + " --birth 0 --transit 6", ""},
        {"wheel " + chart + " --png @", "wheel.png"},
        {"atlas --country de --place München --pick 0 --date 1.7.1980 --time 12:00 --json", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        if (c.args.rfind("atlas", 0) == 0 && !haveAtlas) {
            std::cout << "[ SKIPPED  ] the atlas part: this build has no atlas\n";
            continue;
        }
        auto args = [&](const std::string& where) {
            std::string a = c.args;
            if (!c.picture.empty()) a.replace(a.find('@'), 1, Quote((t.Path / (where + c.picture)).string()));
            return a;
        };
        const tCliRun want = run(built, args("built-"));
        const tCliRun got = run(installed, args("installed-"));
        ASSERT_EQ(want.status, 0) << want.out;
        EXPECT_EQ(got.status, 0) << got.out;
        EXPECT_EQ(got.out, want.out);
        if (!c.picture.empty()) {
            const std::string a = ReadBytes(t.Path / ("built-" + c.picture));
            EXPECT_FALSE(a.empty());
            EXPECT_TRUE(a == ReadBytes(t.Path / ("installed-" + c.picture))) << "the pictures differ";
        }
    }

    // The window starts, paints and quits; its settings and chart folder go to the home folder.
    if (fs::exists(prefix / "bin/zodiarch")) {
        const tCliRun gui =
            RunShell(env + "QT_QPA_PLATFORM=offscreen timeout 120 " +
                     Quote((prefix / "bin/zodiarch").string()) + " -firstpaint -nobrowser 2>&1");
        EXPECT_EQ(gui.status, 0) << gui.out;
        EXPECT_NE(gui.out.find("first paint after"), std::string::npos) << gui.out;
        EXPECT_TRUE(fs::is_regular_file(home / ".config/Zodiarch/zodiarch.ini"));
        EXPECT_TRUE(fs::is_directory(home / "Documents/Zodiarch/charts"));
    }

    // Nothing below the prefix was made, changed or removed.
    EXPECT_EQ(Snapshot(prefix), before);
}
