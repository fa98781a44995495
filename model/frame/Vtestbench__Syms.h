// Symbol table of the chip model: every module instance, the public scopes and the did-init flag.
#pragma once

#include "verilated.h"
#include "verilated_syms.h"

#include "Vtestbench.h"
#include "Vtestbench_amba_apb0_decoder.h"
#include "Vtestbench_amba_apb0_peripherals.h"
#include "Vtestbench_amba_peripherals.h"
#include "Vtestbench_amba_ux_console.h"
#include "Vtestbench_dbg_console.h"
#include "Vtestbench_processor_core.h"
#include "Vtestbench_rom_memory.h"
#include "Vtestbench_testbench.h"
#include "Vtestbench_tlproc_simulator.h"
#include "Vtestbench_tlproc_simulator_top.h"
#include "Vtestbench_layer.h"
#include "apb/apb_quiet.h"
#include "control/csr_file_record.h"
#include "control/pmp_table_record.h"
#include "control/register_stage_record.h"
#include "debug/ocd_quiet.h"
#include "frame/edge_copies.h"
#include "hart/decode_memo.h"
#include "hart/mac_stage_record.h"
#include "hart/pmp_memo.h"
#include "memory/bank_read_record.h"
#include "gnss/engine_reset_hold.h"
#include "gnss/unit_cmd_record.h"
#include "gnss/unit_dump_record.h"
#include "gnss/unit_tap_record.h"
#include "gnss/unit_quiet.h"
#include "fpu/fpu_quiet.h"
#include "system/sys_bus.h"

class alignas(128) Vtestbench__Syms final : public VerilatedSyms {
public:
    const char* __Vm_namep;
    bool __Vm_didInit = false;
    Vtestbench* const TOPp;

    // Module instances, in the order they are built and configured (named by their tags).
    Vtestbench_testbench tb;                   // testbench
    Vtestbench_amba_ux_console console0;       // testbench.amba_ux_console_0
    Vtestbench_amba_ux_console console1;       // testbench.amba_ux_console_1
    Vtestbench_amba_ux_console console2;       // testbench.amba_ux_console_2
    Vtestbench_tlproc_simulator_top simtop;    // testbench.tlproc_simulator_top_u
    Vtestbench_tlproc_simulator sim;           // ...tlproc_simulator_u
    Vtestbench_amba_peripherals periph;        // ...amba_peripherals_u
    Vtestbench_amba_apb0_peripherals apb0;     // ...amba_apb0_peripherals_u
    Vtestbench_amba_apb0_decoder apb0dec;      // ...amba_apb0_decoder_u
    Vtestbench_processor_core core;            // ...processor_core_u
    Vtestbench_rom_memory rom;                 // ...rom_memory
    Vtestbench_dbg_console dbgcon;             // testbench.dbg_u_console

    // The pass's record of quiet correlator units (a kept record, not model state: see gnss/unit_quiet.h).
    UnitQuietRecord unitQuiet = {};
    // The correlator units' channels whose published dumps are current (see gnss/unit_dump_record.h).
    UnitDumpRecord unitDumps = {};
    // The values from which the correlator units' tap products were last formed (see gnss/unit_tap_record.h).
    UnitTapRecord unitTaps = {};
    // The values from which the correlator units' scaled lock levels were last formed (see gnss/unit_cmd_record.h).
    UnitCmdRecord unitCmds = {};
    // The pass's record of the FPUs with no operation (not model state: see fpu/fpu_quiet.h).
    FpuQuiet fpuQuiet = {};
    // The activity layer's records of the declared steps (not model state: see frame/Vtestbench_layer.h).
    VtLayer layer = {};
    // The pass's record of the sample capture unit's idle edge (not model state: see apb/apb_quiet.h).
    ApbQuiet apbQuiet = {};
    // The harts' last PMP check results, per hart: fetch check, load/store check (see hart/pmp_memo.h).
    PmpMemos pmpMemo = {};
    // The harts' recently decoded instruction words and their control words (see hart/decode_memo.h).
    HartDecodeMemo decodeMemo = {};
    // The memory-access controllers whose staging copies hold their registers, and those at rest (a kept
    // record: see hart/mac_stage_record.h).
    MacStageRecord macStage = {};
    // The descriptors of the register stage's last load of each hart's PMP tables (see control/pmp_table_record.h).
    PmpTableRecord pmpTables = {};
    // The groups of the debugger's captures the register stage loads at this edge (see control/register_stage_record.h).
    OcdCaptureLoads ocdCaptureLoads = {};
    // Whether the CSR file's register-following outputs are current (see control/csr_file_record.h).
    CsrDerivedRecord csrDerived = {};
    // The harts' engines whose reset values are in place (not model state: see gnss/engine_reset_hold.h).
    EngineResetHolds engineResetHolds = {};
    // The debugger's edges at rest (not model state: see debug/ocd_quiet.h).
    OcdQuiet ocdQuiet = {};
    // The sampled copies of computed clocks and resets as the last pass found them (a kept record: see
    // frame/edge_copies.h).
    EdgeCopies edgeCopies = {};
    // The banks whose read words downstream follow their read registers (see memory/bank_read_record.h).
    BankReadRecord bankRead = {};
    // The system bus at rest, its next values already in place (not model state: see system/sys_bus.h).
    SysBusRest sysBusRest = {};
    // Set for a model that must run every block in full (the differential test's reference model):
    // a block that skips work its last edge showed to be idle does the work anyway.
    bool runAllBlocks = false;
    // The run-time switch of the busy-hart step (see hart/hart_step.h): the build option's default,
    // the environment's TLSIM_HART_STEP when set; never taken while runAllBlocks is set.
    bool hartStep = false;

    // Public scopes.
    VerilatedScope __Vscope_testbench;
    VerilatedScope __Vscope_testbench__amba_ux_console_0;
    VerilatedScope __Vscope_testbench__amba_ux_console_1;
    VerilatedScope __Vscope_testbench__amba_ux_console_2;
    VerilatedScope __Vscope_apb0_decoder;
    VerilatedScope __Vscope_processor_core;
    VerilatedScope __Vscope_rom_memory;
    VerilatedScope __Vscope_testbench__dbg_u_console;

    Vtestbench__Syms(Vtestbench* topp, const char* namep);
    ~Vtestbench__Syms() = default;
    Vtestbench__Syms(const Vtestbench__Syms&) = delete;
    Vtestbench__Syms& operator=(const Vtestbench__Syms&) = delete;
};
