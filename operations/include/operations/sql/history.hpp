// The tire history card's statements.
// Each text is the statement exactly as the window sends it; the dialect layer translates it, nobody else.
#pragma once

namespace operations::sql {

// With no design asked for, a life without a tread design (a return may store one) counts as any other, so that
// the card shows every tire the movement screen opens it on.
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
           ((:desenho = 0) AND (NVL(TRIVO_FRO.Pneus_Vidas.Codigo_Desenho, -1) <> 0)) )
          AND
          (((:periodo <> 0) AND (TRIVO_FRO.Pneus_Vidas.Data_Aquis_Recons BETWEEN :inicial and :final)  ) OR
           ((:periodo = 0) AND (TRIVO_FRO.Pneus_Vidas.Data_Aquis_Recons is not null )) )
         AND PNEU.CODIGO_PNEU > 0
         )
ORDER BY Pneu.Codigo_Pneu


)sql";

// Each mounting ('M') of tire :COD_PNEU, paired with the row TRIVO_FRO.DESMONTAGEM_PNEU returns
// for its sequence through an outer join, so a mounting still in force comes back with null
// dismounting date, distance, tread, motive and cause. Motive, cause and scrap reason are outer
// joins too, and the scrap reason repeats on every row of a scrapped tire. Equipment, brand, model
// and position are inner joins, so a mounting missing any of them is left out.
// DESCRICAO_EQUIPAMENTO is plate, brand and model joined by spaces, cut to 100 characters.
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

// Sums Km_Final - Km_Inicial over the equipment's trips dated from the mounting to the
// dismounting, both days included. For example, trips of 100 to 250 and 250 to 400 give Total_Km
// 300. The sum comes back with the position's Atualiza_Km so the caller can tell whether that
// position counts distance. With no trip in the range, or a null dismounting date, no row comes
// back rather than a zero.
inline constexpr const char* kHistoryDistance = R"sql(select Posicao.Atualiza_Km
       , SUM(Km_Final - Km_Inicial) Total_Km
    from Trivo_Fro.Lancamento_Despesa
         , Trivo_fro.Posicao
   where Posicao.Codigo_Posicao = :Cod_Posicao
     and Codigo_Equipamento = :Cod_Equipamento
     and Data_Viagem between :Data_Montagem and :Data_Desmontagem
Group by Posicao.Atualiza_Km
)sql";

// The repairs of :cod_pneu with supplier and service names. Both are inner joins, so a repair
// without a matching service or supplier row is not listed. With no ORDER BY, the rows come back
// in whatever order the database gives.
inline constexpr const char* kHistoryRepairs = R"sql(SELECT Conserto_Pneu.Data_Movimento,
              Fornecedor.Razao_Social,
              Tipo_Servico.Descricao,
              Conserto_Pneu.Custo
FROM TRIVO_FRO.Conserto_Pneu, TRIVO_FRO.Tipo_Servico, TRIVO_MAT.Fornecedor
WHERE (Tipo_Servico.Codigo_Servico = Conserto_Pneu.Codigo_Servico
    AND Fornecedor.Codigo_Fornecedor = Conserto_Pneu.Codigo_Fornecedor)
    AND Conserto_Pneu.Codigo_Pneu = :cod_pneu
)sql";

// One row per life, in life order. The subquery finds Pneu.Data_Recusa only for the life equal to
// Nr_Vida_Atual; for any other life it finds no row, which counts as null. When that value is
// null, the acquisition date shows and Data_Recusa is null. Otherwise the acquisition date is
// blanked and the refusal shows instead, so only the current life can show a refusal. For a tire
// in life 3 with a refusal, lives 1 and 2 show their dates and life 3 shows only the refusal.
// Rubber, design and supplier are inner joins, so a life with a null design is not listed.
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

// The returns from outside maintenance for dispatches of :PNEU, with every return column plus
// names. Service, rubber and design are outer joins, so a return missing those codes still shows.
// The supplier is an inner join, so a return without a matching supplier is dropped. A dispatch
// with no return yields no row.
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

// One SITUACAO value computed by TRIVO_FRO.Situacao_Pneu for :pneu; a code not in Pneu gives no
// row.
inline constexpr const char* kTireSituation = R"sql(SELECT TRIVO_FRO.Situacao_Pneu(Pneu.Codigo_Pneu) SITUACAO FROM TRIVO_FRO.Pneu
WHERE (Codigo_Pneu = :pneu)
)sql";

} // namespace operations::sql
