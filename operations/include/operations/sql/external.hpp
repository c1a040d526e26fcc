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

// The module's own statements for the return of a dispatch.

// The open dispatches, the tires away: with the names of the tire, retreader and service where they exist (a
// dispatch whose codes are empty or unknown is away all the same).
inline constexpr const char* kOpenDispatches = R"sql(SELECT M.SEQUENCIAL_MANUTENCAO_EXTERNA, M.CODIGO_PNEU,
       SUBSTR(TRIVO_FRO.Descricao_Pneu(M.CODIGO_PNEU), 1, 30) PNEU,
       M.DATA, M.NUMERO_DOCUMENTO, M.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL FORNECEDOR,
       M.CODIGO_SERVICO, S.DESCRICAO SERVICO
  FROM TRIVO_FRO.MANUTENCAO_EXTERNA M, TRIVO_MAT.FORNECEDOR F, TRIVO_FRO.TIPO_SERVICO S
 WHERE F.CODIGO_FORNECEDOR(+) = M.CODIGO_FORNECEDOR
   AND S.CODIGO_SERVICO(+) = M.CODIGO_SERVICO
   AND NOT EXISTS (SELECT 1 FROM TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA R
                    WHERE R.SEQUENCIAL_MANUTENCAO_EXTERNA = M.SEQUENCIAL_MANUTENCAO_EXTERNA)
 ORDER BY M.DATA, M.SEQUENCIAL_MANUTENCAO_EXTERNA
)sql";

// A dispatch as the return is checked against it: its tire, its date, and the returns already recorded for it.
inline constexpr const char* kDispatchForReturn = R"sql(select m.codigo_pneu, m.data,
       (select count(*) from trivo_fro.retorno_manutencao_externa r
         where r.sequencial_manutencao_externa = m.sequencial_manutencao_externa) retornos
  from trivo_fro.manutencao_externa m
 where m.sequencial_manutencao_externa = :manutencao
)sql";

inline constexpr const char* kReturnInsert = R"sql(insert into trivo_fro.retorno_manutencao_externa
  (SEQUENCIAL_RETORNO_MANUTENCAO, SEQUENCIAL_MANUTENCAO_EXTERNA, DATA, NUMERO_NOTA_FISCAL,
   CODIGO_FORNECEDOR, CODIGO_SERVICO, CODIGO_DESENHO, CODIGO_BORRACHA,
   PROFUNDIDADE_SULCO, ALTURA, VALOR, GARANTIA, RECUSADO)
values
  (:SEQUENCIAL_RETORNO_MANUTENCAO, :SEQUENCIAL_MANUTENCAO_EXTERNA, :DATA, :NUMERO_NOTA_FISCAL,
   :CODIGO_FORNECEDOR, :CODIGO_SERVICO, :CODIGO_DESENHO, :CODIGO_BORRACHA,
   :PROFUNDIDADE_SULCO, :ALTURA, :VALOR, :GARANTIA, :RECUSADO)
)sql";

// The number of the life a retread starts: the one after the tire's last.
inline constexpr const char* kNextLife = R"sql(select nvl(max(nr_vida), 0) + 1 vida
  from trivo_fro.pneus_vidas
 where codigo_pneu = :pneu
)sql";

inline constexpr const char* kNewLife = R"sql(insert into trivo_fro.pneus_vidas
  (codigo_pneu, nr_vida, data_aquis_recons, vr_aquis_recons, sulco_maximo, observacao,
   codigo_servico, codigo_fornecedor, codigo_borracha, codigo_desenho)
values
  (:pneu, :vida, :data, :valor, :sulco, :observacao,
   :servico, :fornecedor, :borracha, :desenho)
)sql";

inline constexpr const char* kTireToLife = R"sql(update trivo_fro.pneu
   set nr_vida_atual = :vida, data_recusa = null
 where codigo_pneu = :pneu
)sql";

inline constexpr const char* kTireRefused = R"sql(update trivo_fro.pneu
   set data_recusa = :data
 where codigo_pneu = :pneu
)sql";

} // namespace operations::sql
