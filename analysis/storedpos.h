// The positions a chart file stores ("#LPOS" bodies, "#HPOS" house cusps), read back without
// computing anything: what the collection searches and the statistics work on.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zd {

// Bodies of the search and analysis pages: Sun 0 ... Pluto 10, Quaoar 11, Sedna 12, Chiron 13,
// Pholus 14, Nessus 15, Asbolus 16, True Node 17, Lilith 18, AC 19, MC 20 (BodyCodeIndex).
constexpr int kSearchBodies = 21;
constexpr int kNoBodyIndex = 255;

// One item of the stored positions ("So05ar07:09").
struct tStoredPos {
    std::string Text;          // the item without quotation marks
    int Index = kNoBodyIndex;  // body index of its first two characters, kNoBodyIndex for none
    double Lon = -1;           // position in degrees 0..360, -1 when the item has no value
};

struct tStoredChart {
    std::vector<tStoredPos> Items;   // the "#LPOS" items in file order (empty items left out)
    bool HasCusps = false;           // twelve house cusps could be taken from "#HPOS"
    std::array<double, 12> Cusps{};  // cusps 1..12 in degrees
};

// Why a chart file gives no stored positions.
enum class tStoredStatus {
    Ok,
    NotChart,     // no "#A93" record
    MultiChart,   // several "#A93" records: a group of charts, not searched
    NoPositions,  // no "#LPOS" data
};

// The items of the stored-position text of a record kind ("LPOS" or "HPOS"): the fields of
// the first record of that tag and of the lines that continue it, further records of the same
// tag straight after it joined in; quotation marks removed, empty items left out.
std::vector<std::string> StoredPositionItems(std::string_view bytes, std::string_view tag);

// Reads the stored positions of a chart file's bytes into chart.
tStoredStatus ReadStoredChart(const std::string& bytes, tStoredChart& chart);
// Reads the position records ("#LPOS", "#HPOS") of bytes into chart, whatever else the bytes
// hold; false when there is no "#LPOS" data.
bool ReadStoredPositions(std::string_view bytes, tStoredChart& chart);

// The house (1..12) of a position with the 2-degree rule: a body up to 2 degrees before a cusp
// counts to the house of that cusp. Cusps that pass 0 degrees are followed around the circle.
int HouseOfPosition(double lon, const std::array<double, 12>& cusps);

// The first stored item of a body (by body index), or nullptr.
const tStoredPos* FindStoredBody(const tStoredChart& chart, int bodyIndex);

}  // namespace zd
