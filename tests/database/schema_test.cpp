/*
 * Checks, through SQL run on a fleet the FleetFixture builds, that the schema does what the
 * module's statements rely on: names resolve in any letter case, every column the module names
 * exists, and bad writes are refused with nothing stored. Further tests cover the triggers that
 * keep a tire's mounting in step across the movement, tire-on-equipment and tire tables, keys
 * handed out by sequence, and dates judged alike on the embedded and server databases. Raw errors
 * are matched by substring or turned into the user's sentence by fleetdb::translateError. The last
 * test loosens an existing fleet's stored date checks and shows that opening it with the server
 * restores them.
 */
#include <testing/fleet.hpp>
#include <testing/server.hpp>
#include <operations/sql/history.hpp>

#include "fleetdb/schema.hpp"
#include "fleetdb/server.hpp"
#include "fleetdb/session.hpp"

using namespace testing_fleet;

using SchemaTest = FleetFixture;

// Mixed, lower and upper case all reach the same tables. The tire added by addTire(1) reads back
// as "1", and a COUNT of "0" on the supplier and inconsistency tables shows those names resolve in
// TRIVO_MAT and TRIVO_FIS even while the tables are empty.
TEST_F(SchemaTest, SchemaQualifiedNamesResolveInAnyLetterCase) {
    addTire(1);
    EXPECT_EQ(scalar(db, "SELECT Pneu.Codigo_Pneu FROM Trivo_Fro.Pneu"), "1");
    EXPECT_EQ(scalar(db, "SELECT codigo_pneu FROM trivo_fro.pneu"), "1");
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM TRIVO_MAT.Fornecedor"), "0");
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM trivo_fis.inconsistencia_contabilizacao"), "0");
}

// The columns the module names, table by table, written down here from what the module's statements and
// datasets use (not taken from the schema description the database is built from). A missing column makes
// the module's table datasets fail to open, even for columns never shown.
TEST_F(SchemaTest, EveryColumnTheModuleNamesExists) {
    // Prefix joined to each key by codeTable below; `code + key` is a const char* plus a
    // std::string, so the result is a std::string.
    const char* code = "CODIGO_";
    struct Table {
        std::string name;
        std::vector<std::string> columns;
    };
    // Builds the usual two-column lookup table: codeTable("TRIVO_FRO.MEDIDA", "MEDIDA") lists
    // CODIGO_MEDIDA and DESCRICAO. The supplier entry passes RAZAO_SOCIAL in place of the
    // description, giving CODIGO_FORNECEDOR and RAZAO_SOCIAL.
    auto codeTable = [&](const std::string& name, const std::string& key, const std::string& description = "DESCRICAO") {
        return Table{name, {code + key, description}};
    };
    // Hand-kept list: a column the module starts naming must be added here, and an entry whose
    // column the schema no longer has makes the loop below fail for that table and column.
    const std::vector<Table> tables = {
        {"TRIVO_FRO.PNEU",
         {"CODIGO_PNEU", "CODIGO_CATEGORIA", "CODIGO_MEDIDA", "CODIGO_TIPO", "CODIGO_MARCA", "NR_SERIE", "NR_VIDA_ATUAL",
          "NR_LONAS", "SULCO_MINIMO", "PRESSAO_MINIMA", "PRESSAO_MAXIMA", "NOVO_USADO", "EQUIPAMENTO_MONTADO",
          "CODIGO_LOCALIZACAO", "CODIGO_SUCATEAMENTO", "DATA_SUCATEAMENTO", "DATA_RECUSA", "ALTURA_PNEU", "CODIGO_ESTADO",
          "NUMERO_RAIA"}},
        {"TRIVO_FRO.PNEUS_VIDAS",
         {"CODIGO_PNEU", "NR_VIDA", "KMHS_ACUMULADO", "DATA_AQUIS_RECONS", "VR_AQUIS_RECONS", "SULCO_MAXIMO", "OBSERVACAO",
          "CODIGO_SERVICO", "CODIGO_FORNECEDOR", "CODIGO_BORRACHA", "CODIGO_DESENHO"}},
        {"TRIVO_FRO.CONTA_CORRENTE_PNEU",
         {"SEQUENCIAL", "DATA_MOVIMENTO", "TIPO_MOVIMENTO", "CODIGO_PNEU", "CODIGO_EQUIPAMENTO", "CODIGO_POSICAO",
          "CODIGO_LOCALIZACAO", "CODIGO_MOTIVO", "CODIGO_CAUSA", "CODIGO_SERVICO", "SULCO_MONTAGEM", "SULCO_DESMONTAGEM",
          "KMHS_MONTAGEM", "KMHS_DESMONTAGEM", "OBSERVACAO"}},
        {"TRIVO_FRO.PNEU_EQUIPAMENTO", {"CODIGO_EQUIPAMENTO", "CODIGO_POSICAO", "CODIGO_PNEU"}},
        {"TRIVO_FRO.MANUTENCAO_EXTERNA",
         {"SEQUENCIAL_MANUTENCAO_EXTERNA", "CODIGO_PNEU", "DATA", "NUMERO_DOCUMENTO", "CODIGO_FORNECEDOR",
          "CODIGO_ALMOXARIFADO", "CODIGO_SERVICO", "CODIGO_DESENHO", "CODIGO_BORRACHA", "PROFUNDIDADE_SULCO", "ALTURA"}},
        {"TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA",
         {"SEQUENCIAL_MANUTENCAO_EXTERNA", "DATA", "NUMERO_NOTA_FISCAL", "CODIGO_FORNECEDOR", "CODIGO_SERVICO",
          "CODIGO_DESENHO", "CODIGO_BORRACHA", "PROFUNDIDADE_SULCO", "ALTURA", "SEQUENCIAL_RETORNO_MANUTENCAO", "VALOR",
          "GARANTIA", "RECUSADO"}},
        {"TRIVO_FRO.CONSERTO_PNEU", {"CODIGO_PNEU", "DATA_MOVIMENTO", "CODIGO_FORNECEDOR", "CODIGO_SERVICO", "CUSTO"}},
        {"TRIVO_FRO.LOCALIZACAO", {"CODIGO_LOCALIZACAO", "DESCRICAO", "PERMITE_MONTAGEM_PNEU"}},
        {"TRIVO_FRO.POSICAO", {"CODIGO_POSICAO", "DESCRICAO_POSICAO", "SIGLA_POSICAO", "NR_EIXO", "ATUALIZA_KM"}},
        {"TRIVO_FRO.CONFIG", {"ESTOQUE_PNEU", "SUCATA_PNEU"}},
        {"TRIVO_FRO.EQUIPAMENTO",
         {"CODIGO_EQUIPAMENTO", "NUMERO_PLACA", "CODIGO_MARCA", "CODIGO_MODELO", "CODIGO_GRUPO", "CODIGO_DENOMINACAO",
          "CODIGO_TIPO", "CODIGO_PROPRIETARIO", "CONDICAO_EQUIPAMENTO", "ATIVO_INATIVO", "ANO_MODELO", "CAPACIDADE_CARGA",
          "CAPACIDADE_TANQUE", "CODIGO_COR", "CODIGO_FRENTE", "CODIGO_GRUPO_MODELO", "CODIGO_MATERIAL",
          "CODIGO_OBJETO_CUSTO", "DATA_AQUISICAO", "DATA_BAIXA", "KMHS_REVISAO", "LIMITE_DEPRECIACAO", "MEDIA_CONSUMO",
          "NUMERO_CHASSIS", "NUMERO_PATRIMONIO", "OBSERVACAO", "ODOMETRO_HORIMETRO", "ODOMETRO_HORIMETRO_ANTERIOR",
          "ODOMETRO_HORIMETRO_QUEBRADO", "OPERACAO_ANTERIOR", "PERCENTUAL_REMONTA", "SITUACAO", "TIPO_DEPRECIACAO",
          "TIPO_LOGISTICA", "ULTIMA_OPERACAO", "ULTIMO_ODOMETRO_HORIMETRO", "VALOR_AQUISICAO", "VALOR_DEPRECIACAO",
          "VALOR_REM_CAPITAL", "VIDA_UTIL", "VIDA_UTIL_ANTERIOR"}},
        {"TRIVO_FRO.LANCAMENTO_DESPESA", {"CODIGO_EQUIPAMENTO", "DATA_VIAGEM", "KM_INICIAL", "KM_FINAL"}},
        codeTable("TRIVO_FRO.MARCA_PNEU", "MARCA"),
        codeTable("TRIVO_FRO.MEDIDA", "MEDIDA"),
        codeTable("TRIVO_FRO.TIPO_PNEU", "TIPO"),
        codeTable("TRIVO_FRO.CATEGORIA", "CATEGORIA"),
        codeTable("TRIVO_FRO.DESENHO", "DESENHO"),
        codeTable("TRIVO_FRO.BORRACHA", "BORRACHA"),
        codeTable("TRIVO_FRO.TIPO_SERVICO", "SERVICO"),
        codeTable("TRIVO_FRO.SUCATEAMENTO_PNEU", "SUCATEAMENTO"),
        codeTable("TRIVO_FRO.MOTIVO_RETIRADA_PNEU", "MOTIVO"),
        codeTable("TRIVO_FRO.CAUSA_RETIRADA_PNEU", "CAUSA"),
        codeTable("TRIVO_FRO.ALMOXARIFADO_AUTOMOTIVO", "ALMOXARIFADO"),
        codeTable("TRIVO_FRO.MARCA", "MARCA"),
        codeTable("TRIVO_FRO.MODELO", "MODELO"),
        codeTable("TRIVO_FRO.GRUPO", "GRUPO"),
        codeTable("TRIVO_FRO.DENOMINACAO", "DENOMINACAO"),
        codeTable("TRIVO_FRO.TIPO_FROTA", "TIPO"),
        codeTable("TRIVO_FRO.PROPRIETARIO", "PROPRIETARIO"),
        codeTable("TRIVO_MAT.FORNECEDOR", "FORNECEDOR", "RAZAO_SOCIAL"),
        {"TRIVO_FIS.EMPRESA", {"CODIGO_EMPRESA", "RAZAO_SOCIAL"}},
        {"TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO",
         {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"}},
    };
    // LIMIT 0 still has the statement prepared and every name resolved but reads no rows, so an
    // empty table tests its columns as well; the streamed table.column names the failing pair.
    for (const auto& t : tables)
        for (const auto& c : t.columns)
            EXPECT_NO_THROW(fleetdb::exec(db, "SELECT " + c + " FROM " + t.name + " LIMIT 0")) << t.name << "." << c;
    // The trip columns, named without a table prefix beside the positions, must belong to one table only.
    for (const char* c : {"CODIGO_EQUIPAMENTO", "DATA_VIAGEM", "KM_INICIAL", "KM_FINAL"})
        EXPECT_THROW(fleetdb::exec(db, std::string("SELECT ") + c + " FROM TRIVO_FRO.POSICAO LIMIT 0"), std::exception) << c;
}

// One trip of 250 is recorded and the distance query is run over a range around it. If POSICAO
// also carried one of the trip columns, the query's unprefixed names would be ambiguous across the
// two tables.
TEST_F(SchemaTest, TripColumnsBelongOnlyToTheExpenseTable) {
    // The per-position distance query names these columns without a table prefix over both tables.
    trip("2024-01-10 10:00:00", 250);
    fleetdb::Statement q(db, operations::sql::kHistoryDistance);
    // bind returns the statement, so the four values chain; the range from 2024-01-01 to
    // 2024-02-01 holds the trip dated 2024-01-10 10:00.
    q.bind(1, 1).bind(2, 10).bind(3, "2024-01-01 00:00:00").bind(4, "2024-02-01 00:00:00");
    // ASSERT stops the test when no row comes back, before the columns of a missing row are read.
    ASSERT_TRUE(q.step());
    // The row reads 1 in its first column and the trip's 250 in its second.
    EXPECT_EQ(q.integer(0), 1);
    EXPECT_EQ(q.integer(1), 250);
}

// One write the schema must refuse: name labels the test instance and its printout, statement runs
// against a fleet holding tire 1, and error must appear somewhere in the raw error text.
struct RefusedWrite {
    std::string name;
    std::string statement;
    std::string error; // part of the raw error
};

// Makes gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const RefusedWrite& c, std::ostream* os) { *os << c.name; }

class SchemaRefusal : public FleetFixture, public ::testing::WithParamInterface<RefusedWrite> {};

// The summed row counts of the three tables the cases write to are compared before and after, so a
// refused statement that still left a row behind shows up as a changed total.
TEST_P(SchemaRefusal, IsRefusedAndNothingIsStored) {
    addTire(1);
    const auto before = count(db, "TRIVO_FRO.PNEU") + count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU") +
                        count(db, "TRIVO_FRO.SUCATEAMENTO_PNEU");
    // errorOf yields the raw error text, empty when the statement ran; the expected fragment is
    // looked for anywhere in it and the whole text is printed on a miss.
    std::string error = errorOf(db, GetParam().statement);
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    EXPECT_EQ(count(db, "TRIVO_FRO.PNEU") + count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU") +
                  count(db, "TRIVO_FRO.SUCATEAMENTO_PNEU"),
              before);
}

// Each expected fragment reads table.column:rule, plus the limit for lengths: a serial of 31
// digits breaks the 30-character limit, and 51 and 501 characters break 50 and 500. DuplicateKey
// copies every tire row onto itself so each key collides, and RequiredColumnMissing leaves out
// NR_VIDA_ATUAL. Dates must be in the stored form and name a real instant: '31/12/2024', month 13
// or 0, day 0, year 0, an all-zero value and minute 60 are each refused. The lambda turns each
// case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Writes, SchemaRefusal,
    ::testing::Values(
        RefusedWrite{"SerialTooLong", "UPDATE TRIVO_FRO.PNEU SET NR_SERIE = '1234567890123456789012345678901'",
                     "PNEU.NR_SERIE:tamanho:30"},
        RefusedWrite{"ScrapReasonTooLong",
                     "INSERT INTO TRIVO_FRO.SUCATEAMENTO_PNEU VALUES (1, '" + std::string(51, 'x') + "')",
                     "SUCATEAMENTO_PNEU.DESCRICAO:tamanho:50"},
        RefusedWrite{"RemarkTooLong",
                     "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (TIPO_MOVIMENTO, OBSERVACAO) VALUES ('D', '" +
                         std::string(501, 'x') + "')",
                     "CONTA_CORRENTE_PNEU.OBSERVACAO:tamanho:500"},
        RefusedWrite{"RequiredColumnMissing",
                     "INSERT INTO TRIVO_FRO.PNEU (CODIGO_PNEU, CODIGO_CATEGORIA, CODIGO_MEDIDA, CODIGO_TIPO, "
                     "CODIGO_MARCA, SULCO_MINIMO, NOVO_USADO, CODIGO_LOCALIZACAO) VALUES (2, 1, 1, 1, 1, 3, 'N', 1)",
                     "NOT NULL constraint failed: PNEU.NR_VIDA_ATUAL"},
        RefusedWrite{"DuplicateKey", "INSERT INTO TRIVO_FRO.PNEU SELECT * FROM TRIVO_FRO.PNEU", "UNIQUE constraint"},
        RefusedWrite{"TextInNumberColumn", "UPDATE TRIVO_FRO.PNEU SET NR_LONAS = 'doze'", "PNEU.NR_LONAS:numero"},
        RefusedWrite{"DateInAnotherForm", "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '31/12/2024'",
                     "PNEU.DATA_SUCATEAMENTO:data"},
        // Days the calendar does not have, in the stored form.
        RefusedWrite{"MonthThirteen", "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-13-01 00:00:00'",
                     "PNEU.DATA_SUCATEAMENTO:data"},
        RefusedWrite{"AllZero", "UPDATE TRIVO_FRO.PNEU SET DATA_RECUSA = '0000-00-00 00:00:00'", "PNEU.DATA_RECUSA:data"},
        RefusedWrite{"MonthZero",
                     "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (TIPO_MOVIMENTO, DATA_MOVIMENTO) VALUES ('D', "
                     "'2024-00-10 00:00:00')",
                     "CONTA_CORRENTE_PNEU.DATA_MOVIMENTO:data"},
        RefusedWrite{"DayZero", "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-02-00 00:00:00'",
                     "PNEU.DATA_SUCATEAMENTO:data"},
        RefusedWrite{"YearZero", "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '0000-01-01 00:00:00'",
                     "PNEU.DATA_SUCATEAMENTO:data"},
        RefusedWrite{"MinuteSixty", "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-01-01 23:60:00'",
                     "PNEU.DATA_SUCATEAMENTO:data"}),
    [](const ::testing::TestParamInfo<RefusedWrite>& p) { return p.param.name; });

// Exactly 30 characters are taken, and 30 'Ç' are taken too although they fill 60 bytes in UTF-8,
// so the length rule counts characters and includes its limit.
TEST_F(SchemaTest, LimitsCountCharactersNotBytesAndAcceptTheLimit) {
    addTire(1);
    const std::string thirty(30, 'x');
    std::string accented;
    for (int i = 0; i < 30; ++i) accented += "Ç";
    EXPECT_EQ(errorOf(db, "UPDATE TRIVO_FRO.PNEU SET NR_SERIE = '" + thirty + "'"), "");
    EXPECT_EQ(errorOf(db, "UPDATE TRIVO_FRO.PNEU SET NR_SERIE = '" + accented + "'"), "");
    // The accented value reads back unchanged, so nothing was cut or re-encoded on the way in.
    EXPECT_EQ(scalar(db, "SELECT NR_SERIE FROM TRIVO_FRO.PNEU"), accented);
    // Numbers written as text by a careless caller are stored as numbers, and decimals keep their fraction.
    EXPECT_EQ(errorOf(db, "UPDATE TRIVO_FRO.PNEU SET NR_LONAS = '16', PRESSAO_MINIMA = 95.5"), "");
    // typeof gives "integer" for the '16' written as text, and PRESSAO_MINIMA reads back as 95.5,
    // not rounded to a whole number.
    EXPECT_EQ(scalar(db, "SELECT typeof(NR_LONAS) || ' ' || PRESSAO_MINIMA FROM TRIVO_FRO.PNEU"), "integer 95.5");
}

// move(1, "M", date) records a mounting and returns its sequence; the mounting puts a
// tire-on-equipment row for equipment 10, position 1 in place and sets the tire's
// EQUIPAMENTO_MONTADO to 10.
TEST_F(SchemaTest, MountingMovementPutsTheTireOnTheEquipment) {
    addTire(1);
    const int64_t seq = move(1, "M", "2024-03-01 08:00:00");
    EXPECT_GT(seq, 0);
    EXPECT_EQ(count(db, "TRIVO_FRO.PNEU_EQUIPAMENTO", "CODIGO_EQUIPAMENTO = 10 AND CODIGO_POSICAO = 1 AND CODIGO_PNEU = 1"),
              1);
    EXPECT_EQ(scalar(db, "SELECT EQUIPAMENTO_MONTADO FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 1"), "10");

    // A dismounting is recorded without touching the tire-on-equipment row: the module deletes that itself.
    move(1, "D", "2024-05-01 08:00:00");
    // The row from the mounting is still the only one after the dismounting.
    EXPECT_EQ(count(db, "TRIVO_FRO.PNEU_EQUIPAMENTO"), 1);
    sql(db, "DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 1");
    // Deleting the tire-on-equipment row clears EQUIPAMENTO_MONTADO, which scalar returns as
    // std::nullopt for NULL.
    EXPECT_EQ(scalar(db, "SELECT EQUIPAMENTO_MONTADO FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 1"), std::nullopt);
}

// The database itself keeps one tire that is not scrapped on a position, and one position for a tire, however
// it is written to; the error package turns its refusal into the position dialog's words.
TEST_F(SchemaTest, OneTirePerPositionAndOnePositionPerTire) {
    // Tire 1 takes position 1 on equipment 10; tires 2 and 3 are there to contest it.
    for (int t = 1; t <= 3; ++t) addTire(t);
    move(1, "M", "2024-03-01 08:00:00", 1);
    // A second mounting on the occupied position 1 of equipment 10, written straight into the
    // movement table.
    std::string error = errorOf(db, "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (TIPO_MOVIMENTO, CODIGO_PNEU, "
                                    "CODIGO_EQUIPAMENTO, CODIGO_POSICAO) VALUES ('M', 2, 10, 1)");
    EXPECT_NE(error.find("Já existe pneu para a posição desejada"), std::string::npos) << error;
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "CODIGO_PNEU = 2"), 0); // the movement went with it
    // translateError picks the trigger's sentence out of the raw error, so the dialog shows only
    // those words.
    EXPECT_EQ(fleetdb::translateError(error), "Já existe pneu para a posição desejada");
    // The tire-on-equipment columns are equipment, position, tire: tire 1, already on position 1,
    // is refused position 2.
    error = errorOf(db, "INSERT INTO TRIVO_FRO.PNEU_EQUIPAMENTO VALUES (10, 2, 1)");
    EXPECT_NE(error.find("O pneu já está montado em outra posição"), std::string::npos) << error;
    // Moving the tire to a free position is an update of its own row.
    sql(db, "UPDATE TRIVO_FRO.PNEU_EQUIPAMENTO SET CODIGO_POSICAO = 2 WHERE CODIGO_PNEU = 1");
    // A position that holds only a scrapped tire is free.
    sql(db, "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-04-01 00:00:00', CODIGO_SUCATEAMENTO = 1 WHERE CODIGO_PNEU = 1");
    // Tire 1, now on position 2, carries a scrap date and reason, so tire 3 may take position 2
    // beside it.
    EXPECT_EQ(errorOf(db, "INSERT INTO TRIVO_FRO.PNEU_EQUIPAMENTO VALUES (10, 2, 3)"), "");
}

// A mounting with no position fails on the tire-on-equipment row it brings about, whose error
// names that table's CODIGO_POSICAO, and the movement row goes with it, leaving the movement table
// empty.
TEST_F(SchemaTest, MountingWithoutPositionStoresNothing) {
    addTire(1);
    std::string error = errorOf(db, "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (TIPO_MOVIMENTO, CODIGO_PNEU, "
                                    "CODIGO_EQUIPAMENTO) VALUES ('M', 1, 10)");
    EXPECT_NE(error.find("PNEU_EQUIPAMENTO.CODIGO_POSICAO"), std::string::npos) << error;
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU"), 0);
}

// Leaving the key out and naming it NULL both get the next key: 1, then 2.
TEST_F(SchemaTest, KeysAreAssignedOnInsertAlsoWhenNamedEmpty) {
    sql(db, "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (TIPO_MOVIMENTO) VALUES ('D')");
    sql(db, "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (SEQUENCIAL, TIPO_MOVIMENTO) VALUES (NULL, 'D')");
    EXPECT_EQ(scalar(db, "SELECT GROUP_CONCAT(SEQUENCIAL) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU"), "1,2");

    // Named :NAME parameters are bound by position 1 to 3; with a lower-case table name and the
    // key bound as nullptr, both runs still get keys, storing 1:7 and 2:8.
    fleetdb::Statement ins(db, "insert into trivo_fro.manutencao_externa (SEQUENCIAL_MANUTENCAO_EXTERNA, CODIGO_PNEU, "
                               "DATA) values (:SEQUENCIAL_MANUTENCAO_EXTERNA, :CODIGO_PNEU, :DATA)");
    ins.bind(1, nullptr).bind(2, 7).bind(3, "2024-06-01 00:00:00").run();
    ins.bind(1, nullptr).bind(2, 8).bind(3, "2024-06-02 00:00:00").run();
    EXPECT_EQ(scalar(db, "SELECT GROUP_CONCAT(SEQUENCIAL_MANUTENCAO_EXTERNA || ':' || CODIGO_PNEU) FROM "
                         "TRIVO_FRO.MANUTENCAO_EXTERNA"),
              "1:7,2:8");

    // A deleted last key is not handed out again: sequences only grow.
    sql(db, "DELETE FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE SEQUENCIAL = 2");
    sql(db, "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (TIPO_MOVIMENTO) VALUES ('D')");
    // After key 2 is deleted the next insert gets 3, not 2 again, so MAX reads 3.
    EXPECT_EQ(scalar(db, "SELECT MAX(SEQUENCIAL) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU"), "3");
}

// A day the calendar does not have is refused on both databases, bound or written in the statement, and the user
// reads that the value is no valid date, in one sentence that names what the database knows (the embedded one
// the column, the server the value); nothing is stored. The first and last days both keep are taken.
class DatesOnEither : public OnEitherDatabase<FleetFixture> {
protected:
    // The base SetUp may mark the test skipped; useFleet runs only when it did not.
    void SetUp() override {
        OnEitherDatabase::SetUp();
        if (!IsSkipped()) useFleet();
    }
    // The raw error of a statement, empty when it ran.
    std::string failure(const std::string& statement, const std::optional<std::string>& value) {
        // The date is bound under the name "d" only when given, so the same helper also runs
        // statements that write the day inline; the first exception's what() is returned as the
        // raw error.
        try {
            auto q = session->prepare(statement);
            if (value) q->bind("d", fleetdb::Value::of(*value));
            q->execute();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
    // TO_CHAR gives both backends the same text for a stored date, and ORDER BY DATA_MOVIMENTO
    // makes the list comparable with the possible days below.
    std::vector<std::string> stored() {
        std::vector<std::string> rows;
        auto q = session->prepare("SELECT TO_CHAR(DATA_MOVIMENTO, 'YYYY-MM-DD HH24:MI:SS') FROM TRIVO_FRO.CONSERTO_PNEU "
                                  "ORDER BY DATA_MOVIMENTO");
        while (q->step()) rows.push_back(q->text(0));
        return rows;
    }
};

// Nine impossible days, each tried bound and written inline, so eighteen inserts that must all
// fail: months 13 and 0, day 0, 30 February, 29 February in 2023, 31 April, year 0, an all-zero
// value and minute 60.
TEST_P(DatesOnEither, OnlyDaysTheCalendarHasAreStored) {
    const char* impossible[] = {"2024-13-01 00:00:00", "0000-00-00 00:00:00", "2024-00-10 00:00:00", "2024-02-00 00:00:00",
                                "2024-02-30 00:00:00", "2023-02-29 00:00:00", "0000-01-01 00:00:00", "2024-04-31 00:00:00",
                                "2024-01-01 23:60:00"};
    // Only the embedded database names the column and table in the user's sentence; the server's
    // sentence carries the rejected value instead.
    const std::string said = GetParam() == Backend::Embedded ? "para DATA_MOVIMENTO (tabela CONSERTO_PNEU)" : "";
    for (const char* day : impossible) {
        const std::string bound = failure("INSERT INTO TRIVO_FRO.CONSERTO_PNEU (CODIGO_PNEU, DATA_MOVIMENTO) VALUES (1, :d)", day);
        const std::string written = failure(
            std::string("INSERT INTO TRIVO_FRO.CONSERTO_PNEU (CODIGO_PNEU, DATA_MOVIMENTO) VALUES (1, '") + day + "')", {});
        for (const std::string& raw : {bound, written}) {
            ASSERT_FALSE(raw.empty()) << day << " was stored";
            // On the server, day '2024-02-30 00:00:00' gives "O valor informado (2024-02-30
            // 00:00:00) não é uma data válida."; on the embedded database every day gives "O valor
            // informado para DATA_MOVIMENTO (tabela CONSERTO_PNEU) não é uma data válida.".
            const std::string expected = "O valor informado " +
                                         (GetParam() == Backend::Embedded ? said : "(" + std::string(day) + ")") +
                                         " não é uma data válida.";
            EXPECT_EQ(fleetdb::translateError(raw), expected) << raw;
        }
    }
    // None of the eighteen failed inserts left a row.
    EXPECT_EQ(stored(), std::vector<std::string>{});
    // The first day of year 1, the leap day 2024-02-29 at its last second and the last second of
    // 9999 mark the ends both databases accept.
    const std::vector<std::string> possible{"0001-01-01 00:00:00", "2024-02-29 23:59:59", "9999-12-31 23:59:59"};
    for (const auto& day : possible)
        EXPECT_EQ(failure("INSERT INTO TRIVO_FRO.CONSERTO_PNEU (CODIGO_PNEU, DATA_MOVIMENTO) VALUES (1, :d)", day), "") << day;
    // All three are stored and read back in the same text and order.
    EXPECT_EQ(stored(), possible);
}

// One instance per backend, each named by backendName.
INSTANTIATE_TEST_SUITE_P(Databases, DatesOnEither, ::testing::Values(Backend::Embedded, Backend::Server), backendName);

// A fleet made while its date checks let impossible days through gets the stricter checks the first time it is
// opened with the server; its rows are kept as they are.
TEST(OlderFleet, GetsTheStricterDateCheckWhenOpened) {
    TempDir dir;
    fleetdb::Database::create(dir / "f", false);
    {
        // The fleet as it was made before: each date column's check compared the calendar's day with '=', which
        // lets a day the calendar does not have through.
        sqlite3* raw = fleetdb::openRaw(dir / "f", false);
        // writable_schema lets the UPDATE below rewrite the CREATE statements kept in each
        // schema's sqlite_schema table.
        sql(raw, "PRAGMA writable_schema = ON");
        int changed = 0;
        for (const auto& t : fleetdb::tables()) {
            for (const auto& c : t.columns) {
                if (c.type != fleetdb::ColumnType::DateTime && c.type != fleetdb::ColumnType::Date) continue;
                // For a column DATA, now is "AND DATA >= '0001' AND datetime(julianday(DATA)) IS
                // DATA)" and before drops the year floor and compares with '='. julianday of a
                // month-13 day is NULL, and a CHECK whose '=' yields NULL passes, while IS yields
                // false.
                const std::string now = "AND " + c.name + " >= '0001' AND datetime(julianday(" + c.name + ")) IS " + c.name + ")";
                const std::string before = "AND datetime(julianday(" + c.name + ")) = " + c.name + ")";
                // The replace runs once per date column on its table's row, so each such column's
                // check in that table is swapped.
                fleetdb::Statement u(raw, "UPDATE " + t.schema + ".sqlite_schema SET sql = replace(sql, ?, ?) WHERE name = ?");
                u.bind(1, now).bind(2, before).bind(3, t.name).run();
                // sqlite3_changes counts the rows the last UPDATE touched; more than 10 rewrites
                // show the older form took hold across many columns.
                changed += sqlite3_changes(raw);
            }
        }
        ASSERT_GT(changed, 10);
        // Raising each schema's schema_version makes the connection read the edited CREATE
        // statements again instead of the ones it already parsed.
        for (const auto& s : fleetdb::schemaNames())
            sql(raw, "PRAGMA " + s + ".schema_version = " + std::to_string(std::stoi(*scalar(raw, "PRAGMA " + s + ".schema_version")) + 1));
        sql(raw, "PRAGMA writable_schema = OFF");
        // The loosened check takes a day with month 13, the row the upgrade must keep.
        sql(raw, "INSERT INTO TRIVO_FRO.CONSERTO_PNEU (CODIGO_PNEU, DATA_MOVIMENTO) VALUES (7, '2024-13-01 00:00:00')");
        sqlite3_close(raw);
    }
    // Opened with the server, as the test's name requires, which brings the date checks up to
    // date.
    auto database = fleetdb::Database::open(dir / "f");
    sqlite3* db = database.handle();
    // Day 0 and month 0 are refused again, in a TRIVO_FRO table and in a TRIVO_FIS one.
    EXPECT_NE(errorOf(db, "INSERT INTO TRIVO_FRO.CONSERTO_PNEU (CODIGO_PNEU, DATA_MOVIMENTO) VALUES (8, '2024-02-00 00:00:00')")
                  .find("CONSERTO_PNEU.DATA_MOVIMENTO:data"),
              std::string::npos);
    EXPECT_NE(errorOf(db, "INSERT INTO TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO (DATA) VALUES ('2024-00-10 00:00:00')")
                  .find("INCONSISTENCIA_CONTABILIZACAO.DATA:data"),
              std::string::npos);
    EXPECT_EQ(scalar(db, "SELECT DATA_MOVIMENTO FROM TRIVO_FRO.CONSERTO_PNEU"), "2024-13-01 00:00:00"); // kept
    // A fleet made now has the same checks as one brought up to date.
    TempDir fresh;
    fleetdb::Database::create(fresh / "f", false);
    auto made = fleetdb::Database::open(fresh / "f");
    // Per schema, the table definitions of a fleet made now and of the upgraded one, joined in
    // name order, must match text for text.
    for (const auto& s : fleetdb::schemaNames())
        EXPECT_EQ(scalar(made.handle(), "SELECT group_concat(sql, ';') FROM (SELECT sql FROM " + s + ".sqlite_schema WHERE type = 'table' ORDER BY name)"),
                  scalar(db, "SELECT group_concat(sql, ';') FROM (SELECT sql FROM " + s + ".sqlite_schema WHERE type = 'table' ORDER BY name)"))
            << s;
}
