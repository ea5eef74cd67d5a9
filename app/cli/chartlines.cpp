/*
 * Turns the lines of standard input into charts. ReadCappedLine reads one bounded line at a time,
 * and tStdinCharts sorts each line into a block of chart-file records, a line of options split by
 * SplitOptionLine, or an error. A block grows until the next "#A93" line, options line, too-long
 * line or End, and Flush then emits it, so emit sees charts in input order.
 */
#include "app/cli/chartlines.h"

#include <limits>

#include "files/savefile.h"

namespace zd::cli {

bool ReadCappedLine(std::istream& in, std::vector<char>& buf, std::string& line, bool& tooLong) {
    tooLong = false;
    buf.resize(static_cast<size_t>(kMaxStdinLine) + 1);
    in.getline(buf.data(), kMaxStdinLine + 1);
    const std::streamsize n = in.gcount();
    // The input counts as ended only when nothing was read; a last line without a line end is
    // still returned.
    if (in.bad() || (in.eof() && n == 0)) return false;
    if (in.fail() && !in.eof()) {
        // The buffer filled up without a line end: the rest of the line is passed over.
        in.clear();
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        tooLong = true;
        line.clear();
        return true;
    }
    // n counts the line end when there was one.
    line.assign(buf.data(), static_cast<size_t>(n) - (in.eof() ? 0 : 1));
    return true;
}

Args SplitOptionLine(const std::string& line) {
    Args out;
    std::string cur;
    bool quoted = false, have = false;
    for (char c : line) {
        // Quotes are dropped and only switch blank handling on and off, so "" gives an empty
        // argument and an unclosed quote runs to the end of the line.
        if (c == '"') {
            quoted = !quoted;
            have = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (have) out.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (have) out.push_back(cur);
    return out;
}

void tStdinCharts::Flush() {
    // An oversized block emits only its error, never its records; the state is reset either way.
    if (blockTooLong_) {
        tStdinChart c;
        c.Error = "the chart's records are longer than " + std::to_string(kMaxReadBytes) + " bytes";
        emit_(std::move(c));
    } else if (!records_.empty()) {
        tStdinChart c;
        c.Records = std::move(records_);
        emit_(std::move(c));
    }
    records_.clear();
    recordBytes_ = 0;
    blockTooLong_ = false;
}

void tStdinCharts::LineTooLong() {
    // The open block is emitted before the error so the order of charts matches the input.
    Flush();
    tStdinChart c;
    c.Error = "the line is longer than " + std::to_string(kMaxStdinLine) + " bytes";
    emit_(std::move(c));
}

void tStdinCharts::Line(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    const bool blank = first == std::string::npos;
    if (!blank && line.compare(first, 4, "#A93") == 0) {
        Flush();
        // The count starts with the whole line, leading blanks included, while the kept record is
        // trimmed.
        recordBytes_ = line.size();
        records_.push_back(line.substr(first));
        return;
    }
    const bool options = !blank && line.compare(first, 2, "--") == 0;
    if ((!records_.empty() || blockTooLong_) && !options) {
        // A record of the chart, or a line of one running on (positions, a comment).
        recordBytes_ += line.size() + 2;
        if (recordBytes_ > static_cast<size_t>(kMaxReadBytes)) {
            blockTooLong_ = true;
            records_.clear();
        } else if (!blockTooLong_) {
            records_.push_back(!blank && line[first] == '#' ? line.substr(first) : std::move(line));
        }
        return;
    }
    if (blank || line[first] == '#') return;  // a blank line, or a comment before any chart
    Flush();
    tStdinChart c;
    c.Options = SplitOptionLine(line);
    emit_(std::move(c));
}

}  // namespace zd::cli
