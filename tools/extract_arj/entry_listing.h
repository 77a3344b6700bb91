// The listings of -l: one line per header as stored and a total line per archive, or
// with -v one block of "Key = value" lines per entry, for scripts. The volumes of one
// input end with a grand total.
#pragma once

void list_start(const char* archive, bool technical);
void list_entry();  // the entry whose header was read last
void list_end();
// After the last volume of an input of more than one: the totals over all of them,
// an entry split across volumes counted once.
void list_grand_total();
