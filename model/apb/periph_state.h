// State of the peripheral wrapper.
#pragma once

#include "verilated.h"

struct PeriphWrapperState {

};
