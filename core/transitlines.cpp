/*
 * Turns the events of a time search into pane lines. The constructor fixes the request's points
 * and mode flags and copies the date format with the weekday names of the list's language.
 * CalcTransitList calls Captions, then either Refusal or Titles, then passes the writer to the
 * search, which calls Begin, Repeats and Put; ScrollLine comes after the last line. Every line,
 * heading or event, goes through Write, which uses listedTexts and the two bounds moments to drop
 * repeats. It then appends to run.Lines, run.List and run.Events and hands the line to lineOut.
 */
#include "core/transitlines.h"

#include <cmath>

namespace zd {

tListWriter::tListWriter(const tTransitRequest& rq, const tListFormat& f,
                         const std::function<void(const tPaneLine&)>& out, tTransitRun& r)
    : req(rq), fmt(f), lineOut(out), run(r) {
    B = req.Points.Birth;
    Tm = req.Points.Moving;
    // A midpoint partner equal to the birth point counts as none, so the caption never reads "Sun
    // over Sun / Sun".
    M = req.Points.Midpoint == B ? -1 : req.Points.Midpoint;
    cycle = req.CycleMode;
    allHouses = B == body::AllHouses;
    allPlanets = B == body::AllPlanets;
    lunation = cycle && B == body::Sun && Tm == body::Moon;
    // Weekdays are words of the program's language, not of the system's locale.
    dates = *fmt.Dates;
    // Only a list of exactly seven names replaces the weekdays; any other count keeps the date
    // format's own names.
    if (fmt.Language->Has("ShortDayNames")) {
        const std::vector<std::string> days = CommaTextToList(fmt.Language->Text("ShortDayNames"));
        if (days.size() == 7)
            for (size_t i = 0; i < 7; ++i) dates.ShortDayNames[i] = days[i];
    }
}

std::string tListWriter::T(const std::string& key) const { return fmt.Language->Text(key); }

std::string tListWriter::UnlockQuestion() const { return T("Q01A") + "\r\n\r\n" + T("Q01B"); }

void tListWriter::Captions() {
    std::string cap;
    if (cycle) {
        cap = lunation ? T("Lunation") : T("BtnCycle") + " " + BodyName(Tm) + "/" + BodyName(B);
    } else if (B == body::EphemerisOnly) {
        cap = BodyName(Tm);
    } else if (B == body::Sun && Tm == body::Sun) {
        cap = T("Solar");
    } else {
        cap = BodyName(Tm) + " " + T("over") + " " + BodyName(B);
        if (M >= 0) cap += " / " + BodyName(M);
    }
    // Indexed by the slot's enum value, so a slot One list "Saturn over Sun" gets the tab caption
    // "(1) Saturn over Sun".
    static const char* kMarks[] = {"(1) ", "(2) ", "(C) "};
    run.CaptionText = cap;
    run.TabCaption = kMarks[static_cast<int>(req.Slot)] + cap;
}

void tListWriter::Refusal(const std::string& key) {
    run.RefusalKey = key;
    run.Title = T(key);
    // A refused list shows only its refusal text as the title and has no scroll bar.
    run.ScrollBar = false;
}

void tListWriter::Titles() {
    const bool slowT = IsSlowMover(Tm);
    if (cycle) run.Title = T("Planetary Cycle");
    else if (B == body::EphemerisOnly) run.Title = BodyName(Tm) + " " + T("Head01");
    else if (IsProgressedCode(Tm)) run.Title = T(allPlanets ? (slowT ? "Head02" : "Head03") : "Head04");
    else if (IsDirectedCode(Tm)) run.Title = T("Head08");
    else if (allPlanets) run.Title = T(slowT ? "Head05" : "Head06");
    else if (allHouses) run.Title = T("Head06");
    else run.Title = T("Head07");
    run.Subtitle = T("Head99");
}

void tListWriter::ScrollLine() {
    // Matches the year's digits anywhere in a line's text. When no line holds them, ScrollLine
    // keeps its earlier value.
    const std::string year = std::to_string(run.ScrollYear);
    for (size_t i = 0; i < run.Lines.size(); ++i)
        if (run.Lines[i].Text.find(year) != std::string::npos) {
            run.ScrollLine = static_cast<int>(i);
            break;
        }
}

void tListWriter::Begin(int birth, int partner, double midpointPos) {
    run.List.clear();
    run.List.reserve(250);
    // With a midpoint partner, a blank line and a heading naming both points and the midpoint's
    // zodiac place come first. Every Begin then ends with a small separator line.
    if (partner >= 0) {
        Write(tOutStyle::Arial, "", -1, 0, 0, false, nullptr);
        Write(tOutStyle::Arial,
              BodyName(birth) + " / " + BodyName(partner) + " " + T("midpoint") + ":" +
                  FormatZodiac(midpointPos),
              -1, 0, 0, false, nullptr);
    }
    Write(tOutStyle::Arial, "", -1, 0, 0, true, nullptr);  // separator
}

std::string tListWriter::Date(double jd, bool withWeekday) const {
    // "All Planets" and "All Houses" lists show dates without a clock time.
    return FormatTransitDate(jd, req.Chart->ChartData.ZoneHours, req.Chart->ChartData.Lon,
                             req.Chart->ChartData.GregFlag, withWeekday, allPlanets || allHouses, nullptr,
                             dates);
}

std::string tListWriter::LineText(const tTimeEvent& e) const {
    const bool aspect = e.Kind == tTimeEventKind::Aspect || e.Kind == tTimeEventKind::Cusp ||
                        e.Kind == tTimeEventKind::NatalPoint;
    // "All Planets" writes its lines without weekday and direction, except a station within an orb.
    const bool bare = allPlanets && !e.WithinOrb;
    const std::string D = Date(e.When, !bare);
    std::string X = FormatZodiac(e.Pos, e.OutOfBounds, true);
    if (bare) X += " ";
    else if (e.Turns && !e.Near) X += e.Motion == 1 ? "   S" : " R S";
    else if (e.Retrograde && !e.Near) X += " R";
    if (e.Near) X += " " + T("near");
    if (e.Eclipse) {
        const std::vector<std::string> marks = CommaTextToList(T("PlanetPhaseShort"));
        const int c = *e.Eclipse;
        // The code is shifted by one, so -1 (none) picks the first entry of "PlanetPhaseShort". A
        // code beyond the list adds nothing.
        X += " " + (c + 1 < static_cast<int>(marks.size()) ? marks[c + 1] : std::string());
    }
    static const char kGlyphs[] = "qwer toyu";
    std::string prefix, suffix;
    // The cusp number is the code less 100, so code 103 gives "3". An aspect takes the character
    // at Aspect - 1, so Aspect 3 takes the third character of kGlyphs. A sign entry is marked "-
    // " and any other line gets three spaces in the same column.
    if (e.Kind == tTimeEventKind::Cusp) prefix = std::to_string(e.Birth - 100) + "\t";
    else if (e.Kind == tTimeEventKind::NatalPoint) suffix = " " + BodyName(e.Birth);
    else if (aspect) prefix = std::string(1, kGlyphs[e.Aspect - 1]) + "\t";
    else prefix = e.EntersSign ? "-  " : "   ";
    std::string line;
    // A change of bounds on its own line shows the declination instead of the zodiac place. The
    // date's trailing space is replaced by "~".
    const bool boundsLine = !aspect && e.BoundsChange && !e.Turns && !e.EntersSign;
    if (boundsLine) {
        std::string d2 = D;
        if (!d2.empty()) d2.pop_back();
        line = prefix + d2 + "~" + "   " + FormatGeo(e.Decl, false, fmt.Glyphs->glDeg, true);
    } else {
        line = prefix + D + X + suffix;
    }
    // Marks out (" +") or back in (" -"). Write reads this ending to filter bounds lines.
    if (boundsLine || (!aspect && e.EntersSign && e.BoundsChange)) line += e.NowOut ? " +" : " -";
    return line;
}

tOutStyle tListWriter::LineStyle(const tTimeEvent& e) const {
    if (e.Kind != tTimeEventKind::Aspect && e.Kind != tTimeEventKind::Cusp &&
        e.Kind != tTimeEventKind::NatalPoint)
        return tOutStyle::CourierGray;
    if (B == body::EphemerisOnly || allHouses || allPlanets) return tOutStyle::Courier;
    // In a lunation, aspects above 2 (anything but conjunction and opposition) are shown in gray.
    if (lunation && e.Aspect > 2) return tOutStyle::CourierAspectGray;  // the quarters
    return tOutStyle::CourierAspect;
}

bool tListWriter::Repeats(const tTimeEvent& e) const {
    // An event within 0.01° of the last written record counts as a repeat. Heading records hold
    // -1, so they never match a real longitude.
    if (!run.List.empty() && std::fabs(e.Pos - run.List.back().Pos) <= 0.01) return true;
    const std::string text = LineText(e);
    return !text.empty() && listedTexts.count(text) > 0;
}

void tListWriter::Put(const tTimeEvent& e) {
    Write(LineStyle(e), LineText(e), e.Pos, e.Dir, e.When, false, &e);
}

void tListWriter::Write(tOutStyle st, const std::string& text, double pos, int dir, double when,
                        bool smallLine, const tTimeEvent* e) {
    // Headings (empty lines and captions) may stand more than once; an event line may not.
    if (st != tOutStyle::Arial && !text.empty() && !listedTexts.insert(text).second) return;
    // A change of bounds ends in " +" (out) or " -" (back in). A body's declination turns
    // smoothly, so the same change within a day is the first one found again from a step
    // back, its approximate moment a few minutes off.
    if (st == tOutStyle::CourierGray && text.size() > 2 && text[text.size() - 2] == ' ' &&
        (text.back() == '+' || text.back() == '-')) {
        double& last = text.back() == '+' ? lastBoundsOut : lastBoundsIn;
        // The moments start at -1e300, so the first change of each kind passes. For example, an
        // out change at day 2460000.3 followed by one at 2460000.9 is 0.6 days later, so the
        // second is dropped.
        if (std::fabs(when - last) < 1.0) return;
        last = when;
    }
    tPaneLine l{st, text, smallLine};
    if (e) {
        run.Events.push_back(*e);
        // The event's copy records the index its line is about to take in Lines.
        run.Events.back().Line = static_cast<int>(run.Lines.size());
    }
    run.Lines.push_back(l);
    // Every written line gets a record, with -1/0/0 for headings. This gives each line index in
    // the pane its own record.
    StoreTransit(run.List, pos, dir, when);
    if (lineOut) lineOut(l);
}

}  // namespace zd
