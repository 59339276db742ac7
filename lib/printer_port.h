// The first parallel port, from TARVEL_LPT1: a path (a device, or a file that is
// appended to) or "|command" (a spooler pipe, one job per print run).
#pragma once
#include <cstdint>
#include <string>

// BIOS printer status bits.
enum : uint8_t {
  LPT_TIMEOUT = 0x01, LPT_IOERROR = 0x08, LPT_SELECTED = 0x10,
  LPT_PAPEROUT = 0x20, LPT_ACK = 0x40, LPT_NOTBUSY = 0x80,
};

// The status (BIOS printer function 2).
uint8_t lpt_status();
// Sends one byte (function 0); returns the status after it.
uint8_t lpt_write(uint8_t byte);
// Sends bytes; returns the status after the last, stopping at the first error.
uint8_t lpt_write_block(const uint8_t* bytes, int count);
// How long a printer may stay busy before it counts as off line.
enum : int { lptBusyTicks = 180 };
// Polls the status while the printer is busy and nothing else is wrong, for at
// most lptBusyTicks ticks; returns the last status read, starting with `status`.
uint8_t lpt_wait_while_busy(uint8_t status);
// Begins and ends a print run: a spooler pipe gets one job per run. The end
// waits for the spooler a bounded time (a stalled one is given up): 0, or −1
// when the spooler failed.
int lpt_job_begin();
int lpt_job_end();
// For a key loop that must never block on the port:
// Sends what a file or spooler port holds back, as far as it takes it now:
// 0 when everything is out, 1 while a spooler has no room, −1 after a failed write.
int lpt_flush();
// One step of the job's end, never blocking: 0 when done, 1 while a spooler
// has yet to take the rest or to finish (a busy printer), lptRefused when the
// spooler failed or ended before taking it all, −1 when the port failed.
enum : int { lptRefused = -2 };
int lpt_job_finish();
// Waits up to ms milliseconds for a spooler to take more or to end (at once
// for other ports), so a busy wait gives it real time whatever the clock says.
void lpt_wait_for_change(int ms);
// Gives the job up, sending nothing more: a spooler's whole process group is
// ended. 1 when a spooler was still running and was ended, else 0.
int lpt_job_cancel();
// A spooler that ended or failed before taking the job: no prompt can help.
bool lpt_job_refused();
// The first line the spooler of the current or last job wrote to its standard
// error, as the host wrote it (UTF-8), without its line end; "" when none.
const char* lpt_job_error();

// Test port: captures every byte sent and answers statuses from a script
// (each status is answered `times` times, the last one for ever).
void lpt_capture_start();
// Back to the port TARVEL_LPT1 names.
void lpt_capture_stop();
void lpt_capture_status(uint8_t status, int times);
const std::string& lpt_captured();
