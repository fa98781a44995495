// Placeholder entry point until the host program lands.
#include "Vtestbench.h"

int main() {
    Vtestbench top("TOP");
    top.eval();
    top.final();
    return 0;
}
