#include "fleetdb/session.hpp"
#include "fleetdb/trace.hpp"

#include <testing/fleet.hpp>
#include <testing/server.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_fleet;

namespace {

struct Told {
    std::string text;
    std::vector<fleetdb::TracedValue> values;
    int64_t rows;
    bool finished;
};

class StatementTrace : public OnEitherDatabase<FleetFixture> {
protected:
    std::vector<Told> told;

    void SetUp() override {
        OnEitherDatabase::SetUp();
        if (IsSkipped()) return;
        for (const int tire : {1, 2, 3}) addTire(tire, 1, tire == 1 ? "S1" : tire == 2 ? "S2" : "S3");
        useFleet();
    }
    void TearDown() override {
        fleetdb::setStatementTrace({});
        OnEitherDatabase::TearDown();
    }
    void trace() {
        fleetdb::setStatementTrace([this](const fleetdb::TracedStatement& t) {
            told.push_back({std::string(t.text), t.values, t.rows, t.finished});
        });
    }
    bool embedded() const { return GetParam() == Backend::Embedded; }
    // The statement as the database got it.
    std::vector<Told> runsOf(const std::string& fragment) const {
        std::vector<Told> found;
        for (const Told& t : told)
            if (t.text.find(fragment) != std::string::npos) found.push_back(t);
        return found;
    }
};

TEST_P(StatementTrace, NothingIsToldWithoutATrace) {
    auto q = session->prepare("SELECT CODIGO_PNEU FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU >= :DESDE ORDER BY 1");
    q->bind("desde", fleetdb::Value::of(int64_t{1}));
    while (q->step()) {
    }
    EXPECT_FALSE(fleetdb::tracing());
    EXPECT_TRUE(told.empty());
}

// A list let go after two rows, then read again to its end: two runs, each with its rows and its value.
TEST_P(StatementTrace, EachRunIsToldTranslatedWithItsValuesAndRows) {
    trace();
    auto q = session->prepare("SELECT CODIGO_PNEU FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU >= :DESDE ORDER BY 1");
    q->bind("desde", fleetdb::Value::of(int64_t{1}));
    ASSERT_TRUE(q->step());
    ASSERT_TRUE(q->step());
    q->reset();
    q->bind("desde", fleetdb::Value::of(int64_t{2}));
    while (q->step()) {
    }
    q.reset();
    fleetdb::setStatementTrace({});

    const std::vector<Told> runs = runsOf(embedded() ? "FROM TRIVO_FRO.PNEU" : "FROM \"TRIVO_FRO\".\"PNEU\"");
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(runs[0].values.size(), 1u);
    ASSERT_EQ(runs[1].values.size(), 1u);
    if (embedded()) {
        EXPECT_EQ(runs[0].values[0].name, ":DESDE");
        EXPECT_EQ(runs[0].values[0].value.integer, 1);
        EXPECT_EQ(runs[0].rows, 2);
        EXPECT_FALSE(runs[0].finished);
        EXPECT_EQ(runs[1].values[0].value.integer, 2);
        EXPECT_EQ(runs[1].rows, 2);
        EXPECT_TRUE(runs[1].finished);
    } else {
        // The server gets the first batch with one row more asked for, whatever the reader then takes of it.
        EXPECT_NE(runs[0].text.find("$1"), std::string::npos);
        EXPECT_NE(runs[0].text.find("LIMIT"), std::string::npos);
        EXPECT_EQ(runs[0].values[0].name, "$1");
        EXPECT_EQ(runs[0].values[0].value.text, "1");
        EXPECT_EQ(runs[0].values[0].serverType, 20u); // int8
        EXPECT_EQ(runs[0].rows, 3);
        EXPECT_EQ(runs[1].values[0].value.text, "2");
        EXPECT_EQ(runs[1].rows, 2);
    }
}

TEST_P(StatementTrace, AWriteUnitIsToldAsSent) {
    trace();
    session->beginWrite();
    auto u = session->prepare("UPDATE TRIVO_FRO.PNEU SET NR_SERIE = :S WHERE CODIGO_PNEU = 1");
    u->bind("s", fleetdb::Value::of(std::string("X1")));
    EXPECT_EQ(u->execute(), 1);
    session->rollback();
    fleetdb::setStatementTrace({});
    ASSERT_EQ(runsOf("NR_SERIE").size(), 1u);
    EXPECT_EQ(runsOf("NR_SERIE")[0].values.at(0).value.text, "X1");
    if (!embedded()) { // the session's own statements go over the wire too
        EXPECT_FALSE(runsOf("BEGIN").empty());
        EXPECT_FALSE(runsOf("ROLLBACK").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, StatementTrace, ::testing::Values(Backend::Embedded, Backend::Server), backendName);

} // namespace

namespace {

// A reader that shows two rows first gets them in a batch of two from the server (a row more asked for, to
// know whether more follow), and the rest after them, every row once and in order.
TEST_P(StatementTrace, AReadersScreenfulIsTheFirstBatch) {
    trace();
    auto q = session->prepare("SELECT CODIGO_PNEU FROM TRIVO_FRO.PNEU ORDER BY 1");
    q->expectRows(2);
    std::vector<std::string> seen;
    while (q->step()) seen.push_back(q->text(0));
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
    if (embedded()) return; // one statement stepped: no batches
    const auto first = runsOf(" LIMIT ");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0].text.find("LIMIT 3"), std::string::npos) << first[0].text;
    EXPECT_EQ(first[0].rows, 3); // the two asked for and the one that tells more follow
}

} // namespace
