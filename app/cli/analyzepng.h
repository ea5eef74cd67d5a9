// The picture of "analyze --png": drawn by the drawing program, which sets the writer.
#pragma once

#include <string>
#include <vector>

#include "analysis/statistics.h"

namespace zd::cli {

struct tAnalyzePicture {
    std::string File;  // the PNG file
    tStatistic Stat = tStatistic::Elements;
    std::vector<int> Bodies;  // body indexes combined
    bool Weight = false;
};

// Writes the bar chart of result; 0 when written, else 1 with a message on standard error.
using AnalyzePngFn = int (*)(const tAnalyzePicture& pic, const tAnalyzeResult& result);
// Null in the lean program; the drawing program sets it at start.
AnalyzePngFn& AnalyzePngWriter();

}  // namespace zd::cli
