// DOS date and time from the host's local time.
#include "lib/dos.h"

#include <ctime>

namespace {

struct tm local_now(long* nanoseconds) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm {};
  localtime_r(&ts.tv_sec, &tm);
  if (nanoseconds) *nanoseconds = ts.tv_nsec;
  return tm;
}

}  // namespace

DosDate dos_get_date() {
  struct tm tm = local_now(nullptr);
  // struct tm counts years from 1900 and months from 0; the weekday is already 0 for Sunday.
  return DosDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

DosTime dos_get_time() {
  long ns = 0;
  struct tm tm = local_now(&ns);
  // A hundredth is 10,000,000 ns, so 987,654,321 ns gives 98.
  return DosTime{tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ns / 10000000)};
}
