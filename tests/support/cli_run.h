// zodiarch-cli run as a separate process through the shell, as a user would run it.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace zd {

struct tCliRun {
    int status = -1;  // exit status; -1 when the program could not be run or did not exit
    std::string out;  // standard output (with standard error in it when merged)
    std::string err;  // standard error when kept apart
};

// Runs a shell command line: out is its standard output, status its exit status.
inline tCliRun RunShell(const std::string& cmd) {
    tCliRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Standard output of a shell command line.
inline std::string ShellOutput(const std::string& cmd) { return RunShell(cmd).out; }

// Runs "zodiarch-cli <args>" (args as typed on a shell command line). With mergeErr the program's
// standard error goes into out where it was written; otherwise it is collected in err.
inline tCliRun RunZodiarchCli(const std::string& args, bool mergeErr = false) {
    const std::string exe = std::string(ZD_BIN_DIR) + "/zodiarch-cli";
    // A file per process: tests of one program may run at the same time.
    const std::string errFile = testing::TempDir() + "/zodiarch_cli_err_" + std::to_string(getpid()) + ".txt";
    tCliRun r = RunShell(exe + " " + args + (mergeErr ? " 2>&1" : " 2>" + errFile));
    if (!mergeErr) {
        std::ifstream e(errFile);
        std::stringstream ss;
        ss << e.rdbuf();
        r.err = ss.str();
        e.close();
        std::remove(errFile.c_str());
    }
    return r;
}

}  // namespace zd
