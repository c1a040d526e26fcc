// Sending a tire to an outside retreader or repairer: a dispatch, stored whole or not at all.
#pragma once

#include "operations/movement.hpp" // Refusal

#include <QDateTime>

#include <optional>

namespace operations {

// A dispatch as the user typed it; codes and measures left empty are nullopt, the tire 0.
struct Dispatch {
    qint64 tire = 0;
    QDateTime date;
    std::optional<double> document, store, retreader, rubber, design, service, depth, height;
};

// Stores a new dispatch with the dispatch insert statement, in one atomic unit; the database gives it its number.
// From then on the tire is away: out of the movement screen's lists until a return refers to the dispatch.
// Before writing it refuses (Refusal, column CODIGO_PNEU) a dispatch without a tire or for a tire the fleet does
// not have ("Código não encontrado"), one for a tire that is away already (a tire is at one retreader at a
// time), for a scrapped tire, and for a mounted one (it is dismounted first).
void storeDispatch(const Dispatch& dispatch);

// The return of a dispatch as the user typed it: what came back, and whether an accepted retread starts the
// tire's next life.
struct Return {
    qint64 dispatch = 0;
    QDateTime date;
    std::optional<double> invoice, retreader, rubber, design, service, depth, height, value;
    bool refused = false, warranty = false;
    bool newLife = true; // only for a return that is not refused
};

// Stores a return, in one atomic unit: the row of TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA (its number from the
// database), which closes the dispatch and brings the tire back; for a refused tire, the refusal date on the
// tire; for an accepted retread that starts a life, a TRIVO_FRO.PNEUS_VIDAS row after the tire's last life
// (the return's date, value, retreader, rubber, design, service, and its groove depth as the life's maximum)
// and the tire's current life moved to it. A scrapped tire starts no life. Refuses (Refusal), before writing,
// every return checkReturn refuses, checked again inside the unit.
void storeReturn(const Return& r);

// The refusals of storeReturn, on the fleet as it is now, without writing anything: a dispatch that does not
// exist or already has its return, a return without a date (column DATA), one dated before its dispatch, and one
// dated after the server's clock (DataServidor). A window checks before it shows what differs from the dispatch.
void checkReturn(const Return& r);

} // namespace operations
