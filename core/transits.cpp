/*
 * Holds the parts of the time search that sit around the writer: tables of the moving points
 * (search period, speed rank, slow movers, last year), the check of a list's points, the date text
 * of a line, and CalcTransitList. CalcTransitList runs in a fixed order: resolve the format, build
 * the writer, set the ephemeris path, ask to unlock, plan the span, captions, progress start,
 * refusal check, titles, search, scroll line. TransitOrbWindow works apart from a run. It takes a
 * clicked line's record and the list's moving point and steps that point's longitude through the
 * ephemeris hour by hour.
 */
#include "core/transits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"
#include "core/timesearch.h"
#include "core/transitlines.h"

namespace zd {

// ---- Points of a list ----------------------------------------------------------------------

double TransitPeriod(int moving) {
    switch (moving) {
        case body::Sun:
        case 200:
            return 365;
        case body::Moon:
        case 201:
            return 27;
        case body::Mercury:
        case 202:
            return 170;
        case body::Venus:
        case body::Mars:
        case 203:
        case 204:
            return 340;
        case body::Ceres:
        case 205:
            return 630;
        case body::Jupiter:
            return 900;
        case body::Saturn:
        case body::Uranus:
        case body::Neptune:
        case body::Pluto:
        case body::Quaoar:
        case body::Sedna:
        case body::Chiron:
        case body::Pholus:
        case body::Nessus:
        case body::Asbolus:
        case body::MeanNode:
        case body::MeanLilith:
            return 1260;
        case body::ProgrAC:
        case body::ProgrMC:
            return 360;
        // A code outside the switch falls to the numeric ranges. Any other code gives 0.
        default:
            if (moving >= 206 && moving <= 214) return 1260;
            if ((moving >= 301 && moving <= 314) || moving == body::ArcAC || moving == body::ArcMC)
                return 365;
            return 0;
    }
}

int SpeedRank(int code, bool moving) {
    struct tRank {
        int code, rank;
    };
    static const tRank kRanks[] = {
        {body::Moon, 0},    {body::Mercury, 1}, {body::Venus, 2},   {body::Sun, 3},      {body::Mars, 4},
        {body::Ceres, 5},   {body::Jupiter, 6}, {body::Saturn, 7},  {body::Chiron, 8},   {body::Asbolus, 9},
        {body::Uranus, 10}, {body::Pholus, 11}, {body::Nessus, 12}, {body::Neptune, 13}, {body::Pluto, 14},
        {body::Quaoar, 15}, {body::Sedna, 16},  {201, 200},         {202, 201},          {203, 202},
        {200, 203},         {204, 204},
    };
    // The first match in the table wins.
    for (const tRank& r : kRanks)
        if (r.code == code) return r.rank;
    // Codes outside the table rank 210 only in these cases. Every other code ranks 100 and so
    // cannot take part in a cycle.
    if (moving ? (code == 301 || code == 302) : (code == body::ProgrAC || code == body::ProgrMC)) return 210;
    return 100;
}

std::string CheckTransitPoints(tListPoints& pts, bool cycleMode, bool listRequest, tOneTwoCo slot,
                               bool haveChartTwo) {
    tListPoints n = pts;
    auto exchangeWhenFaster = [&n] {
        // The birth point is the slower of the two.
        if (SpeedRank(n.Birth, false) < SpeedRank(n.Moving, true)) std::swap(n.Birth, n.Moving);
    };
    if (cycleMode) {
        // The equality and rank errors apply only to a list request. Other calls still drop the
        // midpoint and make the exchange.
        if (listRequest) {
            if (n.Birth == n.Moving) return "Err01";
            if (SpeedRank(n.Birth, false) >= 100 || SpeedRank(n.Moving, true) >= 100) return "Err02";
        }
        n.Midpoint = -1;
        exchangeWhenFaster();
    } else if (IsProgressedCode(n.Birth) && IsProgressedCode(n.Moving)) {
        n.Midpoint = -1;
        exchangeWhenFaster();
    }
    const int B = n.Birth, T = n.Moving;
    // Only bodies and the two angles stand for midpoints.
    if (CatalogueOrder(B) < 0 && B != body::AC && B != body::MC) n.Midpoint = -1;
    if (n.Midpoint == B) n.Midpoint = -1;
    // Tested after the exchange, so the errors look at the final order.
    if (IsProgressedCode(B) && IsProgressedCode(T) && B == T) return "Err03";
    if (IsProgressedCode(B) && (T == body::ProgrAC || T == body::ProgrMC)) return "Err031";
    if (slot == tOneTwoCo::co && !haveChartTwo) return "Err12";
    // pts is written only here, so any error leaves the caller's points as they were.
    pts = n;
    return "";
}

tMundaneCaptions MundaneCaptions(int tag) {
    tMundaneCaptions c;
    if (tag == 1) {
        c = {Text("Slower Planet"), Text("Faster Planet"), Text("Mundane"), false};
    } else {
        c = {Text("Birth Planet"), Text("Transit / Progression"), Text("Birthchart"), true};
    }
    return c;
}

bool IsSlowMover(int c) {
    switch (c) {
        case body::Jupiter:
        case body::Saturn:
        case body::Uranus:
        case body::Neptune:
        case body::Pluto:
        case body::Chiron:
        case body::Pholus:
        case body::Nessus:
        case body::Asbolus:
        case body::Quaoar:
        case 200:
        case body::ProgrAC:
        case body::ProgrMC:
            return true;
        default:
            return c >= 202 && c <= 214;
    }
}

int TransitEndYear(int T, int Y, bool isEvent, bool shortOutput) {
    // These points always end in 2095. Otherwise an event chart's span depends on speed: a Mars
    // event chart from 1990 ends in 2010. A non-event chart ends in 2399, apart from a Moon list
    // that is not short output.
    if (T == body::Quaoar || T == body::Sedna || T == body::Nessus || T == body::Asbolus || T == 211 ||
        T == 212)
        return 2095;
    if (isEvent) {
        if (T == body::Moon) return Y + 2;
        if (T == body::Sun || T == body::Mercury || T == body::Venus) return Y + 5;
        if (T == body::Mars || T == body::Jupiter || T == body::Ceres) return Y + 20;
        return Y + 100;
    }
    if (T == body::Moon && !shortOutput) return Y + 2;
    return 2399;
}

std::string FormatTransitDate(double jd, double zoneHours, double lon, int gregflag, bool withWeekday,
                              bool noClock, int* yearOut, const tDateFormat& fs) {
    int y, mo, d;
    double h;
    // The UT day is converted to a local day first and then split into a calendar date and decimal
    // hours.
    RevJul(LocalJulianDay(jd, zoneHours, lon), gregflag, &y, &mo, &d, &h);
    if (yearOut) *yearOut = y;
    // The date always ends in a space. A bounds line removes that space before its "~".
    std::string s = FormatDate(y, mo, d, true, withWeekday, gregflag == 0, false, fs) + " ";
    if (!noClock) {
        const int hh = static_cast<int>(std::trunc(h));
        int mm = static_cast<int>(std::lround((h - hh) * 60.0));
        // Rounding can give 60 minutes: hour 13.9995 becomes 13 and round(59.97) = 60. This is
        // clamped to "13:59" so the hour does not need to carry.
        if (mm >= 60) mm = 59;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%2d:%02d ", hh, mm);
        s += buf;
    }
    return s;
}

tListFormat CurrentListFormat(bool lowGlyphs) {
    return tListFormat{&CurrentLanguage(), &CurrentDateFormat(), &GlyphSet(lowGlyphs)};
}

tTransitRun CalcTransitList(const tTransitRequest& req, const tTransitHooks& hooks) {
    tTransitRun run;
    // Without a chart the run comes back with Done false and nothing filled in.
    if (!req.Chart) return run;
    tListFormat fmt = CurrentListFormat(req.Settings.LowGlyphs);
    // Each member of the request's format overrides the current one on its own.
    if (req.Format.Language) fmt.Language = req.Format.Language;
    if (req.Format.Dates) fmt.Dates = req.Format.Dates;
    if (req.Format.Glyphs) fmt.Glyphs = req.Format.Glyphs;
    tListWriter writer(req, fmt, hooks.LineOut, run);
    SetEphePath(req.Settings.EphDir);
    const int T = req.Points.Moving;
    run.TransitBody = T;
    run.NewChartMode = IsProgressedCode(T) ? 1 : (IsDirectedCode(T) ? 3 : 0);
    run.Progressed = IsProgressedCode(T) || IsDirectedCode(T);

    // Declining, or having no AskUnlock, returns with Done false. Only TransitBody, NewChartMode
    // and Progressed are set by then.
    if (hooks.Locked) {
        if (!hooks.AskUnlock || !hooks.AskUnlock(writer.UnlockQuestion())) return run;
        run.Unlocked = true;
    }
    // Done is set before the refusal check, so a refused run is Done and its only text is the
    // refusal title.
    run.Done = true;
    const tSearchSpan span = PlanTimeSearch(req);
    run.ScrollYear = span.ScrollYear;
    writer.Captions();
    run.ProgressMax = span.ProgressMax;
    if (hooks.ProgressStart) hooks.ProgressStart(run.CaptionText, run.ProgressMax);
    const std::string refusal = TimeSearchRefusal(req);
    if (!refusal.empty()) {
        writer.Refusal(refusal);
        return run;
    }
    // A composite slot without a composite list gets captions and nothing else: no title and no
    // lines.
    if (req.Slot == tOneTwoCo::co && !req.CompList) return run;
    writer.Titles();
    // Cancelling goes through hooks.Progress. Lines written before a cancel stay in the run.
    const tSearchOutcome o = RunTimeSearch(req, writer, hooks.Progress);
    run.EphemerisCalls = o.EphemerisCalls;
    run.Cancelled = o.Cancelled;
    // Must run after the search, since it scans the finished Lines.
    writer.ScrollLine();
    return run;
}

// ---- Orb window of a clicked line -----------------------------------------------------------

namespace {
int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
}  // namespace

tOrbWindow TransitOrbWindow(const tTransit& r, int T, bool progrMode, double zoneHours, double lon,
                            int gregflag, const tCalcSettings& settings) {
    tOrbWindow w;
    // Progressed or directed points, progrMode and heading records (When <= 0) get an empty
    // window.
    if (T < 0 || IsProgressedCode(T) || IsDirectedCode(T) || progrMode || r.When <= 0) return w;
    SetEphePath(settings.EphDir);
    const int32_t flags = CalcFlags(settings);
    auto calc = [&](double jd, double* speed) {
        double x[6] = {0};
        CalcUt(jd, T, flags, x);
        if (speed) *speed = x[3];
        return x[0];
    };
    auto dateOf = [&](double jd) {
        // Zone 99 uses local mean time: longitude 15 adds 15/360 of a day, which is one hour.
        const double local = zoneHours == 99 ? jd + lon / 360.0 : jd + zoneHours / 24.0;
        int y, mo, d;
        double h;
        RevJul(local, gregflag, &y, &mo, &d, &h);
        return FormatDate(y, mo, d, false, false, gregflag == 0, false);
    };
    const double hour = 1.0 / 24.0;
    // 96000 hourly steps, about 4000 days.
    const int kMaxSteps = 24 * 4000;  // about eleven years of hours
    if (r.Dir != 0) {
        const double dir = r.Dir;
        double sp0 = 0;
        calc(r.When, &sp0);
        // t1: before the transit by 1 degree.
        double t1 = r.When;
        {
            int n = 0;
            for (;;) {
                t1 -= dir * hour;
                double sp;
                double l = calc(t1, &sp);
                if (Sign(sp) != Sign(sp0)) {
                    t1 = 0;
                    break;
                }
                // Handles the wrap at 0°: with Pos 0.5, a longitude of 359.8 counts as -0.2, which
                // is still within the degree.
                if (l >= 359 && r.Pos < 1) l -= 360;
                if (l < r.Pos - 1 || ++n > kMaxSteps) break;
            }
        }
        double t2 = r.When;
        {
            int n = 0;
            for (;;) {
                t2 += dir * hour;
                double sp;
                double l = calc(t2, &sp);
                if (Sign(sp) != Sign(sp0)) {
                    t2 = 0;
                    break;
                }
                // Handles the same wrap upward: with Pos 359.6, a longitude of 0.3 counts as
                // 360.3.
                if (l < 1 && r.Pos >= 359) l += 360;
                if (l > r.Pos + 1 || ++n > kMaxSteps) break;
            }
        }
        double t5 = r.When;
        {
            // Steps in whole days back in time, whatever the direction, until the longitude is
            // more than 5° below Pos. It stops after at most 4000 days.
            const double step = std::fabs(dir);
            int n = 0;
            for (;;) {
                t5 -= step;
                double l = calc(t5, nullptr);
                if (l >= 355 && r.Pos < 5) l -= 360;
                if (l < r.Pos - 5 || ++n > 4000) break;
            }
        }
        auto fromText = [&](double m) { return m <= 1 ? Text("last transit") : dateOf(m); };
        auto toText = [&](double m) { return m <= 1 ? Text("next transit") : dateOf(m); };
        std::string from, to;
        if (r.Dir == 1) {
            // The loops end one hour past the 1° limit, so the edges step back one hour toward the
            // event. A 0 edge, past a station, is shown as "last transit" or "next transit"
            // instead.
            from = t1 <= 1 ? Text("last transit") : fromText(t1 + hour);
            to = t2 <= 1 ? Text("next transit") : toText(t2 - hour);
        } else {
            from = t2 <= 1 ? Text("last transit") : fromText(t2 - hour);
            to = t1 <= 1 ? Text("next transit") : toText(t1 + hour);
        }
        w.WindowLine = Text("MsgOrb1") + " " + from + " " + Text("to") + " " + to;
        // t5 + 1 is the day after the first day found beyond 5°.
        w.SecondLine = "   " + Text("MsgOrb5") + " " + dateOf(t5 + 1);
        return w;
    }
    double sp = 0;
    calc(r.When, &sp);
    // A line that is not an aspect gets a window only at a station, when the speed is at most
    // 0.001° a day.
    if (std::fabs(sp) > 0.001) return w;
    double m = r.When;
    std::string key;
    int n = 0;
    if (sp >= 0) {
        for (;;) {
            m += hour;
            double l = calc(m, nullptr);
            if (l > 270 && r.Pos < 90) l -= 360;
            if (l > r.Pos || ++n > kMaxSteps) break;
        }
        // After stepping forward until the longitude passes Pos, the hour before the passing is
        // kept.
        m -= hour;
        key = "MsgSR";
    } else {
        for (;;) {
            double l = calc(m - hour, nullptr);
            if (l < 90 && r.Pos > 270) l += 360;
            // Steps back while the previous hour stays at or above Pos. m ends at the earliest
            // such hour.
            if (!(l >= r.Pos) || ++n > kMaxSteps) break;
            m -= hour;
        }
        key = "MsgSD";
    }
    w.WindowLine = Text(key) + " " + dateOf(m);
    return w;
}

}  // namespace zd
