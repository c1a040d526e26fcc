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

// The dispatch detail's code checks, one for each code edit, and its searches.
inline constexpr const char* kDispatchTireLookup =
    "SELECT substr(TRIVO_FRO.Descricao_Pneu(codigo_pneu),1,30) pneu , CODIGO_pneu\n  FROM TRIVO_fro.pneu\n WHERE "
    "codigo_pneu = :codigo_pneu \n";

inline constexpr const char* kDispatchStoreLookup =
    "SELECT descricao, CODIGO_almoxarifado\n  FROM TRIVO_fro.almoxarifado_automotivo\n WHERE codigo_almoxarifado = "
    ":codigo_almoxarifado \n";

inline constexpr const char* kDispatchRetreaderLookup =
    "SELECT razao_social, CODIGO_fornecedor\n  FROM TRIVO_mat.fornecedor\n WHERE CODIGO_fornecedor = :codigo_fornecedor \n";

inline constexpr const char* kDispatchRubberLookup =
    "SELECT descricao, CODIGO_borracha\n  FROM TRIVO_fro.borracha\n WHERE CODIGO_borracha = :codigo_borracha \n";

inline constexpr const char* kDispatchDesignLookup =
    "SELECT descricao, CODIGO_desenho\n  FROM TRIVO_fro.desenho\n WHERE CODIGO_desenho = :codigo_desenho \n";

inline constexpr const char* kDispatchServiceLookup =
    "SELECT descricao, CODIGO_servico\n  FROM TRIVO_fro.tipo_servico\n WHERE CODIGO_servico = :codigo_servico \n";

inline constexpr const char* kDispatchTireSearch =
    "SELECT substr(TRIVO_FRO.Descricao_Pneu(codigo_pneu),1,30) \"Descrição\", CODIGO_pneu \"Código\"\n  FROM "
    "TRIVO_fro.pneu\n WHERE substr(TRIVO_FRO.Descricao_Pneu(codigo_pneu),1,30) like :wordsearch \n";

inline constexpr const char* kDispatchStoreSearch =
    "SELECT descricao \"Descrição\", CODIGO_almoxarifado \"Código\"\n  FROM TRIVO_fro.almoxarifado_automotivo\n WHERE "
    "descricao like :wordsearch \n";

inline constexpr const char* kRetreaderSearch =
    "SELECT razao_social \"Fornecedor\", CODIGO_fornecedor \"Código\"\n  FROM TRIVO_mat.fornecedor\n WHERE "
    "razao_social like :wordsearch \n";

inline constexpr const char* kRubberSearch =
    "SELECT descricao \"Descricao\", CODIGO_borracha \"Código\"\n  FROM TRIVO_fro.borracha\n WHERE descricao like "
    ":wordsearch \n";

inline constexpr const char* kDesignSearch =
    "SELECT descricao \"Descricao\", CODIGO_desenho \"Código\"\n  FROM TRIVO_fro.desenho\n WHERE descricao like "
    ":wordsearch \n";

inline constexpr const char* kServiceSearch =
    "SELECT descricao \"Descricao\", CODIGO_servico \"Código\"\n  FROM TRIVO_fro.tipo_servico\n WHERE descricao like "
    ":wordsearch \n";

// The module's own list of dispatches, the open ones ("REM") and the returned ones ("RET"), each with the names of
// its tire, retreader, point, tread design, rubber and service (a dispatch missing any of them is not listed)
// and the columns of its return.
inline constexpr const char* kDispatchList = R"sql(SELECT DECODE(R.SEQUENCIAL_MANUTENCAO_EXTERNA, NULL, 'REM', 'RET') TIPO,
       M.SEQUENCIAL_MANUTENCAO_EXTERNA, M.DATA, M.NUMERO_DOCUMENTO,
       M.CODIGO_PNEU, SUBSTR(TRIVO_FRO.Descricao_Pneu(M.CODIGO_PNEU), 1, 30) PNEU,
       M.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL FORNECEDOR,
       M.CODIGO_ALMOXARIFADO, A.DESCRICAO PONTO,
       M.CODIGO_DESENHO, D.DESCRICAO DESENHO,
       M.CODIGO_BORRACHA, B.DESCRICAO BORRACHA,
       M.CODIGO_SERVICO, S.DESCRICAO SERVICO,
       M.PROFUNDIDADE_SULCO, M.ALTURA,
       R.SEQUENCIAL_RETORNO_MANUTENCAO, R.DATA DATA_RETORNO, R.NUMERO_NOTA_FISCAL, R.RECUSADO, R.VALOR
  FROM TRIVO_FRO.MANUTENCAO_EXTERNA M, TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA R, TRIVO_FRO.PNEU P,
       TRIVO_MAT.FORNECEDOR F, TRIVO_FRO.ALMOXARIFADO_AUTOMOTIVO A, TRIVO_FRO.DESENHO D, TRIVO_FRO.BORRACHA B,
       TRIVO_FRO.TIPO_SERVICO S
 WHERE R.SEQUENCIAL_MANUTENCAO_EXTERNA(+) = M.SEQUENCIAL_MANUTENCAO_EXTERNA
   AND P.CODIGO_PNEU = M.CODIGO_PNEU
   AND F.CODIGO_FORNECEDOR = M.CODIGO_FORNECEDOR
   AND A.CODIGO_ALMOXARIFADO = M.CODIGO_ALMOXARIFADO
   AND D.CODIGO_DESENHO = M.CODIGO_DESENHO
   AND B.CODIGO_BORRACHA = M.CODIGO_BORRACHA
   AND S.CODIGO_SERVICO = M.CODIGO_SERVICO
 ORDER BY M.SEQUENCIAL_MANUTENCAO_EXTERNA
)sql";

// The return of a dispatch, one record by the dispatch's number.
inline constexpr const char* kReturnRecord = R"sql(select * from trivo_fro.retorno_manutencao_externa
where sequencial_manutencao_externa = :manutencao
)sql";

// The module's own: the open dispatch of a tire (no return refers to it), checked before a new one is stored.
inline constexpr const char* kOpenDispatch = R"sql(select m.sequencial_manutencao_externa, m.data
  from trivo_fro.manutencao_externa m
 where m.codigo_pneu = :pneu
   and not exists (select 1 from trivo_fro.retorno_manutencao_externa r
                    where r.sequencial_manutencao_externa = m.sequencial_manutencao_externa)
)sql";

} // namespace operations::sql
