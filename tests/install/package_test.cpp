// The Debian package's last touch on CPack's staging tree (dist/deb_stage.cmake), run on a tree
// made here: fonts equal to Debian's become links that resolve to Debian's files once installed
// below /usr, a font that differs stays a copy, and the binaries lose .comment but still run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

const fs::path kFonts = fs::path(ZD_SOURCE_DIR) / "data/fonts";

// A staging tree as CPack leaves it (prefix /usr): the shipped fonts, one of them changed, and
// a copy of zodiarch-cli; then the script, as CPack runs it for the generator given.
struct tStage {
    tTempDir T;
    fs::path Usr = T.Path / "stage/usr";
    fs::path Fonts = Usr / "share/zodiarch/fonts";
    tCliRun Result;
    explicit tStage(const std::string& generator) {
        fs::create_directories(Fonts);
        fs::create_directories(Usr / "bin");
        for (const auto& e : fs::directory_iterator(kFonts))
            fs::copy_file(e.path(), Fonts / e.path().filename());
        std::ofstream(Fonts / "NotoSans-Bold.ttf", std::ios::app | std::ios::binary) << '\0';
        fs::copy_file(std::string(ZD_BIN_DIR) + "/zodiarch-cli", Usr / "bin/zodiarch-cli");
        Result = RunShell(std::string(ZD_CMAKE) + " -DCPACK_GENERATOR=" + generator +
                          " -DCPACK_TEMPORARY_INSTALL_DIRECTORY=" + Quote(T.Str() + "stage") +
                          " -DCPACK_PACKAGING_INSTALL_PREFIX=/usr -DCPACK_ZD_STRIP=strip -P " +
                          Quote(std::string(ZD_SOURCE_DIR) + "/dist/deb_stage.cmake") + " 2>&1");
    }
};

bool HasComment(const fs::path& exe) {
    return ShellOutput("readelf -S " + Quote(exe.string()) + " 2>&1").find(" .comment ") != std::string::npos;
}

}  // namespace

TEST(DebianPackage, StagingLinksDebiansFontsAndStripsTheBinaries) {
    for (const char* f : {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                          "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"})
        if (!fs::exists(f)) GTEST_SKIP() << f << " is missing (packages fonts-noto-core, fonts-symbola)";
    if (!HaveTool("strip") || !HaveTool("readelf"))
        GTEST_SKIP() << "strip and readelf are missing (binutils)";
    tStage s("DEB");
    ASSERT_EQ(s.Result.status, 0) << s.Result.out;

    // Once installed, a link in /usr/share/zodiarch/fonts points at Debian's file, and that file
    // is the very one the program ships.
    for (const char* name : {"NotoSans-Regular.ttf", "NotoSansSymbols2-Regular.ttf", "Symbola_hint.ttf"}) {
        SCOPED_TRACE(name);
        const fs::path link = s.Fonts / name;
        ASSERT_TRUE(fs::is_symlink(link));
        const fs::path target = fs::read_symlink(link);
        EXPECT_TRUE(target.is_relative()) << target;
        const fs::path installed = (fs::path("/usr/share/zodiarch/fonts") / target).lexically_normal();
        ASSERT_TRUE(fs::is_regular_file(installed)) << installed;
        EXPECT_EQ(ReadBytes(installed), ReadBytes(kFonts / name));
    }
    // A font that is not Debian's file stays a copy, and the other files stay as they were.
    EXPECT_FALSE(fs::is_symlink(s.Fonts / "NotoSans-Bold.ttf"));
    EXPECT_EQ(fs::file_size(s.Fonts / "NotoSans-Bold.ttf"), fs::file_size(kFonts / "NotoSans-Bold.ttf") + 1);
    EXPECT_TRUE(fs::is_regular_file(s.Fonts / "COPYRIGHT-Noto.txt"));

    const fs::path exe = s.Usr / "bin/zodiarch-cli";
    EXPECT_FALSE(HasComment(exe));
    const tCliRun v = RunShell(Quote(exe.string()) + " --version 2>&1");
    EXPECT_EQ(v.status, 0) << v.out;
    EXPECT_NE(v.out.find("zodiarch-cli"), std::string::npos) << v.out;
}

TEST(DebianPackage, OtherGeneratorsKeepTheTreeAsInstalled) {
    tStage s("TGZ");
    ASSERT_EQ(s.Result.status, 0) << s.Result.out;
    for (const auto& e : fs::directory_iterator(s.Fonts)) EXPECT_FALSE(fs::is_symlink(e.path())) << e.path();
    EXPECT_TRUE(ReadBytes(s.Usr / "bin/zodiarch-cli") ==
                ReadBytes(std::string(ZD_BIN_DIR) + "/zodiarch-cli"));
}
