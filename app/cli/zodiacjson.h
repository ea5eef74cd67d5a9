// The JSON members of a chart's zodiac and ayanamsa, its angles, its return and its lots.
#pragma once

#include <string>

#include "core/chartcalc.h"

namespace zd::cli {

// ,"zodiac":{"sidereal":b,"ayanamsa":{"id":n,"name":s,"value":deg}|null},
// "angles":{"ac":deg|null,"mc":deg|null,"houseSystemName":s},
// ,"return":{"kind":s,"jd":x,"natalLongitude":deg} (return charts only),
// ,"lots":[{"name":s,"lon":deg,"sign":n,"house":n,"formula":s}]:
// each member with its leading comma, to follow the chart's own members.
std::string ZodiacReturnLotsJson(const tChartResult& r);

}  // namespace zd::cli
