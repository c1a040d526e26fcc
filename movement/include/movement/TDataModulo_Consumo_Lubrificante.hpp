// The equipment filter's lookups: the six code tables an equipment refers to, opened whole, and the
// single-row queries the filter checks its codes with on OK.
#pragma once

#include <engine/dataset.hpp>

namespace movement {

class TDataModulo_Consumo_Lubrificante {
public:
    TDataModulo_Consumo_Lubrificante();
    ~TDataModulo_Consumo_Lubrificante();
    TDataModulo_Consumo_Lubrificante(const TDataModulo_Consumo_Lubrificante&) = delete;
    TDataModulo_Consumo_Lubrificante& operator=(const TDataModulo_Consumo_Lubrificante&) = delete;

    void openCodeTables();

    engine::Table TB_Grupo, TB_Denominacao, TB_Marca, TB_Modelo, TB_Tipo_Frota, TB_Proprietario;
    engine::Query Q_Equipamento, Q_Grupo, Q_Denominacao, Q_Marca, Q_Modelo, Q_Tipo_Frota, Q_Proprietario;
};

} // namespace movement
