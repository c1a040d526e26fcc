// The external maintenance windows' statements.
// Each text is the statement exactly as the window sends it; the dialect layer translates it, nobody else.
#pragma once

namespace operations::sql {

inline constexpr const char* kDispatchRecord = R"sql(select * from trivo_fro.manutencao_externa
where sequencial_manutencao_externa = :sequencial_manutencao_externa
)sql";

inline constexpr const char* kDispatchInsert = R"sql(insert into trivo_fro.manutencao_externa
  (SEQUENCIAL_MANUTENCAO_EXTERNA, CODIGO_SERVICO, 
CODIGO_ALMOXARIFADO, 
   CODIGO_BORRACHA, CODIGO_DESENHO, CODIGO_FORNECEDOR, 
CODIGO_PNEU, NUMERO_DOCUMENTO, 
   DATA, PROFUNDIDADE_SULCO, ALTURA)
values
  (:SEQUENCIAL_MANUTENCAO_EXTERNA, :CODIGO_SERVICO, 
:CODIGO_ALMOXARIFADO, 
   :CODIGO_BORRACHA, :CODIGO_DESENHO, :CODIGO_FORNECEDOR, 
:CODIGO_PNEU, 
   :NUMERO_DOCUMENTO, :DATA, :PROFUNDIDADE_SULCO, :ALTURA)
)sql";

inline constexpr const char* kDispatchTireLookup =
    "SELECT substr(TRIVO_FRO.Descricao_Pneu(codigo_pneu),1,30) pneu , CODIGO_pneu\n  FROM TRIVO_fro.pneu\n WHERE "
    "codigo_pneu = :codigo_pneu \n";

inline constexpr const char* kRetreaderSearch =
    "SELECT razao_social \"Fornecedor\", CODIGO_fornecedor \"Código\"\n  FROM TRIVO_mat.fornecedor\n WHERE "
    "razao_social like :wordsearch \n";

} // namespace operations::sql
