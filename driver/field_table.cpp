// The two fields of the form, which edit the config block's source drive and install path.
#include "driver/installer.h"
#include "screen/layout.h"

FieldDef field_table[2] = {
    {FIELD_X, FIELD0_Y, 2, source_drive, COLOUR_TEXT, COLOUR_EDIT},    // the source floppy drive
    {FIELD_X, FIELD1_Y, 25, install_path, COLOUR_TEXT, COLOUR_EDIT},   // the install directory
};
