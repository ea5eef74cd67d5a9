// Batch evaluation of places for the agreement check of the atlas (tools/atlas/check_agreement.py).
// Reads lines "country<TAB>place name<TAB>longitude<TAB>latitude<TAB>date<TAB>time" from stdin and
// writes "found<TAB>zone text<TAB>dst<TAB>zone name<TAB>rule code" per line: the place is searched
// like in the atlas dialog, the entry with the given coordinates selected and evaluated
// (repeated-hour questions are answered No).
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "atlas/atlas.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zodiarch-atlas-check ATLASDIR < samples\n";
        return 2;
    }
    const std::string dir = argv[1];
    std::map<std::string, std::unique_ptr<zd::tAtlasSession>> sessions;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string item;
        while (std::getline(ss, item, '\t')) f.push_back(item);
        if (f.size() != 6) {
            std::cout << "bad\t\t\t\t\n";
            continue;
        }
        auto& s = sessions[f[0]];
        if (!s) {
            s = std::make_unique<zd::tAtlasSession>(dir);
            s->CountryLeft(f[0]);
        }
        s->Search(f[1]);
        int pick = -1;
        const auto& list = s->PlacesList();
        for (size_t i = 0; i < list.size(); ++i) {
            const auto p1 = list[i].find(',');
            const auto p2 = list[i].find(',', p1 + 1);
            if (list[i].substr(p2 + 1) == f[2] + "," + f[3]) {
                pick = int(i);
                break;
            }
        }
        if (pick < 0) {
            std::cout << "notfound\t\t\t\t\n";
            continue;
        }
        const auto r = s->Select(pick, f[4], f[5], false);
        std::cout << (r.Ok ? "ok" : "error") << '\t' << r.atlas_tz << '\t' << r.atlas_dst << '\t'
                  << r.atlas_tzname << '\t' << r.RuleCode << '\n';
    }
    return 0;
}
