#include "app/cli/cli.h"

#include <cstdio>
#include <iostream>

namespace zd::cli {
std::map<std::string, Command>& Registry() {
    static std::map<std::string, Command> registry;
    return registry;
}
}  // namespace zd::cli

static void Usage(std::ostream& out) {
    out << "usage: zodiarch-cli <command> [options]\n\ncommands:\n";
    for (const auto& [name, cmd] : zd::cli::Registry())
        out << "  " << name << "  " << cmd.summary << "\n";
    out << "\nexit status: 0 done, 2 bad input (one line on standard error names the option or field),\n"
           "1 the work could not be done (a file could not be written, a search found nothing)\n";
}

int main(int argc, char** argv) {
    // The usage only when asked for (or without any argument); bad input gets one line.
    if (argc < 2) {
        Usage(std::cerr);
        return zd::cli::kBadInput;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        Usage(std::cout);
        return 0;
    }
    auto& reg = zd::cli::Registry();
    auto it = reg.find(name);
    if (it == reg.end()) {
        std::cerr << "unknown command: " << name << " (zodiarch-cli --help lists the commands)\n";
        return zd::cli::kBadInput;
    }
    zd::cli::Args args(argv + 2, argv + argc);
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::cout << "usage: zodiarch-cli " << name << "  " << it->second.summary << "\n";
            return 0;
        }
    return it->second.run(args);
}
