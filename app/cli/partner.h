// The partner chart of the subcommands that combine two charts (chart --combine, wheel
// --overlay): a chart file (--partner-aaf FILE) or the moment and place given inline
// (--partner-date, --partner-time, --partner-zone, --partner-lon, --partner-lat, code forms).
#pragma once

#include <string>

#include "app/cli/cli.h"
#include "core/chartcalc.h"

namespace zd::cli {

struct tPartner {
    bool Given = false;  // any partner option was given
    tChartInput Input;   // the partner's birth moment and place
    std::string Name;    // person of the chart file, or the date (and time) given inline
};

// Takes the partner options out of rest (the rest stays in order). False with a one-line
// message when they are incomplete, both forms are mixed, the file cannot be read, holds several
// charts, or a field cannot be read. Call after ParseChartOptions (language loaded).
bool TakePartnerOptions(Args& rest, tPartner& partner, std::string& error);

}  // namespace zd::cli
