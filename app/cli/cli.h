// Command-line front end: subcommands register themselves by name.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zd::cli {

using Args = std::vector<std::string>;
using CommandFn = std::function<int(const Args&)>;

struct Command {
    std::string summary;
    CommandFn run;
    std::vector<std::string> repeatable;  // options the command takes more than once
};

std::map<std::string, Command>& Registry();

struct Registrar {
    Registrar(const std::string& name, const std::string& summary, CommandFn fn,
              std::vector<std::string> repeatable = {}) {
        Registry()[name] = Command{summary, std::move(fn), std::move(repeatable)};
    }
};

// The option words of every command line, before the command reads them: "--opt=value" becomes
// "--opt" "value", and an option given twice (but those in repeatable) is refused. Returns "" or
// the one-line error ("--date: given twice").
std::string NormalizeOptions(Args& args, const std::vector<std::string>& repeatable = {});

// The drawing subcommands live in a second program beside this one (zodiarch-cli-draw), so
// that commands which draw nothing never load a graphics library. True in that program.
bool IsDrawingProgram();

// Hands this command line over to the drawing program (replacing this process). Returns only
// when that program cannot be started: the message is printed and the exit status returned.
int RunInDrawingProgram(const std::string& command, const Args& args);

// The value of the option args[i]: out takes the next word and i moves onto it. False when the
// option is the last word.
inline bool TakeValue(const Args& args, size_t& i, std::string& out) {
    if (i + 1 >= args.size()) return false;
    out = args[++i];
    return true;
}

// Exit status for bad input: a one-line message naming the field was printed to stderr.
constexpr int kBadInput = 2;

}  // namespace zd::cli

#define ZD_CLI_CAT2(a, b) a##b
#define ZD_CLI_CAT(a, b) ZD_CLI_CAT2(a, b)
#define ZD_CLI_COMMAND(name, summary, fn) \
    static ::zd::cli::Registrar ZD_CLI_CAT(zd_cli_registrar_, __LINE__)(name, summary, fn)
// The same for a command that takes some options more than once (a list of "--opt" words).
#define ZD_CLI_COMMAND_REPEATING(name, summary, fn, ...) \
    static ::zd::cli::Registrar ZD_CLI_CAT(zd_cli_registrar_, __LINE__)(name, summary, fn, {__VA_ARGS__})
