// The list writer of the time search: the captions and titles of a list, and its lines from the
// events the search finds, written with the request's texts, date format and glyphs.
#pragma once

#include <functional>
#include <string>
#include <unordered_set>

#include "core/timesearch.h"
#include "core/transits.h"

namespace zd {

class tListWriter final : public tEventSink {
public:
    // fmt: complete (no empty member). Lines go to run (Lines, List, Events) and to lineOut.
    tListWriter(const tTransitRequest& req, const tListFormat& fmt,
                const std::function<void(const tPaneLine&)>& lineOut, tTransitRun& run);

    std::string UnlockQuestion() const;
    void Captions();                       // CaptionText, TabCaption
    void Refusal(const std::string& key);  // RefusalKey and its title
    void Titles();                         // Title, Subtitle
    void ScrollLine();                     // the first line holding the scroll year

    void Begin(int birth, int partner, double midpointPos) override;
    bool Repeats(const tTimeEvent& e) const override;
    void Put(const tTimeEvent& e) override;

    // The text and style of an event's line.
    std::string LineText(const tTimeEvent& e) const;
    tOutStyle LineStyle(const tTimeEvent& e) const;

private:
    std::string T(const std::string& key) const;
    std::string Date(double jd, bool withWeekday) const;
    void Write(tOutStyle st, const std::string& text, double pos, int dir, double when, bool smallLine,
               const tTimeEvent* e);

    const tTransitRequest& req;
    const tListFormat fmt;
    // The request's date format with the weekday names of the list's language.
    tDateFormat dates;
    const std::function<void(const tPaneLine&)>& lineOut;
    tTransitRun& run;
    int B, Tm, M;  // the request's points (M -1 when equal to B)
    bool cycle, allHouses, allPlanets, lunation;
    // The texts of the lines listed so far: an event found again (a step back over it) is
    // listed once.
    std::unordered_set<std::string> listedTexts;
    // The moment of the last change of bounds listed out (" +") and back in (" -").
    double lastBoundsOut = -1e300, lastBoundsIn = -1e300;
};

}  // namespace zd
