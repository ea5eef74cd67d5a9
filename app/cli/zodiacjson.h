// The JSON members of a chart's zodiac and ayanamsa, its angles, its return and its lots.
#pragma once

#include "app/cli/jsonwriter.h"
#include "core/chartcalc.h"

namespace zd::cli {

// Writes into the chart's open object:
//   "zodiac":{"sidereal":b,"ayanamsa":{"id":n,"name":s,"value":deg}|null},
//   "angles":{"ac":deg|null,"mc":deg|null,"houseSystemName":s},
//   "return":{"kind":s,"jd":x,"natalLongitude":deg} (return charts only),
//   "lots":[{"name":s,"lon":deg,"sign":s,"house":n,"formula":s}].
void WriteZodiacReturnLots(tJsonWriter& o, const tChartResult& r);

}  // namespace zd::cli
