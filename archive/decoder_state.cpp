#include "archive/decoder_state.h"

thread_local DecoderState decoder;
