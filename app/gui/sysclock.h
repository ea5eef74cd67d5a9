// The computer's clock and time zone: the present local moment and the zone it is in.
#pragma once

#include <ctime>

namespace zd {

struct tLocalMoment {
    int Year = 2000, Month = 1, Day = 1;
    int Hour = 0, Minute = 0, Second = 0;
    int TimeDiff = 0;          // present offset from UT as a zone code: hours * 100 + minutes
    bool DSTisActive = false;  // the clock is on daylight-saving time
};

// Local date, time and zone of the moment t in the process's time zone (TZ).
tLocalMoment LocalMoment(std::time_t t);
// The computer's clock: the present moment the program works with ("Now").
using tClock = std::time_t (*)();
// Replaces the clock (a test's own); null restores the computer's clock.
void SetClock(tClock clock);
std::time_t ClockNow();
inline tLocalMoment LocalMomentNow() { return LocalMoment(ClockNow()); }

// Zone code of an offset east of Greenwich in seconds: whole hours * 100 plus the remaining
// minutes, both with the sign of the offset (+5:30 -> 530, -3:30 -> -330).
int ZoneCodeFromOffset(long secondsEast);

}  // namespace zd
