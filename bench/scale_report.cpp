// How far the module is from the database on one fleet, embedded or on a server: for each user action, the
// median time the windows take beside the median time the same statements take replayed through the raw
// database API (sqlite3 or libpq), reading the same rows. The statements are the ones the session sent in that
// very run, caught by the statement trace, so the floor follows whatever the module does.
//
//   QT_QPA_PLATFORM=offscreen build/bench/scale_report FLEET [RUNS]
//
// FLEET is an embedded fleet's folder or a postgresql:// URI; RUNS (7 by default) runs after one to warm up.
// One line per action on the standard output: ACTION, module ms, floor ms, module / floor.
#include "fleetdb/postgres.hpp"
#include "fleetdb/schema.hpp"
#include "fleetdb/session.hpp"
#include "fleetdb/trace.hpp"

#include <engine/connection.hpp>
#include <engine/fleet.hpp>
#include <engine/oneoff.hpp>
#include <framework/dialogs.hpp>
#include <history/TF_Consulta_Ficha_Historica_Pneu.hpp>
#include <movement/TF_Filtro_Pneu_Disponivel.hpp>
#include <movement/Tf_Movimentacao_Pneus.hpp>
#include <register/TF_Pneu.hpp>

#include "painted.hpp"

#include <QApplication>
#include <QHeaderView>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A traced statement kept past the trace's call.
struct Recorded {
    std::string text;
    std::vector<fleetdb::TracedValue> values;
    int64_t rows = 0;
    uint64_t order = 0;
    bool finished = false, pipelined = false, describeOnly = false;
};

// What the session sent between start() and the moment the action ended (runs that began later are left out,
// though they may be told later).
class Recorder {
public:
    void start() {
        statements_.clear();
        boundary_ = 0;
        fleetdb::setStatementTrace([this](const fleetdb::TracedStatement& t) {
            if (boundary_ && t.order > boundary_) return;
            statements_.push_back({std::string(t.text), t.values, t.rows, t.order, t.finished, t.pipelined, t.describeOnly});
        });
    }
    void actionEnded() { boundary_ = fleetdb::tracedSoFar(); }
    std::vector<Recorded> stop() {
        fleetdb::setStatementTrace({});
        std::stable_sort(statements_.begin(), statements_.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
        return std::move(statements_);
    }

private:
    std::vector<Recorded> statements_;
    uint64_t boundary_ = 0;
};

// The floor: the statements replayed through the database's own API, each read for the rows the module read.
class Replayer {
public:
    virtual ~Replayer() = default;
    // Returns the rows read, which must match the rows recorded.
    virtual int64_t replay(const std::vector<Recorded>& statements) = 0;
    // A write of the module's dialect in a transaction of the floor's own, kept until rollback().
    virtual void beginWith(const std::string& oracleSql) = 0;
    virtual void rollback() = 0;
    // After the timing: what the module's session ends once the user's action is over (its reading transaction)
    // ends here too.
    virtual void settle() {}
    // A query written by hand in the database's own SQL, every row read; returns the rows.
    virtual int64_t readByHand(const std::string& sql) = 0;
    int failures = 0;
};

class SqliteReplayer final : public Replayer {
public:
    explicit SqliteReplayer(sqlite3* db) : db_(db) {}
    ~SqliteReplayer() override {
        for (auto& [text, st] : prepared_) sqlite3_finalize(st);
    }

    int64_t replay(const std::vector<Recorded>& statements) override {
        int64_t read = 0;
        for (const Recorded& s : statements) {
            sqlite3_stmt* st = prepared(s.text);
            if (!st) continue;
            for (const auto& v : s.values) {
                const int i = sqlite3_bind_parameter_index(st, v.name.c_str());
                if (i == 0) continue;
                switch (v.value.kind) {
                case fleetdb::Value::Kind::Null: sqlite3_bind_null(st, i); break;
                case fleetdb::Value::Kind::Integer: sqlite3_bind_int64(st, i, v.value.integer); break;
                case fleetdb::Value::Kind::Real: sqlite3_bind_double(st, i, v.value.real); break;
                default:
                    sqlite3_bind_text(st, i, v.value.text.data(), static_cast<int>(v.value.text.size()), SQLITE_STATIC);
                }
            }
            const int64_t steps = s.rows + (s.finished ? 1 : 0);
            for (int64_t r = 0; r < std::max<int64_t>(steps, 1); ++r) {
                const int rc = sqlite3_step(st);
                if (rc != SQLITE_ROW) {
                    if (rc != SQLITE_DONE) ++failures;
                    break;
                }
                ++read;
                for (int c = 0; c < sqlite3_column_count(st); ++c) readCell(st, c);
            }
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
        return read;
    }
    void beginWith(const std::string& oracleSql) override {
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const auto t = fleetdb::translateOracle(oracleSql);
        if (sqlite3_exec(db_, t->statements[0].c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ++failures;
    }
    void rollback() override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
    int64_t readByHand(const std::string& sql) override {
        sqlite3_stmt* st = prepared(sql);
        int64_t read = 0;
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            ++read;
            for (int c = 0; c < sqlite3_column_count(st); ++c) readCell(st, c);
        }
        if (st) sqlite3_reset(st);
        return read;
    }

private:
    // Prepared once, as the module keeps the statements its datasets are done with.
    sqlite3_stmt* prepared(const std::string& text) {
        if (auto known = prepared_.find(text); known != prepared_.end()) return known->second;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &st, nullptr) != SQLITE_OK) {
            ++failures;
            sqlite3_finalize(st);
            return nullptr;
        }
        return prepared_[text] = st;
    }
    static void readCell(sqlite3_stmt* st, int c) {
        volatile int64_t sink = 0;
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: sink = sqlite3_column_int64(st, c); break;
        case SQLITE_FLOAT: sink = static_cast<int64_t>(sqlite3_column_double(st, c)); break;
        case SQLITE_NULL: break;
        default: sink = sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) != nullptr);
        }
        (void)sink;
    }

    sqlite3* db_;
    std::map<std::string, sqlite3_stmt*> prepared_;
};

class PgReplayer final : public Replayer {
public:
    explicit PgReplayer(const std::string& uri) : connection_(uri) {
        // The session's search path, which the server routines rely on.
        std::string sql = "SET search_path TO ";
        for (const auto& schema : fleetdb::schemaNames()) sql += "\"" + schema + "\", ";
        connection_.exec(sql + "public");
    }

    int64_t replay(const std::vector<Recorded>& statements) override {
        int64_t read = 0;
        PGconn* c = connection_.handle();
        for (size_t i = 0; i < statements.size();) {
            size_t end = i;
            while (end < statements.size() && statements[end].pipelined) ++end;
            if (end > i) { // one round trip, as the session sent it
                end = std::min(end + 1, statements.size());
                PQenterPipelineMode(c);
                for (size_t k = i; k < end; ++k) {
                    Values v(statements[k]);
                    PQsendQueryParams(c, statements[k].text.c_str(), v.count(), v.types.data(), v.pointers.data(), nullptr, nullptr, 0);
                }
                PQpipelineSync(c);
                for (size_t k = i; k < end; ++k) {
                    PGresult* r = PQgetResult(c);
                    read += take(r);
                    while (PGresult* more = PQgetResult(c)) PQclear(more);
                }
                PQclear(PQgetResult(c)); // the sync
                PQexitPipelineMode(c);
                i = end;
                continue;
            }
            const Recorded& s = statements[i++];
            Values v(s);
            if (s.describeOnly) {
                PGresult* p = PQprepare(c, "", s.text.c_str(), v.count(), v.types.data());
                if (PQresultStatus(p) != PGRES_COMMAND_OK) ++failures;
                PQclear(p);
                PQclear(PQdescribePrepared(c, ""));
            } else if (s.values.empty()) {
                read += take(PQexec(c, s.text.c_str()));
            } else {
                read += take(PQexecParams(c, s.text.c_str(), v.count(), v.types.data(), v.pointers.data(), nullptr, nullptr, 0));
            }
        }
        return read;
    }
    void beginWith(const std::string& oracleSql) override {
        connection_.exec("BEGIN");
        const auto t = fleetdb::translateOracle(oracleSql, fleetdb::Target::PostgreSQL);
        if (take(PQexec(connection_.handle(), t->statements[0].c_str())) != 0) ++failures;
    }
    void rollback() override { PQclear(PQexec(connection_.handle(), "ROLLBACK")); }
    void settle() override {
        if (PQtransactionStatus(connection_.handle()) != PQTRANS_IDLE) rollback();
    }
    int64_t readByHand(const std::string& sql) override { return take(PQexec(connection_.handle(), sql.c_str())); }

private:
    struct Values {
        std::vector<Oid> types;
        std::vector<const char*> pointers;
        explicit Values(const Recorded& s) {
            for (const auto& v : s.values) {
                types.push_back(v.serverType);
                pointers.push_back(v.value.kind == fleetdb::Value::Kind::Null ? nullptr : v.value.text.c_str());
            }
        }
        int count() const { return static_cast<int>(types.size()); }
    };
    // Every cell looked at, as the module's cursor hands each one over.
    int64_t take(PGresult* r) {
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) ++failures;
        const int rows = PQntuples(r), columns = PQnfields(r);
        volatile size_t sink = 0;
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < columns; ++col) sink = sink + PQgetlength(r, row, col);
        PQclear(r);
        return rows;
    }

    fleetdb::pg::Connection connection_;
};

int64_t rowsOf(const std::vector<Recorded>& statements) {
    int64_t rows = 0;
    for (const Recorded& s : statements)
        if (!s.describeOnly) rows += s.rows;
    return rows;
}

// One user action: what readies it and what it leaves behind are outside the timing.
struct Action {
    std::string name;
    std::function<void()> before, act, after;
    // A write the module's lists must see, made on the floor's side in the same way (and rolled back).
    std::string floorWrite;
};

struct Timing {
    double module = 0, floor = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class Report {
public:
    Report(engine::Connection& connection, Replayer& floor, framework::ScriptedDialogService& dialogs, int runs)
        : connection_(connection), floor_(floor), dialogs_(dialogs), runs_(runs) {}

    void run(const Action& a) {
        std::vector<double> module, floor;
        size_t statements = 0;
        int64_t rows = 0;
        bool mismatch = false;
        for (int run = 0; run <= runs_; ++run) { // the first warms up
            if (a.before) a.before();
            recorder_.start();
            const auto start = Clock::now();
            a.act();
            const double moduleMs = msSince(start);
            recorder_.actionEnded();
            // The end of the user's action: the lists let go of the rows they did not read, which tells their
            // runs to the trace.
            connection_.suspendReading();
            if (a.after) a.after();
            QApplication::processEvents();
            const std::vector<Recorded> sent = recorder_.stop();

            if (!a.floorWrite.empty()) floor_.beginWith(a.floorWrite);
            const auto floorStart = Clock::now();
            const int64_t read = floor_.replay(sent);
            const double floorMs = msSince(floorStart);
            if (!a.floorWrite.empty()) floor_.rollback();
            floor_.settle();

            if (run == 1 && std::getenv("FROTA_SCALE_TRACE")) // what the floor replays, to read it
                for (const Recorded& s : sent)
                    std::fprintf(stderr, "%s #%llu rows %lld%s%s: %s\n", a.name.c_str(), static_cast<unsigned long long>(s.order),
                                 static_cast<long long>(s.rows), s.finished ? " to the end" : "", s.pipelined ? " pipelined" : "",
                                 s.text.substr(0, 160).c_str());
            if (read != rowsOf(sent)) mismatch = true;
            statements = sent.size();
            rows = rowsOf(sent);
            if (run == 0) continue;
            module.push_back(moduleMs);
            floor.push_back(floorMs);
        }
        for (const QString& m : dialogs_.messages())
            std::fprintf(stderr, "%s: the module said \"%s\"\n", a.name.c_str(), m.toUtf8().constData());
        dialogs_.shown.clear();
        if (mismatch) std::fprintf(stderr, "%s: the floor read other rows than the module\n", a.name.c_str());
        if (floor_.failures) std::fprintf(stderr, "%s: %d replayed statements failed\n", a.name.c_str(), floor_.failures);
        floor_.failures = 0;
        std::fprintf(stderr, "%s: %zu statements, %lld rows a run\n", a.name.c_str(), statements, static_cast<long long>(rows));
        const double m = median(module), f = median(floor);
        std::printf("%s\t%.2f\t%.2f\t%.2f\n", a.name.c_str(), m, f, f > 0 ? m / f : 0.0);
        std::fflush(stdout);
    }

private:
    engine::Connection& connection_;
    Replayer& floor_;
    framework::ScriptedDialogService& dialogs_;
    int runs_;
    Recorder recorder_;
};

void showAndPaint(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w); // activation reads the movement screen's lists
    QApplication::processEvents();     // exposed and painted, the grids with their first rows
}

qint64 integerOf(const QString& sql, std::initializer_list<engine::Binding> params = {}) {
    auto q = engine::openQuery(sql, params);
    return q->isEmpty() ? 0 : q->fields().at(0)->asInteger();
}

// A tire in the middle of the fleet with several lives and mountings, as the cards are mostly opened on.
qint64 tireInTheMiddle() {
    return integerOf("SELECT MIN(P.CODIGO_PNEU) FROM TRIVO_FRO.PNEU P WHERE P.CODIGO_PNEU >= (SELECT MAX(CODIGO_PNEU) / 2 "
                     "FROM TRIVO_FRO.PNEU) AND P.NR_VIDA_ATUAL >= 2 AND EXISTS (SELECT 1 FROM "
                     "TRIVO_FRO.CONTA_CORRENTE_PNEU C WHERE C.CODIGO_PNEU = P.CODIGO_PNEU)");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FLEET [RUNS]\n  FLEET: an embedded fleet's folder or a postgresql:// URI\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings; // what the windows keep of the user's choices stays with this run
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    if (qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE")) QApplication::setStyle("Windows");
    // Nothing may wait for a user: a modal or a message is answered at once, and told afterwards.
    auto scripted = std::make_unique<framework::ScriptedDialogService>();
    framework::ScriptedDialogService& dialogs = *scripted;
    framework::DialogService::install(std::move(scripted));

    std::unique_ptr<fleetdb::Session> session;
    try {
        if (!fleetdb::isServerName(name) && !std::filesystem::exists(name)) throw std::runtime_error("no such folder");
        session = fleetdb::openSession(name);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: cannot open the fleet: %s\n", argv[0], e.what());
        return 1;
    }
    engine::Connection connection{"data_base"};
    engine::attach(connection, *session);
    std::unique_ptr<Replayer> floor;
    if (fleetdb::isServerName(name)) floor = std::make_unique<PgReplayer>(name);
    else floor = std::make_unique<SqliteReplayer>(session->embeddedHandle());

    Report report(connection, *floor, dialogs, runs);

    {
        std::unique_ptr<movement::Tf_Movimentacao_Pneus> screen;
        report.run({"screen_open",
                    {},
                    [&] {
                        screen = std::make_unique<movement::Tf_Movimentacao_Pneus>();
                        showAndPaint(*screen);
                    },
                    [&] { screen.reset(); },
                    {}});
    }

    {
        movement::Tf_Movimentacao_Pneus screen;
        showAndPaint(screen);
        connection.suspendReading();

        // A stock tire mounted on a position its vehicle leaves free, in a unit rolled back after each run.
        const qint64 equipment = screen.currentEquipment();
        const qint64 position = integerOf("SELECT MIN(CODIGO_POSICAO) FROM TRIVO_FRO.POSICAO WHERE CODIGO_POSICAO NOT IN "
                                          "(SELECT CODIGO_POSICAO FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = :e)",
                                          {{"e", equipment}});
        const qint64 tire = screen.Q_Pneu.fieldByName("CODIGO_PNEU")->asInteger();
        const QString mounting = QString("INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, "
                                         "CODIGO_EQUIPAMENTO, CODIGO_POSICAO) VALUES (SYSDATE, 'M', %1, %2, %3)")
                                     .arg(tire)
                                     .arg(equipment)
                                     .arg(position);
        std::optional<engine::Connection::Transaction> unit;
        report.run({"refresh_after_mounting",
                    [&] {
                        unit.emplace(connection);
                        engine::executeSql(mounting);
                    },
                    [&] {
                        screen.refreshLists();
                        QApplication::processEvents(); // what changed painted
                    },
                    [&] { unit.reset(); },
                    mounting.toStdString()});

        std::unique_ptr<movement::TF_Filtro_Pneu_Disponivel> filter;
        auto filterOk = [&](const char* action, bool selective) {
            report.run({action,
                        [&, selective] {
                            filter = std::make_unique<movement::TF_Filtro_Pneu_Disponivel>(screen);
                            if (selective) { // one tread design and one month of acquisitions
                                filter->Edit13->setText("1");
                                filter->MorvinDateTimeEdit1->setText("01/01/2024");
                                filter->MorvinDateTimeEdit2->setText("31/01/2024");
                            }
                            filter->show();
                            QApplication::processEvents();
                        },
                        [&] {
                            filter->B_OK->click();         // checked, the parameters set, the list read again
                            QApplication::processEvents(); // and painted
                        },
                        [&] { filter.reset(); },
                        {}});
            std::fprintf(stderr, "%s: %d available tires read\n", action, screen.wwDBGrid3->model()->rowCount());
        };
        filterOk("available_filter_no_criterion", false);
        filterOk("available_filter_selective", true);

        // The available list's first screenful beside the same rows read by a query written by hand for them: the
        // tires in stock in the order of the index on (DATA_SUCATEAMENTO, CODIGO_PNEU), each checked against the
        // positions, its lives and the open dispatches by their indexes, with its figures.
        screen.Q_Pneu.close();
        for (const char* p : {"pneu", "tipo", "marca", "medida", "categoria", "desenho", "periodo"}) // no criterion
            screen.Q_Pneu.paramByName(p).setAsInteger(0);
        screen.Q_Pneu.open();
        QApplication::processEvents();
        const int shown = screen.wwDBGrid3->model()->rowCount();
        connection.suspendReading();
        // Quoted names read the same on both databases; only the routines are named differently.
        const bool server = fleetdb::isServerName(name);
        auto routine = [server](const char* called) {
            return server ? std::string("\"TRIVO_FRO\".\"") + called + "\"" : std::string("TRIVO_FRO__") + called;
        };
        const std::string query =
            "SELECT P.\"CODIGO_PNEU\", MA.\"DESCRICAO\" || '-' || ME.\"DESCRICAO\" || '-' || TI.\"DESCRICAO\", P.\"NR_VIDA_ATUAL\", "
            "COALESCE(" + routine("KMHS_VIDA_PNEU") + "(P.\"CODIGO_PNEU\", P.\"NR_VIDA_ATUAL\"), 0), " +
            routine("KMHS_ACUMULADOS_PNEUS") + "(P.\"CODIGO_PNEU\") "
            "FROM \"TRIVO_FRO\".\"PNEU\" P "
            "JOIN \"TRIVO_FRO\".\"MARCA_PNEU\" MA ON MA.\"CODIGO_MARCA\" = P.\"CODIGO_MARCA\" "
            "JOIN \"TRIVO_FRO\".\"MEDIDA\" ME ON ME.\"CODIGO_MEDIDA\" = P.\"CODIGO_MEDIDA\" "
            "JOIN \"TRIVO_FRO\".\"TIPO_PNEU\" TI ON TI.\"CODIGO_TIPO\" = P.\"CODIGO_TIPO\" "
            "WHERE P.\"DATA_SUCATEAMENTO\" IS NULL "
            "AND NOT EXISTS (SELECT 1 FROM \"TRIVO_FRO\".\"PNEU_EQUIPAMENTO\" PE WHERE PE.\"CODIGO_PNEU\" = P.\"CODIGO_PNEU\") "
            "AND EXISTS (SELECT 1 FROM \"TRIVO_FRO\".\"PNEUS_VIDAS\" V WHERE V.\"CODIGO_PNEU\" = P.\"CODIGO_PNEU\" "
            "AND V.\"DATA_AQUIS_RECONS\" IS NOT NULL) "
            "AND NOT EXISTS (SELECT 1 FROM \"TRIVO_FRO\".\"MANUTENCAO_EXTERNA\" M WHERE M.\"CODIGO_PNEU\" = P.\"CODIGO_PNEU\" "
            "AND NOT EXISTS (SELECT 1 FROM \"TRIVO_FRO\".\"RETORNO_MANUTENCAO_EXTERNA\" R "
            "WHERE R.\"SEQUENCIAL_MANUTENCAO_EXTERNA\" = M.\"SEQUENCIAL_MANUTENCAO_EXTERNA\")) "
            "ORDER BY P.\"CODIGO_PNEU\" LIMIT " + std::to_string(shown);
        std::vector<double> module, hand;
        for (int run = 0; run <= runs; ++run) {
            const auto start = Clock::now();
            screen.Q_Pneu.close();
            screen.Q_Pneu.open();
            QApplication::processEvents();
            const double m = msSince(start);
            connection.suspendReading();
            const auto handStart = Clock::now();
            const int64_t read = floor->readByHand(query);
            const double h = msSince(handStart);
            if (read != shown) std::fprintf(stderr, "available_first_screenful: the query by hand read %lld rows, the list %d\n",
                                            static_cast<long long>(read), shown);
            if (run == 0) continue;
            module.push_back(m);
            hand.push_back(h);
        }
        if (floor->failures) std::fprintf(stderr, "available_first_screenful: the query by hand failed\n");
        std::fprintf(stderr, "available_first_screenful: %d rows; by hand: %s\n", shown, query.c_str());
        const double m = median(module), h = median(hand);
        std::printf("available_first_screenful\t%.2f\t%.2f\t%.2f\n", m, h, h > 0 ? m / h : 0.0);
        std::fflush(stdout);
    }
    QApplication::processEvents();

    const qint64 tire = tireInTheMiddle();
    std::fprintf(stderr, "cards on tire %lld\n", static_cast<long long>(tire));
    {
        std::unique_ptr<history::TF_Consulta_Ficha_Historica_Pneu> card;
        report.run({"history_card_open",
                    {},
                    [&] {
                        card = std::make_unique<history::TF_Consulta_Ficha_Historica_Pneu>(nullptr, tire); // as the screen opens it
                        bench::paintFilled(*card);
                    },
                    [&] { card.reset(); },
                    {}});
    }
    {
        std::unique_ptr<registry::TF_Pneu> card;
        report.run({"record_card_open",
                    {},
                    [&] {
                        // As the movement screen opens it: on the one tire, nothing that could change data enabled.
                        card = std::make_unique<registry::TF_Pneu>();
                        card->TB_Pneu.setFilter(QString("(codigo_pneu = %1)").arg(tire));
                        card->TB_Pneu.setFiltered(true);
                        for (QWidget* w : std::initializer_list<QWidget*>{
                                 card->B_Add, card->B_Upd, card->B_Del, card->B_Grava, card->B_Altera, card->B_Novo, card->B_Exclui,
                                 card->B_Print, card->DB_Navigator, card->wwDBLookupComboDlg6, card->wwDBLookupComboDlg1,
                                 card->wwDBLookupComboDlg2, card->wwDBLookupComboDlg3, card->wwDBLookupComboDlg4})
                            w->setEnabled(false);
                        bench::paintFilled(*card);
                    },
                    [&] { card.reset(); },
                    {}});
    }

    connection.close();
    return 0;
}
