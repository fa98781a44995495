// A constructed model with short names for the instances the memory tests touch.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

class ModelTest : public ::testing::Test {
protected:
    std::unique_ptr<Vtestbench> top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* syms = top->__VlSymsp;
    Vtestbench_processor_core& core = syms->core;
    Vtestbench_tlproc_simulator& sim = syms->sim;
    Vtestbench_rom_memory& rom = syms->rom;
    Vtestbench_amba_apb0_peripherals& apb0 = syms->apb0;
};
