// The installation road: target checks, directory creation, disk collection.
#pragma once
#include <cstdint>

uint16_t run_install();
int check_free_space(const char* drive_text);
int collect_source_disks();
int read_disk_label(uint16_t handle);
