// The files the desktop reads: menu entry, file types and metainfo checked with the
// freedesktop.org tools, the manual pages rendered by man, and the bash completion run in bash.
// Each check is skipped with a message when its tool is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/install/support.h"
#include "tests/support/cli_run.h"

namespace fs = std::filesystem;
using namespace zd;

namespace {

// Both paths end in a slash, so the file names below are appended to them directly.
const std::string kSource = std::string(ZD_SOURCE_DIR) + "/dist/";
const std::string kOut = std::string(ZD_DIST_OUT) + "/";

// Reads a whole file as raw bytes. A file that cannot be opened gives an empty string, so the
// searches on it then fail instead of crashing.
std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The subcommands zodiarch-cli lists.
std::set<std::string> CliCommands() {
    std::set<std::string> out;
    // The command list is parsed from the built tool's own help text. If the layout of that text
    // changes, the set comes back empty, and the assertion in the manual test catches it.
    std::istringstream in(ShellOutput(std::string(ZD_BIN_DIR) + "/zodiarch-cli --help"));
    std::string line;
    bool inside = false;
    // Collecting starts after the line that is exactly "commands:". Each following line that
    // starts with two spaces names a command: the word from column 2 to the next space, so "
    // chart  Draw" gives "chart". The first other line ends the list.
    while (std::getline(in, line)) {
        if (line == "commands:") inside = true;
        else if (inside && line.rfind("  ", 0) == 0) out.insert(line.substr(2, line.find(' ', 2) - 2));
        else if (inside) break;
    }
    return out;
}

}  // namespace

TEST(Desktop, EntryAndMetainfoValidate) {
    // Records whether any validator ran. This lets the test be reported as skipped, not passed,
    // when neither tool is present.
    bool checked = false;
    if (HaveTool("desktop-file-validate")) {
        // stderr is merged into the captured output, so the validator's diagnostics are searched
        // for "error" and also shown on failure.
        const tCliRun r = RunShell("desktop-file-validate " + Quote(kSource + "zodiarch.desktop") + " 2>&1");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
        checked = true;
    } else {
        std::cout << "[ SKIPPED  ] desktop-file-validate is not installed (package desktop-file-utils)\n";
    }
    if (HaveTool("appstreamcli")) {
        // The metainfo is checked in the build output. It must name a release carrying the package
        // version, which the macro pastes into the literal at compile time.
        const std::string file = kOut + "org.zodiarch.zodiarch.metainfo.xml";
        // --no-net keeps the validation from reaching the network, so the result does not depend
        // on connectivity.
        const tCliRun r = RunShell("appstreamcli validate --no-net " + Quote(file) + " 2>&1");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(ReadText(file).find("<release version=\"" ZD_PACKAGE_VERSION "\""), std::string::npos)
            << "the metainfo names no release " ZD_PACKAGE_VERSION;
        checked = true;
    } else {
        std::cout << "[ SKIPPED  ] appstreamcli is not installed (package appstream)\n";
    }
    if (!checked) GTEST_SKIP() << "no validator installed";
}

TEST(Desktop, FileTypesOfTheEntryAreDefinedAndRecognized) {
    // Every type the menu entry opens is one the MIME package defines.
    const std::string entry = ReadText(kSource + "zodiarch.desktop");
    const std::string mime = ReadText(kSource + "zodiarch-mime.xml");
    std::smatch m;
    // The leading newline ties the match to the start of a line. Types are split on semicolons,
    // and empty pieces, such as the one after a trailing semicolon, are skipped.
    ASSERT_TRUE(std::regex_search(entry, m, std::regex("\nMimeType=([^\n]*)")));
    std::istringstream types(m[1].str());
    std::string type;
    int n = 0;
    while (std::getline(types, type, ';')) {
        if (type.empty()) continue;
        ++n;
        EXPECT_NE(mime.find("<mime-type type=\"" + type + "\">"), std::string::npos) << type;
    }
    // Keeps an entry whose MimeType value is empty from passing with no type checked.
    EXPECT_GE(n, 1);
    if (!HaveTool("update-mime-database"))
        GTEST_SKIP() << "update-mime-database is not installed (shared-mime-info)";
    // The package compiles into a MIME database, and a chart file is told by its content even
    // under another name.
    tTempDir t;
    // The package is compiled into a private tree in a temporary folder, so update-mime-database
    // never writes to the system database.
    fs::create_directories(t.Path / "mime/packages");
    fs::copy_file(kSource + "zodiarch-mime.xml", t.Path / "mime/packages/zodiarch.xml");
    const tCliRun r = RunShell("update-mime-database " + Quote(t.Str() + "mime") + " 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    // Each type the package defines should produce its own xml file under mime/application.
    for (const char* t2 : {"x-zodiarch-chart", "x-zodiarch-group", "x-zodiarch-chart-list"})
        EXPECT_TRUE(fs::exists(t.Path / "mime/application" / (std::string(t2) + ".xml"))) << t2;
    const std::string magic = ReadText(t.Str() + "mime/magic");
    // The compiled magic file must hold this content rule. That rule is what lets a chart file be
    // recognised under any name.
    EXPECT_NE(magic.find("#A93:"), std::string::npos);
}

TEST(Desktop, ManualPagesRenderAndNameEveryCommand) {
    if (!HaveTool("man")) GTEST_SKIP() << "man is not installed (package man-db)";
    const std::set<std::string> commands = CliCommands();
    ASSERT_FALSE(commands.empty());
    struct Case {
        const char* page;
        std::vector<std::string> must;
    } cases[] = {
        {"zodiarch-cli.1",
         {"--version", "EXIT STATUS", "EXAMPLES", "--partner-aaf", "/usr/share/libswe/ephe"}},
        {"zodiarch.1",
         {"-nobrowser", "--version", ".config/Zodiarch/zodiarch.ini", "Documents/Zodiarch/charts"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string page = kOut + c.page;
        // The window's page exists only in builds with a window program. Without it, only the
        // command-line page is checked.
        if (std::string(c.page) == "zodiarch.1" && !fs::exists(page)) continue;  // no window in this build
        ASSERT_TRUE(fs::exists(page));
        // Rendered without a single complaint of the formatter.
        const tCliRun r =
            RunShell("MANWIDTH=80 man --warnings -E UTF-8 -l " + Quote(page) + " 2>&1 >/dev/null");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, "") << "warnings from man";
        const std::string text =
            ShellOutput("MANWIDTH=80 man -E UTF-8 -l " + Quote(page) + " 2>/dev/null | col -bx");
        EXPECT_NE(text.find(std::string(ZD_PACKAGE_VERSION)), std::string::npos);
        for (const std::string& s : c.must) EXPECT_NE(text.find(s), std::string::npos) << s;
        if (std::string(c.page) != "zodiarch-cli.1") continue;
        // Each command as a heading of its own (its text beside it or below).
        for (const std::string& cmd : commands)
            EXPECT_TRUE(std::regex_search(text, std::regex("\n {7}" + cmd + "[ \n]")))
                << "command " << cmd;
    }
}

TEST(Desktop, BashCompletion) {
    if (!HaveTool("bash")) GTEST_SKIP() << "bash is not installed";
    const std::string script = kOut + "zodiarch-cli.bash";
    ASSERT_TRUE(fs::exists(script));
    tTempDir t;
    // Files of each extension the completion filters on, plus a subfolder, so each case shows
    // which files are offered and that folders end with a slash.
    for (const char* f : {"one.aaf", "two.aaf", "club.zgp", "list.qck", "notes.txt"})
        std::ofstream(t.Path / f) << "x";
    fs::create_directory(t.Path / "sub");
    // The completions for a command line (the last word is the one being completed), sorted.
    auto complete = [&](const std::string& line) {
        // Reproduces bash's completion call: it sources the script, fails unless a completion is
        // registered, sets COMP_WORDS and COMP_CWORD to the last word, runs _zodiarch_cli, and
        // prints COMPREPLY sorted with a space after each entry. The cd makes file completion list
        // the temporary folder.
        const std::string cmd =
            "cd " + Quote(t.Str()) + " && bash --norc --noprofile -c " +
            Quote("source " + Quote(script) + " && complete -p zodiarch-cli >/dev/null && " + "COMP_WORDS=(" +
                  line + ") && COMP_CWORD=$((${#COMP_WORDS[@]}-1)) && " +
                  "_zodiarch_cli; printf '%s\\n' \"${COMPREPLY[@]}\" | sort | tr '\\n' ' '");
        // stderr is merged in, so a script error appears in the compared string.
        return RunShell(cmd + " 2>&1").out;
    };
    struct Case {
        std::string line, want;
    } cases[] = {
        {"zodiarch-cli ch", "chart "},
        {"zodiarch-cli gr", "group "},
        {"zodiarch-cli chart --hs", "--hsys "},
        {"zodiarch-cli chart --hsys ''", "C E K O P R "},
        {"zodiarch-cli chart --rulership ''", "classical modern "},
        {"zodiarch-cli search --body S", "Sa Sd So "},
        {"zodiarch-cli search --sign ''", "aq ar cn cp ge le li pi sc sg ta vi "},
        {"zodiarch-cli analyze --bodies So,M", "So,MC So,Ma So,Me So,Mo "},
        {"zodiarch-cli chart --aaf ''", "one.aaf sub/ two.aaf "},
        {"zodiarch-cli group import --from ''", "list.qck one.aaf sub/ two.aaf "},
        {"zodiarch-cli group list --zgp ''", "club.zgp sub/ "},
        {"zodiarch-cli group ''", "add create export import list "},
        {"zodiarch-cli wheel --vi", "--view "},
    };
    // A line ending in '' completes an empty word and lists every choice; for example, "group ''"
    // gives the five group subcommands.
    for (const Case& c : cases) EXPECT_EQ(complete(c.line), c.want) << c.line;
    // Every command is offered.
    const std::string all = complete("zodiarch-cli ''");
    // A command the tool lists but the script does not offer fails here. The trailing space stops
    // a prefix of a longer name from counting.
    for (const std::string& cmd : CliCommands()) EXPECT_NE(all.find(cmd + " "), std::string::npos) << cmd;
}
