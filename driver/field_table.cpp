// The two fields of the form and the flags shared across the installer.
#include "driver/installer.h"
#include "screen/layout.h"

FieldDef field_table[2] = {
    {FIELD_X, FIELD0_Y, 2, source_drive, COLOUR_TEXT, COLOUR_EDIT},    // the source floppy drive
    {FIELD_X, FIELD1_Y, 25, install_path, COLOUR_TEXT, COLOUR_EDIT},   // the install directory
};

uint16_t message_pending = 0;  // a refusal is in the panel; the editor restores the help text
uint16_t temp_handle = 0;      // temp.arj while the extraction reads it, else 0
uint16_t temp_created = 0;     // temp.arj was created by this run
