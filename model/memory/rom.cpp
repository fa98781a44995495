// The ROM: 1,048,576 words that the host fills, behind one synchronous port driven by the core.
#include "Vtestbench__Syms.h"

// One access per rising edge of clk: read the addressed word (old contents) and write the enabled
// byte lanes. The new error flag is held aside until _sequent__rom__error_flag later in the pass.
void Vtestbench_rom_memory::_sequent__rom__port(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_rom_memory& rom = vlSymsp->rom;
    const Vtestbench_processor_core& core = vlSymsp->core;
    rom.rom_error_next = rom.rom_error;
    const CData be = core.rom_wr_be & 0xF;
    if (!(core.rom_rd_req | core.rom_rd_req_b | (be != 0))) return;
    const IData addr = core.rom_addr;
    if (addr & 0xFFC00000u) {
        rom.rom_error_next = 1;
        return;
    }
    const IData index = (addr >> 2) & 0xFFFFF;
    const IData old = rom.mem[index];
    rom.rom_rdata = old;
    rom.rom_error_next = 0;
    if (be) {
        IData mask = 0;
        for (unsigned lane = 0; lane < 4; ++lane) {
            if (be & (1u << lane)) mask |= 0xFFu << (8 * lane);
        }
        rom.mem[index] = (old & ~mask) | (core.mem_wdata & mask);
    }
}

void Vtestbench_rom_memory::_sequent__rom__error_flag(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_rom_memory& rom = vlSymsp->rom;
    rom.rom_error = rom.rom_error_next;
}
