// The reset outputs and the DMA's selection carries force another evaluation pass when they change.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

TEST(ChangeDetection, ResetOutputsAndSelectionCarriesAreWatched) {
    Model m(0);
    ASSERT_EQ(Vtestbench::_change_request(m.s), 0U);
    CData* watched[] = {&m.simtop.sys_rstn, &m.simtop.ext_rstn, &m.periph.periph_rstn, &m.apb0.dma_rstn,
                        &m.apb0.dma_first_carry[0], &m.apb0.dma_first_carry[5], &m.apb0.dma_first_carry[7]};
    for (CData* v : watched) {
        const CData was = *v;
        *v = static_cast<CData>(was ^ 1);
        EXPECT_NE(Vtestbench::_change_request(m.s), 0U);
        EXPECT_EQ(Vtestbench::_change_request(m.s), 0U) << "the copy was refreshed";
        *v = was;
        Vtestbench::_change_request(m.s);
    }
}

}  // namespace
