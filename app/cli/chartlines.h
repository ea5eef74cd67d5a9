// The input of chart --stdin: lines of moment and place options, and blocks of chart-file
// records ("#A93" and every line after it up to the next "#A93" line or line of options, as a
// chart file holds them). Qt-free, so that a fuzz target can drive it.
#pragma once

#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "app/cli/cli.h"

namespace zd::cli {

// The longest line taken: far above any line of options or chart-file record.
constexpr std::streamsize kMaxStdinLine = 1 << 20;

// Reads the next line of in into line (without its line end; a CR before it stays). A line of
// kMaxStdinLine bytes or more is read to its end without being kept: tooLong is set and line is
// empty. False at the end of the input. buf is the caller's reading buffer.
bool ReadCappedLine(std::istream& in, std::vector<char>& buf, std::string& line, bool& tooLong);

// Splits a line of options at blanks; double quotes hold blanks ("--lat" "47n22").
Args SplitOptionLine(const std::string& line);

// One chart of the input, or why there is none.
struct tStdinChart {
    Args Options;                      // a line of options (empty for the other kinds)
    std::vector<std::string> Records;  // a block of chart-file records
    std::string Error;                 // a line or block that cannot be a chart
};

// Collects the charts of the input line by line; each finished one goes to emit in input order.
class tStdinCharts {
public:
    using tEmit = std::function<void(tStdinChart&&)>;
    explicit tStdinCharts(tEmit emit) : emit_(std::move(emit)) {}
    void Line(std::string line);
    void LineTooLong();
    // The end of the input: the last block goes out.
    void End() { Flush(); }

private:
    void Flush();
    tEmit emit_;
    std::vector<std::string> records_;
    size_t recordBytes_ = 0;
    bool blockTooLong_ = false;
};

}  // namespace zd::cli
