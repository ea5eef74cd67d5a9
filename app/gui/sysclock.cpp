/*
 * Keeps the present moment behind a replaceable function pointer, so a test can fix "Now", and
 * splits a moment into local date, time and zone code.
 */
#include "app/gui/sysclock.h"

namespace zd {
namespace {

std::time_t SystemClock() { return std::time(nullptr); }
tClock gClock = SystemClock;

}  // namespace

void SetClock(tClock clock) { gClock = clock ? clock : SystemClock; }

std::time_t ClockNow() { return gClock(); }

int ZoneCodeFromOffset(long secondsEast) {
    // Integer division cuts toward zero, so both parts keep the sign: -19800 s gives -330 min,
    // then -500 + -30 = -530.
    long minutes = secondsEast / 60;
    return static_cast<int>((minutes / 60) * 100 + minutes % 60);
}

tLocalMoment LocalMoment(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    tLocalMoment m;
    m.Year = tm.tm_year + 1900;
    m.Month = tm.tm_mon + 1;
    m.Day = tm.tm_mday;
    m.Hour = tm.tm_hour;
    m.Minute = tm.tm_min;
    m.Second = tm.tm_sec;
    m.TimeDiff = ZoneCodeFromOffset(tm.tm_gmtoff);
    m.DSTisActive = tm.tm_isdst > 0;
    return m;
}

}  // namespace zd
