// Module classes: construction, configuration and state reset.
#include <cstring>
#include <type_traits>

#include "Vtestbench__Syms.h"

namespace {
// Module state is plain data: it starts at zero.
template <typename T>
void zero(T& state) {
    // This is checked at compile time, and it is why the callers cast to one state struct at a
    // time. The module classes have destructors defined in this file, so they are not trivially
    // copyable and zero(*this) would be refused. For an array member, T is the whole array type:
    // zero on a CData[4] clears 4 bytes, not one element.
    static_assert(std::is_trivially_copyable<T>::value, "module state must be plain data");
    // An empty state struct may share its address with another subobject: leave it alone.
    if constexpr (!std::is_empty<T>::value) std::memset(static_cast<void*>(&state), 0, sizeof(T));
}
}  // namespace

// The base, the state structs and the members are constructed before this body runs, so the reset
// overwrites whatever their construction left. The other module constructors here take the same
// two steps.
Vtestbench_testbench::Vtestbench_testbench(const char* name) : VerilatedModule(name) { _ctor_var_reset(); }
Vtestbench_testbench::~Vtestbench_testbench() = default;
// Keeps a plain pointer without taking ownership: the defaulted destructor frees nothing through
// it. The unnamed bool is ignored, and a second call replaces the pointer.
void Vtestbench_testbench::__Vconfigure(Vtestbench__Syms* symsp, bool) { __VlSymsp = symsp; }
void Vtestbench_testbench::_ctor_var_reset() {
    // Only what is listed here gets cleared. A new state base or clock member in the class needs
    // its own line, since nothing ties this list to the class definition.
    zero(static_cast<TestbenchState&>(*this));
    zero(console_rx_clk);
    zero(console_tx_clk);
}

Vtestbench_amba_ux_console::Vtestbench_amba_ux_console(const char* name) : VerilatedModule(name) { _ctor_var_reset(); }
Vtestbench_amba_ux_console::~Vtestbench_amba_ux_console() = default;
void Vtestbench_amba_ux_console::__Vconfigure(Vtestbench__Syms* symsp, bool) { __VlSymsp = symsp; }
void Vtestbench_amba_ux_console::_ctor_var_reset() {
    zero(static_cast<ConsoleState&>(*this));
}

Vtestbench_dbg_console::Vtestbench_dbg_console(const char* name) : VerilatedModule(name) { _ctor_var_reset(); }
Vtestbench_dbg_console::~Vtestbench_dbg_console() = default;
void Vtestbench_dbg_console::__Vconfigure(Vtestbench__Syms* symsp, bool) { __VlSymsp = symsp; }
void Vtestbench_dbg_console::_ctor_var_reset() {
    zero(static_cast<DebugConsoleState&>(*this));
}

Vtestbench_tlproc_simulator_top::Vtestbench_tlproc_simulator_top(const char* name) : VerilatedModule(name) { _ctor_var_reset(); }
Vtestbench_tlproc_simulator_top::~Vtestbench_tlproc_simulator_top() = default;
void Vtestbench_tlproc_simulator_top::__Vconfigure(Vtestbench__Syms* symsp, bool) { __VlSymsp = symsp; }
void Vtestbench_tlproc_simulator_top::_ctor_var_reset() {
    zero(static_cast<SimTopState&>(*this));
    zero(sys_rstn);
    zero(ext_rstn);
}

Vtestbench_tlproc_simulator::Vtestbench_tlproc_simulator(const char* name) : VerilatedModule(name) { _ctor_var_reset(); }
Vtestbench_tlproc_simulator::~Vtestbench_tlproc_simulator() = default;
void Vtestbench_tlproc_simulator::__Vconfigure(Vtestbench__Syms* symsp, bool) { __VlSymsp = symsp; }
void Vtestbench_tlproc_simulator::_ctor_var_reset() {
    zero(static_cast<SystemMemoryState&>(*this));
    zero(bank_clk);
}

Vtestbench_amba_peripherals::Vtestbench_amba_peripherals(const char* name) : VerilatedModule(name) { _ctor_var_reset(); }
Vtestbench_amba_peripherals::~Vtestbench_amba_peripherals() = default;
void Vtestbench_amba_peripherals::__Vconfigure(Vtestbench__Syms* symsp, bool) { __VlSymsp = symsp; }
void Vtestbench_amba_peripherals::_ctor_var_reset() {
    zero(static_cast<PeriphWrapperState&>(*this));
    zero(periph_rstn);
}

Vtestbench_amba_apb0_peripherals::Vtestbench_amba_apb0_peripherals(const char* name) : VerilatedModule(name) { _ctor_var_reset(); }
Vtestbench_amba_apb0_peripherals::~Vtestbench_amba_apb0_peripherals() = default;
void Vtestbench_amba_apb0_peripherals::__Vconfigure(Vtestbench__Syms* symsp, bool) { __VlSymsp = symsp; }
void Vtestbench_amba_apb0_peripherals::_ctor_var_reset() {
    // One line for each state struct, because a cast selects a single base subobject and leaves
    // the others untouched.
    zero(static_cast<Apb0State&>(*this));
    zero(static_cast<UartState&>(*this));
    zero(static_cast<SpiState&>(*this));
    zero(static_cast<I2cMasterState&>(*this));
    zero(static_cast<I2cSlaveState&>(*this));
    zero(dma_rstn);
    zero(i2c_master_pclk);
    zero(spi1_pclk);
    zero(spi0_pclk);
    zero(uart0_pclk);
    zero(uart1_pclk);
    zero(uart2_pclk);
    zero(timer32_1_pclk);
    zero(timer32_0_pclk);
    zero(timer16_1_pclk);
    zero(timer16_0_pclk);
}

Vtestbench_amba_apb0_decoder::Vtestbench_amba_apb0_decoder(const char* name) : VerilatedModule(name) { _ctor_var_reset(); }
Vtestbench_amba_apb0_decoder::~Vtestbench_amba_apb0_decoder() = default;
void Vtestbench_amba_apb0_decoder::__Vconfigure(Vtestbench__Syms* symsp, bool) { __VlSymsp = symsp; }
void Vtestbench_amba_apb0_decoder::_ctor_var_reset() {
    zero(static_cast<Apb0DecoderState&>(*this));
}

Vtestbench_processor_core::Vtestbench_processor_core(const char* name) : VerilatedModule(name) { _ctor_var_reset(); }
Vtestbench_processor_core::~Vtestbench_processor_core() = default;
void Vtestbench_processor_core::__Vconfigure(Vtestbench__Syms* symsp, bool) { __VlSymsp = symsp; }
void Vtestbench_processor_core::_ctor_var_reset() {
    // Matches the nine state structs among the class's bases. VerilatedModule is left out, as its
    // own constructor has already set it up.
    zero(static_cast<HartPipelineState&>(*this));
    zero(static_cast<HartDatapathState&>(*this));
    zero(static_cast<MemAccessState&>(*this));
    zero(static_cast<CoreMemPortState&>(*this));
    zero(static_cast<SystemBlockState&>(*this));
    zero(static_cast<CoreControlState&>(*this));
    zero(static_cast<OcdState&>(*this));
    zero(static_cast<FpuState&>(*this));
    zero(static_cast<GnssState&>(*this));
    // The clocks, resets and information words are direct members, so the casts above do not reach
    // them. __VlSymsp is the one direct member left out, so calling this again keeps the
    // configured pointer.
    zero(hart_clk);
    zero(unit_clk);
    zero(fpu_clk);
    zero(core_aux_clk);
    zero(finish_flag);
    zero(fpu_rstn);
    zero(hart_rstn);
    zero(aux_chan_rstn);
    zero(hart_mem_rstn);
    zero(hart_fft_rstn);
    zero(hart_ise_rstn);
    zero(hart_viterbi_rstn);
    zero(unit_rstn);
    zero(unit_chan_rstn);
    // IData is 32 bits wide, so each of these calls clears 16 bytes: one word for each of the 4
    // harts.
    zero(cpu_info_0);
    zero(cpu_info_1);
    zero(cpu_info_2);
}

Vtestbench_rom_memory::Vtestbench_rom_memory(const char* name) : VerilatedModule(name) { _ctor_var_reset(); }
Vtestbench_rom_memory::~Vtestbench_rom_memory() = default;
void Vtestbench_rom_memory::__Vconfigure(Vtestbench__Syms* symsp, bool) { __VlSymsp = symsp; }
void Vtestbench_rom_memory::_ctor_var_reset() {
    zero(static_cast<RomState&>(*this));
}

// Initial blocks.
void Vtestbench_processor_core::_initial__core(Vtestbench__Syms* __restrict) {}
// Static, like the other initial blocks: there is no this, so it acts on the instance found in
// vlSymsp.
void Vtestbench_tlproc_simulator::_initial__sim(Vtestbench__Syms* __restrict vlSymsp) { vlSymsp->sim.ram_error = 0; }
void Vtestbench_rom_memory::_initial__rom(Vtestbench__Syms* __restrict vlSymsp) { vlSymsp->rom.rom_error = 0; }
void Vtestbench_testbench::_initial__tb(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_testbench& tb = vlSymsp->tb;
    tb.dbg_in_count = 0;
    // The constructor's reset writes nothing but zeros, so these two ones have to be set after it.
    // The start-up loop runs the initial blocks before its first settle and pass.
    tb.dbg_in_valid_n = 1;
    tb.dbg_en = 1;
}
