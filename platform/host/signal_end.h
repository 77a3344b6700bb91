// The end of every program on SIGINT, SIGTERM, SIGHUP and SIGPIPE.
#pragma once

// From now on these signals remove what the program was writing (the list of
// platform/common/signal_removals.h) and end it with 128 + the signal's number, the status
// shells give an interrupted program: 130, 143, 129 and 141.
void signal_end_start();
