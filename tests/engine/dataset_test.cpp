/*
 * Exercises the engine's data-set layer against a fixture connection, covering connections,
 * transactions, statement reuse, parameters, navigation, events, field conversion, lookups,
 * filters, master-detail, cached updates, the grid model and snapshot release. Each test drives a
 * Query or Table through open, navigation and post. It then checks the result both through the
 * data set and by direct SQL on the fixture's db handle, using helpers such as sql, count and
 * scalar. The codes helper walks a data set from first to eof, so it both reads one field of every
 * row and leaves the data set at eof.
 */
#include <testing/connected.hpp>

#include <operations/sql/movement.hpp>
#include <testing/movement_records.hpp>

#include "detail.hpp" // the statements a connection keeps

#include <engine/gridmodel.hpp>

#include <engine/oneoff.hpp>

#include <QCoreApplication>
#include <QSignalSpy>

using namespace engine;
using namespace testing_engine;

namespace {
// Calls first, so any earlier position is lost, and ends at eof; an empty data set yields an empty
// list.
QStringList codes(DataSet& d, const char* field = "CODIGO_PNEU") {
    QStringList out;
    for (d.first(); !d.eof(); d.next()) out << d.fieldByName(field)->asString();
    return out;
}
} // namespace

using ConnectionTest = EngineFixture;

TEST_F(ConnectionTest, DataSetsFindItByNameInAnyCase) {
    // Connection names match case-insensitively, and an unknown name gives nullptr rather than
    // throwing.
    EXPECT_EQ(Connection::find("DATA_BASE"), connection.get());
    EXPECT_EQ(Connection::find("Data_Base"), connection.get());
    EXPECT_EQ(Connection::find("outra"), nullptr);

    Query q;
    // The query names its database in a spelling other than DATA_BASE, so open has to resolve it
    // through the same case-insensitive search.
    q.setDatabaseName("Data_Base");
    q.setSql("select 1 um from dual");
    q.open();
    EXPECT_EQ(q.fieldByName("um")->asInteger(), 1);
    // q is tied to the connection only by name, yet closeDataSets still closes it.
    connection->closeDataSets();
    EXPECT_FALSE(q.active());

    Query lost;
    lost.setDatabaseName("nenhuma");
    lost.setSql("select 1 from dual");
    // An unknown database name is only detected at open, where it surfaces as EngineError.
    EXPECT_THROW(lost.open(), EngineError);
}

TEST_F(ConnectionTest, ParameterListKeepsItsOrder) {
    // setParam on an existing name replaces its value in place, a new name is appended, and
    // removeParam matches case-insensitively. The result is therefore the original order without
    // SERVER NAME, with LANGUAGE last.
    connection->setParams({"SERVER NAME=X", "USER NAME=Y", "DEFAULT COMPANY=1"});
    connection->setParam("user name", "Z");
    connection->setParam("LANGUAGE", "2");
    connection->removeParam("Server Name");
    EXPECT_EQ(connection->params(), (QStringList{"USER NAME=Z", "DEFAULT COMPANY=1", "LANGUAGE=2"}));
    // param matches the name in any case and returns only the value after '='.
    EXPECT_EQ(connection->param("default company"), "1");
    EXPECT_FALSE(connection->hasParam("SERVER NAME"));
}

TEST_F(ConnectionTest, AnAtomicUnitWritesAllOrNothing) {
    {
        // The outer unit is committed explicitly; a Transaction that goes out of scope without
        // commit undoes its own work.
        Connection::Transaction unit(*connection);
        sql(db, "INSERT INTO TRIVO_FRO.GRUPO VALUES (1, 'A')");
        {
            // This nested unit is dropped without commit, so only row 2 is undone while row 1
            // survives the outer commit, giving a count of 1.
            Connection::Transaction inner(*connection);
            sql(db, "INSERT INTO TRIVO_FRO.GRUPO VALUES (2, 'B')");
        } // not committed: only the inner part is undone
        unit.commit();
    }
    EXPECT_EQ(count(db, "TRIVO_FRO.GRUPO"), 1);
    // Undoing leaves nothing in the log, not even the touched pages written back unchanged.
    const auto logFrames = [&] {
        // PASSIVE does not wait on readers or writers and does not truncate the log, so this call
        // only reports; column 1 is the frame count.
        fleetdb::Statement q(db, "PRAGMA TRIVO_FRO.wal_checkpoint(PASSIVE)"); // busy, frames in the log, copied
        q.step();
        return q.integer(1);
    };
    // TRUNCATE empties the log first, so the later frame count reflects only what the abandoned
    // unit left behind.
    sql(db, "PRAGMA TRIVO_FRO.wal_checkpoint(TRUNCATE)");
    {
        Connection::Transaction unit(*connection);
        sql(db, "INSERT INTO TRIVO_FRO.GRUPO VALUES (3, 'C')");
    }
    EXPECT_EQ(count(db, "TRIVO_FRO.GRUPO"), 1);
    // Zero frames means the undone unit wrote nothing to the write-ahead log.
    EXPECT_EQ(logFrames(), 0);
    // Inside a transaction the host began, a unit undoes only itself.
    sql(db, "BEGIN");
    sql(db, "INSERT INTO TRIVO_FRO.GRUPO VALUES (4, 'D')");
    {
        // Dropped without commit, this unit undoes only row 5; row 4 belongs to the host
        // transaction and is kept by COMMIT.
        Connection::Transaction unit(*connection);
        sql(db, "INSERT INTO TRIVO_FRO.GRUPO VALUES (5, 'E')");
    }
    sql(db, "COMMIT");
    // Rows 1 and 4 remain: two in all, one of them code 4.
    EXPECT_EQ(count(db, "TRIVO_FRO.GRUPO"), 2);
    EXPECT_EQ(count(db, "TRIVO_FRO.GRUPO", "CODIGO_GRUPO = 4"), 1);
}

TEST_F(ConnectionTest, AStatementADataSetLeavesServesTheNextOneThatReadsTheSameText) {
    // takeStatement and keepStatement key on this exact string, so it must match byte for byte,
    // trailing newline included.
    const std::string text = "select codigo_pneu from trivo_fro.pneu where codigo_marca = :marca order by 1\n"; // as the query holds it
    // Each call builds a fresh Query on the default connection, binds :marca and opens it, which
    // runs the statement and reads its first row.
    const auto query = [&](int marca) {
        auto q = std::make_unique<Query>();
        q->setSql(QString::fromStdString(text));
        q->paramByName("marca").setAsInteger(marca);
        q->open();
        return q;
    };
    // Destroying the open query hands its prepared statement to the connection instead of
    // discarding it, which is why takeStatement finds it.
    query(1).reset(); // left open, after its first row
    {
        // takeStatement removes the statement from the connection's keeping, so it must be handed
        // back below for the next query to reuse it.
        auto kept = connection->takeStatement(text);
        ASSERT_TRUE(kept);
        // No read lock while it waits: no statement of the connection is under way.
        sqlite3* embedded = nativeHandle(*connection);
        // sqlite3_next_stmt walks every prepared statement on the handle. sqlite3_stmt_busy
        // returning 0 for all of them shows the kept statement was reset.
        for (sqlite3_stmt* s = sqlite3_next_stmt(embedded, nullptr); s; s = sqlite3_next_stmt(embedded, s)) EXPECT_EQ(sqlite3_stmt_busy(s), 0);
        // Returned under the same text, so the next query with that text picks it up.
        connection->keepStatement(text, std::move(kept));
    }
    // The next one starts from the first row with its own parameters.
    auto second = query(2);
    // Marca 2 yields only tire 2, so the reused statement was rebound and restarted, not continued
    // after the first query's row.
    EXPECT_EQ(codes(*second), QStringList{"2"});
    // While the second query is open it holds the statement, so nothing is kept under the text.
    EXPECT_FALSE(connection->takeStatement(text)); // taken by the second query
    second.reset();
    // Opening and closing a Table runs other statements on the connection; the reused query must
    // still return both marca 1 rows, 1 and 3.
    Table table;
    table.setTableName("TRIVO_FRO.PNEU");
    table.open();
    table.close();
    EXPECT_EQ(codes(*query(1)), (QStringList{"1", "3"}));
    // The statements belong to the handle: closing the connection drops them.
    connection->close();
    EXPECT_FALSE(connection->takeStatement(text));
    // attach ties the connection to the fixture's db again, and the query prepares a new statement
    // that gives the same rows.
    engine::attach(*connection, db);
    EXPECT_EQ(codes(*query(1)), (QStringList{"1", "3"}));
}

using QueryTest = EngineFixture;

TEST_F(QueryTest, ParametersTakeOneValueAtEveryOccurrence) {
    Query q;
    // sql() gives the mutable list of lines; the parameters are taken from the joined text.
    q.sql().append("select codigo_pneu from trivo_fro.pneu");
    // :pneu appears three times in three casings, all one parameter. With 2, the first branch is
    // false and the second picks tire 2. With 0, the first branch picks every nonzero tire.
    q.sql().append("where (:pneu = 0 and codigo_pneu <> 0) or (:PNEU <> 0 and codigo_pneu = :Pneu)");
    q.sql().append("order by 1");
    // paramByName matches in any case.
    q.paramByName("pNeU").setAsInteger(2);
    q.open();
    EXPECT_EQ(codes(q), QStringList{"2"});
    q.close();
    q.paramByName("pneu").setAsInteger(0);
    q.open();
    EXPECT_EQ(codes(q), (QStringList{"1", "2", "3"}));
    // One entry despite three occurrences.
    EXPECT_EQ(q.params().size(), 1u);
    // An unknown parameter name throws instead of creating one.
    EXPECT_THROW(q.paramByName("WordSearch"), EngineError);

    // An unset parameter is NULL; a new text makes new parameters.
    q.close();
    // Replacing the text discards the old parameter list. :nada is never set, so it binds as NULL
    // and nvl returns its fallback.
    q.setSql("select nvl(:nada, 'nulo') x from dual");
    q.open();
    EXPECT_EQ(q.fieldByName("X")->asString(), "nulo");
}

TEST_F(QueryTest, NavigatesAndCountsWithoutReadingEverything) {
    Query q;
    q.setSql("select codigo_pneu, nr_serie, nr_vida_atual from trivo_fro.pneu order by codigo_pneu");
    q.open();
    // The total of 3 is known right after open, with the cursor on record 1 and bof set.
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_TRUE(q.bof());
    q.next();
    q.next();
    EXPECT_EQ(q.fieldByName("nr_serie")->asString(), "S3");
    // next from the last row sets eof but leaves recNo on 3.
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recNo(), 3);
    // prior from eof lands on row 2, so eof is not a position of its own.
    q.prior();
    EXPECT_EQ(q.fieldByName("CODIGO_PNEU")->asInteger(), 2);
    // locate moves the cursor to the match; a failed locate returns false and, as the next check
    // shows, leaves the cursor on row 1.
    EXPECT_TRUE(q.locate("NR_SERIE", {"S1"}));
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_FALSE(q.locate("NR_SERIE", {"S9"}));
    // lookup returns NR_SERIE of the row with code 3 but does not move the cursor: recNo stays 1.
    EXPECT_EQ(q.lookup("CODIGO_PNEU", {3}, "NR_SERIE").toString(), "S3");
    EXPECT_EQ(q.recNo(), 1);

    Query empty;
    empty.setSql("select codigo_pneu from trivo_fro.pneu where 1 = 0");
    empty.open();
    // An empty result is at eof with recNo 0, and its fields read as null rather than throwing.
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.recNo(), 0);
    EXPECT_TRUE(empty.fieldByName("codigo_pneu")->isNull());
}

TEST_F(QueryTest, EventsRunInOrder) {
    Table t;
    t.setTableName("TRIVO_FRO.GRUPO");
    std::vector<std::string> log;
    // Every handler appends to log, so the final comparison fixes both which events fire and their
    // order.
    t.afterOpen = [&](DataSet&) { log.push_back("afterOpen"); };
    t.afterScroll = [&](DataSet&) { log.push_back("afterScroll"); };
    t.afterInsert = [&](DataSet& d) {
        log.push_back("afterInsert");
        // A value set in afterInsert marks the record modified, which beforePost then reports.
        d.fieldByName("DESCRICAO")->setValue("NOVO");
    };
    t.beforePost = [&](DataSet& d) {
        log.push_back("beforePost:" + std::string(d.modified() ? "modified" : "clean"));
        // A value set in beforePost still reaches the stored row, which ends as 7 and NOVO.
        d.fieldByName("CODIGO_GRUPO")->setValue(7);
    };
    t.afterPost = [&](DataSet&) { log.push_back("afterPost"); };
    t.afterCancel = [&](DataSet&) { log.push_back("afterCancel"); };
    t.open();
    // open fires afterOpen then afterScroll. insert fires afterInsert then afterScroll as the new
    // row becomes current.
    t.insert();
    EXPECT_EQ(t.state(), DataSetState::Insert);
    t.post();
    // edit fires nothing and cancel fires only afterCancel, while post fires beforePost and
    // afterPost without a scroll.
    t.edit();
    t.cancel();
    EXPECT_EQ(log, (std::vector<std::string>{"afterOpen", "afterScroll", "afterInsert", "afterScroll",
                                             "beforePost:modified", "afterPost", "afterCancel"}));
    EXPECT_EQ(scalar(db, "SELECT CODIGO_GRUPO || DESCRICAO FROM TRIVO_FRO.GRUPO"), "7NOVO");
}

TEST_F(QueryTest, RequiredFieldsAreRefusedBeforeAnyStatement) {
    Table t;
    t.setTableName("TRIVO_FRO.POSICAO");
    t.open();
    // The required-value error quotes this display label, not the field name.
    t.fieldByName("DESCRICAO_POSICAO")->setDisplayLabel("Posição");
    t.insert();
    t.fieldByName("CODIGO_POSICAO")->setValue(9);
    t.fieldByName("SIGLA_POSICAO")->setValue("X");
    t.fieldByName("NR_EIXO")->setValue(1);
    try {
        // DESCRICAO_POSICAO was never set, so post refuses before any SQL runs.
        t.post();
        FAIL() << "posted without a required value";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message().toStdString(), "O campo 'Posição' deve ser informado.");
    }
    // The refused post keeps the record in Insert with its entered values, so filling the missing
    // field and posting again suffices.
    EXPECT_EQ(t.state(), DataSetState::Insert); // nothing typed is lost
    EXPECT_EQ(count(db, "TRIVO_FRO.POSICAO", "CODIGO_POSICAO = 9"), 0);
    t.fieldByName("DESCRICAO_POSICAO")->setAsString("NOVA");
    t.post();
    EXPECT_EQ(count(db, "TRIVO_FRO.POSICAO", "CODIGO_POSICAO = 9"), 1);
}

TEST_F(QueryTest, FieldsConvertAndRefuseWhatDoesNotFit) {
    Table t;
    t.setTableName("TRIVO_FRO.CONTA_CORRENTE_PNEU");
    t.open();
    // Display formats affect only displayText: 0.00 shows 16.5 as 16,50, and the all-# picture
    // with a final 0 shows 123456 unchanged.
    t.fieldByName("SULCO_MONTAGEM")->setDisplayFormat("0.00");
    t.fieldByName("KMHS_MONTAGEM")->setDisplayFormat("#############0");
    t.insert();
    // setAsString takes a comma as the decimal separator and dates in day/month/year; 2024 is a
    // leap year, so 29/02 is accepted while 31/02 is refused.
    t.fieldByName("SULCO_MONTAGEM")->setAsString("16,5");
    t.fieldByName("KMHS_MONTAGEM")->setAsString("123456");
    t.fieldByName("DATA_MOVIMENTO")->setAsString("29/02/2024 08:00");
    // A refused value throws and keeps the previous one, as the later displayText of 16,50 shows.
    EXPECT_THROW(t.fieldByName("SULCO_MONTAGEM")->setAsString("dezesseis"), EngineError);
    EXPECT_THROW(t.fieldByName("DATA_MOVIMENTO")->setAsString("31/02/2024"), EngineError);
    // 600 characters go in but 500 are kept: over-long text is cut to the field's size, not
    // refused.
    t.fieldByName("OBSERVACAO")->setAsString(QString(600, 'x'));
    EXPECT_EQ(t.fieldByName("SULCO_MONTAGEM")->displayText().toStdString(), "16,50");
    EXPECT_EQ(t.fieldByName("KMHS_MONTAGEM")->displayText().toStdString(), "123456");
    EXPECT_EQ(t.fieldByName("OBSERVACAO")->asString().size(), 500);
    t.fieldByName("TIPO_MOVIMENTO")->setValue("D");
    t.post();
    // Stored as database text, dates become yyyy-MM-dd HH:mm:ss and numbers use a point, however
    // they were typed.
    EXPECT_EQ(scalar(db, "SELECT SEQUENCIAL || '|' || DATA_MOVIMENTO || '|' || SULCO_MONTAGEM FROM "
                         "TRIVO_FRO.CONTA_CORRENTE_PNEU"),
              "1|2024-02-29 08:00:00|16.5");
    // After post the record holds the key generated on insert.
    EXPECT_EQ(t.fieldByName("SEQUENCIAL")->asInteger(), 1); // the key the database assigned
}

TEST_F(QueryTest, LookupAndCalculatedFields) {
    // The current account's tire lookup: a calculated description on a table of tires, found by key.
    Table marcas;
    marcas.setTableName("TRIVO_FRO.MARCA_PNEU");
    marcas.open();
    Table pneus;
    pneus.setTableName("TRIVO_FRO.PNEU");
    // A calculated field has no column; onCalcFields fills it whenever a record is computed.
    pneus.addCalculatedField("DESCRICAO", FieldType::String, 50);
    pneus.onCalcFields = [&](DataSet& d) {
        // lookup gives an invalid QVariant when no brand matches, and DESCRICAO then stays null.
        const QVariant brand = marcas.lookup("CODIGO_MARCA", {d.fieldByName("CODIGO_MARCA")->asInteger()}, "DESCRICAO");
        if (brand.isValid()) d.fieldByName("DESCRICAO")->setValue(brand.toString() + " " + d.fieldByName("NR_SERIE")->asString());
    };
    pneus.open();
    // pneus starts on tire 1, whose brand and series give MICHELIN S1.
    EXPECT_EQ(pneus.fieldByName("DESCRICAO")->asString(), "MICHELIN S1");

    Table contas;
    contas.setTableName("TRIVO_FRO.CONTA_CORRENTE_PNEU");
    // contas' CODIGO_PNEU is searched in pneus' CODIGO_PNEU, and pneus' calculated DESCRICAO is
    // shown as PNEU.
    contas.addLookupField("PNEU", FieldType::String, 30, &pneus, "CODIGO_PNEU", "CODIGO_PNEU", "DESCRICAO");
    contas.open();
    contas.insert();
    contas.fieldByName("CODIGO_PNEU")->setValue(2);
    // Changing the key recomputes the lookup at once, without post.
    EXPECT_EQ(contas.fieldByName("PNEU")->asString(), "PIRELLI S2");
    contas.fieldByName("CODIGO_PNEU")->setValue(99);
    // A key with no match gives null.
    EXPECT_TRUE(contas.fieldByName("PNEU")->isNull());
    // A lookup field cannot be written; setting it throws.
    EXPECT_THROW(contas.fieldByName("PNEU")->setValue("x"), EngineError);
    pneus.close();
    contas.fieldByName("CODIGO_PNEU")->setValue(2);
    EXPECT_TRUE(contas.fieldByName("PNEU")->isNull()); // a closed lookup table shows nothing
}

TEST_F(QueryTest, LookupOverALargeTableReadsOnlyTheKey) {
    // Adds brands 10 to 20000, making the lookup source large.
    sql(db, "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO TRIVO_FRO.MARCA_PNEU SELECT i, 'MARCA ' || i FROM n");
    Table marcas;
    marcas.setTableName("TRIVO_FRO.MARCA_PNEU");
    marcas.open();
    Table pneus;
    pneus.setTableName("TRIVO_FRO.PNEU");
    pneus.addLookupField("MARCA", FieldType::String, 30, &marcas, "CODIGO_MARCA", "CODIGO_MARCA", "DESCRICAO");
    pneus.open();
    // The change goes through the raw handle, so pneus sees it only after refresh.
    sql(db, "UPDATE TRIVO_FRO.PNEU SET CODIGO_MARCA = 19999 WHERE CODIGO_PNEU = 3");
    pneus.refresh();
    pneus.last();
    EXPECT_EQ(pneus.fieldByName("MARCA")->asString(), "MARCA 19999");
    // Reaching brand 19999 fetched at most 100 rows of marcas, so the lookup searched by key
    // rather than reading the table up to the match.
    EXPECT_LE(marcas.fetchedCount(), 100);
}

TEST_F(QueryTest, FilterIsAppliedSafely) {
    Table vidas;
    vidas.setTableName("TRIVO_FRO.PNEUS_VIDAS");
    // Filter text is checked before use; the accepted form is parenthesised comparisons of columns
    // with literals, joined by and, or, not and is null.
    vidas.setFilter("(codigo_pneu = 2)");
    vidas.setFiltered(true);
    vidas.open();
    EXPECT_EQ(codes(vidas, "NR_VIDA"), (QStringList{"1", "2"}));
    vidas.close();
    // and binds before or, so this keeps life 2 of tire 2; the is null term matches nothing.
    vidas.setFilter("(codigo_pneu = 2) and not (nr_vida = 1) or codigo_pneu is null");
    vidas.open();
    EXPECT_EQ(codes(vidas, "NR_VIDA"), QStringList{"2"});
    vidas.close();
    // Each of these filters makes open throw and leaves the table closed: an always-true term, a
    // second statement, a subquery, the || operator, and the senha comparison.
    for (const char* evil : {"(codigo_pneu = 1) OR 1=1", "(codigo_pneu = 1); DELETE FROM TRIVO_FRO.PNEU",
                             "(codigo_pneu = (select 1))", "(observacao = 'x' || 'y')", "(senha = 1)"}) {
        vidas.setFilter(evil);
        EXPECT_THROW(vidas.open(), EngineError) << evil;
        EXPECT_FALSE(vidas.active());
    }
    // A doubled quote inside a literal is accepted, and the filter simply matches nothing.
    vidas.setFilter("(observacao = 'O''Brien')");
    vidas.open();
    EXPECT_TRUE(vidas.isEmpty());
    // PNEU still has its three rows after all the refused filters.
    EXPECT_EQ(count(db, "TRIVO_FRO.PNEU"), 3);
    // On an open table the filter takes effect at once, as turning it off does.
    vidas.setFilter("(codigo_pneu = 2)");
    EXPECT_EQ(codes(vidas, "NR_VIDA"), (QStringList{"1", "2"}));
    vidas.setFiltered(false);
    EXPECT_GT(codes(vidas, "NR_VIDA").size(), 2);
    vidas.setFiltered(true);
    EXPECT_EQ(codes(vidas, "NR_VIDA"), (QStringList{"1", "2"}));
}

TEST_F(QueryTest, DetailFollowsItsMaster) {
    Query pneus;
    pneus.setSql("select codigo_pneu from trivo_fro.pneu order by 1");
    Table vidas;
    vidas.setTableName("TRIVO_FRO.PNEUS_VIDAS");
    // vidas shows only the rows whose CODIGO_PNEU equals the master's current one, and follows the
    // master as it moves.
    vidas.setMaster(&pneus, "CODIGO_PNEU", "CODIGO_PNEU");
    pneus.open();
    vidas.open();
    // Tire 1 has one life, tire 2 has two and tire 3 none.
    EXPECT_EQ(codes(vidas, "NR_VIDA"), QStringList{"1"});
    pneus.next();
    EXPECT_EQ(codes(vidas, "NR_VIDA"), (QStringList{"1", "2"}));
    pneus.next();
    EXPECT_TRUE(vidas.isEmpty());
    pneus.close();
    // Closing the master closes the detail.
    EXPECT_FALSE(vidas.active());
    pneus.open(); // the master read again: its detail is back, on its first row
    EXPECT_EQ(codes(vidas, "NR_VIDA"), QStringList{"1"});
    // Refreshing the master keeps an open detail open.
    pneus.refresh();
    EXPECT_TRUE(vidas.active());
    vidas.close();
    pneus.refresh(); // a detail closed on its own stays closed
    EXPECT_FALSE(vidas.active());
}

TEST_F(QueryTest, DeclaredFieldsMeetTheirColumnsInAnyCaseOrTheOpenFails) {
    Query q;
    // nr_serie is aliased as Codigo_Pneu, so the result has two columns of that name, and the
    // declared Codigo_PNEU reads the series S1.
    q.setSql("select codigo_pneu, nr_serie Codigo_Pneu, nr_serie from trivo_fro.pneu order by 1");
    q.addField("Codigo_PNEU", FieldType::String); // of two columns of that name, the last one
    q.addField("NR_SERIE", FieldType::String);
    q.open();
    EXPECT_EQ(q.fieldByName("codigo_pneu")->asString(), "S1");
    EXPECT_EQ(q.fieldByName("nr_serie")->asString(), "S1");
    q.close();
    // Once fields are declared, each must match a result column; NR_FOGO has none, so open fails.
    q.addField("NR_FOGO", FieldType::String);
    EXPECT_THROW(q.open(), EngineError);

    Table t;
    t.setTableName("TRIVO_FRO.EQUIPAMENTO");
    // Fields declared on a Table are matched against its columns the same way.
    t.addField("CODIGO_EQUIPAMENTO", FieldType::Float);
    t.addField("COLUNA_QUE_NAO_EXISTE", FieldType::Float);
    EXPECT_THROW(t.open(), EngineError);
    Table bad;
    // A table name that is not a plain name is refused at open.
    bad.setTableName("TRIVO_FRO.PNEU; DROP TABLE X");
    EXPECT_THROW(bad.open(), EngineError);
}

// Fixture with one stored movement, read through openMovementRecords with the insert and update
// statements given in update; the third statement is left empty.
class CachedUpdates : public EngineFixture {
protected:
    Query movements;
    UpdateSql update{operations::sql::kMovementInsert, operations::sql::kMovementUpdate, {}};

    void SetUp() override {
        EngineFixture::SetUp();
        // The movement is stored before the query opens, so movements has a row to edit.
        move(1, "M", "2024-03-01 08:00:00");
        openMovementRecords(movements, update);
    }
};

TEST_F(CachedUpdates, ModifyAndInsertAreAppliedWithTheGivenStatements) {
    ASSERT_FALSE(movements.isEmpty());
    movements.edit();
    movements.fieldByName("CODIGO_MOTIVO")->setValue(2);
    movements.fieldByName("DATA_MOVIMENTO")->setAsString("05/03/2024 09:30");
    movements.post();
    // With cached updates, post keeps the change in memory, and the table is untouched until
    // applyUpdates.
    EXPECT_TRUE(movements.updatesPending());
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "CODIGO_MOTIVO = 2"), 0); // only cached so far
    movements.insert();
    movements.fieldByName("TIPO_MOVIMENTO")->setValue("D");
    movements.fieldByName("CODIGO_PNEU")->setValue(1);
    movements.fieldByName("DATA_MOVIMENTO")->setAsString("06/03/2024");
    movements.post();
    // applyUpdates runs the update statement for the edited row and the insert statement for the
    // new one, then clears the pending state.
    movements.applyUpdates();
    EXPECT_FALSE(movements.updatesPending());
    EXPECT_EQ(scalar(db, "SELECT DATA_MOVIMENTO || '|' || CODIGO_MOTIVO FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE "
                         "SEQUENCIAL = 1"),
              "2024-03-05 09:30:00|2");
    // A date typed without a time is stored at midnight.
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "TIPO_MOVIMENTO = 'D' AND DATA_MOVIMENTO = '2024-03-06 00:00:00'"), 1);
}

TEST_F(CachedUpdates, ARefusalKeepsTheRowPendingAndARetrySucceeds) {
    movements.edit();
    movements.fieldByName("OBSERVACAO")->setValue("Calibrado");
    movements.post();
    // This setting makes the database refuse UPDATE on CONTA_CORRENTE_PNEU, so applying fails.
    fleetdb::setSetting(db, fleetdb::setting::kAccountingRefusal, "CONTA_CORRENTE_PNEU:UPDATE");
    EXPECT_THROW(movements.applyUpdates(), std::exception);
    // After the failure the change stays cached with its edited value, and nothing reached the
    // table.
    EXPECT_TRUE(movements.updatesPending());
    EXPECT_EQ(movements.fieldByName("OBSERVACAO")->asString(), "Calibrado");
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "OBSERVACAO IS NOT NULL"), 0);
    fleetdb::setSetting(db, fleetdb::setting::kAccountingRefusal, std::nullopt);
    // With the setting cleared, the same pending row applies.
    movements.applyUpdates();
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "OBSERVACAO = 'Calibrado'"), 1);
}

TEST_F(CachedUpdates, CancelRestoresTheRowsAsRead) {
    movements.edit();
    movements.fieldByName("CODIGO_MOTIVO")->setValue(2);
    movements.post();
    movements.insert();
    movements.fieldByName("TIPO_MOVIMENTO")->setValue("D");
    movements.post();
    // A cached insert counts as fetched: one row read plus one inserted.
    EXPECT_EQ(movements.fetchedCount(), 2);
    // cancelUpdates drops both the insert and the edit, leaving the row as read, whose
    // CODIGO_MOTIVO is null.
    movements.cancelUpdates();
    EXPECT_EQ(movements.fetchedCount(), 1);
    movements.first();
    EXPECT_TRUE(movements.fieldByName("CODIGO_MOTIVO")->isNull());
    EXPECT_FALSE(movements.updatesPending());
}

TEST_F(CachedUpdates, EditingAnEmptyResultStartsANewRecord) {
    Query none;
    none.setSql(operations::sql::kMovementRecords);
    none.setCachedUpdates(true);
    none.open();
    ASSERT_TRUE(none.isEmpty());
    // On an empty cached result, edit starts a new record instead of failing.
    none.edit();
    EXPECT_EQ(none.state(), DataSetState::Insert);
}

using GridTest = EngineFixture;

TEST_F(GridTest, ReadsRowsAsTheGridNeedsThem) {
    // 100000 groups, more than the model reads when it is built.
    sql(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO TRIVO_FRO.GRUPO SELECT i, 'GRUPO ' || i FROM n");
    Query q;
    q.setSql("select codigo_grupo, descricao from trivo_fro.grupo order by codigo_grupo");
    q.open();
    GridModel model(&q, {{"CODIGO_GRUPO", "Cód.", 5, "###,###,##0", true}, {"DESCRICAO", "Grupo", 30, {}, true}});
    // The model starts with at most 100 rows and the query has fetched no more, yet recordCount
    // reports all 100000.
    EXPECT_LE(model.rowCount(), 100);
    EXPECT_LE(q.fetchedCount(), 100);
    EXPECT_EQ(q.recordCount(), 100000);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Cód.");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "GRUPO 1");
    while (model.canFetchMore({})) model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 100000);
    // Row 99999 is group 100000, shown with the column's ###,###,##0 picture as 100.000.
    EXPECT_EQ(model.data(model.index(99999, 0)).toString(), "100.000");
    EXPECT_EQ(model.flags(model.index(0, 0)) & Qt::ItemIsEditable, Qt::NoItemFlags);
}

TEST_F(GridTest, CurrentRowFollowsTheDataSetBothWays) {
    Query q;
    q.setSql("select codigo_pneu, nr_serie from trivo_fro.pneu order by 1");
    int scrolls = 0;
    q.afterScroll = [&](DataSet&) { ++scrolls; };
    q.open();
    // columnsOf builds the column list from the query's own fields.
    GridModel model(&q, GridModel::columnsOf(q));
    QSignalSpy moved(&model, &GridModel::currentRowChanged);
    // Reset after open, so only scrolls caused by the model are counted.
    scrolls = 0;
    // Setting the model's row index 2 moves the data set to tire 3 with exactly one afterScroll.
    model.setCurrentRow(2);
    EXPECT_EQ(q.fieldByName("NR_SERIE")->asString(), "S3");
    EXPECT_EQ(scrolls, 1);
    // Moving the data set moves the model: its row follows to 1 and currentRowChanged fires.
    q.prior();
    EXPECT_EQ(model.currentRow(), 1);
    // At least two signals, one for setCurrentRow and one for prior; the last one carries 1.
    ASSERT_GE(moved.count(), 2);
    EXPECT_EQ(moved.last().at(0).toInt(), 1);
    q.close();
    // Closing the query empties the model.
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(QueryTest, ExecuteAndDeleteByKey) {
    Query q;
    // :n occurs twice, so setting N once binds both; the tires with a code other than 2 are 1 and
    // 3.
    q.setSql("update trivo_fro.pneu set nr_lonas = :n where codigo_pneu <> :n");
    q.paramByName("N").setAsInteger(2);
    // execSql returns the number of rows changed.
    EXPECT_EQ(q.execSql(), 2);

    Table t;
    t.setTableName("TRIVO_FRO.PNEUS_VIDAS");
    // Semicolon-separated field names set the order; locate takes the same form, with one value
    // per field.
    t.setIndexFieldNames("CODIGO_PNEU;NR_VIDA");
    t.open();
    EXPECT_EQ(t.recordCount(), 3);
    ASSERT_TRUE(t.locate("CODIGO_PNEU;NR_VIDA", {2, 1}));
    // remove deletes the row from both the database and the data set.
    t.remove();
    EXPECT_EQ(count(db, "TRIVO_FRO.PNEUS_VIDAS", "CODIGO_PNEU = 2"), 1);
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.fieldByName("NR_VIDA")->asInteger(), 2); // the next row became current
    t.last();
    // After last only two rows are fetched, since the deleted row is gone.
    EXPECT_EQ(t.fetchedCount(), 2);
    t.edit();
    // Without a display format, a date's displayText equals asString.
    EXPECT_EQ(t.fieldByName("DATA_AQUIS_RECONS")->displayText().toStdString(), t.fieldByName("DATA_AQUIS_RECONS")->asString().toStdString());
    t.fieldByName("OBSERVACAO")->setValue("");
    EXPECT_TRUE(t.fieldByName("OBSERVACAO")->isNull()); // an empty text is no value
    EXPECT_EQ(t.fieldByName("OBSERVACAO")->displayText().toStdString(), "");
    t.cancel();
}

// A list read part of the way pins no snapshot past the user's action: once the event loop is back it lets go,
// the connection sees what another program wrote since, and the list reads on where it stopped.
TEST_F(ConnectionTest, AListReadPartOfTheWayLetsGoOfItsSnapshot) {
    // processEvents needs a QCoreApplication; one is made only if none exists, and it is destroyed
    // at the end of the test.
    int argc = 1;
    char name[] = "engine_tests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    // Tires 10 to 39, thirty in all.
    for (int t = 10; t < 40; ++t) addTire(t); // with the fixture's three, 33 tires
    Query list;
    list.setSql("select codigo_pneu from trivo_fro.pneu order by codigo_pneu");
    list.open();
    // Reading only part of the list leaves its statement mid-way, holding a read snapshot.
    list.fetchMore(4);
    ASSERT_FALSE(list.allFetched());
    // A separate handle on the same file inserts tire 99 outside the engine's connection.
    auto other = fleetdb::Database::open(dir / "fleet");
    sql(other.handle(), "INSERT INTO TRIVO_FRO.PNEU (CODIGO_PNEU, CODIGO_CATEGORIA, CODIGO_MEDIDA, CODIGO_TIPO, "
                        "CODIGO_MARCA, NR_VIDA_ATUAL, SULCO_MINIMO, NOVO_USADO, CODIGO_LOCALIZACAO) VALUES (99, 1, 1, "
                        "1, 1, 1, 3, 'N', 1)");
    auto countTires = [] { return engine::openQuery("select count(*) n from trivo_fro.pneu")->fieldByName("n")->asInteger(); };
    // Until the event loop runs, the connection's reads still see 33 tires.
    EXPECT_EQ(countTires(), 33); // within the same action the list's snapshot still holds
    // Returning to the event loop releases the list's snapshot, so the next count sees 34.
    QCoreApplication::processEvents();
    EXPECT_EQ(countTires(), 34);
    while (!list.allFetched()) list.fetchMore(10);
    EXPECT_EQ(list.fetchedCount(), 34);
    list.last();
    EXPECT_EQ(list.fieldByName("codigo_pneu")->asInteger(), 99);
}

namespace {
// 300 tires on a PostgreSQL copy of the fleet.
class ServerLists : public testing_engine::EitherFixture {
protected:
    // Asks for the server backend; SetUp returns early when the test is skipped, before adding any
    // rows.
    testing_fleet::Backend backend() const override { return testing_fleet::Backend::Server; }
    void SetUp() override {
        EitherFixture::SetUp();
        if (IsSkipped()) return;
        for (int t = 1; t <= 300; ++t) addTire(t);
        useFleet();
    }
};
} // namespace

// On the server a list reads its first batch by a plain query, and the rest through a cursor in a reading
// transaction that ends with the user's action: it pins no snapshot, and reads on, past the rows it has, on the
// fleet as another program left it.
TEST_F(ServerLists, AListReadsWhatItShowsAndPinsNoSnapshot) {
    auto observer = server->connect();
    // Counts, from a separate observer connection, the sessions on this database that are idle in
    // transaction; the list's open cursor shows up as one.
    const auto waiting = [&] {
        return *observer->query("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                "AND state = 'idle in transaction'")[0][0];
    };
    engine::Query list;
    list.setSql("select codigo_pneu, nr_serie from trivo_fro.pneu order by codigo_pneu");
    list.open();
    // Open reads only a first batch of fewer than 100 rows.
    EXPECT_LT(list.fetchedCount(), 100);
    EXPECT_FALSE(list.allFetched());
    EXPECT_EQ(waiting(), "0"); // the first screenful by a plain query, in no transaction
    // Reading 60 goes past that first batch and opens the cursor's transaction.
    list.fetchMore(60);
    EXPECT_GE(list.fetchedCount(), 60);
    EXPECT_EQ(waiting(), "1"); // past it, the list's cursor, while the action lasts
    // suspendReading ends the reading transaction at once; the list keeps the rows it already has.
    connection->suspendReading();
    EXPECT_EQ(waiting(), "0");

    // Tire 250 is past the rows fetched so far, so reading on must see the series written by the
    // other connection.
    write(*another(), "UPDATE TRIVO_FRO.PNEU SET NR_SERIE = 'NOVO' WHERE CODIGO_PNEU = 250");
    while (!list.allFetched()) list.fetchMore(50);
    ASSERT_EQ(list.fetchedCount(), 300);
    QStringList seen;
    for (list.first(); !list.eof(); list.next())
        if (list.fieldByName("CODIGO_PNEU")->asInteger() == 250) seen << list.fieldByName("NR_SERIE")->asString();
    // Exactly one row has code 250, and it shows the updated series.
    EXPECT_EQ(seen, QStringList{"NOVO"});
    EXPECT_EQ(waiting(), "0"); // read to the end, the cursor is gone
}
