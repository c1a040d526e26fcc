// Every statement the module sends, run as written on a small fleet whose answers are worked out by hand
// from Oracle's rules: on the embedded database, and on a PostgreSQL server holding a copy of the same fleet.
#include <operations/sql/external.hpp>
#include <operations/sql/history.hpp>
#include <operations/sql/host.hpp>
#include <operations/sql/movement.hpp>
#include <operations/sql/register.hpp>
#include "oracle.hpp"
#include <testing/server.hpp>

#include "fleetdb/schema.hpp"
#include "fleetdb/server.hpp"

#include <algorithm>

using namespace testing_fleet;
using namespace operations::sql;

namespace {
// Takes the rows by value and sorts them as plain strings, so tests compare sets where the
// statement fixes no row order; string order puts "250" before "50".
Rows sorted(Rows rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}
} // namespace

// Equipment: 10 and 11 listed; 12 inactive, 13 condition N, 14 no condition, 15 group 0; 16 has no plate and
// names group 9, which does not exist.
// Tires: 1 and 3 mounted on 10 (3 came back from a retreader); 2 mounted but away at a retreader; 4 still on
// equipment 10 but scrapped; 5 available with two lives and a past mounting on 11; 6 without lives; 7 away;
// 8 available after a returned dispatch; 9 scrapped, refused in its current life; 20 with a life lacking a
// tread design (as a return may store it).
class ModuleStatements : public FleetFixture, public ::testing::WithParamInterface<Backend> {
protected:
    // Row ids of tire 5's mounting and dismounting rows in CONTA_CORRENTE_PNEU, taken with
    // sqlite3_last_insert_rowid right after each insert; the tests pass them back as the
    // movement's SEQUENCIAL.
    int64_t mount5 = 0, dismount5 = 0;
    // Row ids of the dispatches of tires 2 and 3. Tire 3's dispatch gets a full return in SetUp,
    // and tire 2's gets none, so the two show both sides of the return checks.
    int64_t dispatch2 = 0, dispatch3 = 0;
    // Kept alive for the whole test so that a server-backed session has its server for as long as
    // it runs; both are filled by sessionOn at the end of SetUp.
    std::unique_ptr<ServerDatabase> server;
    std::unique_ptr<fleetdb::Session> session;

    // The session is released before the server it may be connected to, and both go before the
    // base fixture tears down the embedded database.
    void TearDown() override {
        session.reset();
        server.reset();
        FleetFixture::TearDown();
    }

    void SetUp() override {
        // A server run with no server configured is skipped before any fleet rows are written.
        if (GetParam() == Backend::Server && !serverUri()) GTEST_SKIP() << kNoServer;
        FleetFixture::SetUp();
        // Adds positions 3 and 4, which tires 3 and 4 occupy, and a second brand and model for
        // equipment 11. Group 1 is the only group inserted, so groups 0 and 9 named below do not
        // exist. It also adds designs 1 and 2, rubbers 1 and 2, services 1 and 4, suppliers 1 and
        // 2 (2 is the retreader every dispatch goes to), and company 1.
        sql(db, R"(
            INSERT INTO TRIVO_FRO.POSICAO VALUES (3, 'Traseiro esquerdo', 'TE', 2, 1), (4, 'Traseiro direito', 'TD', 2, 1);
            INSERT INTO TRIVO_FRO.MARCA VALUES (2, 'SCANIA');
            INSERT INTO TRIVO_FRO.MODELO VALUES (2, 'R 450');
            INSERT INTO TRIVO_FRO.GRUPO VALUES (1, 'CAMINHÃO');
            INSERT INTO TRIVO_FRO.DENOMINACAO VALUES (1, 'TOCO');
            INSERT INTO TRIVO_FRO.TIPO_FROTA VALUES (1, 'PRÓPRIA');
            INSERT INTO TRIVO_FRO.PROPRIETARIO VALUES (1, 'TRIVO');
            INSERT INTO TRIVO_FRO.TIPO_PNEU VALUES (2, 'BORRACHUDO');
            INSERT INTO TRIVO_FRO.DESENHO VALUES (1, 'LISO LONGITUDINAL'), (2, 'BLOCO');
            INSERT INTO TRIVO_FRO.BORRACHA VALUES (1, 'ORIGINAL'), (2, 'PRÉ-MOLDADA');
            INSERT INTO TRIVO_FRO.TIPO_SERVICO VALUES (1, 'RECAPAGEM'), (4, 'CONSERTO');
            INSERT INTO TRIVO_FRO.SUCATEAMENTO_PNEU VALUES (1, 'CORTE LATERAL IRREPARÁVEL');
            INSERT INTO TRIVO_FRO.MOTIVO_RETIRADA_PNEU VALUES (1, 'DESGASTE');
            INSERT INTO TRIVO_FRO.CAUSA_RETIRADA_PNEU VALUES (1, 'FURO');
            INSERT INTO TRIVO_FRO.ALMOXARIFADO_AUTOMOTIVO VALUES (1, 'ALMOXARIFADO CENTRAL');
            INSERT INTO TRIVO_MAT.FORNECEDOR VALUES (1, 'PNEUS RODOBAN LTDA'), (2, 'RECAPADORA CENTRO');
            INSERT INTO TRIVO_FIS.EMPRESA VALUES (1, 'Trivo Transportes Ltda');
        )");
        // Arguments are code, plate literal, brand, model, group, condition literal and active
        // flag. Plate and condition go in as SQL text, so NULL can be passed for equipment 14's
        // condition and equipment 16's plate.
        equipment(11, "'DEF2G34'", 2, 2, 1, "'T'", "A");
        equipment(12, "'GHI3J45'", 1, 1, 1, "'P'", "I");
        equipment(13, "'JKL4M56'", 1, 1, 1, "'N'", "A");
        equipment(14, "'MNO5P67'", 1, 1, 1, "NULL", "A");
        equipment(15, "'PQR6S78'", 1, 1, 0, "'P'", "A");
        equipment(16, "NULL", 1, 1, 9, "'P'", "A");
        // The two-argument trips (100 and 200 km in April and May 2024) give the 300 km shown for
        // tires mounted on equipment 10 since March 2024. The 500 km trip on equipment 11 in
        // February 2023 falls inside tire 5's mounting from January to June 2023.
        trip("2024-04-01 10:00:00", 100);
        trip("2024-05-01 10:00:00", 200);
        trip("2023-02-01 10:00:00", 500, 11);

        // Serial numbers are "S" plus the code, which is why descriptions below start with S5, S20
        // and so on.
        for (int t : {1, 2, 3, 4, 5, 6, 7, 8, 9, 20}) addTire(t, 1, ("S" + std::to_string(t)).c_str());
        // Arguments are tire, life number, start date, design literal, rubber, supplier, km
        // literal, price literal and remark literal. Tire 6 gets no life at all, and that alone
        // keeps it off the history card list.
        for (int t : {1, 2, 3, 4, 7, 9}) life(t, 1, "2024-01-01 00:00:00", "1", 1, 1, "NULL", "2500", "'Compra'");
        // Tire 5's first life names design 1, and its second names design 2 with 0 km. Tire 8 only
        // ever has design 2. This difference is what separates the two tires when the available
        // list is filtered on design 1.
        life(5, 1, "2023-01-01 00:00:00", "1", 1, 1, "500", "2500", "'Compra'");
        life(5, 2, "2023-07-01 00:00:00", "2", 2, 2, "0", "700", "NULL");
        life(8, 1, "2024-02-01 00:00:00", "2", 1, 1, "NULL", "2500", "NULL");
        // NULL design, as a return may store it; this life is the subject of the tread-design test
        // further down.
        life(20, 1, "2024-01-01 00:00:00", "NULL", 1, 1, "NULL", "2500", "NULL");
        // Moves tire 5 into its second life, so its current-life distance is the retread's 0 and
        // its accumulated distance is 500.
        sql(db, "UPDATE TRIVO_FRO.PNEU SET NR_VIDA_ATUAL = 2 WHERE CODIGO_PNEU = 5");

        // Mounts tires 1 to 4 on positions 1 to 4 on the same March 2024 date; the dispatch and
        // scrap rows below then decide which of them still count as mounted.
        move(1, "M", "2024-03-01 08:00:00", 1);
        move(2, "M", "2024-03-01 08:00:00", 2);
        move(3, "M", "2024-03-01 08:00:00", 3);
        move(4, "M", "2024-03-01 08:00:00", 4);
        // Tire 4 is scrapped but keeps its PNEU_EQUIPAMENTO row. That is the case where
        // kOccupiedPosition reports position 4 free and kScrappedTiresAt still finds the tire
        // there.
        sql(db, "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-04-10 00:00:00', CODIGO_SUCATEAMENTO = 1, "
                "CODIGO_LOCALIZACAO = 2 WHERE CODIGO_PNEU = 4");
        // Tire 9 is scrapped and also refused on 2024-03-20. The refusal date is what
        // kLifeSituation reports as 2 and what kHistoryLives shows in its date column.
        sql(db, "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-04-01 00:00:00', CODIGO_SUCATEAMENTO = 1, "
                "CODIGO_LOCALIZACAO = 2, DATA_RECUSA = '2024-03-20 00:00:00' WHERE CODIGO_PNEU = 9");

        // Tire 5's past mounting on equipment 11, position 1, is written straight into the
        // movement table, at 18 mm groove and 1000 km.
        sql(db, "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, "
                "CODIGO_EQUIPAMENTO, CODIGO_POSICAO, SULCO_MONTAGEM, KMHS_MONTAGEM) "
                "VALUES ('2023-01-10 08:00:00', 'M', 5, 11, 1, 18, 1000)");
        mount5 = sqlite3_last_insert_rowid(db);
        // The matching dismounting, with location, motive and cause 1, 12 mm groove, 1500 km and a
        // remark. The history card later shows these values beside the mounting's values on one
        // line.
        sql(db, "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, "
                "CODIGO_EQUIPAMENTO, CODIGO_POSICAO, CODIGO_LOCALIZACAO, CODIGO_MOTIVO, CODIGO_CAUSA, "
                "SULCO_DESMONTAGEM, KMHS_DESMONTAGEM, OBSERVACAO) "
                "VALUES ('2023-06-01 17:00:00', 'D', 5, 11, 1, 1, 1, 1, 12, 1500, 'Troca')");
        dismount5 = sqlite3_last_insert_rowid(db);
        // Removes tire 5's link to equipment 11, so the tire counts as available and equipment 11
        // has no mounted tires.
        sql(db, "DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 5");
        // Columns are tire, date, supplier, service 4 and value; the test reads this back as
        // "RECAPADORA CENTRO|CONSERTO|120.5".
        sql(db, "INSERT INTO TRIVO_FRO.CONSERTO_PNEU VALUES (5, '2023-06-03 10:00:00', 2, 4, 120.5)");

        // Every dispatch goes to supplier 2, store 1, service 1, design 1 and rubber 1. Tires 2
        // and 7 get no return and so stay away; tires 3 and 8 get returns below.
        dispatch2 = dispatch(2, "2024-05-01 00:00:00");
        dispatch3 = dispatch(3, "2024-02-01 00:00:00");
        dispatch(7, "2024-05-01 00:00:00");
        int64_t dispatch8 = dispatch(8, "2024-02-05 00:00:00");
        // A complete return for tire 3's dispatch: invoice 555, service 7, design 2, rubber 2, 15
        // mm groove, height 110 and value 650. kHistoryRetreads echoes these values in the same
        // order.
        sql(db, "INSERT INTO TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA (SEQUENCIAL_MANUTENCAO_EXTERNA, DATA, "
                "NUMERO_NOTA_FISCAL, CODIGO_FORNECEDOR, CODIGO_SERVICO, CODIGO_DESENHO, CODIGO_BORRACHA, "
                "PROFUNDIDADE_SULCO, ALTURA, VALOR, GARANTIA, RECUSADO) VALUES (" +
                    std::to_string(dispatch3) + ", '2024-02-20 00:00:00', 555, 2, 7, 2, 2, 15, 110, 650, '0', '0')");
        // A return that holds only a date. It is still enough to bring tire 8 back into the
        // available list.
        sql(db, "INSERT INTO TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA (SEQUENCIAL_MANUTENCAO_EXTERNA, DATA) VALUES (" +
                    std::to_string(dispatch8) + ", '2024-02-25 00:00:00')");
        // The session is opened once the embedded fleet is complete. Every statement in the tests
        // runs through it, which is why later writes use q and not sql(db).
        session = sessionOn(GetParam(), db, server);
    }

    // Denomination, fleet type, owner, colour, material and cost object are fixed at 1. The active
    // flag is quoted here, while plate and condition arrive already quoted.
    void equipment(int code, const char* plate, int brand, int model, int group, const char* condition,
                   const char* active) {
        sql(db, "INSERT INTO TRIVO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, CODIGO_MARCA, CODIGO_MODELO, "
                "CODIGO_GRUPO, CODIGO_DENOMINACAO, CODIGO_TIPO, CODIGO_PROPRIETARIO, CONDICAO_EQUIPAMENTO, "
                "ATIVO_INATIVO, CODIGO_COR, CODIGO_MATERIAL, CODIGO_OBJETO_CUSTO) VALUES (" +
                    std::to_string(code) + ", " + plate + ", " + std::to_string(brand) + ", " + std::to_string(model) +
                    ", " + std::to_string(group) + ", 1, 1, 1, " + condition + ", '" + active + "', 1, 1, 1)");
    }
    // Design, km, price and remark are spliced in as given, so "NULL" stores a null. The date is
    // wrapped in quotes here.
    void life(int tire, int number, const char* date, const char* design, int rubber, int supplier, const char* km,
              const char* price, const char* remark) {
        sql(db, "INSERT INTO TRIVO_FRO.PNEUS_VIDAS (CODIGO_PNEU, NR_VIDA, KMHS_ACUMULADO, DATA_AQUIS_RECONS, "
                "VR_AQUIS_RECONS, OBSERVACAO, CODIGO_FORNECEDOR, CODIGO_BORRACHA, CODIGO_DESENHO) VALUES (" +
                    std::to_string(tire) + ", " + std::to_string(number) + ", " + km + ", '" + date + "', " + price +
                    ", " + remark + ", " + std::to_string(supplier) + ", " + std::to_string(rubber) + ", " + design +
                    ")");
    }
    // Returns the new dispatch's row id, which the returns in SetUp use as
    // SEQUENCIAL_MANUTENCAO_EXTERNA.
    int64_t dispatch(int tire, const char* date) {
        sql(db, "INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA, CODIGO_FORNECEDOR, CODIGO_ALMOXARIFADO, "
                "CODIGO_SERVICO, CODIGO_DESENHO, CODIGO_BORRACHA) VALUES (" +
                    std::to_string(tire) + ", '" + date + "', 2, 1, 1, 1, 1)");
        return sqlite3_last_insert_rowid(db);
    }

    // Each row comes back as one string with columns joined by '|', and a null shows as an empty
    // field, as in "16||VOLVO|FH 540".
    Rows q(const std::string& statement, const Params& params = {}) { return oracleRows(*session, statement, params); }
    // Only the first row counts; "-" marks a statement that returned nothing.
    std::string one(const std::string& statement) {
        const Rows rows = q(statement);
        return rows.empty() ? "-" : rows[0];
    }
    std::vector<std::string> columns(const char* statement) { return oracleColumns(*session, statement); }

    // Zero in any field means no filter, as the unfiltered runs listing several tires show. "pneu"
    // must stay first, because tests overwrite element 0 to pick one tire. A period of 1 needs
    // "inicial" and "final" appended afterwards.
    Params availableFilter(int64_t design = 0, int64_t period = 0) {
        Params p;
        for (const char* name : {"pneu", "tipo", "marca", "medida", "categoria"}) p.emplace_back(name, num(0));
        p.emplace_back("desenho", num(design));
        p.emplace_back("periodo", num(period));
        return p;
    }
};

TEST_P(ModuleStatements, SharedServices) {
    // The server date comes back as exactly one row that must parse as a date-time, whichever
    // backend is running.
    auto now = q(kServerDate);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_TRUE(fleetdb::parseDateTime(now[0])) << now[0];
    EXPECT_EQ(columns(kServerDate), std::vector<std::string>{"Data"});
    EXPECT_EQ(q(kCompanyName, {{"empresa", fleetdb::Value::of(1.0)}}), Rows{"Trivo Transportes Ltda"});
    // An unknown company gives no row at all rather than an empty name.
    EXPECT_EQ(q(kCompanyName, {{"empresa", fleetdb::Value::of(7.0)}}), Rows{});
}

TEST_P(ModuleStatements, ErrorMessage) {
    // The parameter is named "1". The statement turns a NOT NULL failure text into the Portuguese
    // message naming the column and the table.
    EXPECT_EQ(q(kErrorMessage, {{"1", text("NOT NULL constraint failed: PNEU.NR_VIDA_ATUAL")}}),
              Rows{"O campo NR_VIDA_ATUAL (tabela PNEU) é obrigatório e não foi informado."});
    EXPECT_EQ(columns(kErrorMessage), std::vector<std::string>{"MENSAGEM"});
}

TEST_P(ModuleStatements, EquipmentListWithItsFilters) {
    const Params defaults{{"equipamento", num(0)}, {"marca", num(0)},      {"modelo", num(0)},
                          {"grupo", num(0)},       {"denominacao", num(0)}, {"tipo_frota", num(0)},
                          {"proprietario", num(0)}, {"condicao", text("N")}};
    // The neutral condition "N" lists every equipment whose condition is not "N", an empty one included.
    EXPECT_EQ(q(kEquipmentList, defaults), (Rows{"10|ABC1D23|VOLVO|FH 540", "11|DEF2G34|SCANIA|R 450",
                                                 "14|MNO5P67|VOLVO|FH 540", "16||VOLVO|FH 540"}));
    EXPECT_EQ(columns(kEquipmentList),
              (std::vector<std::string>{"codigo_equipamento", "Equipamento", "Marca", "Modelo"}));
    Params byCondition = defaults;
    // The condition is the last parameter, so back() replaces it; "T" leaves only equipment 11.
    byCondition.back() = {"condicao", text("T")};
    EXPECT_EQ(q(kEquipmentList, byCondition), Rows{"11|DEF2G34|SCANIA|R 450"});
    Params byCode = defaults;
    // The equipment code is the first parameter. Picking 16 shows that a missing plate and a
    // missing group do not hide the row.
    byCode.front() = {"equipamento", num(16)};
    EXPECT_EQ(q(kEquipmentList, byCode), Rows{"16||VOLVO|FH 540"});
}

TEST_P(ModuleStatements, MountedTiresOfAnEquipment) {
    // Tire 2 is left out because it is away at the retreader, and tire 4 because it is scrapped.
    // Both tires listed show 300 for the current life and 300 in all, the sum of the 100 and 200
    // km trips made after mounting.
    EXPECT_EQ(q(kMountedTires, {{"Equipamento", num(10)}}),
              (Rows{"1|10|1|Dianteiro esquerdo|MICHELIN-295/80R22.5-LISO|1|300|300",
                    "3|10|3|Traseiro esquerdo|MICHELIN-295/80R22.5-LISO|1|300|300"}));
    EXPECT_EQ(columns(kMountedTires),
              (std::vector<std::string>{"CODIGO_PNEU", "CODIGO_EQUIPAMENTO", "CODIGO_POSICAO", "POSICAO", "DESCRICAO",
                                        "NR_VIDA_ATUAL", "KMHS_VIDA", "ACUMULADO"}));
    // Tire 5's link to equipment 11 was deleted in SetUp, so equipment 11 lists nothing.
    EXPECT_EQ(q(kMountedTires, {{"Equipamento", num(11)}}), Rows{});
}

TEST_P(ModuleStatements, AvailableTiresWithTheirFilters) {
    // Columns are tire, description, current life, current-life distance and accumulated distance.
    // Tires 6, 7, 9 and 20 are not listed, nor are the mounted ones, and tire 8 is back after its
    // returned dispatch.
    EXPECT_EQ(q(kAvailableTires, availableFilter()),
              (Rows{"5|MICHELIN-295/80R22.5-LISO|2|0|500", "8|MICHELIN-295/80R22.5-LISO|1|0|0"}));
    // Design 1 keeps tire 5, through its first life, and drops tire 8, whose only life names
    // design 2.
    EXPECT_EQ(q(kAvailableTires, availableFilter(1)), Rows{"5|MICHELIN-295/80R22.5-LISO|2|0|500"});
    Params period = availableFilter(0, 1);
    period.emplace_back("inicial", date("2024-01-01 00:00:00"));
    period.emplace_back("final", date("2024-12-31 00:00:00"));
    // Every date recorded for tire 5 falls in 2023 and every date for tire 8 in 2024, so a 2024
    // period keeps only tire 8.
    EXPECT_EQ(q(kAvailableTires, period), Rows{"8|MICHELIN-295/80R22.5-LISO|1|0|0"});

    // A new dispatch takes the tire out of the list; a return brings it back.
    q(kDispatchInsert, {{"SEQUENCIAL_MANUTENCAO_EXTERNA", fleetdb::Value::null()}, {"CODIGO_PNEU", num(5)},
                        {"DATA", date("2024-06-01 00:00:00")}, {"CODIGO_FORNECEDOR", num(2)},
                        {"NUMERO_DOCUMENTO", text("")}});
    // The dispatch was inserted with a null sequence, so the new row is read back as the highest
    // sequence.
    const auto sent = std::stoll(one("SELECT MAX(SEQUENCIAL_MANUTENCAO_EXTERNA) FROM TRIVO_FRO.MANUTENCAO_EXTERNA"));
    EXPECT_EQ(q(kAvailableTires, availableFilter()), Rows{"8|MICHELIN-295/80R22.5-LISO|1|0|0"});
    // The record shows an empty NUMERO_DOCUMENTO and empty fields wherever the insert gave no
    // value.
    EXPECT_EQ(q(kDispatchRecord, {{"sequencial_manutencao_externa", fleetdb::Value::of(static_cast<double>(sent))}}),
              Rows{std::to_string(sent) + "|5|2024-06-01 00:00:00||2||||||"});
    // A return that holds only the dispatch sequence is enough to list tire 5 again next to tire
    // 8.
    q("INSERT INTO TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA (SEQUENCIAL_MANUTENCAO_EXTERNA) VALUES (" + std::to_string(sent) + ")");
    EXPECT_EQ(q(kAvailableTires, availableFilter()).size(), 2u);
}

TEST_P(ModuleStatements, PositionAndLocationChecks) {
    // Tire 1 holds position 1 on equipment 10, so the position counts as occupied.
    EXPECT_EQ(q(kOccupiedPosition, {{"posicao", num(1)}, {"equipamento", num(10)}}), Rows{"1"});
    EXPECT_EQ(q(kOccupiedPosition, {{"posicao", num(4)}, {"equipamento", num(10)}}), Rows{}); // only a scrapped tire there: the position is free
    // Available tire 5 and scrapped tire 9 give different answers; the test fixes 0 and 1 as those
    // answers.
    EXPECT_EQ(q(kMountingLocation, {{"pneu", num(5)}}), Rows{"0"});
    EXPECT_EQ(q(kMountingLocation, {{"pneu", num(9)}}), Rows{"1"});
    EXPECT_EQ(q(kStockLocation), Rows{"1"});
}

TEST_P(ModuleStatements, MovementWrites) {
    // Scraps tire 8 with reason 1 and location 2; the check reads all three written columns back.
    q(kScrapTire, {{"Cod_Sucateamento", fleetdb::Value::of(1.0)}, {"Cod_localizacao", num(2)},
                   {"Data", date("2024-06-01 00:00:00")}, {"Cod_Pneu", num(8)}});
    EXPECT_EQ(one("SELECT CODIGO_SUCATEAMENTO, CODIGO_LOCALIZACAO, DATA_SUCATEAMENTO FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 8"),
              "1|2|2024-06-01 00:00:00");
    // Recovery clears tire 9's scrap reason and date, both now shown empty, and sets the location
    // passed in.
    q(kRecoverTire, {{"local", num(1)}, {"Cod_Pneu", num(9)}});
    EXPECT_EQ(one("SELECT CODIGO_SUCATEAMENTO, DATA_SUCATEAMENTO, CODIGO_LOCALIZACAO FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 9"),
              "||1");

    // Both deletes remove the tire-to-equipment link. The PNEU table's EQUIPAMENTO_MONTADO column
    // then reads as empty for the removed tire too.
    q(kScrapDelete, {{"Cod_Pneu", num(1)}, {"Cod_Equipamento", num(10)}, {"Cod_Posicao", num(1)}});
    q(kDismountDelete, {{"Codigo_Equipamento", num(10)}, {"Codigo_Posicao", num(3)}, {"Codigo_Pneu", num(3)}});
    EXPECT_EQ(one("SELECT COUNT(*) FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU IN (1, 3)"), "0");
    EXPECT_EQ(one("SELECT EQUIPAMENTO_MONTADO FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 1"), "");

    // A mounting stored through the movement insert puts the tire on the equipment.
    q(kMovementInsert, {{"DATA_MOVIMENTO", text("10/06/2024")}, {"TIPO_MOVIMENTO", text("M")},
                        {"CODIGO_POSICAO", num(1)}, {"CODIGO_EQUIPAMENTO", num(10)}, {"CODIGO_PNEU", num(8)},
                        {"SULCO_MONTAGEM", fleetdb::Value::of(16.5)}, {"OBSERVACAO", text("")}});
    EXPECT_EQ(one("SELECT DATA_MOVIMENTO, SULCO_MONTAGEM, NVL(OBSERVACAO, 'nulo') FROM TRIVO_FRO.CONTA_CORRENTE_PNEU "
                  "WHERE CODIGO_PNEU = 8"),
              "2024-06-10 00:00:00|16.5|nulo");
    EXPECT_EQ(one("SELECT COUNT(*) FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 8 AND CODIGO_POSICAO = 1"), "1");
}

TEST_P(ModuleStatements, MovementRecordsOfAMountedTireAndTheirCorrection) {
    // The keys are given as doubles; the statement must still match the integer codes stored.
    const Params key{{"PNEU", fleetdb::Value::of(5.0)}, {"EQUIPAMENTO", fleetdb::Value::of(11.0)},
                     {"POSICAO", fleetdb::Value::of(1.0)}};
    const std::string described = "|S5 MICHELIN 295/80R22.5 LISO|DEF2G34 SCANIA R 450|Dianteiro esquerdo|";
    // The two rows are compared as a set. The dismounting row carries groove 12, km 1500, the
    // remark, and the motive and cause names after the shared description.
    EXPECT_EQ(sorted(q(kMovementRecords, key)),
              sorted({std::to_string(mount5) + "|2023-01-10 08:00:00|M||1|11|5||||18|||1000|" + described + "||",
                      std::to_string(dismount5) + "|2023-06-01 17:00:00|D||1|11|5|1|1|1||12|Troca||1500" + described +
                          "DESGASTE|FURO|"}));

    // OLD_SEQUENCIAL picks the row to rewrite. The date 15/01/2023, position 3, groove 17 and km
    // 1001 replace the mounting's values.
    q(kMovementUpdate, {{"DATA_MOVIMENTO", text("15/01/2023")}, {"TIPO_MOVIMENTO", text("M")},
                        {"CODIGO_POSICAO", num(3)}, {"CODIGO_EQUIPAMENTO", num(11)}, {"CODIGO_PNEU", num(5)},
                        {"SULCO_MONTAGEM", num(17)}, {"KMHS_MONTAGEM", num(1001)}, {"OLD_SEQUENCIAL", num(mount5)}});
    EXPECT_EQ(one("SELECT DATA_MOVIMENTO, CODIGO_POSICAO, SULCO_MONTAGEM FROM TRIVO_FRO.CONTA_CORRENTE_PNEU "
                  "WHERE SEQUENCIAL = " + std::to_string(mount5)),
              "2023-01-15 00:00:00|3|17");
}

// The module's own reads before a correction and a recovery: the dates around a movement, a tire's last
// movement and its scrapping, the scrapped tires still recorded on a position.
TEST_P(ModuleStatements, WhatACorrectionAndARecoveryRead) {
    // Both lookups take tire 5 and a movement sequence, and return the date of the neighbouring
    // movement of that tire.
    auto around = [&](const char* statement, int64_t sequencial) {
        return q(statement, {{"pneu", num(5)}, {"sequencial", num(sequencial)}});
    };
    EXPECT_EQ(around(kMovementBefore, dismount5), Rows{"2023-01-10 08:00:00"});
    EXPECT_EQ(around(kMovementBefore, mount5), Rows{});
    EXPECT_EQ(around(kMovementAfter, mount5), Rows{"2023-06-01 17:00:00"});
    EXPECT_EQ(around(kMovementAfter, dismount5), Rows{});
    // Newest first: the dismounting, then the mounting. Each row gives type, equipment, position
    // and date.
    EXPECT_EQ(q(kLastMovement, {{"pneu", num(5)}}), (Rows{"D|11|1|2023-06-01 17:00:00", "M|11|1|2023-01-10 08:00:00"}));
    EXPECT_EQ(q(kTireScrap, {{"pneu", num(4)}}), Rows{"2024-04-10 00:00:00|1"});
    // Only tire 4 is both scrapped and still linked to position 4 on equipment 10. Position 1
    // holds tire 1, which is not scrapped, so that lookup is empty.
    EXPECT_EQ(q(kScrappedTiresAt, {{"equipamento", num(10)}, {"posicao", num(4)}}), Rows{"4"});
    EXPECT_EQ(q(kScrappedTiresAt, {{"equipamento", num(10)}, {"posicao", num(1)}}), Rows{});
}

TEST_P(ModuleStatements, CodeSearchesAndChecks) {
    EXPECT_EQ(sorted(q(kSearchPosition, {{"wordsearch", text("%esq%")}})),
              (Rows{"Dianteiro esquerdo|1", "Traseiro esquerdo|3"}));
    EXPECT_EQ(q(kSearchPosition, {{"WordSearch", text("%ESQ%")}}), Rows{}); // LIKE is case-sensitive
    EXPECT_EQ(columns(kSearchPosition), (std::vector<std::string>{"Descrição", "Código"}));
    EXPECT_EQ(q(kSearchMotive, {{"wordsearch", text("%DES%")}}), Rows{"DESGASTE|1"});
    // "%%" matches every cause; there is only one.
    EXPECT_EQ(q(kSearchCause, {{"wordsearch", text("%%")}}), Rows{"FURO|1"});
    EXPECT_EQ(q(kSearchScrapReason, {{"wordsearch", text("CORTE%")}}), Rows{"CORTE LATERAL IRREPARÁVEL|1"});
    EXPECT_EQ(q(kSearchTire, {{"wordsearch", text("%S5 %")}}), Rows{"S5 MICHELIN 295/80R22.5 LISO|5"});
    EXPECT_EQ(q(kSearchTireType, {{"wordsearch", text("%BORR%")}}), Rows{"BORRACHUDO|2"});
    EXPECT_EQ(q(kTireDescription, {{"pneu", num(5)}}), Rows{"S5 MICHELIN 295/80R22.5 LISO"});
    EXPECT_EQ(q(kSupplierName, {{"fornecedor", num(2)}}), Rows{"RECAPADORA CENTRO"});
    EXPECT_EQ(q(kEquipmentCheck, {{"equipamento", num(10)}}).size(), 1u);
    // The check returns as many columns as the schema gives the EQUIPAMENTO table.
    EXPECT_EQ(columns(kEquipmentCheck).size(), fleetdb::findTable("TRIVO_FRO", "EQUIPAMENTO")->columns.size());
    EXPECT_EQ(q(kGroupCheck, {{"grupo", num(1)}}), Rows{"CAMINHÃO"});
    EXPECT_EQ(q(kGroupCheck, {{"grupo", num(9)}}), Rows{});
    const Rows volvo = q(kEquipmentSearch, {{"wordsearch", text("%VOLVO%")}});
    // Six VOLVO rows: equipment 10 and 12 to 16, the inactive one and the one with condition N
    // included; only SCANIA equipment 11 is missing. Equipment 16, which has no plate, is
    // described without one and shows "-" in its last column.
    EXPECT_EQ(volvo.size(), 6u);
    EXPECT_NE(std::find(volvo.begin(), volvo.end(), "VOLVO FH 540|16|-"), volvo.end());
    EXPECT_EQ(q(kGroupSearch, {{"wordsearch", text("%CAM%")}}), Rows{"CAMINHÃO|1"});
    for (const char* search : {kDenominationSearch, kBrandSearch, kModelSearch, kFleetTypeSearch, kOwnerSearch})
        EXPECT_EQ(columns(search), (std::vector<std::string>{"Descrição", "Código"})) << search;
    EXPECT_EQ(q(kBrandSearch, {{"wordsearch", text("VOL%")}}), Rows{"VOLVO|1"});
    EXPECT_EQ(q(kDispatchTireLookup, {{"codigo_pneu", num(5)}}), Rows{"S5 MICHELIN 295/80R22.5 LISO|5"});
    EXPECT_EQ(q(kRetreaderSearch, {{"wordsearch", text("%RECAP%")}}), Rows{"RECAPADORA CENTRO|2"});
}

TEST_P(ModuleStatements, ScrappedTires) {
    // Tire 4 shows 300 km, from its mounting on equipment 10. Tire 9 was never mounted and shows
    // 0.
    EXPECT_EQ(q(kScrappedTires), (Rows{"4|MICHELIN-295/80R22.5-LISO|1|CORTE LATERAL IRREPARÁVEL|1|300|300",
                                       "9|MICHELIN-295/80R22.5-LISO|1|CORTE LATERAL IRREPARÁVEL|1|0|0"}));
    // A tire scrapped for no scrap reason is listed all the same, with an empty reason, so it can come back.
    q("UPDATE TRIVO_FRO.PNEU SET CODIGO_SUCATEAMENTO = 77 WHERE CODIGO_PNEU = 9");
    // Tire 9 sorts last, so back() is its row; reason code 77 matches no reason and leaves the
    // name empty.
    EXPECT_EQ(q(kScrappedTires).back(), "9|MICHELIN-295/80R22.5-LISO|77||1|0|0");
}

TEST_P(ModuleStatements, EquipmentLookupKeepsMissingCodes) {
    // Equipment 16's missing plate and group 9 leave the description without a plate and the group
    // columns empty, yet the row is still returned.
    EXPECT_EQ(q(kEquipmentLookup, {{"codigo", num(16)}}),
              Rows{"VOLVO FH 540|P|16|||TOCO|1|VOLVO|1|FH 540|1|PRÓPRIA|1|TRIVO|1"});
    EXPECT_EQ(q(kEquipmentLookup, {{"codigo", num(10)}}),
              Rows{"ABC1D23 VOLVO FH 540|P|10|1|CAMINHÃO|TOCO|1|VOLVO|1|FH 540|1|PRÓPRIA|1|TRIVO|1"});
}

TEST_P(ModuleStatements, RecordCardLives) {
    // Tire 5's past first life gives 1 and its current second life gives 0. Tire 9's life, refused
    // on 2024-03-20, gives 2.
    EXPECT_EQ(q(kLifeSituation, {{"pneu", num(5)}, {"vida", num(1)}}), Rows{"1"});
    EXPECT_EQ(q(kLifeSituation, {{"pneu", num(5)}, {"vida", num(2)}}), Rows{"0"});
    EXPECT_EQ(q(kLifeSituation, {{"pneu", num(9)}, {"vida", num(1)}}), Rows{"2"});
}

TEST_P(ModuleStatements, HistoryCard) {
    Params tireFive = availableFilter();
    // Element 0 is "pneu", so this runs the unfiltered history query for tire 5 alone.
    tireFive[0] = {"pneu", num(5)};
    EXPECT_EQ(q(kHistoryTires, tireFive), Rows{"5|S5 MICHELIN 295/80R22.5 LISO|500|500|2|0"});
    const Rows all = q(kHistoryTires, availableFilter());
    Rows codes;
    // Keeps only each row's first field, the tire code.
    for (const auto& r : all) codes.push_back(r.substr(0, r.find('|')));
    EXPECT_EQ(codes, (Rows{"1", "2", "3", "4", "5", "7", "8", "9", "20"})); // 6 has no life

    // One line joins the mounting and the dismounting of tire 5. The scrap date is empty, and "DE"
    // is position 1's abbreviation.
    EXPECT_EQ(q(kHistoryMountings, {{"COD_PNEU", num(5)}}),
              Rows{"2023-01-10 08:00:00|2023-06-01 17:00:00||1|5|11|DEF2G34 SCANIA R 450|1000|18|1500|12|1|DESGASTE|1|"
                   "FURO|DE|"});
    // Tire 1 is still mounted, so every dismounting field is empty.
    EXPECT_EQ(q(kHistoryMountings, {{"COD_PNEU", num(1)}}),
              Rows{"2024-03-01 08:00:00|||1|1|10|ABC1D23 VOLVO FH 540|||||||||DE|"});
    // Tire 4 has no dismounting, but its scrap date and scrap reason fill the line.
    EXPECT_EQ(q(kHistoryMountings, {{"COD_PNEU", num(4)}}),
              Rows{"2024-03-01 08:00:00||2024-04-10 00:00:00|4|4|10|ABC1D23 VOLVO FH 540|||||||||TD|"
                   "CORTE LATERAL IRREPARÁVEL"});

    Params span{{"Cod_Posicao", fleetdb::Value::of(1.0)}, {"Cod_Equipamento", fleetdb::Value::of(11.0)},
                {"Data_Montagem", date("2023-01-10 08:00:00")}, {"Data_Desmontagem", date("2023-06-01 17:00:00")}};
    // Between tire 5's mounting and dismounting, equipment 11 ran the single 500 km trip of
    // February 2023.
    EXPECT_EQ(q(kHistoryDistance, span), Rows{"1|500"});
    span[0] = {"Cod_Posicao", fleetdb::Value::of(2.0)};
    span[1] = {"Cod_Equipamento", fleetdb::Value::of(10.0)};
    span[2] = {"Data_Montagem", date("2024-03-01 08:00:00")};
    span[3] = {"Data_Desmontagem", date("2024-12-31 00:00:00")};
    // Equipment 10 from March to the end of 2024 covers the 100 and 200 km trips, which gives 300.
    EXPECT_EQ(q(kHistoryDistance, span), Rows{"0|300"});

    EXPECT_EQ(q(kHistoryRepairs, {{"cod_pneu", num(5)}}), Rows{"2023-06-03 10:00:00|RECAPADORA CENTRO|CONSERTO|120.5"});
    // Tire 5's two lives, with design, rubber and supplier named. The second life has no remark,
    // so the last field is empty.
    EXPECT_EQ(q(kHistoryLives, {{"cod_pneu", num(5)}}),
              (Rows{"1|5|2023-01-01 00:00:00||500|PNEUS RODOBAN LTDA|ORIGINAL|LISO LONGITUDINAL|2500|Compra",
                    "2|5|2023-07-01 00:00:00||0|RECAPADORA CENTRO|PRÉ-MOLDADA|BLOCO|700|"}));
    // Tire 9's life was stored without its figure; the server keeps it as the life's distance, none.
    EXPECT_EQ(q(kHistoryLives, {{"cod_pneu", num(9)}}),
              Rows{"1|9||2024-03-20 00:00:00|0|PNEUS RODOBAN LTDA|ORIGINAL|LISO LONGITUDINAL|2500|Compra"});
    // Tire 20's only life names no design and yields no row here.
    EXPECT_EQ(q(kHistoryLives, {{"cod_pneu", num(20)}}), Rows{});
    // Tire 3's single retread: life 1, the dispatch sequence, then the return's stored values,
    // followed by the rubber, retreader and design names.
    EXPECT_EQ(q(kHistoryRetreads, {{"PNEU", num(3)}}),
              Rows{"1|" + std::to_string(dispatch3) +
                   "|2024-02-20 00:00:00|555|2|7|2|2|15|110|650|0|0||PRÉ-MOLDADA|RECAPADORA CENTRO|BLOCO"});
    // Scrapped tire 9 gives 1 and available tire 5 gives 0.
    EXPECT_EQ(q(kTireSituation, {{"pneu", num(9)}}), Rows{"1"});
    EXPECT_EQ(q(kTireSituation, {{"pneu", num(5)}}), Rows{"0"});
}

// A tire whose lives name no tread design is on its history card: with no design asked for, a life without one
// counts as any other; a design asked for matches only lives that name it.
TEST_P(ModuleStatements, TheHistoryCardListsATireWhoseLivesNameNoTreadDesign) {
    // Each case pairs a design filter with the rows expected for tire 20. Design 0 lists the tire,
    // while designs 1 and 2 each match none of its lives.
    for (const auto& [design, listed] : {std::pair<int64_t, Rows>{0, {"20|S20 MICHELIN 295/80R22.5 LISO|0|0|1|0"}},
                                         {1, {}},
                                         {2, {}}}) {
        Params tire = availableFilter(design);
        tire[0] = {"pneu", num(20)};
        EXPECT_EQ(q(kHistoryTires, tire), listed) << "design " << design;
    }
}

// Tire 21 in its third life and tire 22 in its fourth, each mounted on equipment 11 in some of its lives; the
// lists' "Km / Hs Vida" is the current life's distance, the history card's KMHS_ATUAL, for a tire available and
// for one scrapped.
TEST_P(ModuleStatements, TheListsShowTheCurrentLifesDistanceFromTheThirdLifeOn) {
    // Equipment 11's trips: 10 km in March 2022, 20 in August 2022, 40 in August 2023.
    for (const auto& [day, km] : {std::pair<const char*, int>{"2022-03-01", 10}, {"2022-08-01", 20}, {"2023-08-01", 40}})
        q("INSERT INTO TRIVO_FRO.LANCAMENTO_DESPESA VALUES (11, '" + std::string(day) + " 10:00:00', 1000, " +
          std::to_string(1000 + km) + ")");
    // Start dates of lives 1 to 4: each life runs until the next one starts, and the fourth runs
    // on.
    const char* lifeStarts[] = {"2022-01-01", "2022-06-01", "2022-12-01", "2023-10-01"};
    struct Mounting {
        const char *on, *off; // one trip between them
    };
    // Each window holds exactly one trip and lies inside one life. March 2022 falls in life 1,
    // August 2022 in life 2, and August 2023 in life 3.
    const Mounting inLife1{"2022-02-01", "2022-04-01"}, inLife2{"2022-07-01", "2022-09-01"},
        inLife3{"2023-07-01", "2023-09-01"};
    const struct {
        int tire, lives, position;
        std::vector<Mounting> mountings;
    } tires[] = {
        {21, 3, 3, {inLife1, inLife2, inLife3}}, // lives 10, 20 and 40 km: 70 in all, 40 in the current one
        {22, 4, 4, {inLife1, inLife3}},          // lives 10, 0, 40 and 0 km: 50 in all, none in the current one
    };
    for (const auto& t : tires) {
        const std::string tire = std::to_string(t.tire), position = std::to_string(t.position);
        // The tire starts in its last life (NR_VIDA_ATUAL is the number of lives), in location 1,
        // with serial "S" plus the code.
        q("INSERT INTO TRIVO_FRO.PNEU (CODIGO_PNEU, CODIGO_CATEGORIA, CODIGO_MEDIDA, CODIGO_TIPO, CODIGO_MARCA, NR_SERIE, "
          "NR_VIDA_ATUAL, SULCO_MINIMO, NOVO_USADO, CODIGO_LOCALIZACAO) VALUES (" + tire + ", 1, 1, 1, 1, 'S" + tire +
          "', " + std::to_string(t.lives) + ", 3, 'N', 1)");
        // Every life names design 1 and has only a start date, so distances come only from the
        // mountings.
        for (int life = 1; life <= t.lives; ++life)
            q("INSERT INTO TRIVO_FRO.PNEUS_VIDAS (CODIGO_PNEU, NR_VIDA, DATA_AQUIS_RECONS, CODIGO_DESENHO) VALUES (" +
              tire + ", " + std::to_string(life) + ", '" + lifeStarts[life - 1] + " 00:00:00', 1)");
        for (const Mounting& m : t.mountings) {
            // Writes a mounting and a dismounting on equipment 11 at the tire's own position, so
            // the two tires never share a position.
            for (const auto& [type, day] : {std::pair<const char*, const char*>{"M", m.on}, {"D", m.off}})
                q(std::string("INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, "
                              "CODIGO_EQUIPAMENTO, CODIGO_POSICAO) VALUES ('") + day + " 08:00:00', '" + type + "', " +
                  tire + ", 11, " + position + ")");
            // Drops the link the mounting left behind, as SetUp does for tire 5, so the tire ends
            // up available and not mounted.
            q("DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = " + tire);
        }
    }
    const std::string described = "|MICHELIN-295/80R22.5-LISO|";
    auto card = [&](int tire) {
        Params p = availableFilter();
        p[0] = {"pneu", num(tire)};
        return q(kHistoryTires, p);
    };
    // The fourth and sixth fields are the accumulated and the current-life distances: 70 and 40
    // for tire 21; 50 and 0 for tire 22, whose fourth life saw no mounting.
    const Rows cards{"21|S21 MICHELIN 295/80R22.5 LISO|10|70|3|40", "22|S22 MICHELIN 295/80R22.5 LISO|10|50|4|0"};
    EXPECT_EQ((Rows{card(21).at(0), card(22).at(0)}), cards);
    for (int tire : {21, 22}) {
        Params p = availableFilter();
        p[0] = {"pneu", num(tire)};
        // The available list shows life, current-life distance and accumulated distance: 3|40|70
        // and 4|0|50.
        EXPECT_EQ(q(kAvailableTires, p), Rows{tire == 21 ? "21" + described + "3|40|70" : "22" + described + "4|0|50"});
    }

    // After scrapping, the same figures must appear in the scrapped list and the cards must not
    // change.
    q("UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-01-05 00:00:00', CODIGO_SUCATEAMENTO = 1, "
      "CODIGO_LOCALIZACAO = 2 WHERE CODIGO_PNEU IN (21, 22)");
    Rows scrapped;
    // rfind with position 0 is a prefix test, which keeps only the rows of tires 21 and 22.
    for (const auto& row : q(kScrappedTires))
        if (row.rfind("21|", 0) == 0 || row.rfind("22|", 0) == 0) scrapped.push_back(row);
    EXPECT_EQ(scrapped, (Rows{"21" + described + "1|CORTE LATERAL IRREPARÁVEL|3|40|70",
                              "22" + described + "1|CORTE LATERAL IRREPARÁVEL|4|0|50"}));
    EXPECT_EQ((Rows{card(21).at(0), card(22).at(0)}), cards);
}

TEST_P(ModuleStatements, AccountingInconsistencies) {
    // With this setting an update of PNEU fails. Recovery updates PNEU, as the movement test
    // shows, so it throws.
    fleetdb::setSetting(*session, fleetdb::setting::kAccountingRefusal, "PNEU:UPDATE");
    EXPECT_THROW(q(kRecoverTire, {{"local", num(1)}, {"Cod_Pneu", num(9)}}), std::runtime_error);
    // The record step stores what the failed update left behind; kInconsistencies then lists two
    // entries.
    q(kAccountingRecord);
    const Rows listed = q(kInconsistencies);
    ASSERT_EQ(listed.size(), 2u);
    // The two descriptions come back cut to 250 and 50 characters.
    const auto shortened = q("SELECT LENGTH(descricao) FROM (" + std::string(kInconsistencies) + ")");
    EXPECT_EQ(sorted(shortened), (Rows{"250", "50"}));
    // Clearing empties the list, so a later run starts with no inconsistencies.
    q(kAccountingClear);
    EXPECT_EQ(q(kInconsistencies), Rows{});
}

// External maintenance: the dispatch window's checks and searches, and the module's own statements for the list,
// the tires away and the return.
TEST_P(ModuleStatements, ExternalMaintenance) {
    EXPECT_EQ(q(kDispatchStoreLookup, {{"codigo_almoxarifado", num(1)}}), Rows{"ALMOXARIFADO CENTRAL|1"});
    // Supplier 9 does not exist, so the lookup returns no row.
    EXPECT_EQ(q(kDispatchRetreaderLookup, {{"codigo_fornecedor", num(9)}}), Rows{});
    EXPECT_EQ(q(kDispatchRubberLookup, {{"codigo_borracha", num(2)}}), Rows{"PRÉ-MOLDADA|2"});
    EXPECT_EQ(q(kDispatchDesignLookup, {{"codigo_desenho", num(2)}}), Rows{"BLOCO|2"});
    EXPECT_EQ(q(kDispatchServiceLookup, {{"codigo_servico", num(4)}}), Rows{"CONSERTO|4"});
    EXPECT_EQ(q(kDispatchTireSearch, {{"wordsearch", text("S5 %")}}), Rows{"S5 MICHELIN 295/80R22.5 LISO|5"});
    EXPECT_EQ(q(kDispatchStoreSearch, {{"wordsearch", text("%CENTRAL")}}), Rows{"ALMOXARIFADO CENTRAL|1"});
    EXPECT_EQ(q(kRubberSearch, {{"wordsearch", text("%MOLD%")}}), Rows{"PRÉ-MOLDADA|2"});
    EXPECT_EQ(q(kDesignSearch, {{"wordsearch", text("BLOCO")}}), Rows{"BLOCO|2"});
    EXPECT_EQ(q(kServiceSearch, {{"wordsearch", text("CON%")}}), Rows{"CONSERTO|4"});
    for (const char* search : {kRubberSearch, kDesignSearch, kServiceSearch})
        EXPECT_EQ(columns(search), (std::vector<std::string>{"Descricao", "Código"})) << search;

    // Tires 2 and 7 are away; 3 and 8 came back.
    auto column = [](const Rows& rows, size_t at) {
        Rows out;
        for (const auto& r : rows) {
            size_t from = 0;
            for (size_t i = 0; i < at; ++i) from = r.find('|', from) + 1;
            out.push_back(r.substr(from, r.find('|', from) - from));
        }
        return out;
    };
    const Rows away = q(kOpenDispatches);
    // Only tires 2 and 7 have dispatches without a return. Both went to supplier 2 for service 1,
    // whose names fill fields 6 and 8.
    EXPECT_EQ(column(away, 1), (Rows{"2", "7"}));
    EXPECT_EQ(column(away, 6), (Rows{"RECAPADORA CENTRO", "RECAPADORA CENTRO"}));
    EXPECT_EQ(column(away, 8), (Rows{"RECAPAGEM", "RECAPAGEM"}));
    const Rows all = q(kDispatchList);
    // The list has one row for each dispatch: REM for tires 2 and 7, which are still away, and RET
    // for tires 3 and 8. Only tire 3's return has an invoice, 555, in field 20.
    EXPECT_EQ(column(all, 0), (Rows{"REM", "RET", "REM", "RET"}));
    EXPECT_EQ(column(all, 4), (Rows{"2", "3", "7", "8"}));
    EXPECT_EQ(column(all, 20), (Rows{"", "555", "", ""}));
    // Tire, dispatch date and a last field that is 1 for the dispatch with a return and 0 for tire
    // 2's dispatch, which has none.
    EXPECT_EQ(q(kDispatchForReturn, {{"manutencao", num(dispatch3)}}), Rows{"3|2024-02-01 00:00:00|1"});
    EXPECT_EQ(q(kDispatchForReturn, {{"manutencao", num(dispatch2)}}), Rows{"2|2024-05-01 00:00:00|0"});
    // Tire 5 is in its second life, so the next is 3. Tire 6 has no lives, so its next life is 1.
    EXPECT_EQ(q(kNextLife, {{"pneu", num(5)}}), Rows{"3"});
    EXPECT_EQ(q(kNextLife, {{"pneu", num(6)}}), Rows{"1"});
    EXPECT_EQ(q(kReturnRecord, {{"manutencao", num(dispatch3)}}).size(), 1u);
}

// Every test runs once on the embedded database and once on the server. Server runs are skipped in
// SetUp when no server is configured.
INSTANTIATE_TEST_SUITE_P(Backends, ModuleStatements, ::testing::Values(Backend::Embedded, Backend::Server), backendName);
