// The movement records of one mounting, read as the change window reads them.
#pragma once

#include <operations/sql/movement.hpp>

#include <engine/dataset.hpp>

namespace testing_engine {

// Opens the movement records of tire 1 on equipment 10 at position 1: cached updates written through `update`.
inline void openMovementRecords(engine::Query& movements, engine::UpdateSql& update) {
    movements.setSql(operations::sql::kMovementRecords);
    movements.setCachedUpdates(true);
    movements.setUpdateObject(&update);
    movements.paramByName("PNEU").setAsFloat(1);
    movements.paramByName("EQUIPAMENTO").setAsFloat(10);
    movements.paramByName("POSICAO").setAsFloat(1);
    movements.open();
}

} // namespace testing_engine
