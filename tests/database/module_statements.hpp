// The module's statement texts, exactly as the windows send them.
#pragma once

#include "../../movement/src/statements.hpp"

namespace module_sql {

// Reads the server's current date as one row under the alias "Data". As in every raw string in
// this file, the newline before the closing delimiter is part of the text.
inline constexpr const char* kServerDate = R"sql(SELECT SYSDATE "Data" FROM DUAL
)sql";

// The only bind is :empresa. The query returns RAZAO_SOCIAL under the alias NOME, or no row when
// the code matches nothing.
inline constexpr const char* kCompanyName = R"sql(select RAZAO_SOCIAL NOME from TRIVO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa
)sql";

// Calls the same routine the error tests call, with :1 as a positional placeholder and the result
// aliased mensagem.
inline constexpr const char* kErrorMessage = R"sql(select trivo.pkg_erro.mensagem_erro(:1) mensagem from dual
)sql";

// Returns every column of the table plus descricao, which is the first 250 characters of
// descricao_erro, ordered by data and then especie. With no bind variables, it reads every row.
inline constexpr const char* kInconsistencies = R"sql(select i.*,
       substr(i.descricao_erro, 1, 250) descricao
  from trivo_fis.inconsistencia_contabilizacao i
order by i.data,
         i.especie
)sql";

// The movement screen's own texts: what the tests run is what the screen sends.
using movement::sql::kEquipmentList;
using movement::sql::kMountedTires;
using movement::sql::kAvailableTires;
using movement::sql::kMountingLocation;
using movement::sql::kStockLocation;
using movement::sql::kScrapTire;
using movement::sql::kScrapDelete;
using movement::sql::kDismountDelete;

// Keeps only rows of CONTA_CORRENTE_PNEU that match all three binds :PNEU, :EQUIPAMENTO and
// :POSICAO. POSICAO is an inner join, so a row with no matching position is dropped. The (+)
// markers make causa, sucateamento and motivo outer joins, which leaves their descriptions NULL
// when there is no match. The MAX(DATA_MOVIMENTO) subquery is keyed on the row's own SEQUENCIAL.
inline constexpr const char* kMovementRecords = R"sql(SELECT C.SEQUENCIAL,              
       C.DATA_MOVIMENTO,
       C.TIPO_MOVIMENTO,
       C.CODIGO_SERVICO,
       C.CODIGO_POSICAO,
       C.CODIGO_EQUIPAMENTO,
       C.CODIGO_PNEU,
       C.CODIGO_LOCALIZACAO,
       C.CODIGO_CAUSA,
       C.CODIGO_MOTIVO,
       C.SULCO_MONTAGEM,
       C.SULCO_DESMONTAGEM,
       C.OBSERVACAO,
       C.KMHS_MONTAGEM,
       C.KMHS_DESMONTAGEM,
       TRIVO_FRO.DESCRICAO_PNEU(C.CODIGO_PNEU) DESCRICAO_PNEU,
       TRIVO_FRO.DESCRICAO_EQUIPAMENTO(C.CODIGO_EQUIPAMENTO) DESCRICAO_EQUIPAMENTO,
       PO.DESCRICAO_POSICAO,
       M.DESCRICAO DESCRICAO_MOTIVO,
       CA.DESCRICAO DESCRICAO_CAUSA,
       S.DESCRICAO DESCRICAO_SUCATEAMENTO
  
  FROM TRIVO_FRO.CONTA_CORRENTE_PNEU C,
       TRIVO_FRO.POSICAO PO,
       TRIVO_FRO.MOTIVO_RETIRADA_PNEU M,
       TRIVO_FRO.CAUSA_RETIRADA_PNEU CA,
       TRIVO_FRO.SUCATEAMENTO_PNEU S
       
 WHERE C.CODIGO_PNEU = :PNEU
   AND C.CODIGO_EQUIPAMENTO = :EQUIPAMENTO
   AND C.CODIGO_POSICAO = :POSICAO
   AND PO.CODIGO_POSICAO = C.CODIGO_POSICAO
   AND C.DATA_MOVIMENTO = (SELECT MAX(DATA_MOVIMENTO) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CONTA_CORRENTE_PNEU.SEQUENCIAL = C.SEQUENCIAL)
   AND C.CODIGO_CAUSA = CA.CODIGO_CAUSA(+)
   AND C.CODIGO_SERVICO = S.CODIGO_SUCATEAMENTO(+)
   AND C.CODIGO_MOTIVO = M.CODIGO_MOTIVO(+)
)sql";

// Rewrites every listed column of the single row whose SEQUENCIAL equals :OLD_SEQUENCIAL;
// SEQUENCIAL itself is never set. :DATA_MOVIMENTO arrives as text and is parsed with the
// DD/MM/YYYY mask, so a value in any other layout fails the conversion.
inline constexpr const char* kMovementUpdate = R"sql(update TRIVO_FRO.CONTA_CORRENTE_PNEU
set
  DATA_MOVIMENTO = TO_DATE(:DATA_MOVIMENTO, 'DD/MM/YYYY'),
  TIPO_MOVIMENTO = :TIPO_MOVIMENTO,
  CODIGO_SERVICO = :CODIGO_SERVICO,
  CODIGO_POSICAO = :CODIGO_POSICAO,
  CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO,
  CODIGO_PNEU = :CODIGO_PNEU,
  CODIGO_LOCALIZACAO = :CODIGO_LOCALIZACAO,
  CODIGO_CAUSA = :CODIGO_CAUSA,
  CODIGO_MOTIVO = :CODIGO_MOTIVO,
  SULCO_MONTAGEM = :SULCO_MONTAGEM,
  SULCO_DESMONTAGEM = :SULCO_DESMONTAGEM,
  OBSERVACAO = :OBSERVACAO,
  KMHS_MONTAGEM = :KMHS_MONTAGEM,
  KMHS_DESMONTAGEM = :KMHS_DESMONTAGEM
where
  SEQUENCIAL = :OLD_SEQUENCIAL
)sql";

// Takes the same bind names as kMovementUpdate, minus OLD_SEQUENCIAL, and parses the date the same
// way. SEQUENCIAL is not among the columns, so this statement supplies no value for it.
inline constexpr const char* kMovementInsert = R"sql(insert into TRIVO_FRO.CONTA_CORRENTE_PNEU
  (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_SERVICO,
CODIGO_POSICAO, CODIGO_EQUIPAMENTO,
   CODIGO_PNEU, CODIGO_LOCALIZACAO, CODIGO_CAUSA, CODIGO_MOTIVO,
SULCO_MONTAGEM,
   SULCO_DESMONTAGEM, OBSERVACAO, KMHS_MONTAGEM,
KMHS_DESMONTAGEM)
values
  (TO_DATE(:DATA_MOVIMENTO, 'DD/MM/YYYY'), :TIPO_MOVIMENTO, :CODIGO_SERVICO,
:CODIGO_POSICAO,
   :CODIGO_EQUIPAMENTO, :CODIGO_PNEU, :CODIGO_LOCALIZACAO,
:CODIGO_CAUSA,
   :CODIGO_MOTIVO, :SULCO_MONTAGEM, :SULCO_DESMONTAGEM,
:OBSERVACAO, :KMHS_MONTAGEM,
   :KMHS_DESMONTAGEM)
)sql";

// Search dialog query. :wordsearch is used as a LIKE pattern, so the caller supplies any % or _
// wildcards. The columns come in a fixed order, description first under "Descrição", then the code
// under "Código".
inline constexpr const char* kSearchPosition = R"sql(SELECT DESCRICAO_POSICAO "Descrição", CODIGO_POSICAO "Código"
  FROM TRIVO_FRO.POSICAO 
 WHERE DESCRICAO_POSICAO like :wordsearch 
)sql";

// Has the same shape and aliases as kSearchPosition, over MOTIVO_RETIRADA_PNEU.DESCRICAO and
// CODIGO_MOTIVO.
inline constexpr const char* kSearchMotive = R"sql(SELECT DESCRICAO "Descrição", CODIGO_MOTIVO "Código"
  FROM TRIVO_FRO.MOTIVO_RETIRADA_PNEU 
 WHERE DESCRICAO like :wordsearch 
)sql";

// Has the same shape as kSearchPosition, over CAUSA_RETIRADA_PNEU.
inline constexpr const char* kSearchCause = R"sql(SELECT DESCRICAO "Descrição", CODIGO_CAUSA "Código"
  FROM TRIVO_FRO.CAUSA_RETIRADA_PNEU 
 WHERE DESCRICAO like :wordsearch 
)sql";

// Has the same shape as kSearchPosition, over SUCATEAMENTO_PNEU, returning CODIGO_SUCATEAMENTO as
// the code.
inline constexpr const char* kSearchScrapReason = R"sql(SELECT DESCRICAO "Descrição", CODIGO_SUCATEAMENTO "Código"
  FROM TRIVO_FRO.SUCATEAMENTO_PNEU 
 WHERE DESCRICAO like :wordsearch 
)sql";

// Lists only Pneu rows with Data_Sucateamento set. Marca_Pneu, Medida, Tipo_Pneu and
// Sucateamento_Pneu are all inner joins, so a row with no match in any of them is left out.
// KMhs_Vida subtracts Kmhs_Vida_Pneu for life Nr_Vida_Atual - 1 from the accumulated total, and
// NVL turns the result into 0 when either call returns NULL.
inline constexpr const char* kScrappedTires = R"sql(Select Pneu.Codigo_Pneu,
       (Marca_Pneu.Descricao||'-'||Medida.Descricao||'-'||Tipo_Pneu.DEscricao) Descricao,
       Pneu.Codigo_Sucateamento,
       Sucateamento_Pneu.Descricao Sucateamento,
       Pneu.Nr_Vida_Atual,
       NVL(TRIVO_FRO.Kmhs_Acumulados_Pneus(Pneu.Codigo_Pneu) - TRIVO_FRO.Kmhs_Vida_Pneu(Pneu.Codigo_Pneu,Pneu.Nr_Vida_Atual - 1), 0) KMhs_Vida,
       TRIVO_FRO.Kmhs_Acumulados_Pneus(Pneu.Codigo_Pneu) Acumulado
  From TRIVO_FRO.Pneu,
       TRIVO_FRO.Marca_Pneu,
       TRIVO_FRO.Medida,
       TRIVO_FRO.Tipo_PneU,
       TRIVO_FRO.Sucateamento_Pneu
 Where Pneu.Data_Sucateamento Is Not Null
   And Marca_Pneu.Codigo_Marca = Pneu.Codigo_Marca
   And Medida.Codigo_Medida = Pneu.Codigo_Medida
   And Tipo_Pneu.Codigo_Tipo = Pneu.Codigo_Tipo
   And Sucateamento_Pneu.Codigo_Sucateamento = Pneu.Codigo_SucatEamento
Order By Codigo_Pneu
)sql";

// Clears both scrap fields together and sets Codigo_Localizacao from :local on the row for
// :Cod_Pneu. Once it runs, that row no longer passes the Data_Sucateamento filter of
// kScrappedTires.
inline constexpr const char* kRecoverTire = R"sql(Update TRIVO_FRO.Pneu
Set Codigo_Sucateamento = Null, 
Data_Sucateamento = Null, 
Codigo_Localizacao = :local 
Where Codigo_Pneu = :Cod_Pneu
)sql";

// Every join except the :codigo filter is an outer join. An equipamento row whose group,
// denominacao, marca, modelo, tipo or proprietario code has no match therefore still comes back,
// with those descriptions NULL.
inline constexpr const char* kEquipmentLookup = R"sql(select SUBSTR(TRIVO_FRO.Descricao_equipamento(Codigo_equipamento), 0, 40) equipamento,
       condicao_equipamento condicao,
       codigo_equipamento,
       gr.codigo_grupo,
       gr.descricao grupo,
       dn.descricao denominacao,
       dn.codigo_denominacao,
       ma.descricao marca,
       ma.codigo_marca,
       mo.descricao modelo,
       mo.codigo_modelo,
       tp.descricao tipo,
       tp.codigo_tipo,
       pr.descricao proprietario,
       pr.codigo_proprietario
from trivo_fro.equipamento eq,
     trivo_fro.grupo gr,
     trivo_fro.denominacao dn,
     trivo_fro.marca ma,
     trivo_fro.modelo mo,
     trivo_fro.tipo_frota tp,
     trivo_fro.proprietario pr
where eq.codigo_grupo = gr.codigo_grupo(+) and
      eq.codigo_denominacao = dn.codigo_denominacao(+) and
      eq.codigo_marca = ma.codigo_marca(+) and
      eq.codigo_modelo = mo.codigo_modelo(+) and
      eq.codigo_tipo = tp.codigo_tipo(+) and
      eq.codigo_proprietario = pr.codigo_proprietario(+) and
      eq.codigo_equipamento = :codigo
)sql";

// Returns one row for :pneu, or none. The SUBSTR(..., 0, 40) cut also appears in kSearchTire and
// kHistoryTires, so these texts show the same description.
inline constexpr const char* kTireDescription = R"sql(SELECT SUBSTR(TRIVO_FRO.Descricao_Pneu(Pneu.Codigo_Pneu), 0, 40) DESCRICAO FROM TRIVO_FRO.Pneu
WHERE codigo_pneu = :pneu
)sql";

// The filter uses the same cut description it shows, so the pattern is matched only against that
// cut text.
inline constexpr const char* kSearchTire = R"sql(SELECT SUBSTR(TRIVO_FRO.Descricao_Pneu(Codigo_Pneu), 0, 40) "Descrição" , codigo_pneu "Código"
  FROM TRIVO_fro.pneu 
 WHERE SUBSTR(TRIVO_FRO.Descricao_Pneu(Codigo_Pneu), 0, 40) like :wordsearch 
)sql";

// Has the same shape as the other search texts, over tipo_pneu and codigo_tipo.
inline constexpr const char* kSearchTireType = R"sql(SELECT descricao "Descrição" , codigo_tipo "Código"
  FROM TRIVO_fro.tipo_pneu 
 WHERE descricao like :wordsearch 
)sql";

// Reads from the TRIVO_MAT schema rather than TRIVO_FRO, with the single bind :fornecedor.
inline constexpr const char* kSupplierName = R"sql(SELECT Razao_Social DESCRICAO FROM TRIVO_MAT.Fornecedor
WHERE (Codigo_Fornecedor = :fornecedor )
)sql";

// Both :pneu and :vida must match one Pneus_Vidas row. When none matches, the query returns no row
// rather than a NULL SITUACAO.
inline constexpr const char* kLifeSituation = R"sql(SELECT TRIVO_FRO.Situacao_Vida_Pneu(Codigo_Pneu, NR_Vida) SITUACAO FROM TRIVO_FRO.Pneus_Vidas
WHERE (Codigo_Pneu = :pneu 
  AND  Nr_Vida = :vida )
)sql";

// Each bound code is an optional filter. When it is non-zero it must equal the column. When it is
// 0 the test becomes column <> 0, so rows with 0 or NULL in that column are still excluded; for
// example, :tipo = 0 keeps every Codigo_Tipo except 0 and NULL. A non-zero :periodo keeps
// Data_Aquis_Recons between :inicial and :final inclusive. A zero :periodo only requires that date
// to be set. DISTINCT removes the repeats the Pneus_Vidas join makes, because every selected
// column depends only on the Pneu row.
inline constexpr const char* kHistoryTires = R"sql(SELECT DISTINCT Pneu.Codigo_Pneu,
       SUBSTR(TRIVO_FRO.Descricao_Pneu(Pneu.Codigo_Pneu), 0, 40) DESCRICAO,
       TRIVO_FRO.Kmhs_Vida_Pneu(Pneu.Codigo_Pneu, 1) PRIMEIRO_KMHS,
       TRIVO_FRO.Kmhs_Acumulados_Pneus(Pneu.Codigo_Pneu) KMHS_VIDA_UTIL,
       Pneu.Nr_Vida_Atual,
       TRIVO_FRO.Kmhs_Vida_Pneu(Pneu.Codigo_Pneu, Pneu.Nr_Vida_Atual) KMHS_ATUAL
FROM TRIVO_FRO.Pneus_Vidas, TRIVO_FRO.Pneu
WHERE (Pneu.Codigo_Pneu = Pneus_Vidas.Codigo_Pneu)
        AND
        ( (((:pneu <> 0) AND (TRIVO_FRO.Pneu.Codigo_Pneu = :pneu)  ) OR
           ((:pneu = 0) AND (TRIVO_FRO.Pneu.Codigo_Pneu <> 0)) )
          AND
          (((:tipo <> 0) AND (TRIVO_FRO.Pneu.Codigo_Tipo = :tipo)  ) OR
           ((:tipo = 0) AND (TRIVO_FRO.Pneu.Codigo_Tipo <> 0)) )
          AND
          (((:marca <> 0) AND (TRIVO_FRO.Pneu.Codigo_Marca = :marca)  ) OR
           ((:marca = 0) AND (TRIVO_FRO.Pneu.Codigo_Marca <> 0)) )
          AND
          (((:medida <> 0) AND (TRIVO_FRO.Pneu.Codigo_Medida = :medida)  ) OR
           ((:medida = 0) AND (TRIVO_FRO.Pneu.Codigo_Medida <> 0)) )
          AND
          (((:categoria <> 0) AND (TRIVO_FRO.Pneu.Codigo_Categoria = :categoria)  ) OR
           ((:categoria = 0) AND (TRIVO_FRO.Pneu.Codigo_Categoria <> 0)) )
          AND
          (((:desenho <> 0) AND (TRIVO_FRO.Pneus_Vidas.Codigo_Desenho = :desenho)  ) OR
           ((:desenho = 0) AND (TRIVO_FRO.Pneus_Vidas.Codigo_Desenho <> 0)) )
          AND
          (((:periodo <> 0) AND (TRIVO_FRO.Pneus_Vidas.Data_Aquis_Recons BETWEEN :inicial and :final)  ) OR
           ((:periodo = 0) AND (TRIVO_FRO.Pneus_Vidas.Data_Aquis_Recons is not null )) )
         AND PNEU.CODIGO_PNEU > 0
         )
ORDER BY Pneu.Codigo_Pneu


)sql";

// Starts from movements with TIPO_MOVIMENTO 'M' for :COD_PNEU and pairs each one with the row
// whose SEQUENCIAL TRIVO_FRO.DESMONTAGEM_PNEU returns for it. That pairing is an outer join, so a
// mounting with no match still appears with NULL dismount columns. EQUIPAMENTO, MARCA, MODELO,
// POSICAO and PNEU are inner joins, so a missing match in any of them drops the row.
inline constexpr const char* kHistoryMountings = R"sql(SELECT MONTAGEM.DATA_MOVIMENTO DATA_MONTAGEM,
       DESMONTAGEM.DATA_MOVIMENTO DATA_DESMONTAGEM,
       PNEU.DATA_SUCATEAMENTO,
       MONTAGEM.CODIGO_POSICAO,
       MONTAGEM.CODIGO_PNEU,
       MONTAGEM.CODIGO_EQUIPAMENTO,
       SUBSTR(EQUIPAMENTO.NUMERO_PLACA || ' ' || MARCA.DESCRICAO || ' ' || MODELO.DESCRICAO,1,100) DESCRICAO_EQUIPAMENTO,
       MONTAGEM.KMHS_MONTAGEM,
       MONTAGEM.SULCO_MONTAGEM,
       DESMONTAGEM.KMHS_DESMONTAGEM,
       DESMONTAGEM.SULCO_DESMONTAGEM,
       DESMONTAGEM.CODIGO_MOTIVO,
       MOTIVO_RETIRADA_PNEU.DESCRICAO DESCRICAO_MOTIVO,
       DESMONTAGEM.CODIGO_CAUSA,
       CAUSA_RETIRADA_PNEU.DESCRICAO DESCRICAO_CAUSA,
       POSICAO.SIGLA_POSICAO,
       SUCATEAMENTO_PNEU.DESCRICAO DESCRICAO_SUCATEAMENTO
  FROM TRIVO_FRO.CONTA_CORRENTE_PNEU MONTAGEM,
       TRIVO_FRO.CONTA_CORRENTE_PNEU DESMONTAGEM,
       TRIVO_FRO.MOTIVO_RETIRADA_PNEU,
       TRIVO_FRO.CAUSA_RETIRADA_PNEU,
       TRIVO_FRO.EQUIPAMENTO,
       TRIVO_FRO.POSICAO,
       TRIVO_FRO.MARCA,
       TRIVO_FRO.MODELO,
       TRIVO_FRO.PNEU,
       TRIVO_FRO.SUCATEAMENTO_PNEU
 WHERE MONTAGEM.CODIGO_EQUIPAMENTO = EQUIPAMENTO.CODIGO_EQUIPAMENTO
   AND MONTAGEM.TIPO_MOVIMENTO = 'M'
   AND DESMONTAGEM.SEQUENCIAL(+) = TRIVO_FRO.DESMONTAGEM_PNEU(MONTAGEM.SEQUENCIAL)
   AND DESMONTAGEM.CODIGO_MOTIVO = MOTIVO_RETIRADA_PNEU.CODIGO_MOTIVO(+)
   AND DESMONTAGEM.CODIGO_CAUSA = CAUSA_RETIRADA_PNEU.CODIGO_CAUSA(+)
   AND EQUIPAMENTO.CODIGO_MARCA = MARCA.CODIGO_MARCA
   AND EQUIPAMENTO.CODIGO_MODELO = MODELO.CODIGO_MODELO
   AND MONTAGEM.CODIGO_PNEU = :COD_PNEU
   AND POSICAO.CODIGO_POSICAO = MONTAGEM.CODIGO_POSICAO
   AND PNEU.CODIGO_PNEU = MONTAGEM.CODIGO_PNEU
   AND SUCATEAMENTO_PNEU.CODIGO_SUCATEAMENTO(+) = PNEU.CODIGO_SUCATEAMENTO

   ORDER BY DATA_MONTAGEM, DATA_DESMONTAGEM

)sql";

// Sums Km_Final - Km_Inicial over the Lancamento_Despesa rows of :Cod_Equipamento whose
// Data_Viagem lies between the two bound dates, inclusive. Posicao is tied in only by the
// :Cod_Posicao filter, so every matching row is paired with that one position. When nothing
// matches, GROUP BY returns no row rather than a zero.
inline constexpr const char* kHistoryDistance = R"sql(select Posicao.Atualiza_Km
       , SUM(Km_Final - Km_Inicial) Total_Km
    from Trivo_Fro.Lancamento_Despesa
         , Trivo_fro.Posicao
   where Posicao.Codigo_Posicao = :Cod_Posicao
     and Codigo_Equipamento = :Cod_Equipamento
     and Data_Viagem between :Data_Montagem and :Data_Desmontagem
Group by Posicao.Atualiza_Km
)sql";

// Tipo_Servico and Fornecedor are inner joins, so a Conserto_Pneu row whose Codigo_Servico or
// Codigo_Fornecedor has no match is left out. There is no ORDER BY, so row order is whatever the
// database returns.
inline constexpr const char* kHistoryRepairs = R"sql(SELECT Conserto_Pneu.Data_Movimento,
              Fornecedor.Razao_Social,
              Tipo_Servico.Descricao,
              Conserto_Pneu.Custo
FROM TRIVO_FRO.Conserto_Pneu, TRIVO_FRO.Tipo_Servico, TRIVO_MAT.Fornecedor
WHERE (Tipo_Servico.Codigo_Servico = Conserto_Pneu.Codigo_Servico
    AND Fornecedor.Codigo_Fornecedor = Conserto_Pneu.Codigo_Fornecedor)
    AND Conserto_Pneu.Codigo_Pneu = :cod_pneu
)sql";

// The DECODE subqueries read Pneu.Data_Recusa only for the life equal to Nr_Vida_Atual; for any
// other life they find no row and yield NULL. When Data_Recusa is NULL, Data_Aquis_Recons is kept
// and Data_Recusa is NULL. When it is set, Data_Aquis_Recons shows NULL and Data_Recusa shows the
// stored value. Only the current life can therefore show a Data_Recusa.
inline constexpr const char* kHistoryLives = R"sql(SELECT Pneus_Vidas.Nr_Vida,
               Pneus_Vidas.Codigo_Pneu,  
               DECODE((SELECT Pneu.Data_Recusa FROM Trivo_Fro.Pneu
                        WHERE Pneu.Codigo_Pneu = Pneus_Vidas.Codigo_Pneu
                          AND Pneu.Nr_Vida_Atual = Pneus_Vidas.Nr_Vida), NULL, Pneus_Vidas.Data_Aquis_Recons,TO_DATE(NULL)
                     )Data_Aquis_Recons,
               DECODE((SELECT Pneu.Data_Recusa FROM Trivo_Fro.Pneu
                        WHERE Pneu.Codigo_Pneu = Pneus_Vidas.Codigo_Pneu
                          AND Pneu.Nr_Vida_Atual = Pneus_Vidas.Nr_Vida), NULL, TO_DATE(NULL),
                      (SELECT Pneu.Data_Recusa
                         FROM Trivo_Fro.Pneu
                        WHERE Pneu.Codigo_Pneu = Pneus_Vidas.Codigo_Pneu
                          AND Pneu.Nr_Vida_Atual = Pneus_Vidas.Nr_Vida)
                     )Data_Recusa,
               Pneus_Vidas.KmHs_Acumulado,
               Fornecedor.Razao_Social,
               Borracha.Descricao BORRACHA,
               Desenho.Descricao DESENHO,
               Pneus_Vidas.Vr_Aquis_Recons,
               Pneus_Vidas.Observacao
FROM TRIVO_FRO.Pneus_Vidas, TRIVO_FRO.Borracha, TRIVO_FRO.Desenho, TRIVO_MAT.Fornecedor
WHERE ( Borracha.Codigo_Borracha = Pneus_Vidas.Codigo_Borracha
               AND Desenho.Codigo_Desenho = Pneus_Vidas.Codigo_Desenho
               AND Fornecedor.Codigo_Fornecedor = Pneus_Vidas.Codigo_Fornecedor)
               AND Pneus_Vidas.Codigo_Pneu = :cod_pneu
ORDER BY Pneus_Vidas.Nr_Vida
)sql";

// R is joined to M on SEQUENCIAL_MANUTENCAO_EXTERNA, and only M is filtered by :PNEU. The servico,
// borracha and desenho joins are outer joins, but FORNECEDOR is inner, so a return row with an
// unmatched CODIGO_FORNECEDOR is left out. R.* comes first, so the positions of the later columns
// depend on how many columns RETORNO_MANUTENCAO_EXTERNA has.
inline constexpr const char* kHistoryRetreads = R"sql(SELECT R.*,
       S.DESCRICAO SERVICO,
       B.DESCRICAO BORRACHA,
       F.RAZAO_SOCIAL FORNECEDOR,
       D.DESCRICAO DESENHO         
  FROM TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA R,
       TRIVO_FRO.MANUTENCAO_EXTERNA M, 
       TRIVO_FRO.TIPO_SERVICO S,
       TRIVO_FRO.BORRACHA B,
       TRIVO_MAT.FORNECEDOR F,
       TRIVO_FRO.DESENHO D
 WHERE M.CODIGO_PNEU = :PNEU
   AND R.CODIGO_SERVICO = S.CODIGO_SERVICO(+)
   AND R.CODIGO_BORRACHA = B.CODIGO_BORRACHA(+)
   AND R.CODIGO_FORNECEDOR  = F.CODIGO_FORNECEDOR 
   AND R.CODIGO_DESENHO = D.CODIGO_DESENHO(+)
   AND R.SEQUENCIAL_MANUTENCAO_EXTERNA = M.SEQUENCIAL_MANUTENCAO_EXTERNA
)sql";

// Returns one row for :pneu holding TRIVO_FRO.Situacao_Pneu's result as SITUACAO, or no row when
// the code does not exist.
inline constexpr const char* kTireSituation = R"sql(SELECT TRIVO_FRO.Situacao_Pneu(Pneu.Codigo_Pneu) SITUACAO FROM TRIVO_FRO.Pneu
WHERE (Codigo_Pneu = :pneu)
)sql";

// Reads every column of one manutencao_externa row. Its bind name is the one kDispatchInsert uses
// for the key column.
inline constexpr const char* kDispatchRecord = R"sql(select * from trivo_fro.manutencao_externa
where sequencial_manutencao_externa = :sequencial_manutencao_externa
)sql";

// Unlike kMovementInsert, the caller supplies the key SEQUENCIAL_MANUTENCAO_EXTERNA. :DATA is
// inserted as bound, with no TO_DATE mask.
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

// An anonymous BEGIN ... END block with no binds, which runs grava_inconsistencia and returns no
// rows.
inline constexpr const char* kAccountingRecord = "BEGIN  TRIVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;";
// Runs zera_inconsistencia and then deletes every row of the table kInconsistencies reads, both in
// one block. A kInconsistencies run right after it in the same session finds the table empty.
inline constexpr const char* kAccountingClear =
    "BEGIN  TRIVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;";

// Statements the dialogs assemble line by line (each line ends with a line break).
inline constexpr const char* kEquipmentCheck = "SELECT * \nFROM     TRIVO_FRO.equipamento\nWHERE codigo_equipamento = :equipamento\n";
// Built the way the dialog joins its lines, with a break after the table name and one at the end;
// any change in spacing makes it differ from what the dialog sends.
inline constexpr const char* kGroupCheck = "SELECT DESCRICAO FROM TRIVO_FRO.grupo\nWHERE codigo_grupo = :grupo\n";
// nvl replaces a NULL numero_placa with '-', so the "Placa" column always holds text. The filter
// uses the same cut description as the first column.
inline constexpr const char* kEquipmentSearch =
    "SELECT SUBSTR(TRIVO_FRO.Descricao_equipamento(Codigo_equipamento), 0, 40) \"Descrição\", codigo_equipamento "
    "\"Código\", nvl(numero_placa,'-') \"Placa\" \n  FROM TRIVO_fro.equipamento \n WHERE "
    "SUBSTR(TRIVO_FRO.Descricao_equipamento(Codigo_equipamento), 0, 40) like :wordsearch \n";
// Has the same shape as the other search texts, over grupo and codigo_grupo, built line by line
// like kGroupCheck.
inline constexpr const char* kGroupSearch =
    "SELECT descricao \"Descrição\" , codigo_grupo \"Código\"\n  FROM TRIVO_fro.grupo \n WHERE descricao like :wordsearch \n";
// The description is cut with SUBSTR(..., 1, 30), unlike the (0, 40) cut of the other description
// texts, and the code is returned beside it.
inline constexpr const char* kDispatchTireLookup =
    "SELECT substr(TRIVO_FRO.Descricao_Pneu(codigo_pneu),1,30) pneu , CODIGO_pneu\n  FROM TRIVO_fro.pneu\n WHERE "
    "codigo_pneu = :codigo_pneu \n";
// Searches TRIVO_mat.fornecedor by razao_social and returns the name under "Fornecedor", then the
// code.
inline constexpr const char* kRetreaderSearch =
    "SELECT razao_social \"Fornecedor\", CODIGO_fornecedor \"Código\"\n  FROM TRIVO_mat.fornecedor\n WHERE "
    "razao_social like :wordsearch \n";
// codigo_posicao=1 and codigo_equipamento=10 are written into the text instead of being bound. The
// query yields a row of 1 when a pneu_equipamento entry at that place joins a pneu row with no
// Data_Sucateamento, and no row otherwise.
inline constexpr const char* kOccupiedPosition1 =
    "select 1 from trivo_fro.pneu_equipamento e, trivo_fro.pneu p\nwhere codigo_posicao=1 and\ncodigo_equipamento=10\n"
    "   and p.codigo_pneu = e.codigo_pneu and P.Data_Sucateamento Is Null \n";
// Performs the same check as kOccupiedPosition1; the two texts differ only in codigo_posicao=4.
inline constexpr const char* kOccupiedPosition4 =
    "select 1 from trivo_fro.pneu_equipamento e, trivo_fro.pneu p\nwhere codigo_posicao=4 and\ncodigo_equipamento=10\n"
    "   and p.codigo_pneu = e.codigo_pneu and P.Data_Sucateamento Is Null \n";

} // namespace module_sql
