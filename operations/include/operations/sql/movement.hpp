// The tire movement windows' statements: the screen's lists, the position dialog, the current account, the change
// of a mounting, the scrapped tires and the two filters.
// Each text is the statement exactly as the window sends it; the dialect layer translates it, nobody else.
#pragma once

namespace operations::sql {

// The neutral condition "N" lists every equipment whose condition is not "N", one without a condition too.
inline constexpr const char* kEquipmentList = R"sql(SELECT Equipamento.Codigo_Equipamento "codigo_equipamento",
       Equipamento.Numero_Placa "Equipamento",
       Marca.Descricao "Marca",
       Modelo.Descricao "Modelo"
FROM TRIVO_FRO.Equipamento, TRIVO_FRO.Marca, TRIVO_FRO.Modelo
WHERE (Marca.Codigo_Marca = Equipamento.Codigo_Marca
        AND Modelo.Codigo_Modelo = Equipamento.Codigo_Modelo)
        AND
(    (( (:equipamento <> 0)  AND (equipamento.codigo_equipamento = :equipamento)  )   OR
      ( (:equipamento = 0) AND (equipamento.codigo_equipamento <> 0) )) AND
     (( (:marca <> 0) AND (equipamento.codigo_marca = :marca) ) OR
      ( (:marca = 0) AND (equipamento.codigo_marca <> 0) )) AND
     (( (:modelo <> 0) AND (equipamento.codigo_modelo = :modelo) ) OR
      ( (:modelo = 0) AND (equipamento.codigo_modelo <> 0) )) AND
     (( (:grupo <> 0) AND (equipamento.codigo_grupo = :grupo) ) OR
      ( (:grupo = 0) AND (equipamento.codigo_grupo <> 0) )) AND
     (( (:denominacao <> 0) AND (equipamento.codigo_denominacao = :denominacao) ) OR
      ( (:denominacao = 0) AND (equipamento.codigo_denominacao <> 0) )) AND
     (( (:tipo_frota <> 0) AND (equipamento.codigo_tipo = :tipo_frota) ) OR
      ( (:tipo_frota = 0) AND (equipamento.codigo_tipo <> 0) )) AND
     (( (:proprietario <> 0) AND (equipamento.codigo_proprietario = :proprietario) ) OR
      ( (:proprietario = 0) AND (equipamento.codigo_proprietario <> 0) )) AND
     (( (:condicao <> 'N') AND (equipamento.condicao_equipamento = :condicao) ) OR
      ( (:condicao ='N') AND (NVL(equipamento.condicao_equipamento, ' ') <> 'N') ))

)
AND Equipamento.Ativo_Inativo = 'A'
ORDER BY Equipamento.Codigo_Equipamento
)sql";

inline constexpr const char* kMountedTires = R"sql(Select Pneu.Codigo_Pneu,
       TRIVO_FRO.Pneu_Equipamento.Codigo_Equipamento,
       TRIVO_FRO.Pneu_Equipamento.Codigo_Posicao,
       Posicao.Descricao_Posicao Posicao,
       (Marca_Pneu.Descricao||'-'||Medida.Descricao||'-'||Tipo_Pneu.Descricao) Descricao,
       Pneu.Nr_Vida_Atual,
       Nvl(TRIVO_FRO.Kmhs_Vida_Pneu(Pneu.Codigo_Pneu,Pneu.Nr_Vida_Atual), 0) Kmhs_Vida,
       TRIVO_FRO.Kmhs_Acumulados_Pneus(Pneu.Codigo_Pneu) Acumulado
  From TRIVO_FRO.Pneu, TRIVO_FRO.Marca_Pneu, TRIVO_FRO.Medida, TRIVO_FRO.Tipo_Pneu, TRIVO_FRO.Pneu_Equipamento, TRIVO_FRO.Posicao
 Where Pneu.Data_Sucateamento Is Null
   And Marca_Pneu.Codigo_Marca = Pneu.Codigo_Marca
   And Medida.Codigo_Medida = Pneu.Codigo_Medida
   And Tipo_Pneu.Codigo_Tipo = Pneu.Codigo_Tipo
   And Pneu_Equipamento.Codigo_Equipamento = :Equipamento
   And Pneu_Equipamento.Codigo_Pneu = Pneu.Codigo_Pneu
   And Posicao.Codigo_Posicao = Pneu_Equipamento.Codigo_Posicao
   and not exists ( Select 1 
                      from trivo_fro.manutencao_externa m
                     where m.codigo_pneu = Pneu_Equipamento.Codigo_Pneu
                       and not exists ( Select 1 
                                          from trivo_fro.retorno_manutencao_externa r
                                         where m.sequencial_manutencao_externa = r.sequencial_manutencao_externa)
                  )
order by TRIVO_FRO.Pneu_Equipamento.Codigo_Posicao
)sql";

// KMHS_VIDA, here and in the scrapped list, is the current life's distance, as the mounted list and the history
// card show it (the accumulated distance less the previous life's would also count the lives before that one).
inline constexpr const char* kAvailableTires = R"sql(Select DISTINCT Pneu.Codigo_Pneu,
       (Marca_Pneu.Descricao||'-'||Medida.Descricao||'-'||Tipo_Pneu.Descricao) Descricao,
       Pneu.Nr_Vida_Atual,
       Nvl(TRIVO_FRO.Kmhs_Vida_Pneu(Pneu.Codigo_Pneu,Pneu.Nr_Vida_Atual), 0) Kmhs_Vida,
       TRIVO_FRO.Kmhs_Acumulados_Pneus(Pneu.Codigo_Pneu) Acumulado
  From TRIVO_FRO.Pneu, TRIVO_FRO.Marca_Pneu, TRIVO_FRO.Medida, TRIVO_FRO.Tipo_Pneu, TRIVO_FRO.Pneus_Vidas
 Where Pneu.Data_Sucateamento Is Null
   And Marca_Pneu.Codigo_Marca = Pneu.Codigo_Marca
   And Medida.Codigo_Medida = Pneu.Codigo_Medida
   And Tipo_Pneu.Codigo_Tipo = Pneu.Codigo_Tipo
   And Pneus_Vidas.Codigo_Pneu = Pneu.Codigo_Pneu
   And Not Exists(Select Pneu_Equipamento.Codigo_Pneu
                    From TRIVO_FRO.Pneu_Equipamento Where Pneu_Equipamento.Codigo_Pneu = Pneu.Codigo_Pneu)
        AND Pneu.Codigo_Pneu = DECODE(:pneu, 0, Pneu.Codigo_Pneu, :pneu)
        AND Pneu.Codigo_Tipo = DECODE(:tipo, 0, Pneu.Codigo_Tipo, :tipo)
        AND Pneu.Codigo_Marca = DECODE(:marca, 0, Pneu.Codigo_Marca, :marca)
        AND Pneu.Codigo_Medida = DECODE(:medida, 0, Pneu.Codigo_Medida, :medida)
        AND Pneu.Codigo_Categoria = DECODE(:categoria, 0, Pneu.Codigo_Categoria, :categoria)
        AND Pneus_Vidas.Codigo_Desenho = DECODE(:desenho, 0, Pneus_Vidas.Codigo_Desenho, :desenho)
        AND
          (((:periodo <> 0) AND (TRIVO_FRO.Pneus_Vidas.Data_Aquis_Recons BETWEEN :inicial and :final)  ) OR
           ((:periodo = 0) AND (TRIVO_FRO.Pneus_Vidas.Data_Aquis_Recons is not null )) )
        and not exists ( Select 1 
                      from trivo_fro.manutencao_externa m
                     where m.codigo_pneu = Pneu.Codigo_Pneu
                       and not exists ( Select 1 
                                          from trivo_fro.retorno_manutencao_externa r
                                         where m.sequencial_manutencao_externa = r.sequencial_manutencao_externa)
                  )

ORDER BY Pneu.Codigo_Pneu
)sql";

// The position dialog's occupancy check, with the codes bound rather than pasted into the text.
inline constexpr const char* kOccupiedPosition = "select 1 from trivo_fro.pneu_equipamento e, trivo_fro.pneu p\n"
                                                 "where codigo_posicao=:posicao and\n"
                                                 "codigo_equipamento=:equipamento\n"
                                                 "   and p.codigo_pneu = e.codigo_pneu and P.Data_Sucateamento Is Null ";

inline constexpr const char* kMountingLocation = R"sql(SELECT LOCALIZACAO.PERMITE_MONTAGEM_PNEU LOCAL
  FROM TRIVO_FRO.LOCALIZACAO, TRIVO_FRO.PNEU 
 WHERE LOCALIZACAO.CODIGO_LOCALIZACAO = PNEU.CODIGO_LOCALIZACAO 
   AND PNEU.CODIGO_PNEU = :pneu 
)sql";

inline constexpr const char* kStockLocation = R"sql( SELECT estoque_pneu FROM trivo_fro.CONFIG 
)sql";

// The scrap location, read before a scrapping.
inline constexpr const char* kScrapLocation = "select sucata_pneu from trivo_fro.config ";

inline constexpr const char* kScrapTire = R"sql(Update TRIVO_FRO.Pneu 
Set CODIGO_SUCATEAMENTO = :Cod_Sucateamento,
Codigo_Localizacao = :Cod_localizacao, 
Data_Sucateamento  = :Data 
Where Codigo_Pneu  = :Cod_Pneu 
)sql";

inline constexpr const char* kScrapDelete = R"sql(Delete From TRIVO_FRO.Pneu_Equipamento 
Where Codigo_Pneu      = :Cod_Pneu 
And Codigo_Equipamento = :Cod_Equipamento 
And Codigo_Posicao     = :Cod_Posicao 
)sql";

inline constexpr const char* kDismountDelete = R"sql(Delete From TRIVO_FRO.Pneu_Equipamento
Where Codigo_Equipamento = :Codigo_Equipamento
And Codigo_Posicao       = :Codigo_Posicao
And Codigo_Pneu          = :Codigo_Pneu
)sql";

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

inline constexpr const char* kSearchPosition = R"sql(SELECT DESCRICAO_POSICAO "Descrição", CODIGO_POSICAO "Código"
  FROM TRIVO_FRO.POSICAO 
 WHERE DESCRICAO_POSICAO like :wordsearch 
)sql";

inline constexpr const char* kSearchMotive = R"sql(SELECT DESCRICAO "Descrição", CODIGO_MOTIVO "Código"
  FROM TRIVO_FRO.MOTIVO_RETIRADA_PNEU 
 WHERE DESCRICAO like :wordsearch 
)sql";

inline constexpr const char* kSearchCause = R"sql(SELECT DESCRICAO "Descrição", CODIGO_CAUSA "Código"
  FROM TRIVO_FRO.CAUSA_RETIRADA_PNEU 
 WHERE DESCRICAO like :wordsearch 
)sql";

inline constexpr const char* kSearchScrapReason = R"sql(SELECT DESCRICAO "Descrição", CODIGO_SUCATEAMENTO "Código"
  FROM TRIVO_FRO.SUCATEAMENTO_PNEU 
 WHERE DESCRICAO like :wordsearch 
)sql";

inline constexpr const char* kScrappedTires = R"sql(Select Pneu.Codigo_Pneu,
       (Marca_Pneu.Descricao||'-'||Medida.Descricao||'-'||Tipo_Pneu.DEscricao) Descricao,
       Pneu.Codigo_Sucateamento,
       Sucateamento_Pneu.Descricao Sucateamento,
       Pneu.Nr_Vida_Atual,
       NVL(TRIVO_FRO.Kmhs_Vida_Pneu(Pneu.Codigo_Pneu,Pneu.Nr_Vida_Atual), 0) KMhs_Vida,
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
   And Sucateamento_Pneu.Codigo_Sucateamento(+) = Pneu.Codigo_SucatEamento
Order By Codigo_Pneu
)sql";

// The stock location a recovered tire goes to.
inline constexpr const char* kRecoverStockLocation = "Select estoque_pneu from trivo_fro.CONFIG ";

inline constexpr const char* kRecoverTire = R"sql(Update TRIVO_FRO.Pneu
Set Codigo_Sucateamento = Null, 
Data_Sucateamento = Null, 
Codigo_Localizacao = :local 
Where Codigo_Pneu = :Cod_Pneu
)sql";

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

inline constexpr const char* kEquipmentCheck = "SELECT * \nFROM     TRIVO_FRO.equipamento\nWHERE codigo_equipamento = :equipamento\n";

inline constexpr const char* kGroupCheck = "SELECT DESCRICAO FROM TRIVO_FRO.grupo\nWHERE codigo_grupo = :grupo\n";

inline constexpr const char* kEquipmentSearch =
    "SELECT SUBSTR(TRIVO_FRO.Descricao_equipamento(Codigo_equipamento), 0, 40) \"Descrição\", codigo_equipamento "
    "\"Código\", nvl(numero_placa,'-') \"Placa\" \n  FROM TRIVO_fro.equipamento \n WHERE "
    "SUBSTR(TRIVO_FRO.Descricao_equipamento(Codigo_equipamento), 0, 40) like :wordsearch \n";

inline constexpr const char* kGroupSearch =
    "SELECT descricao \"Descrição\" , codigo_grupo \"Código\"\n  FROM TRIVO_fro.grupo \n WHERE descricao like :wordsearch \n";

// The equipment filter's other criteria: the lookup on leaving a code (two lines), the data module's
// single-row query checked on OK (three lines) and the search. The group's lookup and search are above.
inline constexpr const char* kDenominationLookup =
    "SELECT DESCRICAO FROM TRIVO_FRO.denominacao\nWHERE codigo_denominacao = :denominacao\n";
inline constexpr const char* kBrandLookup = "SELECT DESCRICAO FROM TRIVO_FRO.marca\nWHERE codigo_marca = :marca\n";
inline constexpr const char* kModelLookup = "SELECT DESCRICAO FROM TRIVO_FRO.modelo\nWHERE codigo_modelo = :modelo\n";
inline constexpr const char* kFleetTypeLookup = "SELECT DESCRICAO FROM TRIVO_FRO.tipo_frota\nWHERE codigo_tipo = :tipo\n";
inline constexpr const char* kOwnerLookup =
    "SELECT DESCRICAO FROM TRIVO_FRO.proprietario\nWHERE codigo_proprietario = :proprietario\n";
inline constexpr const char* kGroupQuery = "SELECT * \nFROM     TRIVO_FRO.grupo\nWHERE codigo_grupo = :grupo\n";
inline constexpr const char* kDenominationQuery =
    "SELECT * \nFROM     TRIVO_FRO.denominacao\nWHERE codigo_denominacao = :denominacao\n";
inline constexpr const char* kBrandQuery = "SELECT * \nFROM     TRIVO_FRO.marca\nWHERE codigo_marca = :marca\n";
inline constexpr const char* kModelQuery = "SELECT * \nFROM     TRIVO_FRO.modelo\nWHERE codigo_modelo = :modelo\n";
inline constexpr const char* kFleetTypeQuery = "SELECT * \nFROM     TRIVO_FRO.tipo_frota\nWHERE codigo_tipo = :tipo\n";
inline constexpr const char* kOwnerQuery =
    "SELECT * \nFROM     TRIVO_FRO.proprietario\nWHERE codigo_proprietario = :proprietario\n";
inline constexpr const char* kDenominationSearch = "SELECT descricao \"Descrição\" , codigo_denominacao \"Código\"\n  FROM "
                                                   "TRIVO_fro.denominacao \n WHERE descricao like :wordsearch \n";
inline constexpr const char* kBrandSearch =
    "SELECT descricao \"Descrição\" , codigo_marca \"Código\"\n  FROM TRIVO_fro.marca \n WHERE descricao like :wordsearch \n";
inline constexpr const char* kModelSearch =
    "SELECT descricao \"Descrição\" , codigo_modelo \"Código\"\n  FROM TRIVO_fro.modelo \n WHERE descricao like :wordsearch \n";
inline constexpr const char* kFleetTypeSearch = "SELECT descricao \"Descrição\" , codigo_tipo \"Código\"\n  FROM "
                                                "TRIVO_fro.tipo_frota \n WHERE descricao like :wordsearch \n";
inline constexpr const char* kOwnerSearch = "SELECT descricao \"Descrição\" , codigo_proprietario \"Código\"\n  FROM "
                                            "TRIVO_fro.proprietario \n WHERE descricao like :wordsearch \n";

inline constexpr const char* kTireDescription = R"sql(SELECT SUBSTR(TRIVO_FRO.Descricao_Pneu(Pneu.Codigo_Pneu), 0, 40) DESCRICAO FROM TRIVO_FRO.Pneu
WHERE codigo_pneu = :pneu
)sql";

inline constexpr const char* kSearchTire = R"sql(SELECT SUBSTR(TRIVO_FRO.Descricao_Pneu(Codigo_Pneu), 0, 40) "Descrição" , codigo_pneu "Código"
  FROM TRIVO_fro.pneu 
 WHERE SUBSTR(TRIVO_FRO.Descricao_Pneu(Codigo_Pneu), 0, 40) like :wordsearch 
)sql";

inline constexpr const char* kSearchTireType = R"sql(SELECT descricao "Descrição" , codigo_tipo "Código"
  FROM TRIVO_fro.tipo_pneu 
 WHERE descricao like :wordsearch 
)sql";

// The available-tire filter: the lookups on leaving a code (two lines each), the searches of brand, size and
// tread design (the tire's and the type's are above), and the checks on OK.
inline constexpr const char* kFilterTireTypeLookup = "SELECT DESCRICAO FROM TRIVO_FRO.Tipo_Pneu\nWHERE codigo_tipo = :tipo\n";
inline constexpr const char* kFilterTireBrandLookup = "SELECT DESCRICAO FROM TRIVO_FRO.Marca_Pneu\nWHERE codigo_marca = :marca\n";
inline constexpr const char* kFilterSizeLookup = "SELECT DESCRICAO FROM TRIVO_FRO.Medida\nWHERE codigo_medida = :medida\n";
inline constexpr const char* kFilterDesignLookup = "SELECT DESCRICAO FROM TRIVO_FRO.Desenho\nWHERE codigo_desenho = :desenho\n";
inline constexpr const char* kSearchTireBrand =
    "SELECT descricao \"Descrição\" , codigo_marca \"Código\"\n  FROM TRIVO_fro.marca_pneu \n WHERE descricao like :wordsearch \n";
inline constexpr const char* kSearchSize =
    "SELECT descricao \"Descrição\" , codigo_medida \"Código\"\n  FROM TRIVO_fro.medida \n WHERE descricao like :wordsearch \n";
inline constexpr const char* kSearchDesign =
    "SELECT descricao \"Descrição\" , codigo_desenho \"Código\"\n  FROM TRIVO_fro.desenho \n WHERE descricao like :wordsearch \n";
inline constexpr const char* kFilterTireCheck = "SELECT * FROM TRIVO_FRO.Pneu\nWHERE codigo_pneu = :pneu\n";
inline constexpr const char* kFilterTireTypeCheck = "SELECT * FROM TRIVO_FRO.Tipo_Pneu\nWHERE codigo_tipo = :tipo\n";

// The module's own checks before a movement is stored: the codes it carries are rows of the fleet, and a
// scrapping's reason is one of the scrap reasons (a tire scrapped for anything else is in no list).
inline constexpr const char* kTireExists = "select 1 from trivo_fro.pneu where codigo_pneu = :codigo";

inline constexpr const char* kEquipmentExists = "select 1 from trivo_fro.equipamento where codigo_equipamento = :codigo";

inline constexpr const char* kPositionExists = "select 1 from trivo_fro.posicao where codigo_posicao = :codigo";

inline constexpr const char* kScrapReasonExists =
    "select 1 from trivo_fro.sucateamento_pneu where codigo_sucateamento = :codigo";

// Where a tire stands now, checked again inside a movement's transaction: on which position it is mounted,
// whether it is scrapped, whether it is away at an outside company.
inline constexpr const char* kTireMountedAt =
    "select codigo_equipamento, codigo_posicao from trivo_fro.pneu_equipamento where codigo_pneu = :pneu";
inline constexpr const char* kTireScrapped =
    "select 1 from trivo_fro.pneu where codigo_pneu = :pneu and data_sucateamento is not null";
inline constexpr const char* kTireAway =
    "select 1 from trivo_fro.manutencao_externa m where m.codigo_pneu = :pneu and not exists (select 1 from "
    "trivo_fro.retorno_manutencao_externa r where r.sequencial_manutencao_externa = m.sequencial_manutencao_externa)";

// A correction of a mounting moves the tire-on-equipment row along with the movement record.
inline constexpr const char* kMoveMountedTire =
    "update trivo_fro.pneu_equipamento set codigo_posicao = :nova where codigo_pneu = :pneu "
    "and codigo_equipamento = :equipamento and codigo_posicao = :antiga";
// The mounting in force of a tire on a position: its latest mounting there, by date, then by sequence.
inline constexpr const char* kMountingInForce =
    "select c.sequencial from trivo_fro.conta_corrente_pneu c where c.codigo_pneu = :pneu and c.codigo_equipamento = "
    ":equipamento and c.codigo_posicao = :posicao and c.tipo_movimento = 'M' order by c.data_movimento desc, "
    "c.sequencial desc";

// The dates a corrected movement lies between: the latest of the tire's movements written before it, and the
// earliest of those written after it.
inline constexpr const char* kMovementBefore =
    "select data_movimento from trivo_fro.conta_corrente_pneu where codigo_pneu = :pneu and sequencial < :sequencial "
    "and data_movimento is not null order by data_movimento desc";
inline constexpr const char* kMovementAfter =
    "select data_movimento from trivo_fro.conta_corrente_pneu where codigo_pneu = :pneu and sequencial > :sequencial "
    "and data_movimento is not null order by data_movimento";

// A scrapped tire still recorded on a position (an older program left it there) holds nothing: the module takes
// it off when it recovers the tire or puts another on that position, closing its last mounting with the
// dismounting its scrapping never recorded.
inline constexpr const char* kScrappedTiresAt =
    "select e.codigo_pneu from trivo_fro.pneu_equipamento e, trivo_fro.pneu p where e.codigo_equipamento = "
    ":equipamento and e.codigo_posicao = :posicao and p.codigo_pneu = e.codigo_pneu and p.data_sucateamento is not null";
inline constexpr const char* kLastMovement =
    "select tipo_movimento, codigo_equipamento, codigo_posicao, data_movimento from trivo_fro.conta_corrente_pneu "
    "where codigo_pneu = :pneu order by sequencial desc";
inline constexpr const char* kTireScrap =
    "select data_sucateamento, codigo_sucateamento from trivo_fro.pneu where codigo_pneu = :pneu";
inline constexpr const char* kTireOffPositions = "delete from trivo_fro.pneu_equipamento where codigo_pneu = :pneu";

// The movement row as the current account stores it (the database fills SEQUENCIAL).
inline constexpr const char* kStoreMovement =
    "insert into trivo_fro.conta_corrente_pneu (data_movimento, tipo_movimento, codigo_pneu, codigo_equipamento, "
    "codigo_posicao, codigo_localizacao, codigo_causa, codigo_motivo, codigo_servico, sulco_montagem, "
    "sulco_desmontagem, kmhs_montagem, kmhs_desmontagem, observacao) values (:data_movimento, :tipo_movimento, "
    ":codigo_pneu, :codigo_equipamento, :codigo_posicao, :codigo_localizacao, :codigo_causa, :codigo_motivo, "
    ":codigo_servico, :sulco_montagem, :sulco_desmontagem, :kmhs_montagem, :kmhs_desmontagem, :observacao)";

// The axle diagram (the module's own): the positions a vehicle has (those vehicles of its model have ever used, and
// those holding a tire on it now), and the tires on it as the mounted list shows them, each with the tread at
// its mounting in force, its minimum, and the distance the vehicle has run since that mounting where the position
// counts distance.
inline constexpr const char* kVehicleModel = "select codigo_modelo from trivo_fro.equipamento where codigo_equipamento = :equipamento";
inline constexpr const char* kModelPositions =
    "select p.codigo_posicao, p.sigla_posicao, p.nr_eixo, p.descricao_posicao from trivo_fro.posicao p\n"
    "where exists (select 1 from trivo_fro.conta_corrente_pneu c, trivo_fro.equipamento e\n"
    "               where e.codigo_modelo = :modelo and c.codigo_equipamento = e.codigo_equipamento\n"
    "                 and c.codigo_posicao = p.codigo_posicao)";
inline constexpr const char* kVehicleOwnPositions =
    "select p.codigo_posicao, p.sigla_posicao, p.nr_eixo, p.descricao_posicao from trivo_fro.posicao p\n"
    "where exists (select 1 from trivo_fro.pneu_equipamento pe\n"
    "               where pe.codigo_equipamento = :equipamento and pe.codigo_posicao = p.codigo_posicao)";
inline constexpr const char* kVehicleTires =
    "select pe.codigo_posicao, pe.codigo_pneu, pn.nr_vida_atual, pn.sulco_minimo, c.sulco_montagem sulco,\n"
    "       c.data_movimento data_montagem, trivo_fro.descricao_pneu(pe.codigo_pneu) descricao_pneu,\n"
    "       case when p.atualiza_km = 1 then nvl((select sum(l.km_final - l.km_inicial) from trivo_fro.lancamento_despesa l\n"
    "                                              where l.codigo_equipamento = pe.codigo_equipamento\n"
    "                                                and l.data_viagem >= c.data_movimento), 0) end kmhs\n"
    "  from trivo_fro.pneu_equipamento pe\n"
    "  join trivo_fro.pneu pn on pn.codigo_pneu = pe.codigo_pneu\n"
    "  left join trivo_fro.posicao p on p.codigo_posicao = pe.codigo_posicao\n"
    "  left join trivo_fro.conta_corrente_pneu c\n"
    "    on c.sequencial = (select max(m.sequencial) from trivo_fro.conta_corrente_pneu m\n"
    "                        where m.codigo_pneu = pe.codigo_pneu and m.codigo_equipamento = pe.codigo_equipamento\n"
    "                          and m.codigo_posicao = pe.codigo_posicao and m.tipo_movimento = 'M')\n"
    " where pe.codigo_equipamento = :equipamento and pn.data_sucateamento is null\n"
    "   and not exists (select 1 from trivo_fro.manutencao_externa m where m.codigo_pneu = pe.codigo_pneu\n"
    "                   and not exists (select 1 from trivo_fro.retorno_manutencao_externa r\n"
    "                                    where r.sequencial_manutencao_externa = m.sequencial_manutencao_externa))";

// Wear (the module's own). The tires on the fleet, each with its mounting in force, the distance its equipment has
// run since (up to :agora, where the position counts distance) and over the 30 days before :agora; a scrapped tire
// still recorded on a position, or one away at a retreader, is on no vehicle. Narrowed by kWearMountedOneTire.
inline constexpr const char* kWearMountedTires =
    "select pe.codigo_pneu, pe.codigo_equipamento, pe.codigo_posicao, p.sigla_posicao, p.nr_eixo, pn.codigo_marca,\n"
    "       pn.codigo_medida, pn.sulco_minimo, e.odometro_horimetro, e.numero_placa, c.data_movimento data_montagem,\n"
    "       c.sulco_montagem,\n"
    "       case when p.atualiza_km = 1 then nvl((select sum(l.km_final - l.km_inicial) from trivo_fro.lancamento_despesa l\n"
    "                                              where l.codigo_equipamento = pe.codigo_equipamento\n"
    "                                                and l.data_viagem >= c.data_movimento and l.data_viagem <= :agora), 0) end kmhs,\n"
    "       nvl((select sum(l.km_final - l.km_inicial) from trivo_fro.lancamento_despesa l\n"
    "             where l.codigo_equipamento = pe.codigo_equipamento and l.data_viagem > :desde and l.data_viagem <= :agora), 0) ritmo\n"
    "  from trivo_fro.pneu_equipamento pe\n"
    "  join trivo_fro.pneu pn on pn.codigo_pneu = pe.codigo_pneu\n"
    "  left join trivo_fro.posicao p on p.codigo_posicao = pe.codigo_posicao\n"
    "  left join trivo_fro.equipamento e on e.codigo_equipamento = pe.codigo_equipamento\n"
    "  left join trivo_fro.conta_corrente_pneu c\n"
    "    on c.sequencial = (select max(m.sequencial) from trivo_fro.conta_corrente_pneu m\n"
    "                        where m.codigo_pneu = pe.codigo_pneu and m.codigo_equipamento = pe.codigo_equipamento\n"
    "                          and m.codigo_posicao = pe.codigo_posicao and m.tipo_movimento = 'M')\n"
    " where pn.data_sucateamento is null\n"
    "   and not exists (select 1 from trivo_fro.manutencao_externa m where m.codigo_pneu = pe.codigo_pneu\n"
    "                   and not exists (select 1 from trivo_fro.retorno_manutencao_externa r\n"
    "                                    where r.sequencial_manutencao_externa = m.sequencial_manutencao_externa))";
// The closed mountings of the current life of the tires on the fleet (a mounting belongs to the life of the highest
// number not acquired after it, one before the first life to the first: each tire's window of dates is worked out
// once), each paired with the movement right after it when that is a dismounting, with the distance run between
// the two dates as the history card counts it. Narrowed by kWearClosedOneTire or kWearClosedOneGroup, put before
// kWearClosedMountingsEnd.
inline constexpr const char* kWearClosedMountings =
    "select x.codigo_pneu, x.codigo_marca, x.codigo_medida, p.sigla_posicao, p.nr_eixo, e.odometro_horimetro,\n"
    "       x.sulco_montagem, d.sulco_desmontagem,\n"
    "       case when p.atualiza_km = 1 then nvl((select sum(l.km_final - l.km_inicial) from trivo_fro.lancamento_despesa l\n"
    "                                              where l.codigo_equipamento = x.codigo_equipamento\n"
    "                                                and l.data_viagem >= x.data_movimento\n"
    "                                                and l.data_viagem <= d.data_movimento), 0) else 0 end kmhs\n"
    "  from (select c.codigo_pneu, t.codigo_marca, t.codigo_medida, c.codigo_equipamento, c.codigo_posicao, c.data_movimento,\n"
    "               c.sulco_montagem,\n"
    "               (select min(n.sequencial) from trivo_fro.conta_corrente_pneu n\n"
    "                 where n.codigo_pneu = c.codigo_pneu and n.sequencial > c.sequencial) seguinte\n"
    "          from (select pn.codigo_pneu, pn.codigo_marca, pn.codigo_medida,\n"
    "                       max(case when v.nr_vida = pn.nr_vida_atual then v.data_aquis_recons end) inicio,\n"
    "                       min(v.nr_vida) - pn.nr_vida_atual primeira,\n"
    "                       min(case when v.nr_vida > pn.nr_vida_atual then v.data_aquis_recons end) fim\n"
    "                  from trivo_fro.pneu_equipamento pe\n"
    "                  join trivo_fro.pneu pn on pn.codigo_pneu = pe.codigo_pneu\n"
    "                  join trivo_fro.pneus_vidas v on v.codigo_pneu = pn.codigo_pneu\n"
    "                 where pn.data_sucateamento is null\n";
// The statement goes on here, after a narrowing of the tires inside the window of dates, so that one tire or one
// group reads its own mountings only.
inline constexpr const char* kWearClosedMountingsEnd =
    "                 group by pn.codigo_pneu, pn.codigo_marca, pn.codigo_medida, pn.nr_vida_atual) t\n"
    "          join trivo_fro.conta_corrente_pneu c on c.codigo_pneu = t.codigo_pneu\n"
    "         where c.tipo_movimento = 'M' and t.inicio is not null\n"
    "           and (t.primeira = 0 or c.data_movimento >= t.inicio)\n"
    "           and (t.fim is null or c.data_movimento < t.fim)) x\n"
    "  join trivo_fro.conta_corrente_pneu d on d.sequencial = x.seguinte\n"
    "  left join trivo_fro.posicao p on p.codigo_posicao = x.codigo_posicao\n"
    "  left join trivo_fro.equipamento e on e.codigo_equipamento = x.codigo_equipamento\n"
    " where d.tipo_movimento = 'D'";
inline constexpr const char* kWearClosedOneTire = "                   and pn.codigo_pneu = :pneu\n";
inline constexpr const char* kWearClosedOneGroup = "                   and pn.codigo_marca = :marca and pn.codigo_medida = :medida\n";
inline constexpr const char* kWearMountedOneTire = "\n   and pe.codigo_pneu = :pneu";
// The positions each equipment has had a tire on, for the worklist's empty positions (an equipment's layout is
// what vehicles of its model have used).
inline constexpr const char* kWearUsedPositions =
    "select distinct c.codigo_equipamento, c.codigo_posicao from trivo_fro.conta_corrente_pneu c";
inline constexpr const char* kWearActiveEquipment =
    "select e.codigo_equipamento, e.codigo_modelo, e.numero_placa from trivo_fro.equipamento e where e.ativo_inativo = 'A'";
inline constexpr const char* kWearPositions = "select codigo_posicao, sigla_posicao, nr_eixo from trivo_fro.posicao";
// Dispatches to a retreader still open that left before :desde.
inline constexpr const char* kWearLongDispatches =
    "select m.sequencial_manutencao_externa, m.codigo_pneu, m.data from trivo_fro.manutencao_externa m\n"
    " where m.data < :desde and not exists (select 1 from trivo_fro.retorno_manutencao_externa r\n"
    "                                        where r.sequencial_manutencao_externa = m.sequencial_manutencao_externa)";
inline constexpr const char* kWearSettings =
    "select nome, valor from trivo.parametro_servidor where nome like 'ATENDER\\_%' escape '\\'";

} // namespace operations::sql
