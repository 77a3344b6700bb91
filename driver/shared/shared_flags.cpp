// The flags shared across the installer. They are kept apart from the field table, so
// that the exits and the message panel can be linked without the config block.
#include "driver/shared/driver_shared.h"

uint16_t message_pending = 0;  // a refusal is in the panel; the editor restores the help text
uint16_t temp_handle = 0;      // temp.arj while the extraction reads it, else 0
uint16_t temp_created = 0;     // temp.arj was created by this run
uint16_t copying_disk = 0;     // the source disk whose data is being copied
