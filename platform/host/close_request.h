// The host asks the PC to switch off: the window's close button, the key script's close.
#pragma once

// Answers the close question: 1 for Quit, 0 for Go on.
typedef int (*CloseQuestion)();

// Decides what a close request means where the program is:
// - before the run has created a file, the program ends at once with status 0;
// - while it waits for the key that ends it (the closing message), that key is given
//   to it, so that it ends as the key would, with no question;
// - else the question is asked; on Quit the files the run was still making are removed
//   and the program ends with status 1. Returns when the run goes on.
void close_requested(CloseQuestion ask);
