// The form file of a set, loaded from its start disk as the installer loads it: the
// installer opens the name its config block gives on the start drive and shows image 0;
// a form that is missing or does not load leaves its screen black.
#pragma once
#include <string>

// Maps drive A: to start_medium (a folder or disk image: disk 1) and makes it current,
// loads the form file form_name from it with the installer's own loader and prints one
// line: ok, or why the installer cannot show it (missing, not a form file, image 0
// damaged). Returns the count of faults, 0 or 1.
int check_form_file(const std::string& start_medium, const std::string& form_name);
