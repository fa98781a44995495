/* The GNSS custom instructions (GNSS_OP and the opcode names) of the firmware headers. */
#pragma once
#include "../common/gnss.h"
