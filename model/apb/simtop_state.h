// State of the chip's top: reset controller and pin glue.
#pragma once

#include "verilated.h"

struct SimTopState {

};
