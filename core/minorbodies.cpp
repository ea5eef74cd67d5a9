#include "core/minorbodies.h"

#include <cstdio>
#include <mutex>

namespace zd {

namespace {
std::mutex gMutex;
std::string gDataDir;
}  // namespace

bool IsOwnMinorBody(int ipl) {
  return ipl == 17066 || ipl == 18405 || ipl == 60000 || ipl == 100377;
}

void SetMinorBodyDataDir(const std::string& dir) {
  std::lock_guard<std::mutex> lock(gMutex);
  gDataDir = dir;
}

int MinorBodyCalcUt(double /*tjd_ut*/, int ipl, int32_t /*iflag*/, double* xx, char* serr) {
  for (int i = 0; i < 6; ++i) xx[i] = 0;
  if (serr) std::snprintf(serr, 256, "body %d: own minor-body ephemeris not available", ipl);
  return -1;
}

}  // namespace zd
