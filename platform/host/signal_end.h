// The end of every program on SIGINT, SIGTERM, SIGHUP and SIGPIPE.
#pragma once

// From now on these signals remove what the program was writing (the list of
// platform/common/signal_removals.h) and end it with 128 + the signal's number, the status
// shells give an interrupted program: 130, 143, 129 and 141.
void signal_end_start();
// In a child of the program after fork: these signals end it at once, as by default,
// so that it never runs the program's removals (the child's exec resets them too, but
// a signal may come before it). Async-signal-safe.
void signal_end_stop_in_child();
