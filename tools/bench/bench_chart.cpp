// zodiarch-bench-chart: charts per second of the whole chart computation (parsing, 19 bodies,
// houses, house positions, eclipse tests, list lines) against a plain loop that makes the same
// Swiss Ephemeris calls for the same charts, and against the floor: the fewest library calls a
// chart needs (each body once with its speed, the declination derived from the ecliptic place,
// the houses once, a house position per body). With --batch CLI it also runs
// "CLI chart --stdin" over the same charts (the CPU time of that process, JSON written to
// /dev/null) and gives it as a multiple of the floor.
//
// usage: zodiarch-bench-chart [charts per round] [rounds] [--sidereal] [--batch path/to/zodiarch-cli]
#include <fcntl.h>
#include <swephexp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "core/lang.h"
#include "core/minorbodies.h"

namespace {

using Clock = std::chrono::steady_clock;

struct tCase {
    zd::tChartInput in;
    int year, month, day, hour, minute;
    double zone, lon, lat;
};

std::vector<tCase> MakeCases(int n) {
    struct Place {
        const char* lon;
        const char* lat;
        double dlon, dlat;
    } places[] = {{"8e33", "47n22", 8.55, 47.3666666667},
                  {"73w59", "40n45", -73.9833333333, 40.75},
                  {"151e12", "33s52", 151.2, -33.8666666667},
                  {"18e57", "59n39", 18.95, 59.65}};
    std::vector<tCase> cases;
    unsigned s = 12345;
    auto rnd = [&s](int m) {
        s = s * 1103515245u + 12345u;
        return static_cast<int>((s >> 8) % static_cast<unsigned>(m));
    };
    for (int i = 0; i < n; ++i) {
        tCase c;
        const Place& p = places[i % 4];
        c.year = 1900 + rnd(200);
        c.month = 1 + rnd(12);
        c.day = 1 + rnd(28);
        c.hour = rnd(24);
        c.minute = rnd(60);
        c.zone = rnd(3) - 1;
        c.lon = p.dlon;
        c.lat = p.dlat;
        c.in.CodeForm = true;
        c.in.Date = std::to_string(c.day) + "." + std::to_string(c.month) + "." + std::to_string(c.year);
        c.in.Time = std::to_string(c.hour) + ":" + (c.minute < 10 ? "0" : "") + std::to_string(c.minute);
        c.in.Zone = c.zone > 0 ? "+1" : (c.zone < 0 ? "-1" : "0");
        c.in.Lon = p.lon;
        c.in.Lat = p.lat;
        cases.push_back(c);
    }
    return cases;
}

bool IsOwnMinor(int b) { return b == 17066 || b == 18405 || b == 60000 || b == 100377; }

int32_t RawCalc(double jd, int body, int32_t fl, double* x, char* serr) {
    if (IsOwnMinor(body)) return zd::MinorBodyCalcUt(jd, body, fl, x, serr);
    return swe_calc_ut(jd, body, fl, x, serr);
}

// The library calls that give one chart's results (each body's places once, the houses, the
// eclipse tests and the house positions), without any of the program's own work.
double RawChart(const tCase& c, int32_t iflag, char hsys) {
    char serr[AS_MAXCH];
    double x[6], d[6], hc[13], am[10];
    const double jd = swe_julday(c.year, c.month, c.day, c.hour + c.minute / 60.0, 1) - c.zone / 24.0;
    swe_calc_ut(jd, SE_ECL_NUT, 0, x, serr);
    const double eps = x[0];
    const double armc = (c.lon / 15.0 + swe_sidtime(jd)) * 15.0;
    swe_houses_ex(jd, iflag, c.lat, c.lon, hsys, hc, am);
    double sum = hc[1];
    double sunLon = 0, ay = 0;
    if (iflag & SEFLG_SIDEREAL) swe_get_ayanamsa_ex_ut(jd, iflag & ~SEFLG_SPEED, &ay, serr);
    for (int i = 0; i < 19; ++i) {
        const int body = zd::CatalogueBody(i, false);
        RawCalc(jd, body, iflag, x, serr);
        RawCalc(jd, body, iflag | SEFLG_EQUATORIAL, d, serr);
        if (body == 0) sunLon = x[0];
        if (body == 1) {
            const double e = x[0] - sunLon;
            double geo[10], attr[20];
            if (std::fabs(std::fabs(e) - 180) <= 15) {
                geo[0] = c.lon;
                geo[1] = c.lat;
                geo[2] = 0;
                swe_lun_eclipse_how(jd, iflag, geo, attr, serr);
            }
            if (std::fabs(e) <= 15 || std::fabs(std::fabs(e) - 360) <= 15)
                swe_sol_eclipse_where(jd, iflag, geo, attr, serr);
        }
        // The house positions as the library gives them, on the ecliptic and with the latitude.
        double xp[2] = {x[0], 0};
        if (iflag & SEFLG_SIDEREAL) xp[0] = std::fmod(xp[0] + ay, 360.0);
        sum += swe_house_pos(armc, c.lat, eps, hsys, xp, serr);
        xp[1] = x[1];
        sum += swe_house_pos(armc, c.lat, eps, hsys, xp, serr);
        sum += d[1];
    }
    return sum;
}

// The floor of one chart: each body once with its speed, the declination turned from the
// ecliptic place, the houses once and one house position per body.
double FloorChart(const tCase& c, int32_t iflag, char hsys) {
    char serr[AS_MAXCH];
    double x[6], hc[13], am[10];
    const double jd = swe_julday(c.year, c.month, c.day, c.hour + c.minute / 60.0, 1) - c.zone / 24.0;
    swe_calc_ut(jd, SE_ECL_NUT, 0, x, serr);
    const double eps = x[0];
    swe_houses_ex(jd, iflag, c.lat, c.lon, hsys, hc, am);
    const double armc = am[2];
    double sum = hc[1];
    double ay = 0;
    if (iflag & SEFLG_SIDEREAL) ay = swe_get_ayanamsa_ut(jd);
    for (int i = 0; i < 19; ++i) {
        RawCalc(jd, zd::CatalogueBody(i, false), iflag, x, serr);
        double ecl[3] = {x[0] + ay, x[1], 1}, equ[3];
        swe_cotrans(ecl, equ, -eps);
        double xp[2] = {ecl[0], 0};
        sum += swe_house_pos(armc, c.lat, eps, hsys, xp, serr) + equ[1];
    }
    return sum;
}

// CPU seconds of "cli chart --stdin [--sidereal]" over the charts (output to /dev/null).
double BatchSeconds(const std::string& cli, const std::string& input, bool sidereal) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(input.c_str(), O_RDONLY), out = open("/dev/null", O_WRONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        if (sidereal) execl(cli.c_str(), cli.c_str(), "chart", "--stdin", "--sidereal", (char*)nullptr);
        else execl(cli.c_str(), cli.c_str(), "chart", "--stdin", (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

std::string ExeDir() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "." : p.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    int n = 2000, rounds = 5;
    bool sidereal = false;
    std::string cli;
    int pos = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sidereal") == 0) sidereal = true;
        else if (std::strcmp(argv[i], "--batch") == 0 && i + 1 < argc) cli = argv[++i];
        else if (pos++ == 0) n = std::atoi(argv[i]);
        else rounds = std::atoi(argv[i]);
    }
    if (n < 1 || rounds < 1) {
        std::fprintf(stderr,
                     "usage: zodiarch-bench-chart [charts per round] [rounds] [--sidereal] "
                     "[--batch path/to/zodiarch-cli]\n");
        return 2;
    }
    (void)zd::CurrentLanguage().LoadFile(ExeDir() + "/res.lng");
    zd::SetMinorBodyDataDir(ExeDir() + "/ephe");
    zd::SetEphePath(ZD_SWE_EPHE_DIR);
    const std::vector<tCase> cases = MakeCases(n);
    zd::tCalcSettings st;
    st.Sidereal = sidereal;
    const int32_t iflag = zd::ChartFlags(sidereal);
    const char hsys = zd::HouseSysLetter(st.HouseSys);

    // Warm up both paths (files opened, caches filled).
    double sink = 0;
    for (int i = 0; i < std::min(n, 50); ++i) {
        sink += zd::ComputeChart(cases[i].in, st).hcusps[1];
        sink += RawChart(cases[i], iflag, hsys);
        sink += FloorChart(cases[i], iflag, hsys);
    }

    // The machine may be shared: both paths run in alternating batches of 50 charts, and per
    // batch the fastest of all rounds counts, so that load from elsewhere hits both alike.
    const int batch = 50;
    const int nb = (n + batch - 1) / batch;
    std::vector<double> bestFullB(nb, 1e300), bestRawB(nb, 1e300), bestFloorB(nb, 1e300);
    for (int r = 0; r < rounds; ++r) {
        for (int b = 0; b < nb; ++b) {
            const int from = b * batch, to = std::min(n, from + batch);
            auto timeFull = [&] {
                auto t0 = Clock::now();
                for (int i = from; i < to; ++i) {
                    const zd::tChartResult res = zd::ComputeChart(cases[i].in, st);
                    sink += res.Planets[0].PlanetPos + res.Lines.size();
                }
                return std::chrono::duration<double>(Clock::now() - t0).count();
            };
            auto timeRaw = [&] {
                auto t0 = Clock::now();
                for (int i = from; i < to; ++i) sink += RawChart(cases[i], iflag, hsys);
                return std::chrono::duration<double>(Clock::now() - t0).count();
            };
            auto timeFloor = [&] {
                auto t0 = Clock::now();
                for (int i = from; i < to; ++i) sink += FloorChart(cases[i], iflag, hsys);
                return std::chrono::duration<double>(Clock::now() - t0).count();
            };
            double tf, tr, tl;
            if ((r + b) % 2 == 0) {
                tf = timeFull();
                tr = timeRaw();
                tl = timeFloor();
            } else {
                tl = timeFloor();
                tr = timeRaw();
                tf = timeFull();
            }
            bestFullB[b] = std::min(bestFullB[b], tf);
            bestRawB[b] = std::min(bestRawB[b], tr);
            bestFloorB[b] = std::min(bestFloorB[b], tl);
        }
    }
    double bestFull = 0, bestRaw = 0, bestFloor = 0;
    for (int b = 0; b < nb; ++b) {
        bestFull += bestFullB[b];
        bestRaw += bestRawB[b];
        bestFloor += bestFloorB[b];
    }
    std::printf("charts per round: %d, rounds: %d, zodiac: %s\n", n, rounds,
                sidereal ? "sidereal" : "tropical");
    std::printf("whole computation: %10.1f charts/s\n", n / bestFull);
    std::printf("bare library calls: %9.1f charts/s\n", n / bestRaw);
    std::printf("floor (fewest calls): %9.1f charts/s\n", n / bestFloor);
    std::printf("ratio (whole / bare): %.3f   (target <= 1.3)\n", bestFull / bestRaw);
    std::printf("ratio (whole / floor): %.3f\n", bestFull / bestFloor);
    if (!cli.empty()) {
        // The same charts as option lines, run through the command line's batch (rounds times,
        // the fastest counts; the floor is timed in this process the same way).
        char tmpl[] = "/tmp/zd_bench_chart_XXXXXX";
        const int fd = mkstemp(tmpl);
        std::string text;
        for (const tCase& c : cases)
            text += "--date " + c.in.Date + " --time " + c.in.Time + " --zone " + c.in.Zone + " --lon " +
                    c.in.Lon + " --lat " + c.in.Lat + "\n";
        const bool written =
            fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0) close(fd);
        double bestBatch = 1e300;
        for (int r = 0; written && r < rounds; ++r) {
            const double t = BatchSeconds(cli, tmpl, sidereal);
            if (t < 0) {
                std::printf("%s chart --stdin failed\n", cli.c_str());
                bestBatch = -1;
                break;
            }
            bestBatch = std::min(bestBatch, t);
        }
        unlink(tmpl);
        if (bestBatch > 0 && bestBatch < 1e300) {
            std::printf("batch (%s chart --stdin, CPU): %9.1f charts/s\n", cli.c_str(), n / bestBatch);
            std::printf("ratio (batch / floor): %.3f   (target <= 1.5)\n", bestBatch / bestFloor);
        }
    }
    if (sink == 12345.678) std::printf("%f\n", sink);
    zd::CloseEphemeris();
    return 0;
}
