// The time search of a list: steps the moving point over the years searched, narrows every
// event down to its moment and hands it, typed, to a sink as it is found. What the events look
// like as lines is the list writer's affair (core/transitlines.h).
#pragma once

#include <functional>
#include <string>

#include "core/transits.h"

namespace zd {

// Receives the events of a search in the order they are listed.
class tEventSink {
public:
    virtual ~tEventSink() = default;
    // Before the first event; partner >= 0 when the birth point stands for the midpoint of
    // birth and partner, at midpointPos.
    virtual void Begin(int birth, int partner, double midpointPos) = 0;
    // True when the event repeats one listed already (at the place of the last one, or the
    // same line again): a cycle lists each contact once.
    virtual bool Repeats(const tTimeEvent& e) const = 0;
    virtual void Put(const tTimeEvent& e) = 0;
};

// The years a search covers, known before it runs.
struct tSearchSpan {
    int StartYear = 0;
    int EndYear = 0;
    int ScrollYear = 0;   // the year the list opens at
    int ProgressMax = 0;  // years counted by the progress display
};
tSearchSpan PlanTimeSearch(const tTransitRequest& req);

// The key of the refusal of a list the search does not make ("" when it makes it).
std::string TimeSearchRefusal(const tTransitRequest& req);

struct tSearchOutcome {
    long EphemerisCalls = 0;
    bool Cancelled = false;
};
// Runs the search of req (Chart set, not refused). progress gets the years done and returns
// false to cancel.
tSearchOutcome RunTimeSearch(const tTransitRequest& req, tEventSink& sink,
                             const std::function<bool(int years)>& progress);

// The local moment of jd as a Julian day: by zone hours, or by longitude for 99 (local mean time).
inline double LocalJulianDay(double jd, double zoneHours, double lon) {
    return zoneHours == 99 ? jd + lon / 360.0 : jd + zoneHours / 24.0;
}

}  // namespace zd
