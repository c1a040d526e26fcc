// The shared library hosts load: the entry points live in the host core, which this library pulls in whole.
#include "host/movpneus.h"

// Referencing the entry points makes the linker take them from the static host core.
extern "C" {
__attribute__((used)) static void (*const kEntryPoints[])() = {
    reinterpret_cast<void (*)()>(&DBSync), reinterpret_cast<void (*)()>(&ex_movimentacao_pneu),
    reinterpret_cast<void (*)()>(&LibExit)};
}
