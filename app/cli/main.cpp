#include "app/cli/cli.h"

#include <cstdio>
#include <iostream>

namespace zd::cli {
std::map<std::string, Command>& Registry() {
    static std::map<std::string, Command> registry;
    return registry;
}
}  // namespace zd::cli

static void Usage() {
    std::cerr << "usage: zodiarch-cli <command> [options]\n\ncommands:\n";
    for (const auto& [name, cmd] : zd::cli::Registry())
        std::cerr << "  " << name << "  " << cmd.summary << "\n";
}

int main(int argc, char** argv) {
    if (argc < 2) {
        Usage();
        return zd::cli::kBadInput;
    }
    const std::string name = argv[1];
    auto& reg = zd::cli::Registry();
    auto it = reg.find(name);
    if (it == reg.end()) {
        std::cerr << "unknown command: " << name << "\n";
        Usage();
        return zd::cli::kBadInput;
    }
    zd::cli::Args args(argv + 2, argv + argc);
    return it->second.run(args);
}
