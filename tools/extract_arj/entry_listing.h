// The listing of -l: one line per header as stored, and a total line per archive.
#pragma once

void list_start(const char* archive);
void list_entry();  // the entry whose header was read last
void list_end();
