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
// Before writing it refuses (Refusal) a dispatch without a tire or for a tire the fleet does not have
// ("Código não encontrado", column CODIGO_PNEU), and one for a tire that is away already: a tire is at one
// retreader at a time.
void storeDispatch(const Dispatch& dispatch);

} // namespace operations
