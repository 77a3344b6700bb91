// The end of every program on SIGINT, SIGTERM and SIGHUP.
#pragma once

// From now on these signals remove what the program was writing (the list of
// platform/common/signal_removals.h) and end it with 128 + the signal's number, the status
// shells give an interrupted program: 130, 143 and 129.
void signal_end_start();
