/*
 * Fills the model's own ROM array in place, so the model must exist before either overload runs.
 */
#include "RomLoader.h"

#include <type_traits>

#include "Vtestbench.h"
#include "Vtestbench_rom_memory.h"
#include "Vtestbench_testbench.h"
#include "Vtestbench_tlproc_simulator.h"
#include "Vtestbench_tlproc_simulator_top.h"

bool loadRom(Vtestbench& model, RomImage& image)
{
    auto& mem = model.testbench->tlproc_simulator_top_u->tlproc_simulator_u->rom_memory->mem;
    // Both checks guard the cast below: a model built with another ROM size or word type stops the
    // build instead of overrunning the array.
    static_assert(std::extent<std::remove_reference_t<decltype(mem)>>::value == kRomWords,
                  "ROM array size");
    static_assert(sizeof mem[0] == sizeof(std::uint32_t), "ROM word size");
    return image.load(reinterpret_cast<std::uint32_t*>(&mem[0]), kRomWords);
}

bool loadRom(Vtestbench& model, const std::string& path)
{
    RomImage image(path);
    return loadRom(model, image);
}
