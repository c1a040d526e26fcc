/*
 * Describes every table of the fleet database as plain data and turns that description into SQLite
 * DDL. buildTables fills a vector of Table values, which tables() keeps unchanged for the life of
 * the process; findTable and Table::column look names up in it without regard to case. tableDdl,
 * indexDdl and triggerDdl each take one schema name and emit statements for that schema's tables
 * in the order they were pushed. Numeric, text and date columns carry CHECK constraints whose
 * names give table, column and kind. The occupancy triggers keep one live tire per position of an
 * equipment and one position per tire, and olderDateChecks pairs the date check of older fleets
 * with the current one.
 */
#include "fleetdb/schema.hpp"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace fleetdb {
namespace {

using T = ColumnType;

// Column builders: the brace list fills name, type, size and the not-null flag, in that order;
// only txt sets a size, which becomes the length check, and the others leave it 0.
Column num(const char* n, bool notNull = false) { return {n, T::Number, 0, notNull}; }
Column txt(const char* n, int size, bool notNull = false) { return {n, T::Text, size, notNull}; }
Column dt(const char* n, bool notNull = false) { return {n, T::DateTime, 0, notNull}; }
Column day(const char* n, bool notNull = false) { return {n, T::Date, 0, notNull}; }
// Marked not-null in the description, though columnDdl writes it as INTEGER PRIMARY KEY
// AUTOINCREMENT with neither NOT NULL nor a check.
Column autoKey(const char* n) { return {n, T::AutoKey, 0, true}; }

// A lookup table of two columns: a required numeric code that is the whole primary key, and an
// optional description of at most size characters, with no secondary index.
Table codeTable(const char* schema, const char* name, const char* code, const char* description, int size) {
    return {schema, name, {num(code, true), txt(description, size)}, {code}, {}};
}

// Each Table is brace-built as schema, name, columns, primary-key columns and indexes, each index
// being a list of columns. The push order is the order tableDdl and indexDdl emit. An empty
// primary-key list means no PRIMARY KEY clause.
std::vector<Table> buildTables() {
    std::vector<Table> t;
    const char* fro = "TRIVO_FRO";

    // NULL scrap dates sort together in the first index, so the tires not scrapped lie side by
    // side, ordered by code; the single-column indexes serve lookups by each code and by the
    // equipment a tire is on.
    t.push_back({fro,
                 "PNEU",
                 {num("CODIGO_PNEU", true), num("CODIGO_CATEGORIA", true), num("CODIGO_MEDIDA", true),
                  num("CODIGO_TIPO", true), num("CODIGO_MARCA", true), txt("NR_SERIE", 30),
                  num("NR_VIDA_ATUAL", true), num("NR_LONAS"), num("SULCO_MINIMO", true), num("PRESSAO_MINIMA"),
                  num("PRESSAO_MAXIMA"), txt("NOVO_USADO", 1, true), num("EQUIPAMENTO_MONTADO"),
                  num("CODIGO_LOCALIZACAO", true), num("CODIGO_SUCATEAMENTO"), dt("DATA_SUCATEAMENTO"),
                  dt("DATA_RECUSA"), num("ALTURA_PNEU"), num("CODIGO_ESTADO"), num("NUMERO_RAIA")},
                 {"CODIGO_PNEU"},
                 {{"DATA_SUCATEAMENTO", "CODIGO_PNEU"},
                  {"CODIGO_MARCA"},
                  {"CODIGO_MEDIDA"},
                  {"CODIGO_TIPO"},
                  {"CODIGO_CATEGORIA"},
                  {"CODIGO_LOCALIZACAO"},
                  {"EQUIPAMENTO_MONTADO"}}});

    // One row per life of a tire, keyed by tire and life number.
    t.push_back({fro,
                 "PNEUS_VIDAS",
                 {num("CODIGO_PNEU", true), num("NR_VIDA", true), num("KMHS_ACUMULADO"),
                  dt("DATA_AQUIS_RECONS", true), num("VR_AQUIS_RECONS"), num("SULCO_MAXIMO"),
                  txt("OBSERVACAO", 100), num("CODIGO_SERVICO"), num("CODIGO_FORNECEDOR"), num("CODIGO_BORRACHA"),
                  num("CODIGO_DESENHO")},
                 {"CODIGO_PNEU", "NR_VIDA"},
                 {{"CODIGO_DESENHO"}, {"DATA_AQUIS_RECONS"}}});

    // The index on tire then sequence lists one tire's movements in the order they were written;
    // the one on equipment and position serves the movements of one wheel slot.
    t.push_back({fro,
                 "CONTA_CORRENTE_PNEU",
                 {autoKey("SEQUENCIAL"), dt("DATA_MOVIMENTO"), txt("TIPO_MOVIMENTO", 1), num("CODIGO_PNEU"),
                  num("CODIGO_EQUIPAMENTO"), num("CODIGO_POSICAO"), num("CODIGO_LOCALIZACAO"), num("CODIGO_MOTIVO"),
                  num("CODIGO_CAUSA"), num("CODIGO_SERVICO"), num("SULCO_MONTAGEM"), num("SULCO_DESMONTAGEM"),
                  num("KMHS_MONTAGEM"), num("KMHS_DESMONTAGEM"), txt("OBSERVACAO", 500)},
                 {"SEQUENCIAL"},
                 {{"CODIGO_PNEU", "SEQUENCIAL"}, {"CODIGO_EQUIPAMENTO", "CODIGO_POSICAO"}}});

    // The key spans all three columns, so on its own it would accept two tires on one position or
    // one tire on two positions; the occupancy triggers refuse both. The key leads with equipment,
    // hence the separate index on tire, which the triggers search by.
    t.push_back({fro,
                 "PNEU_EQUIPAMENTO",
                 {num("CODIGO_EQUIPAMENTO", true), num("CODIGO_POSICAO", true), num("CODIGO_PNEU", true)},
                 {"CODIGO_EQUIPAMENTO", "CODIGO_POSICAO", "CODIGO_PNEU"},
                 {{"CODIGO_PNEU"}}});

    t.push_back({fro,
                 "MANUTENCAO_EXTERNA",
                 {autoKey("SEQUENCIAL_MANUTENCAO_EXTERNA"), num("CODIGO_PNEU"), day("DATA"),
                  num("NUMERO_DOCUMENTO"), num("CODIGO_FORNECEDOR"), num("CODIGO_ALMOXARIFADO"),
                  num("CODIGO_SERVICO"), num("CODIGO_DESENHO"), num("CODIGO_BORRACHA"), num("PROFUNDIDADE_SULCO"),
                  num("ALTURA")},
                 {"SEQUENCIAL_MANUTENCAO_EXTERNA"},
                 {{"CODIGO_PNEU"}}});

    t.push_back({fro,
                 "RETORNO_MANUTENCAO_EXTERNA",
                 {autoKey("SEQUENCIAL_RETORNO_MANUTENCAO"), num("SEQUENCIAL_MANUTENCAO_EXTERNA"), day("DATA"),
                  num("NUMERO_NOTA_FISCAL"), num("CODIGO_FORNECEDOR"), num("CODIGO_SERVICO"),
                  num("CODIGO_DESENHO"), num("CODIGO_BORRACHA"), num("PROFUNDIDADE_SULCO"), num("ALTURA"),
                  num("VALOR"), txt("GARANTIA", 1), txt("RECUSADO", 1)},
                 {"SEQUENCIAL_RETORNO_MANUTENCAO"},
                 {{"SEQUENCIAL_MANUTENCAO_EXTERNA"}}});

    // No key: several repairs of one tire on one date are accepted.
    t.push_back({fro,
                 "CONSERTO_PNEU",
                 {num("CODIGO_PNEU"), dt("DATA_MOVIMENTO"), num("CODIGO_FORNECEDOR"), num("CODIGO_SERVICO"),
                  num("CUSTO")},
                 {},
                 {{"CODIGO_PNEU", "DATA_MOVIMENTO"}}});

    t.push_back({fro,
                 "LOCALIZACAO",
                 {num("CODIGO_LOCALIZACAO", true), txt("DESCRICAO", 30, true), num("PERMITE_MONTAGEM_PNEU")},
                 {"CODIGO_LOCALIZACAO"},
                 {}});

    t.push_back({fro,
                 "POSICAO",
                 {num("CODIGO_POSICAO", true), txt("DESCRICAO_POSICAO", 30, true), txt("SIGLA_POSICAO", 4, true),
                  num("NR_EIXO", true), num("ATUALIZA_KM")},
                 {"CODIGO_POSICAO"},
                 {}});

    t.push_back({fro, "CONFIG", {num("ESTOQUE_PNEU"), num("SUCATA_PNEU")}, {}, {}});

    t.push_back({fro,
                 "EQUIPAMENTO",
                 {num("CODIGO_EQUIPAMENTO", true),
                  txt("NUMERO_PLACA", 9),
                  num("CODIGO_MARCA", true),
                  num("CODIGO_MODELO", true),
                  num("CODIGO_GRUPO", true),
                  num("CODIGO_DENOMINACAO", true),
                  num("CODIGO_TIPO", true),
                  num("CODIGO_PROPRIETARIO", true),
                  txt("CONDICAO_EQUIPAMENTO", 1),
                  txt("ATIVO_INATIVO", 1),
                  txt("ANO_MODELO", 9),
                  num("CAPACIDADE_CARGA"),
                  num("CAPACIDADE_TANQUE"),
                  num("CODIGO_COR", true),
                  num("CODIGO_FRENTE"),
                  num("CODIGO_GRUPO_MODELO"),
                  num("CODIGO_MATERIAL", true),
                  num("CODIGO_OBJETO_CUSTO", true),
                  dt("DATA_AQUISICAO"),
                  dt("DATA_BAIXA"),
                  num("KMHS_REVISAO"),
                  dt("LIMITE_DEPRECIACAO"),
                  num("MEDIA_CONSUMO"),
                  txt("NUMERO_CHASSIS", 20),
                  txt("NUMERO_PATRIMONIO", 20),
                  txt("OBSERVACAO", 100),
                  txt("ODOMETRO_HORIMETRO", 1),
                  num("ODOMETRO_HORIMETRO_ANTERIOR"),
                  num("ODOMETRO_HORIMETRO_QUEBRADO"),
                  num("OPERACAO_ANTERIOR"),
                  num("PERCENTUAL_REMONTA"),
                  txt("SITUACAO", 1),
                  txt("TIPO_DEPRECIACAO", 1),
                  txt("TIPO_LOGISTICA", 1),
                  num("ULTIMA_OPERACAO"),
                  num("ULTIMO_ODOMETRO_HORIMETRO"),
                  num("VALOR_AQUISICAO"),
                  num("VALOR_DEPRECIACAO"),
                  num("VALOR_REM_CAPITAL"),
                  num("VIDA_UTIL"),
                  num("VIDA_UTIL_ANTERIOR")},
                 {"CODIGO_EQUIPAMENTO"},
                 {{"ATIVO_INATIVO", "CODIGO_EQUIPAMENTO"},
                  {"CODIGO_MARCA"},
                  {"CODIGO_MODELO"},
                  {"CODIGO_GRUPO"},
                  {"CODIGO_DENOMINACAO"},
                  {"CODIGO_TIPO"},
                  {"CODIGO_PROPRIETARIO"}}});

    t.push_back({fro,
                 "LANCAMENTO_DESPESA",
                 {num("CODIGO_EQUIPAMENTO"), dt("DATA_VIAGEM"), num("KM_INICIAL"), num("KM_FINAL")},
                 {},
                 // Covering index: the distance run between two dates is read from the index alone.
                 {{"CODIGO_EQUIPAMENTO", "DATA_VIAGEM", "KM_INICIAL", "KM_FINAL"}}});

    // MARCA_PNEU and MARCA share the column name CODIGO_MARCA, and TIPO_PNEU and TIPO_FROTA share
    // CODIGO_TIPO, but they are separate tables.
    t.push_back(codeTable(fro, "MARCA_PNEU", "CODIGO_MARCA", "DESCRICAO", 30));
    t.push_back(codeTable(fro, "MEDIDA", "CODIGO_MEDIDA", "DESCRICAO", 30));
    t.push_back(codeTable(fro, "TIPO_PNEU", "CODIGO_TIPO", "DESCRICAO", 30));
    t.push_back(codeTable(fro, "CATEGORIA", "CODIGO_CATEGORIA", "DESCRICAO", 30));
    t.push_back(codeTable(fro, "DESENHO", "CODIGO_DESENHO", "DESCRICAO", 30));
    t.push_back(codeTable(fro, "BORRACHA", "CODIGO_BORRACHA", "DESCRICAO", 30));
    t.push_back(codeTable(fro, "TIPO_SERVICO", "CODIGO_SERVICO", "DESCRICAO", 30));
    t.push_back(codeTable(fro, "SUCATEAMENTO_PNEU", "CODIGO_SUCATEAMENTO", "DESCRICAO", 50));
    t.push_back(codeTable(fro, "MOTIVO_RETIRADA_PNEU", "CODIGO_MOTIVO", "DESCRICAO", 30));
    t.push_back(codeTable(fro, "CAUSA_RETIRADA_PNEU", "CODIGO_CAUSA", "DESCRICAO", 30));
    t.push_back(codeTable(fro, "ALMOXARIFADO_AUTOMOTIVO", "CODIGO_ALMOXARIFADO", "DESCRICAO", 60));
    t.push_back(codeTable(fro, "MARCA", "CODIGO_MARCA", "DESCRICAO", 30));
    t.push_back(codeTable(fro, "MODELO", "CODIGO_MODELO", "DESCRICAO", 30));
    t.push_back(codeTable(fro, "GRUPO", "CODIGO_GRUPO", "DESCRICAO", 30));
    t.push_back(codeTable(fro, "DENOMINACAO", "CODIGO_DENOMINACAO", "DESCRICAO", 30));
    t.push_back(codeTable(fro, "TIPO_FROTA", "CODIGO_TIPO", "DESCRICAO", 30));
    t.push_back(codeTable(fro, "PROPRIETARIO", "CODIGO_PROPRIETARIO", "DESCRICAO", 30));

    t.push_back(codeTable("TRIVO_MAT", "FORNECEDOR", "CODIGO_FORNECEDOR", "RAZAO_SOCIAL", 40));

    t.push_back({"TRIVO_FIS", "EMPRESA", {num("CODIGO_EMPRESA", true), txt("RAZAO_SOCIAL", 60)}, {"CODIGO_EMPRESA"}, {}});
    t.push_back({"TRIVO_FIS",
                 "INCONSISTENCIA_CONTABILIZACAO",
                 {num("CODIGO_EMPRESA"), dt("DATA"), txt("CHAVE", 100), txt("ESPECIE", 30), txt("DOCUMENTO", 60),
                  txt("DESCRICAO_ERRO", 4000)},
                 {},
                 {{"DATA", "ESPECIE"}}});

    // Settings of the server itself (clock offset, accounting stand-in); also marks a folder as a fleet database.
    t.push_back({"TRIVO", "PARAMETRO_SERVIDOR", {txt("NOME", 60, true), txt("VALOR", 4000)}, {"NOME"}, {}});
    return t;
}

// Lower-cases byte by byte through unsigned char, so std::tolower never sees a negative value; it
// builds the keys that name comparisons and findTable use.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// "codigo_pneu" matches "CODIGO_PNEU"; each call makes two lowered copies.
bool sameName(std::string_view a, std::string_view b) { return lower(a) == lower(b); }

// {"A", "B"} gives "A, B"; an empty list gives an empty string.
std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ", ";
        out += item;
    }
    return out;
}

// The end of a date column's check: a day the calendar has. 2024-02-31 has the form but comes back from the
// calendar as another day; 2024-13-01 and 2024-02-00 come back as none (NULL, which a check lets through unless it
// is compared with IS); the year 0000, which SQLite's calendar has, neither Oracle nor PostgreSQL keeps.
std::string dateCheckTail(const std::string& column) {
    // For a column D the tail reads AND D >= '0001' AND datetime(julianday(D)) IS D). Its last
    // parenthesis closes the group that columnDdl opens after IS NULL OR. The round trip passes
    // only text already in datetime()'s 'YYYY-MM-DD HH:MM:SS' form: '2024-03-05 10:30:00' stays,
    // while '2024-03-05' comes back with a time and is refused.
    return "AND " + column + " >= '0001' AND datetime(julianday(" + column + ")) IS " + column + ")";
}
// The same end as fleets made before had it.
std::string olderDateCheckTail(const std::string& column) {
    // It compares with = rather than IS and has no lower bound, so a date whose round trip is NULL
    // is accepted, and so is the year 0000.
    return "AND datetime(julianday(" + column + ")) = " + column + ")";
}

// Constraint names carry table, column and kind so that error messages can name what was refused.
std::string constraintName(const Table& t, const Column& c, const std::string& kind) {
    // Table PNEU, column NR_SERIE and kind tamanho:30 give "PNEU.NR_SERIE:tamanho:30", quoted as
    // an identifier because it holds dots and colons.
    return "\"" + t.name + "." + c.name + ":" + kind + "\"";
}

// Produces one column definition, indented two spaces. The type word sets SQLite's affinity:
// NUMERIC for numbers, and TEXT for text and both date kinds. The checks then enforce what
// affinity alone does not.
std::string columnDdl(const Table& t, const Column& c) {
    std::string d = "  " + c.name;
    switch (c.type) {
    case ColumnType::AutoKey:
        // Returns early because an INTEGER PRIMARY KEY column is the rowid and takes only
        // integers, so it gets no NOT NULL and no check; tableDdl leaves out the table-level key
        // for such tables.
        return d + " INTEGER PRIMARY KEY AUTOINCREMENT";
    case ColumnType::Number:
        d += " NUMERIC";
        break;
    default:
        d += " TEXT";
        break;
    }
    if (c.notNull) d += " NOT NULL";
    switch (c.type) {
    case ColumnType::Number:
        // NUMERIC affinity stores text that reads as a number, such as '12', as 12 before the
        // check runs, so only text that is not a number reaches the typeof test and is refused.
        // NULL passes unless NOT NULL was set.
        d += " CONSTRAINT " + constraintName(t, c, "numero") + " CHECK (typeof(" + c.name + ") = 'integer' OR typeof(" +
             c.name + ") = 'real' OR " + c.name + " IS NULL)";
        break;
    case ColumnType::Text:
        // length() of text counts characters, so size 1 takes one accented letter. length(NULL) is
        // NULL, which a CHECK lets through.
        d += " CONSTRAINT " + constraintName(t, c, "tamanho:" + std::to_string(c.size)) + " CHECK (length(" +
             c.name + ") <= " + std::to_string(c.size) + ")";
        break;
    case ColumnType::DateTime:
    case ColumnType::Date:
        // A date must be NULL, or text that matches kDateGlob and then passes the calendar tail;
        // the ')' appended after the tail closes the CHECK's own parenthesis. Date and DateTime
        // columns get the same check, so a day column also holds a full time.
        d += " CONSTRAINT " + constraintName(t, c, "data") + " CHECK (" + c.name + " IS NULL OR (typeof(" +
             c.name + ") = 'text' AND " + c.name + " GLOB '" + kDateGlob + "' " + dateCheckTail(c.name) + ")";
        break;
    default:
        break;
    }
    return d;
}

} // namespace

// A linear scan in declaration order with a case-insensitive compare; it returns the first match
// or nullptr.
const Column* Table::column(std::string_view n) const {
    for (const auto& c : columns)
        if (sameName(c.name, n)) return &c;
    return nullptr;
}

const std::vector<std::string>& schemaNames() {
    static const std::vector<std::string> names{"TRIVO_FRO", "TRIVO_FIS", "TRIVO_MAT", "TRIVO"};
    return names;
}

const std::vector<Table>& tables() {
    // Built on the first call and never changed afterwards, so pointers into it, such as the ones
    // findTable hands out, stay valid.
    static const std::vector<Table> all = buildTables();
    return all;
}

const Table* findTable(std::string_view schema, std::string_view name) {
    // Asked for every column of every result a dataset opens: a map, not a scan.
    static const std::unordered_map<std::string, const Table*> byName = [] {
        std::unordered_map<std::string, const Table*> m;
        // The key is the schema and the name, lowered and joined with a dot, e.g.
        // "trivo_fro.pneu"; no two tables share a key, so no emplace is dropped.
        for (const auto& t : tables()) m.emplace(lower(t.schema) + "." + lower(t.name), &t);
        return m;
    }();
    // The request is lowered the same way: ("Trivo_Fro", "pneu") finds PNEU, and an unknown name
    // gives nullptr.
    auto it = byName.find(lower(schema) + "." + lower(name));
    return it == byName.end() ? nullptr : it->second;
}

// Emits CREATE TABLE statements for one schema, in buildTables order, each named schema.name. The
// schema is matched exactly, unlike in findTable: "trivo_fro" yields an empty string.
std::string tableDdl(const std::string& schema) {
    std::string ddl;
    for (const auto& t : tables()) {
        if (t.schema != schema) continue;
        ddl += "CREATE TABLE " + t.schema + "." + t.name + " (\n";
        bool autoKeyed = false;
        for (size_t i = 0; i < t.columns.size(); ++i) {
            if (i) ddl += ",\n";
            ddl += columnDdl(t, t.columns[i]);
            autoKeyed = autoKeyed || t.columns[i].type == ColumnType::AutoKey;
        }
        // An auto-keyed table already has its key on the column, and SQLite refuses a second
        // PRIMARY KEY. A table with an empty key list gets no key at all and stays a plain rowid
        // table, as CONFIG does.
        if (!t.primaryKey.empty() && !autoKeyed) ddl += ",\n  PRIMARY KEY (" + join(t.primaryKey) + ")";
        ddl += "\n);\n";
    }
    return ddl;
}

std::string indexDdl(const std::string& schema) {
    std::string ddl;
    for (const auto& t : tables()) {
        if (t.schema != schema) continue;
        for (const auto& cols : t.indexes) {
            std::string name = "IX_" + t.name;
            for (const auto& c : cols) name += "_" + c;
            // SQLite puts the schema on the index name and wants the table unqualified, in that
            // same schema. PNEU's first index gives CREATE INDEX
            // TRIVO_FRO.IX_PNEU_DATA_SUCATEAMENTO_CODIGO_PNEU ON PNEU (DATA_SUCATEAMENTO,
            // CODIGO_PNEU); the table part of the name keeps the CODIGO_PNEU indexes of different
            // tables apart.
            ddl += "CREATE INDEX " + t.schema + "." + name + " ON " + t.name + " (" + join(cols) + ");\n";
        }
    }
    return ddl;
}

std::string triggerDdl(const std::string& schema) {
    // Only TRIVO_FRO gets triggers; any other schema gets an empty string. A mounting movement
    // adds its placement unless that row is already there. Placements keep
    // PNEU.EQUIPAMENTO_MONTADO in step: it is set on insert, and on update or delete it is
    // recomputed by MAX over the tire's remaining rows, which gives NULL when none remain. A
    // RAISE(ABORT) from an occupancy trigger reached through the mounting trigger aborts the
    // movement's own INSERT.
    if (schema != "TRIVO_FRO") return {};
    // Triggers live in the schema of their tables and name tables without a schema, as SQLite requires.
    return R"SQL(
CREATE TRIGGER TRIVO_FRO.TR_MONTAGEM_PNEU AFTER INSERT ON CONTA_CORRENTE_PNEU
WHEN NEW.TIPO_MOVIMENTO = 'M'
BEGIN
  -- Not INSERT OR IGNORE: that would also swallow a missing position or equipment, and the movement would
  -- be stored for a tire that is on no equipment.
  INSERT INTO PNEU_EQUIPAMENTO (CODIGO_EQUIPAMENTO, CODIGO_POSICAO, CODIGO_PNEU)
  SELECT NEW.CODIGO_EQUIPAMENTO, NEW.CODIGO_POSICAO, NEW.CODIGO_PNEU
  WHERE NOT EXISTS (SELECT 1 FROM PNEU_EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = NEW.CODIGO_EQUIPAMENTO
                    AND CODIGO_POSICAO = NEW.CODIGO_POSICAO AND CODIGO_PNEU = NEW.CODIGO_PNEU);
END;
CREATE TRIGGER TRIVO_FRO.TR_PNEU_EQUIPAMENTO_INS AFTER INSERT ON PNEU_EQUIPAMENTO
BEGIN
  UPDATE PNEU SET EQUIPAMENTO_MONTADO = NEW.CODIGO_EQUIPAMENTO WHERE CODIGO_PNEU = NEW.CODIGO_PNEU;
END;
CREATE TRIGGER TRIVO_FRO.TR_PNEU_EQUIPAMENTO_UPD AFTER UPDATE ON PNEU_EQUIPAMENTO
BEGIN
  UPDATE PNEU SET EQUIPAMENTO_MONTADO =
    (SELECT MAX(CODIGO_EQUIPAMENTO) FROM PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = OLD.CODIGO_PNEU)
  WHERE CODIGO_PNEU = OLD.CODIGO_PNEU;
  UPDATE PNEU SET EQUIPAMENTO_MONTADO = NEW.CODIGO_EQUIPAMENTO WHERE CODIGO_PNEU = NEW.CODIGO_PNEU;
END;
CREATE TRIGGER TRIVO_FRO.TR_PNEU_EQUIPAMENTO_DEL AFTER DELETE ON PNEU_EQUIPAMENTO
BEGIN
  UPDATE PNEU SET EQUIPAMENTO_MONTADO =
    (SELECT MAX(CODIGO_EQUIPAMENTO) FROM PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = OLD.CODIGO_PNEU)
  WHERE CODIGO_PNEU = OLD.CODIGO_PNEU;
END;
)SQL" + occupancyTriggerDdl();
}

// Returns one pair (older tail, current tail) for each date or datetime column, in column order; a
// table without date columns gives an empty list.
std::vector<std::pair<std::string, std::string>> olderDateChecks(const Table& table) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& c : table.columns)
        if (c.type == ColumnType::DateTime || c.type == ColumnType::Date)
            out.emplace_back(olderDateCheckTail(c.name), dateCheckTail(c.name));
    return out;
}

std::string occupancyTriggerDdl() {
    // One tire that is not scrapped on a position of an equipment, and one position for a tire: whoever writes,
    // and whenever two workstations mount at the same moment. A scrapped tire still recorded on a position
    // does not hold it; a row being updated does not stand in its own way.
    std::string ddl;
    // Builds two triggers for each statement kind, INSERT and UPDATE. Each is created only if
    // absent, so this text can run again on a fleet that already has them.
    for (const std::string op : {"INSERT", "UPDATE"}) {
        // On UPDATE the row as it stood before the change is left out of both searches, so
        // updating a placement is never refused because of itself.
        const std::string notOld = op == "UPDATE" ? " AND NOT (E.CODIGO_EQUIPAMENTO = OLD.CODIGO_EQUIPAMENTO AND "
                                                    "E.CODIGO_POSICAO = OLD.CODIGO_POSICAO AND E.CODIGO_PNEU = OLD.CODIGO_PNEU)"
                                                  : "";
        // OCUPADA refuses a placement when a different tire with no scrap date sits on the same
        // equipment and position: with tire 40 on (7, 3), inserting (7, 3, 41) aborts unless tire
        // 40 has been scrapped. MONTADO refuses a tire that has a row on another equipment or
        // position, whether scrapped or not: inserting (8, 1, 40) aborts. Both fire BEFORE the
        // write.
        ddl += "CREATE TRIGGER IF NOT EXISTS TRIVO_FRO.TR_PNEU_EQUIPAMENTO_OCUPADA_" + op + " BEFORE " + op +
               " ON PNEU_EQUIPAMENTO\n"
               "WHEN EXISTS (SELECT 1 FROM PNEU_EQUIPAMENTO E JOIN PNEU P ON P.CODIGO_PNEU = E.CODIGO_PNEU\n"
               "             WHERE E.CODIGO_EQUIPAMENTO = NEW.CODIGO_EQUIPAMENTO AND E.CODIGO_POSICAO = NEW.CODIGO_POSICAO\n"
               "               AND E.CODIGO_PNEU <> NEW.CODIGO_PNEU AND P.DATA_SUCATEAMENTO IS NULL" + notOld + ")\n"
               "BEGIN\n"
               "  SELECT RAISE(ABORT, 'ORA-20001: Já existe pneu para a posição desejada');\n"
               "END;\n"
               "CREATE TRIGGER IF NOT EXISTS TRIVO_FRO.TR_PNEU_EQUIPAMENTO_MONTADO_" + op + " BEFORE " + op +
               " ON PNEU_EQUIPAMENTO\n"
               "WHEN EXISTS (SELECT 1 FROM PNEU_EQUIPAMENTO E WHERE E.CODIGO_PNEU = NEW.CODIGO_PNEU\n"
               "             AND (E.CODIGO_EQUIPAMENTO <> NEW.CODIGO_EQUIPAMENTO OR E.CODIGO_POSICAO <> NEW.CODIGO_POSICAO)" +
               notOld + ")\n"
               "BEGIN\n"
               "  SELECT RAISE(ABORT, 'ORA-20002: O pneu já está montado em outra posição');\n"
               "END;\n";
    }
    return ddl;
}

} // namespace fleetdb
