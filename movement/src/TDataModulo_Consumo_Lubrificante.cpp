/*
 * Holds the datasets behind the equipment filter: six code tables, each with a code and a
 * description, and seven queries. The constructor points them all at "Data_Base", defines the
 * table fields, loads each query's SQL and sets every parameter to 0. It then gives Q_Equipamento
 * its code fields and six lookup fields that fetch descriptions from the tables by code.
 * openCodeTables opens the tables that those lookups read, and the destructor closes every
 * dataset.
 */
#include "movement/TDataModulo_Consumo_Lubrificante.hpp"

#include <operations/sql/movement.hpp>

namespace movement {

namespace sql = operations::sql;
using engine::FieldType;

TDataModulo_Consumo_Lubrificante::TDataModulo_Consumo_Lubrificante() {
    // Each entry is a table, its database name and its code column; every table gets that code as
    // a required float and a 30-character DESCRICAO.
    const std::tuple<engine::Table*, const char*, const char*> tables[] = {
        {&TB_Grupo, "TRIVO_FRO.GRUPO", "CODIGO_GRUPO"},
        {&TB_Denominacao, "TRIVO_FRO.DENOMINACAO", "CODIGO_DENOMINACAO"},
        {&TB_Marca, "TRIVO_FRO.MARCA", "CODIGO_MARCA"},
        {&TB_Modelo, "TRIVO_FRO.MODELO", "CODIGO_MODELO"},
        {&TB_Tipo_Frota, "TRIVO_FRO.TIPO_FROTA", "CODIGO_TIPO"},
        {&TB_Proprietario, "TRIVO_FRO.PROPRIETARIO", "CODIGO_PROPRIETARIO"}};
    for (auto [table, name, code] : tables) {
        table->setDatabaseName("Data_Base");
        table->setTableName(name);
        table->addField(code, FieldType::Float)->setRequired(true);
        table->addField("DESCRICAO", FieldType::String, 30);
    }
    const std::pair<engine::Query*, const char*> queries[] = {
        {&Q_Equipamento, sql::kEquipmentCheck}, {&Q_Grupo, sql::kGroupQuery},       {&Q_Denominacao, sql::kDenominationQuery},
        {&Q_Marca, sql::kBrandQuery},           {&Q_Modelo, sql::kModelQuery},       {&Q_Tipo_Frota, sql::kFleetTypeQuery},
        {&Q_Proprietario, sql::kOwnerQuery}};
    for (auto [query, text] : queries) {
        query->setDatabaseName("Data_Base");
        // The SQL text is stored one line per entry, with blank lines dropped.
        query->sql() = QString(text).split('\n', Qt::SkipEmptyParts);
    }
    // Every parameter starts at 0 until the filter sets a code.
    Q_Equipamento.paramByName("equipamento").setAsInteger(0);
    Q_Grupo.paramByName("grupo").setAsInteger(0);
    Q_Denominacao.paramByName("denominacao").setAsInteger(0);
    Q_Marca.paramByName("marca").setAsInteger(0);
    Q_Modelo.paramByName("modelo").setAsInteger(0);
    Q_Tipo_Frota.paramByName("tipo").setAsInteger(0);
    Q_Proprietario.paramByName("proprietario").setAsInteger(0);

    for (const char* code : {"CODIGO_EQUIPAMENTO", "CODIGO_MARCA", "CODIGO_MODELO", "CODIGO_DENOMINACAO", "CODIGO_TIPO",
                             "CODIGO_GRUPO", "CODIGO_PROPRIETARIO"})
        Q_Equipamento.addField(code, FieldType::Float);
    Q_Equipamento.addField("CONDICAO_EQUIPAMENTO", FieldType::String, 1);
    const std::tuple<const char*, engine::Table*, const char*> lookups[] = {
        {"descricao_grupo", &TB_Grupo, "CODIGO_GRUPO"},
        {"descricao_denominacao", &TB_Denominacao, "CODIGO_DENOMINACAO"},
        {"descricao_marca", &TB_Marca, "CODIGO_MARCA"},
        {"descricao_modelo", &TB_Modelo, "CODIGO_MODELO"},
        {"descricao_tipo_frota", &TB_Tipo_Frota, "CODIGO_TIPO"},
        {"descricao_proprietario", &TB_Proprietario, "CODIGO_PROPRIETARIO"}};
    // Each lookup matches the same-named code column in Q_Equipamento and in the table, and
    // returns that table's DESCRICAO as a 30-character string.
    for (auto [name, table, code] : lookups) Q_Equipamento.addLookupField(name, FieldType::String, 30, table, code, code, "DESCRICAO");
}

TDataModulo_Consumo_Lubrificante::~TDataModulo_Consumo_Lubrificante() {
    // Queries are closed before the code tables their lookup fields read from.
    for (engine::DataSet* d : std::initializer_list<engine::DataSet*>{
             &Q_Equipamento, &Q_Grupo, &Q_Denominacao, &Q_Marca, &Q_Modelo, &Q_Tipo_Frota, &Q_Proprietario, &TB_Grupo,
             &TB_Denominacao, &TB_Marca, &TB_Modelo, &TB_Tipo_Frota, &TB_Proprietario})
        d->close();
}

void TDataModulo_Consumo_Lubrificante::openCodeTables() {
    for (engine::Table* t : {&TB_Grupo, &TB_Denominacao, &TB_Marca, &TB_Modelo, &TB_Tipo_Frota, &TB_Proprietario}) t->open();
}

} // namespace movement
