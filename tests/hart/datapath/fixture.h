// Shared fixture: one model instance whose core state the tests set directly before calling
// single blocks.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

class HartBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        top_ = std::make_unique<Vtestbench>("TOP");
        syms_ = top_->__VlSymsp;
    }

    Vtestbench_processor_core& core() { return syms_->core; }
    Vtestbench__Syms* syms() { return syms_; }

    std::unique_ptr<Vtestbench> top_;
    Vtestbench__Syms* syms_ = nullptr;
};
