// libFuzzer target: any bytes as the input of chart --stdin: lines of options and blocks of
// chart-file records, read as the command reads them (without computing the charts).
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/chartlines.h"
#include "app/cli/chartopts.h"
#include "app/cli/chartsource.h"
#include "tools/fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zd::fuzz::LoadEnglish();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    int charts = 0;
    zd::cli::tStdinCharts reader([&](zd::cli::tStdinChart&& c) {
        ++charts;
        if (!c.Error.empty()) return;
        if (!c.Records.empty()) {
            Check(c.Records.front().rfind("#A93", 0) == 0);
            zd::cli::tChartSource source;
            (void)zd::cli::ReadChartRecords(c.Records, source);
            return;
        }
        Check(!c.Options.empty());
        if (!zd::cli::NormalizeOptions(c.Options).empty()) return;
        zd::cli::tChartOptions one;
        std::string error;
        if (!zd::cli::ParseChartFields(c.Options, one, error)) Check(!error.empty());
    });
    std::string line;
    std::vector<char> buf;
    bool tooLong = false;
    while (zd::cli::ReadCappedLine(in, buf, line, tooLong)) {
        if (tooLong) reader.LineTooLong();
        else reader.Line(line);
    }
    reader.End();
    return 0;
}
