// zodiarch-gencharts: writes N random but valid chart files through the program's own chart-file
// writer. The same seed gives the same files (each file has a generator of its own, seeded from
// the seed and its number, so the threads that write them do not change anything).
//
//   zodiarch-gencharts --out DIR --count N [--seed S] [--per-dir 1000] [--threads T]
//                      [--positions random|computed|none]
//
// Files go to DIR/dNNNN/ (per-dir files each) and are named "<Surname> <Given> <number>.aaf".
// One chart in ten has no time. The positions the files store are random by default (uniform over
// the zodiac, the house cusps of a quadrant or the equal system; no ephemeris needed), or computed
// from the birth data (Placidus, tropical) as a save writes them, or left out: the same seed gives
// the same birth data in all three, so "computed" and "none" are the same charts with and without
// their positions.
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/catalogue.h"
#include "core/chartcalc.h"
#include "core/format.h"
#include "core/lang.h"
#include "core/minorbodies.h"
#include "core/slotinput.h"
#include "files/chartfile.h"

namespace {

const char* const kSurnames[] = {"Adler",  "Berger",  "Curie",         "Dunant",        "Euler",  "Fischer",
                                 "Gauss",  "Hesse",   "Iselin",        "Jung",          "Keller", "Lorenz",
                                 "Meier",  "Nef",     "Oswald",        "Piccard",       "Quadri", "Rilke",
                                 "Suter",  "Tell",    "Ulrich",        "Vogel",         "Weber",  "Xander",
                                 "Yersin", "Zwingli", "M\xC3\xBCller", "Z\xC3\xBCrcher"};
const char* const kGiven[] = {"Anna",   "Bruno",   "Clara", "Dora",   "Emil",       "Frieda",
                              "Gustav", "Hanna",   "Ida",   "Jakob",  "Klara",      "Leo",
                              "Marie",  "Niklaus", "Olga",  "Paul",   "Rosa",       "Sebastian",
                              "Theres", "Urs",     "Vreni", "Walter", "J\xC3\xBCrg"};
const char* const kZones[] = {"+1", "0", "-5", "+5:30", "+2", "-8", "+9", "+1"};
constexpr const char* kDeg = "\xC2\xB0";

std::string ExeDir() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, static_cast<size_t>(n));
    return p.substr(0, p.rfind('/'));
}

// One chart: the input fields and its positions.
void MakeChart(std::mt19937_64& g, size_t number, zd::tSlotInput& s, zd::tPlanetList& list, int& houseSys) {
    auto pick = [&](int n) { return static_cast<int>(g() % static_cast<unsigned>(n)); };
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); };
    const std::string surname = kSurnames[pick(static_cast<int>(std::size(kSurnames)))];
    const std::string given = kGiven[pick(static_cast<int>(std::size(kGiven)))];
    s = zd::tSlotInput{};
    s.Person = surname + " " + given + " " + std::to_string(number);
    s.Date = zd::Pad2(1 + pick(28)) + "." + zd::Pad2(1 + pick(12)) + "." + std::to_string(1900 + pick(121));
    const bool timeKnown = pick(10) != 0;
    s.Time = timeKnown ? std::to_string(pick(24)) + ":" + zd::Pad2(pick(60)) : std::string();
    s.TZ = kZones[pick(static_cast<int>(std::size(kZones)))];
    s.Lat = std::to_string(pick(66)) + kDeg + zd::Pad2(pick(60)) + (pick(4) == 0 ? " S" : " N");
    s.Lon = std::to_string(pick(180)) + kDeg + zd::Pad2(pick(60)) + (pick(3) == 0 ? " W" : " E");
    s.Place = "Place " + std::to_string(pick(1000));
    s.Country = pick(2) ? "CH" : "DE";
    s.Kind = pick(2) ? zd::tChartKind::male : zd::tChartKind::female;

    list.clear();
    for (int i = 0; i < zd::kBodyCount; ++i) {
        zd::tPlanet p;
        p.PlanetNo = zd::CatalogueBody(i);
        p.OrderNo = i;
        p.PlanetPos = uni(0, 360);
        p.Valid = true;
        list.push_back(p);
    }
    houseSys = pick(6);
    const double ac = uni(0, 360);
    const double d = uni(60, 120);  // from the MC to the AC
    const double mc = zd::ReduceMod(ac - d, 360.0);
    std::array<double, 12> c{};
    if (houseSys == 5) {
        for (int h = 0; h < 12; ++h) c[static_cast<size_t>(h)] = zd::ReduceMod(ac + 30.0 * h, 360.0);
    } else {
        // Quadrants divided in three (the Porphyry way): valid cusps of any quadrant system.
        const double e = 180 - d;
        c[0] = ac, c[1] = zd::ReduceMod(ac + e / 3, 360.0), c[2] = zd::ReduceMod(ac + 2 * e / 3, 360.0),
        c[3] = zd::ReduceMod(mc + 180, 360.0);
        c[9] = mc, c[10] = zd::ReduceMod(mc + d / 3, 360.0), c[11] = zd::ReduceMod(mc + 2 * d / 3, 360.0);
        c[6] = zd::ReduceMod(ac + 180, 360.0);
        c[4] = zd::ReduceMod(c[10] + 180, 360.0), c[5] = zd::ReduceMod(c[11] + 180, 360.0),
        c[7] = zd::ReduceMod(c[1] + 180, 360.0), c[8] = zd::ReduceMod(c[2] + 180, 360.0);
    }
    for (int h = 1; h <= 12; ++h) {
        zd::tPlanet p;
        p.PlanetNo = 100 + h;
        p.OrderNo = 100 + h;
        p.PlanetPos = c[static_cast<size_t>(h - 1)];
        if (h == 10) p.MCPos = mc;
        p.Valid = true;
        list.push_back(p);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    long long count = -1;
    unsigned long long seed = 1;
    long long perDir = 1000;
    std::string positions = "random";
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "missing value for " << a << "\n";
                std::exit(2);
            }
            return argv[++i];
        };
        try {
            if (a == "--out") out = next();
            else if (a == "--count") count = std::stoll(next());
            else if (a == "--seed") seed = std::stoull(next());
            else if (a == "--per-dir") perDir = std::stoll(next());
            else if (a == "--threads") threads = static_cast<unsigned>(std::stoul(next()));
            else if (a == "--positions") positions = next();
            else {
                std::cerr << "unknown option: " << a << "\n";
                return 2;
            }
        } catch (const std::exception&) {
            std::cerr << "bad number for " << a << "\n";
            return 2;
        }
    }
    if (out.empty() || count < 0 || perDir < 1 || threads < 1 ||
        (positions != "random" && positions != "computed" && positions != "none")) {
        std::cerr
            << "usage: zodiarch-gencharts --out DIR --count N [--seed S] [--per-dir 1000] [--threads T] "
               "[--positions random|computed|none]\n";
        return 2;
    }
    if (const zd::tStatus st = zd::CurrentLanguage().LoadFile(ExeDir() + "/res.lng"); !st) {
        std::cerr << st.Message << "\n";
        return 1;
    }
    zd::ReloadDirectionTexts();
    // The minor bodies as the programs compute them.
    zd::SetMinorBodyDataDir(ExeDir() + "/ephe");
    zd::SetCurrentDateFormat(zd::tDateFormat{});

    const size_t n = static_cast<size_t>(count);
    const size_t dirs = (n + static_cast<size_t>(perDir) - 1) / static_cast<size_t>(perDir);
    for (size_t d = 0; d < dirs; ++d) {
        char name[32];
        std::snprintf(name, sizeof name, "/d%04zu", d);
        std::error_code ec;
        std::filesystem::create_directories(out + name, ec);
        if (ec) {
            std::cerr << out << name << ": " << ec.message() << "\n";
            return 1;
        }
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        zd::tSlotInput s;
        zd::tPlanetList list;
        for (size_t i; !failed && (i = next.fetch_add(1)) < n;) {
            std::mt19937_64 g(seed * 0x9E3779B97F4A7C15ULL + i);
            int hs = 0;
            MakeChart(g, i, s, list, hs);
            char dir[32];
            std::snprintf(dir, sizeof dir, "/d%04zu/", i / static_cast<size_t>(perDir));
            const std::string file = out + dir + s.Person + ".aaf";
            zd::tCalcSettings settings;
            settings.EphDir = ZD_SWE_EPHE_DIR;
            if (positions == "computed") {
                hs = settings.HouseSys;
                list = zd::ComputeChart(zd::ChartInputOf(s), settings).Planets;
            }
            zd::tResult<std::vector<std::string>> lines = zd::ChartFileLines(s, list, hs);
            if (lines && positions == "none") {
                // The position records and the lines that continue them left out.
                std::vector<std::string> kept;
                bool skipping = false;
                for (std::string& l : lines.Value()) {
                    if (!l.empty() && l[0] == '#')
                        skipping = l.rfind("#LPOS:", 0) == 0 || l.rfind("#HPOS:", 0) == 0;
                    if (!skipping) kept.push_back(std::move(l));
                }
                lines = std::move(kept);
            }
            const zd::tStatus st = lines ? zd::WriteChartFileLines(file, lines.Value()) : lines.Status();
            if (!st) {
                std::cerr << file << ": " << st.Message << "\n";
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    if (failed) return 1;
    std::cout << n << " chart files in " << out << "\n";
    return 0;
}
