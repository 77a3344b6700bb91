// The source disk set as every reader and writer of it sees it: each disk is a file
// Source.NNN (NNN its number in three digits) that starts with a 16-byte label, the
// text "BRISKLOOM DISK", the disk number as a signed byte and one byte the installer
// does not read, which holds the set's identity, followed by that disk's share of the
// archive. The identity tells a disk of another set (0: a set made without one).
// The set's sizes stand in the installer's config block (config_block_layout.h).
// Needs only the standard library, so that the tools share it without linking the
// installer.
#pragma once
#include <cstdint>
#include <string>

constexpr int DISK_LABEL_SIZE = 16;
constexpr char DISK_LABEL_TEXT[] = "BRISKLOOM DISK";
constexpr int DISK_LABEL_TEXT_SIZE = int(sizeof DISK_LABEL_TEXT) - 1;
constexpr int DISK_LABEL_NUMBER_OFFSET = DISK_LABEL_TEXT_SIZE;  // the signed byte after the text
constexpr int DISK_LABEL_SET_OFFSET = DISK_LABEL_SIZE - 1;      // the set's identity, the label's last byte
// The label's number is a signed byte, so a set has at most 127 disks.
constexpr int DISK_NUMBER_MAX = 127;

// The label of disk number (1 to DISK_NUMBER_MAX) of the set with this identity, written
// into label[DISK_LABEL_SIZE].
void write_disk_label(int number, uint8_t set_identity, uint8_t* label);
// The identity of the set a label's disk belongs to.
uint8_t disk_label_set_identity(const uint8_t* label);
// True when the label starts with the label's text, in any letter case.
bool has_disk_label_text(const uint8_t* label);
// The number a label gives (its text in any letter case, the byte read as signed, as
// the installer reads it), or 0 when the text is not the label's.
int disk_label_number(const uint8_t* label);

// The volume serial number of the image of disk number (1 to DISK_NUMBER_MAX) of the set
// with identity set_id: the identity's upper three bytes, the disk's number in the last,
// so that it differs from disk to disk of a set, as DOS expects of disks.
uint32_t disk_volume_serial(uint32_t set_id, int number);
// The upper three bytes a serial gives of its set's identity, or -1 when the serial is
// not one of a set's disk number (its last byte is not the number: another maker's).
int32_t volume_serial_set_identity(uint32_t serial, int number);

// "Source.NNN" for disk number.
std::string source_disk_name(int number);
// The NNN of a name "Source.NNN" in any letter case (digits only), or 0.
int source_disk_number(const std::string& name);
