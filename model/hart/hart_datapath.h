// Parts of the harts' datapath blocks that the core's time-zero settle evaluates too.
#pragma once

#include "Vtestbench__Syms.h"

// Hart k's FFT twiddle value: the twiddle table's entry at the latched twiddle address.
void hart_twiddle_lookup(Vtestbench_processor_core& c, int k);

