// The configuration hand-over: the "offset segment" pair of a command line names
// an inherited file descriptor (the segment) and a byte offset in it.
#pragma once
#include <cstdint>

// Publishes a block in a shared memory mapping: returns a pointer to the live
// shared copy (the shell works on it) or nullptr. The descriptor is close-on-exec
// and inherited only by children started with proc_run.
uint8_t* handover_publish(const void* block, int size);
// The descriptor published (−1 when none).
int handover_fd();
// " offset segment": both numbers right-aligned in six characters, each after a
// blank; for appending to a command tail. Buffer of at least 15.
void handover_tail(int offset, char* out);
// Copies `count` bytes from the address named by two command-line words, once,
// then closes the descriptor. Malformed, out-of-range or closed addresses, a
// directory or a file too short, return −1 and leave `dest` untouched.
int handover_read(const char* offset_arg, const char* segment_arg, void* dest, int count);
// Like handover_read, but keeps the descriptor (close-on-exec) for write_back;
// returns it or −1.
int handover_read_keep(const char* offset_arg, const char* segment_arg, void* dest, int count,
                       long* offset_out);
// Writes the bytes back through a kept descriptor; a failed or short write is −1.
int handover_write_back(int fd, long offset, const void* source, int count);
