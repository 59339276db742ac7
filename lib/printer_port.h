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
// Begins and ends a print run: a spooler pipe gets one job per run and is waited
// for; the end returns 0, or −1 when the spooler failed.
int lpt_job_begin();
int lpt_job_end();

// Test port: captures every byte sent and answers statuses from a script
// (each status is answered `times` times, the last one for ever).
void lpt_capture_start();
void lpt_capture_status(uint8_t status, int times);
const std::string& lpt_captured();
