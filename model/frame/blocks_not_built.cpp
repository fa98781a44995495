// Blocks of the chip that are not built yet.
//
// Every block the evaluation pass or the time-zero settle calls is declared in its module
// class. Until the block is built it is defined here with an empty body, one line each;
// building a block means deleting its line here and defining it in its area's source.
// This list is the record of what the model still lacks.

#include "Vtestbench_testbench.h"
#include "Vtestbench_amba_ux_console.h"
#include "Vtestbench_dbg_console.h"
#include "Vtestbench_tlproc_simulator_top.h"
#include "Vtestbench_tlproc_simulator.h"
#include "Vtestbench_amba_peripherals.h"
#include "Vtestbench_amba_apb0_peripherals.h"
#include "Vtestbench_amba_apb0_decoder.h"
#include "Vtestbench_processor_core.h"
#include "Vtestbench_rom_memory.h"

