// Natural order of names: runs of digits compare as numbers (disk2 before disk10),
// letters without regard to case; names equal that way keep byte order. The disks of a
// folder and the images of a container are put in this order.
#pragma once
#include <string>

bool natural_less(const std::string& a, const std::string& b);
