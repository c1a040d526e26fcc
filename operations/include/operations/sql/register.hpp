// The tire record card's statements.
// Each text is the statement exactly as the window sends it; the dialect layer translates it, nobody else.
#pragma once

namespace operations::sql {

inline constexpr const char* kSupplierName = R"sql(SELECT Razao_Social DESCRICAO FROM TRIVO_MAT.Fornecedor
WHERE (Codigo_Fornecedor = :fornecedor )
)sql";

inline constexpr const char* kLifeSituation = R"sql(SELECT TRIVO_FRO.Situacao_Vida_Pneu(Codigo_Pneu, NR_Vida) SITUACAO FROM TRIVO_FRO.Pneus_Vidas
WHERE (Codigo_Pneu = :pneu 
  AND  Nr_Vida = :vida )
)sql";

} // namespace operations::sql
