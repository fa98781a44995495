// Symbol table: builds the instances, wires the instance tree, registers scopes and public variables.
#include "Vtestbench__Syms.h"

#include <cstdlib>
#include <cstring>

namespace {
// Shared prefix of the instance names and the scope names, so the two stay in step. The
// initialiser of simtop spells out the first part of this path again and has to change with it.
constexpr const char* kSim = "testbench.tlproc_simulator_top_u.tlproc_simulator_u";
// No port direction, and the host may write these variables as well as read them.
constexpr int kPublic = VLVD_NODIR | VLVF_PUB_RW;

// The busy-hart step's run-time switch: TLSIM_HART_STEP=1 or 0 in the environment, else the build's
// default (the CMake option TLSIM_HART_STEP).
bool hartStepSwitch() {
#ifdef TLSIM_HART_STEP_DEFAULT
    // What counts is that the macro is defined, not the value it is given.
    bool on = true;
#else
    bool on = false;
#endif
    if (const char* v = std::getenv("TLSIM_HART_STEP")) {
        // Only the exact strings 1 and 0 decide; an empty or other value leaves the build's
        // default.
        if (std::strcmp(v, "1") == 0) on = true;
        else if (std::strcmp(v, "0") == 0) on = false;
    }
    return on;
}

// Instance names are the model name, a point and the hierarchical name.
std::string join(const char* top, const std::string& hier) { return Verilated::catName(top, hier.c_str()); }
}  // namespace

// With the model name TOP, the suffix .rom_memory gives
// TOP.testbench.tlproc_simulator_top_u.tlproc_simulator_u.rom_memory. The pointer refers to a
// temporary string, valid only while the member's constructor call runs. The macro needs topp in
// scope.
#define VT_SIM_NAME(suffix) join(topp->name(), std::string(kSim) + (suffix)).c_str()

// Runs inside the constructor of the top class, whose base already holds the name that
// topp->name() returns. The instances are built first, then linked to each other, then given this
// table, and last made visible to the runtime by scopes and public variables.
Vtestbench__Syms::Vtestbench__Syms(Vtestbench* topp, const char* namep)
    : VerilatedSyms(nullptr),
      __Vm_namep(namep),
      TOPp(topp),
      tb(join(topp->name(), "testbench").c_str()),
      console0(join(topp->name(), "testbench.amba_ux_console_0").c_str()),
      console1(join(topp->name(), "testbench.amba_ux_console_1").c_str()),
      console2(join(topp->name(), "testbench.amba_ux_console_2").c_str()),
      simtop(join(topp->name(), "testbench.tlproc_simulator_top_u").c_str()),
      sim(VT_SIM_NAME("")),
      periph(VT_SIM_NAME(".amba_peripherals_u")),
      apb0(VT_SIM_NAME(".amba_peripherals_u.amba_apb0_peripherals_u")),
      apb0dec(VT_SIM_NAME(".amba_peripherals_u.amba_apb0_peripherals_u.amba_apb0_decoder_u")),
      core(VT_SIM_NAME(".processor_core_u")),
      rom(VT_SIM_NAME(".rom_memory")),
      dbgcon(join(topp->name(), "testbench.dbg_u_console").c_str()) {
    // Instance tree.
    topp->testbench = &tb;
    // The tree's pointers own nothing: they point at members of this table and are valid as long
    // as it lives.
    tb.amba_ux_console_0 = &console0;
    tb.amba_ux_console_1 = &console1;
    tb.amba_ux_console_2 = &console2;
    tb.tlproc_simulator_top_u = &simtop;
    simtop.tlproc_simulator_u = &sim;
    sim.amba_peripherals_u = &periph;
    periph.amba_apb0_peripherals_u = &apb0;
    apb0.amba_apb0_decoder_u = &apb0dec;
    sim.processor_core_u = &core;
    sim.rom_memory = &rom;
    tb.dbg_u_console = &dbgcon;
    // The environment is read once per model here, so setting the variable after construction does
    // not change this value.
    hartStep = hartStepSwitch();

    // Stores this table in the top object before the new expression there has returned.
    topp->__Vconfigure(this, true);
    tb.__Vconfigure(this, true);
    console0.__Vconfigure(this, true);
    console1.__Vconfigure(this, true);
    console2.__Vconfigure(this, true);
    simtop.__Vconfigure(this, true);
    sim.__Vconfigure(this, true);
    periph.__Vconfigure(this, true);
    apb0.__Vconfigure(this, true);
    apb0dec.__Vconfigure(this, true);
    core.__Vconfigure(this, true);
    rom.__Vconfigure(this, true);
    dbgcon.__Vconfigure(this, true);

    // Scope names leave out the model name, which configure receives separately as namep and puts
    // in front.
    const std::string sim_hier(kSim);
    const VerilatedScope::Type other = VerilatedScope::SCOPE_OTHER;
    // Scopes are set up for the eight instances that have public variables below; simtop, sim,
    // periph and apb0 get none.
    __Vscope_testbench.configure(this, namep, "testbench", "testbench", 0, other);
    __Vscope_testbench__amba_ux_console_0.configure(this, namep, "testbench.amba_ux_console_0", "amba_ux_console_0", 0, other);
    __Vscope_testbench__amba_ux_console_1.configure(this, namep, "testbench.amba_ux_console_1", "amba_ux_console_1", 0, other);
    __Vscope_testbench__amba_ux_console_2.configure(this, namep, "testbench.amba_ux_console_2", "amba_ux_console_2", 0, other);
    __Vscope_apb0_decoder.configure(
        this, namep, (sim_hier + ".amba_peripherals_u.amba_apb0_peripherals_u.amba_apb0_decoder_u").c_str(),
        "amba_apb0_decoder_u", 0, other);
    __Vscope_processor_core.configure(this, namep, (sim_hier + ".processor_core_u").c_str(), "processor_core_u", 0, other);
    __Vscope_rom_memory.configure(this, namep, (sim_hier + ".rom_memory").c_str(), "rom_memory", 0, other);
    __Vscope_testbench__dbg_u_console.configure(this, namep, "testbench.dbg_u_console", "dbg_u_console", 0, other);

    // Public variables: the registrations run twice, the first pass is ignored by the runtime.
    for (int finalize = 0; finalize < 2; ++finalize) {
        // The runtime keeps the variable's address, not a copy, so host accesses reach the live
        // model state. The type code has to match the member's width. The number after the flags
        // counts the dimensions, 0 for a scalar, and one pair of bounds must follow for each; they
        // are variadic arguments, which the compiler does not check against that count.
        __Vscope_testbench.varInsert(finalize, "dbg_en", &tb.dbg_en, false, VLVT_UINT8, kPublic, 0);
        __Vscope_testbench__amba_ux_console_0.varInsert(finalize, "rx_data", &console0.rx_data, false, VLVT_UINT8, kPublic, 1, 7, 0);
        __Vscope_testbench__amba_ux_console_0.varInsert(finalize, "rx_ready", &console0.rx_ready, false, VLVT_UINT8, kPublic, 0);
        __Vscope_testbench__amba_ux_console_1.varInsert(finalize, "rx_data", &console1.rx_data, false, VLVT_UINT8, kPublic, 1, 7, 0);
        __Vscope_testbench__amba_ux_console_1.varInsert(finalize, "rx_ready", &console1.rx_ready, false, VLVT_UINT8, kPublic, 0);
        __Vscope_testbench__amba_ux_console_2.varInsert(finalize, "rx_data", &console2.rx_data, false, VLVT_UINT8, kPublic, 1, 7, 0);
        __Vscope_testbench__amba_ux_console_2.varInsert(finalize, "rx_ready", &console2.rx_ready, false, VLVT_UINT8, kPublic, 0);
        __Vscope_apb0_decoder.varInsert(finalize, "amba_info_0", &apb0dec.amba_info_0, false, VLVT_UINT32, kPublic, 1, 31, 0);
        __Vscope_apb0_decoder.varInsert(finalize, "amba_info_1", &apb0dec.amba_info_1, false, VLVT_UINT32, kPublic, 1, 31, 0);
        // Two dimensions: the word's bits 31 to 0, then the elements 3 to 0, so four 32-bit words.
        __Vscope_processor_core.varInsert(finalize, "cpu_info_0", core.cpu_info_0, false, VLVT_UINT32, kPublic, 2, 31, 0, 3, 0);
        __Vscope_processor_core.varInsert(finalize, "cpu_info_1", core.cpu_info_1, false, VLVT_UINT32, kPublic, 2, 31, 0, 3, 0);
        __Vscope_processor_core.varInsert(finalize, "cpu_info_2", core.cpu_info_2, false, VLVT_UINT32, kPublic, 2, 31, 0, 3, 0);
        // Bounds 1048575 to 0 describe 1048576 words of 32 bits, 4 MiB; they must follow the size
        // of the memory if that changes.
        __Vscope_rom_memory.varInsert(finalize, "mem", rom.mem, false, VLVT_UINT32, kPublic, 2, 31, 0, 1048575, 0);
        __Vscope_testbench__dbg_u_console.varInsert(finalize, "rx_data", &dbgcon.rx_data, false, VLVT_UINT8, kPublic, 1, 7, 0);
        __Vscope_testbench__dbg_u_console.varInsert(finalize, "rx_ready", &dbgcon.rx_ready, false, VLVT_UINT8, kPublic, 0);
    }
}
