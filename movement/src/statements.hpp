// The movement screens' statement texts, as the windows send them.
#pragma once

namespace movement::sql {

// Lists active equipment with its plate, brand and model. Each numeric filter works the same way:
// a nonzero value must match, while 0 accepts any nonzero code, so equipment whose code is 0 or
// null drops out even when unfiltered. Example: :marca = 0 with :modelo = 5 gives model-5
// equipment of every brand. :condicao uses 'N' in place of 0, so 'N' selects every condition
// except 'N' itself. The joins also leave out equipment whose brand or model has no row.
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
      ( (:condicao ='N') AND (equipamento.condicao_equipamento <> 'N') ))

)
AND Equipamento.Ativo_Inativo = 'A'
ORDER BY Equipamento.Codigo_Equipamento
)sql";

// Lists the tires on one equipment, ordered by position code. A tire is left out once it is
// scrapped (Data_Sucateamento set), or while it has an external maintenance dispatch with no
// return row. Kmhs_Vida falls back to 0 through Nvl, but Acumulado does not, so it can come back
// null.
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

// Lists tires that are not mounted, not scrapped and not away at external maintenance. Each DECODE
// filter compares a column with itself when its parameter is 0, which passes every row whose
// column is not null; with :tipo = 3, only type 3 passes. The join with Pneus_Vidas yields one row
// per life, but no selected column depends on the life, so DISTINCT leaves one row per tire. The
// design and period filters therefore admit a tire when any one of its lives matches. Kmhs_Vida
// subtracts the previous life's figure from the accumulated one, and is 0 if either is null.
inline constexpr const char* kAvailableTires = R"sql(Select DISTINCT Pneu.Codigo_Pneu,
       (Marca_Pneu.Descricao||'-'||Medida.Descricao||'-'||Tipo_Pneu.Descricao) Descricao,
       Pneu.Nr_Vida_Atual,
       Nvl(TRIVO_FRO.Kmhs_Acumulados_Pneus(Pneu.Codigo_Pneu) - TRIVO_FRO.Kmhs_Vida_Pneu(Pneu.Codigo_Pneu,Pneu.Nr_Vida_Atual - 1), 0) Kmhs_Vida,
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

// Returns the mounting flag of one tire's location, as column LOCAL; no row comes back when the
// tire does not exist or its location has no row.
inline constexpr const char* kMountingLocation = R"sql(SELECT LOCALIZACAO.PERMITE_MONTAGEM_PNEU LOCAL
  FROM TRIVO_FRO.LOCALIZACAO, TRIVO_FRO.PNEU 
 WHERE LOCALIZACAO.CODIGO_LOCALIZACAO = PNEU.CODIGO_LOCALIZACAO 
   AND PNEU.CODIGO_PNEU = :pneu 
)sql";

// Has no WHERE clause, so it returns the stock location of every CONFIG row.
inline constexpr const char* kStockLocation = R"sql( SELECT estoque_pneu FROM trivo_fro.CONFIG 
)sql";

// Scraps one tire in a single update, setting its reason, location and date together. Once
// Data_Sucateamento is set, both tire lists above exclude the tire.
inline constexpr const char* kScrapTire = R"sql(Update TRIVO_FRO.Pneu 
Set CODIGO_SUCATEAMENTO = :Cod_Sucateamento,
Codigo_Localizacao = :Cod_localizacao, 
Data_Sucateamento  = :Data 
Where Codigo_Pneu  = :Cod_Pneu 
)sql";

// Takes the tire off its position only when tire, equipment and position all match the bound
// values; a mismatch deletes nothing, and the statement raises no error.
inline constexpr const char* kScrapDelete = R"sql(Delete From TRIVO_FRO.Pneu_Equipamento 
Where Codigo_Pneu      = :Cod_Pneu 
And Codigo_Equipamento = :Cod_Equipamento 
And Codigo_Posicao     = :Cod_Posicao 
)sql";

// Uses the same three-way match as kScrapDelete, but with differently named parameters, so each
// statement must be bound by its own names.
inline constexpr const char* kDismountDelete = R"sql(Delete From TRIVO_FRO.Pneu_Equipamento
Where Codigo_Equipamento = :Codigo_Equipamento
And Codigo_Posicao       = :Codigo_Posicao
And Codigo_Pneu          = :Codigo_Pneu
)sql";

// The scrap location, read before a scrapping.
inline constexpr const char* kScrapLocation = "select sucata_pneu from trivo_fro.config ";
// The position dialog's occupancy check, with the codes bound rather than pasted into the text.
inline constexpr const char* kOccupiedPosition = "select 1 from trivo_fro.pneu_equipamento e, trivo_fro.pneu p\n"
                                                 "where codigo_posicao=:posicao and\n"
                                                 "codigo_equipamento=:equipamento\n"
                                                 "   and p.codigo_pneu = e.codigo_pneu and P.Data_Sucateamento Is Null ";

// The module's own checks before a movement is stored: the codes it carries are rows of the fleet, and a
// scrapping's reason is one of the scrap reasons (a tire scrapped for anything else is in no list).
inline constexpr const char* kTireExists = "select 1 from trivo_fro.pneu where codigo_pneu = :codigo";
// Each of these existence checks yields a row holding 1 per matching code, and no row when the
// code is absent.
inline constexpr const char* kEquipmentExists = "select 1 from trivo_fro.equipamento where codigo_equipamento = :codigo";
inline constexpr const char* kPositionExists = "select 1 from trivo_fro.posicao where codigo_posicao = :codigo";
inline constexpr const char* kScrapReasonExists =
    "select 1 from trivo_fro.sucateamento_pneu where codigo_sucateamento = :codigo";

} // namespace movement::sql
