// libFuzzer target: any bytes as a chart file. Reading must never crash, hang or touch memory
// it does not own; a chart that reads cleanly and can be written again must read back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/aaf.h"
#include "tools/fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zd::fuzz::LoadEnglish();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines = zd::SplitAafLines(bytes);
    zd::tSlotInput slot;
    std::vector<std::string> messages;
    int rc = zd::ReadAAF(lines, slot, &messages);
    Check(rc >= zd::kAafOk && rc <= zd::kAafBadNumber);
    // Every text the reader hands out is UTF-8.
    Check(zd::IsValidUtf8(slot.Person + slot.Place + slot.Country + slot.TZName + slot.Via));
    for (const std::string& c : slot.Comment) Check(zd::IsValidUtf8(c));
    for (const zd::tStoredEvent& e : slot.Events) Check(zd::IsValidUtf8(e.Name));
    // The reader of the bytes themselves reads exactly what the reader of the lines reads.
    {
        zd::tSlotInput direct;
        std::vector<std::string> said;
        Check(zd::ReadAAFBytes(bytes, direct, &said) == rc);
        Check(said == messages);
        Check(direct.Person == slot.Person && direct.Date == slot.Date && direct.Time == slot.Time &&
              direct.TZ == slot.TZ && direct.DST == slot.DST && direct.Lat == slot.Lat &&
              direct.Lon == slot.Lon && direct.Place == slot.Place && direct.Country == slot.Country &&
              direct.TZName == slot.TZName && direct.Source == slot.Source && direct.Via == slot.Via &&
              direct.Comment == slot.Comment && direct.Kind == slot.Kind &&
              direct.RelocPlaces == slot.RelocPlaces && direct.LatList == slot.LatList &&
              direct.LonList == slot.LonList && direct.CountryList == slot.CountryList);
        Check(direct.Events.size() == slot.Events.size());
        for (size_t i = 0; i < slot.Events.size() && i < direct.Events.size(); ++i)
            Check(direct.Events[i].Name == slot.Events[i].Name && direct.Events[i].Lines == slot.Events[i].Lines);
    }
    if (rc != zd::kAafOk) return 0;

    std::vector<std::string> out;
    if (!zd::WriteAAF(out, false, slot, {}, 0)) return 0;
    // Fields over 255 bytes are cut when written; compare only what is written whole.
    for (const std::string* f : {&slot.Person, &slot.Place, &slot.Country})
        if (f->size() > zd::kAafFieldBytes) return 0;
    for (const std::string& f : slot.RelocPlaces)
        if (f.size() > zd::kAafFieldBytes) return 0;
    std::vector<std::string> again = zd::SplitAafLines(zd::JoinAafLines(out));
    zd::tSlotInput back;
    if (std::getenv("ZD_FUZZ_SHOW")) {
        for (const std::string& l : again) std::fprintf(stderr, "W| %s\n", l.c_str());
        std::fprintf(stderr,
                     "person=[%s] date=[%s] time=[%s] tz=[%s] lat=[%s] lon=[%s] place=[%s] country=[%s]\n",
                     slot.Person.c_str(), slot.Date.c_str(), slot.Time.c_str(), slot.TZ.c_str(),
                     slot.Lat.c_str(), slot.Lon.c_str(), slot.Place.c_str(), slot.Country.c_str());
    }
    Check(zd::ReadAAF(again, back) == zd::kAafOk);
    Check(back.Person == slot.Person);
    Check(back.Date == slot.Date);
    Check(back.Time == slot.Time);
    Check(back.TZ == slot.TZ);
    Check(back.Lat == slot.Lat);
    Check(back.Lon == slot.Lon);
    Check(back.Place == slot.Place);
    Check(back.Country == slot.Country);
    Check(back.Kind == slot.Kind);
    Check(back.RelocPlaces == slot.RelocPlaces);
    Check(back.Events.size() == slot.Events.size());
    return 0;
}
