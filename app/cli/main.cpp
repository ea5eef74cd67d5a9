#include "app/cli/chartopts.h"
#include "app/cli/cli.h"
#include "core/dirs.h"
#include "core/version.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace zd::cli {

namespace {

constexpr const char* kDrawingProgram = "zodiarch-cli-draw";

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::map<std::string, Command>& Registry() {
    static std::map<std::string, Command> registry;
    return registry;
}

bool IsDrawingProgram() {
    static const bool drawing = BaseName(OwnExecutable()) == kDrawingProgram;
    return drawing;
}

// Beside this program in a program directory, in libexec/zodiarch/ when installed.
std::string DrawingProgramPath() { return ProgramDirs().HelperDir + kDrawingProgram; }

// Replaces this process by the drawing program with the given arguments; returns errno when
// that fails.
int ExecDrawing(const std::string& exe, std::vector<std::string> words) {
    words.insert(words.begin(), exe);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::cout.flush();
    std::cerr.flush();
    execv(exe.c_str(), argv.data());
    return errno;
}

int RunInDrawingProgram(const std::string& command, const Args& args) {
    const std::string exe = DrawingProgramPath();
    if (IsDrawingProgram() || exe.empty()) {
        std::cerr << command << ": this program cannot draw\n";
        return 1;
    }
    std::vector<std::string> words{command};
    words.insert(words.end(), args.begin(), args.end());
    const int err = ExecDrawing(exe, words);
    std::cerr << command << ": cannot start " << exe << ": " << std::strerror(err) << "\n";
    return 1;
}

}  // namespace zd::cli

static void Usage(std::ostream& out) {
    out << "usage: zodiarch-cli <command> [options]\n\ncommands:\n";
    for (const auto& [name, cmd] : zd::cli::Registry()) out << "  " << name << "  " << cmd.summary << "\n";
    out << "\n--version prints the version; zodiarch-cli <command> --help shows one command.\n"
           "\nexit status: 0 done, 2 bad input (one line on standard error names the option or field),\n"
           "1 the work could not be done (a file could not be written, a search found nothing)\n";
}

int main(int argc, char** argv) {
    // A write beyond a file-size limit (ulimit -f) then fails with its error, which the writer
    // reports, instead of killing the program half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    const bool drawing = zd::cli::IsDrawingProgram();
    // The usage only when asked for (or without any argument); bad input gets one line.
    // The drawing program knows every command, so the usage comes from there.
    const std::string name = argc < 2 ? std::string() : argv[1];
    const bool help = name == "--help" || name == "-h" || name == "help";
    if (name == "--version") {
        std::cout << "zodiarch-cli " << ZD_VERSION << " (build " << ZD_BUILD_TEXT << ")\n";
        return 0;
    }
    if (!drawing && (argc < 2 || help)) {
        const std::string exe = zd::cli::DrawingProgramPath();
        if (!exe.empty() && access(exe.c_str(), X_OK) == 0)
            zd::cli::ExecDrawing(exe, zd::cli::Args(argv + 1, argv + argc));
        // Without the drawing program: the commands of this one.
    }
    if (argc < 2) {
        Usage(std::cerr);
        return zd::cli::kBadInput;
    }
    if (help) {
        Usage(std::cout);
        return 0;
    }
    auto& reg = zd::cli::Registry();
    auto it = reg.find(name);
    if (it == reg.end()) {
        // A drawing command: the other program has it.
        const std::string exe = zd::cli::DrawingProgramPath();
        if (!drawing && !exe.empty() && access(exe.c_str(), X_OK) == 0)
            return zd::cli::RunInDrawingProgram(name, zd::cli::Args(argv + 2, argv + argc));
        return zd::cli::Bad("unknown command: " + name + " (zodiarch-cli --help lists the commands)");
    }
    zd::cli::Args args(argv + 2, argv + argc);
    if (const std::string e = zd::cli::NormalizeOptions(args, it->second.repeatable); !e.empty())
        return zd::cli::Bad(e);
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::cout << "usage: zodiarch-cli " << name << "  " << it->second.summary << "\n";
            return 0;
        }
    return it->second.run(args);
}
