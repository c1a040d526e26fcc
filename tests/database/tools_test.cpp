/*
 * Tests the life of a fleet database and its tools: creating and replacing a fleet folder,
 * clearing staging folders left by killed builds while sparing others, owner-only permissions,
 * open errors and the C host interface. Seeding is checked for being repeatable, bounded by its
 * end date and consistent; older fleets are checked for getting their lives' distances once; and
 * fleetdb::checkConsistency is run against a list of corruptions. The frotadb executable is run
 * through the shell on folders, on a read-only mount and on a PostgreSQL server, with its exit
 * code and output captured by runFrotadb. A forked seed that exits at a progress stage leaves the
 * staging folder several tests need.
 */
#include <testing/fleet.hpp>

#include "fleetdb/server.hpp"

#include "fleetdb/fleetdb.h"
#include "fleetdb/postgres.hpp"
#include "fleetdb/tools.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include <sys/stat.h>

using namespace testing_fleet;
namespace fs = std::filesystem;

namespace {

// Minutes from the Unix epoch to midnight of the given day, through sys_days: 1970-01-02 is 1 day,
// so 1 × 24 × 60 = 1440.
int64_t minuteOf(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return static_cast<int64_t>(sys_days(year(y) / month(m) / day(d)).time_since_epoch().count()) * 24 * 60;
}

// A small seed with fixed numbers, so two seeds made with it can be compared; until is midnight of
// 2025-06-30 in minutes.
fleetdb::SeedOptions smallFleet() {
    fleetdb::SeedOptions o;
    o.equipment = 40;
    o.tires = 600;
    o.years = 2;
    o.seed = 7;
    o.until = minuteOf(2025, 6, 30);
    return o;
}

// A digest of every row of the tables that carry the fleet's history.
std::string fleetDigest(const fs::path& dir) {
    // Opened with the server off so that reading cannot set off the work an open with the server
    // does, such as filling older lives' distances.
    auto database = fleetdb::Database::open(dir, {.server = false});
    std::string all;
    for (const char* table : {"PNEU", "PNEUS_VIDAS", "CONTA_CORRENTE_PNEU", "PNEU_EQUIPAMENTO", "MANUTENCAO_EXTERNA",
                              "RETORNO_MANUTENCAO_EXTERNA", "EQUIPAMENTO", "LANCAMENTO_DESPESA", "CONSERTO_PNEU"}) {
        // ORDER BY the first three columns gives the rows a fixed order where those columns
        // differ, so the same content yields the same string.
        fleetdb::Statement q(database.handle(),
                             std::string("SELECT * FROM TRIVO_FRO.") + table + " ORDER BY 1, 2, 3");
        while (q.step())
            for (int c = 0; c < sqlite3_column_count(q.get()); ++c) all += q.text(c) + "|";
    }
    // The string's hash and its length stand in for every row; equal digests from two seeds in one
    // process are taken as the same rows.
    return std::to_string(std::hash<std::string>{}(all)) + ":" + std::to_string(all.size());
}

// The hidden siblings of `fleet`, by name.
std::set<std::string> hiddenSiblings(const fs::path& fleet) {
    // A directory entry counts as hidden when its name begins with '.'.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(fleet.parent_path()))
        if (e.path().filename().string().front() == '.') names.insert(e.path().filename().string());
    return names;
}

// A seed of `fleet` killed midway, as a power cut or kill -9 leaves it: its staging folder, or empty when it
// left none.
fs::path killedBuildOf(const fs::path& fleet) {
    // The hidden siblings are listed before the child runs, so the one it adds can be told apart
    // afterwards.
    const auto before = hiddenSiblings(fleet);
    // The seed runs in a forked child, so its exit at a progress stage ends only that process and
    // leaves its staging folder as a killed build would.
    const pid_t child = ::fork();
    if (child == 0) {
        fleetdb::SeedOptions o = smallFleet();
        o.progress = [](const std::string& stage, double) {
            // std::_Exit skips destructors and atexit handlers, so the seed gets no chance to
            // clean up; exit code 0 marks that the stage was reached.
            if (stage == "writing movements") std::_Exit(0);
        };
        try {
            fleetdb::seedDatabase(fleet, o);
        } catch (...) {
        }
        // Reaching here means the seed finished or threw without passing that stage, reported as
        // exit code 1.
        std::_Exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that did not stop at the stage, or died by a signal, gives an empty path.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    // The one new hidden name is the staging folder the killed seed left.
    for (const auto& name : hiddenSiblings(fleet))
        if (!before.count(name)) return fleet.parent_path() / name;
    return {};
}

// A copy of the staging folder `stale` as a build still running (this process's parent) would have it.
fs::path liveStagingLike(const fs::path& stale) {
    // A staging name ends in '-' and a process number; the copy keeps everything up to the last
    // '-' and puts this process's parent's number there, so "prefix-4321" becomes "prefix-" plus
    // getppid(), a process that is running.
    const std::string name = stale.filename().string();
    const fs::path live = stale.parent_path() / (name.substr(0, name.rfind('-') + 1) + std::to_string(::getppid()));
    fs::copy(stale, live, fs::copy_options::recursive);
    for (const auto& e : fs::directory_iterator(live)) {
        // .db files and anything that is not a regular file are copied as they stand; every other
        // file has each occurrence of the dead number replaced by the live one.
        if (!e.is_regular_file() || e.path().extension() == ".db") continue;
        // Whatever marks the folder as a build's names its process: the copy names the live one.
        std::ifstream in(e.path());
        std::string text((std::istreambuf_iterator<char>(in)), {});
        in.close();
        const std::string dead = name.substr(name.rfind('-') + 1);
        // The search resumes one character after each match, so every occurrence in the text is
        // replaced.
        for (size_t at = text.find(dead); at != std::string::npos; at = text.find(dead, at + 1))
            text.replace(at, dead.size(), std::to_string(::getppid()));
        std::ofstream(e.path(), std::ios::trunc) << text;
    }
    return live;
}

// The arguments go to the shell unquoted, so callers quote paths and SQL themselves. Both streams
// land in a temporary file whose text goes to output, and the result is the exit code, or -1 when
// the tool did not exit normally.
int runFrotadb(const std::string& args, std::string* output = nullptr) {
    TempDir out;
    std::string cmd = std::string(FROTADB_PATH) + " " + args + " > " + (out / "out").string() + " 2>&1";
    int status = std::system(cmd.c_str());
    if (output) {
        std::ifstream f(out / "out");
        output->assign(std::istreambuf_iterator<char>(f), {});
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// An existing fleet is kept unless replacing is asked for, and the replacement is empty: the brand
// row written before is gone.
TEST(DatabaseFolder, CreateRefusesToOverwriteUnlessAsked) {
    TempDir dir;
    fleetdb::Database::create(dir / "f", false);
    {
        auto db = fleetdb::Database::open(dir / "f");
        sql(db.handle(), "INSERT INTO TRIVO_FRO.MARCA VALUES (1, 'VOLVO')");
    }
    EXPECT_THROW(fleetdb::Database::create(dir / "f", false), fleetdb::DatabaseError);
    fleetdb::Database::create(dir / "f", true);
    auto db = fleetdb::Database::open(dir / "f");
    EXPECT_EQ(count(db.handle(), "TRIVO_FRO.MARCA"), 0);

    // A folder with other files in it is never touched.
    fs::create_directories(dir / "other");
    std::ofstream(dir / "other" / "notes.txt") << "keep me";
    // Even with replacing asked for, a folder holding a file that is not a fleet is refused and
    // the file stays.
    EXPECT_THROW(fleetdb::Database::create(dir / "other", true), fleetdb::DatabaseError);
    EXPECT_TRUE(fs::exists(dir / "other" / "notes.txt"));
}

// A fleet a program has open is never replaced under it; the swap leaves no hidden folder behind, and the
// staging folders of builds killed midway are cleared by the next build.
TEST(DatabaseFolder, ReplacingIsRefusedWhileOpenAndLeavesNothingBehind) {
    TempDir dir;
    fleetdb::Database::create(dir / "f", false);
    {
        auto db = fleetdb::Database::open(dir / "f");
        sql(db.handle(), "INSERT INTO TRIVO_FRO.MARCA VALUES (1, 'VOLVO')");
        try {
            // Replacing the fleet this block still holds open must throw; reaching the next line
            // means it did not.
            fleetdb::Database::create(dir / "f", true);
            ADD_FAILURE() << "replaced while open";
        } catch (const fleetdb::DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("is open in another program"), std::string::npos) << e.what();
        }
        EXPECT_EQ(count(db.handle(), "TRIVO_FRO.MARCA"), 1); // the program goes on with its fleet
        std::string out;
        // The command-line tool reports the same refusal and exits with 1.
        EXPECT_EQ(runFrotadb("init " + (dir / "f").string() + " --replace", &out), 1);
        EXPECT_NE(out.find("is open in another program"), std::string::npos) << out;
    }
    // A build killed midway (its process gone) left its staging folder; a build of a live process is kept.
    const fs::path stale = killedBuildOf(dir / "f");
    ASSERT_FALSE(stale.empty());
    // A copy of that folder naming this process's parent, a process still running.
    const fs::path live = liveStagingLike(stale);
    // The replacing build clears the dead process's staging folder and leaves the live one's.
    fleetdb::Database::create(dir / "f", true);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    // The live copy is removed by hand so the hidden-folder check below sees only what the build
    // left.
    fs::remove_all(live);
    auto db = fleetdb::Database::open(dir / "f");
    EXPECT_EQ(count(db.handle(), "TRIVO_FRO.MARCA"), 0);
    std::vector<std::string> hidden;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().front() == '.') hidden.push_back(e.path().filename().string());
    // hidden.front() is evaluated only when the expectation fails, that is, when the vector is not
    // empty.
    EXPECT_TRUE(hidden.empty()) << hidden.front();
}

// Building a fleet clears only what a build of its own left behind. A sibling whose name merely looks like a
// staging folder (a user's backup, another program's folder, one of this program's names without its mark) is
// never touched, whether its number is a process or not.
TEST(DatabaseFolder, BuildingAFleetLeavesTheUsersFoldersAlone) {
    TempDir dir;
    const fs::path f = dir / "frota";
    // A killed seed gives a real staging name of this program; its folder is then removed.
    const fs::path stale = killedBuildOf(f);
    ASSERT_FALSE(stale.empty());
    const std::string staleName = stale.filename().string();
    fs::remove_all(stale);
    // A child that exits at once and is reaped gives a process number with no process behind it.
    pid_t dead = ::fork();
    if (dead == 0) std::_Exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string gone = std::to_string(dead);
    // Siblings that look like staging folders, several ending in the dead number; the fifth has
    // this program's own name form with that number but holds only a notes file.
    const std::vector<std::string> theirs{
        ".frota.backup-20240115",
        ".frota.old-" + gone,
        ".frota.seed-" + gone,
        ".frota.new-" + gone,
        staleName.substr(0, staleName.rfind('-') + 1) + gone, // this program's name, but not made by it
        ".frota.backup-1",
    };
    for (const auto& name : theirs) {
        fs::create_directories(dir / name);
        std::ofstream(dir / name / "notas.txt") << "guardar";
    }
    // Every way of building runs beside them (creating, replacing, the tool's init with --replace
    // and a seed), and each folder's file must survive all of them.
    fleetdb::Database::create(f, false);
    fleetdb::Database::create(f, true);
    std::string out;
    EXPECT_EQ(runFrotadb("init " + f.string() + " --replace", &out), 0) << out;
    fleetdb::SeedOptions tiny = smallFleet();
    tiny.equipment = 5;
    tiny.tires = 40;
    fleetdb::seedDatabase(f, tiny);
    for (const auto& name : theirs) EXPECT_TRUE(fs::exists(dir / name / "notas.txt")) << name;
}

// A new fleet is its owner's alone, whoever makes it (init, seed, the tool, the demo's seed) and whatever the
// umask lets through: the folder 0700, every file in it 0600, the files the database adds when opened too.
TEST(DatabaseFolder, ANewFleetIsItsOwnersAlone) {
    TempDir dir;
    // Under a umask of 022, new folders would come out 0755 and files 0644; the fleets must still
    // be 0700 and 0600. The old mask is restored before the checks.
    const mode_t was = ::umask(022);
    fleetdb::SeedOptions tiny = smallFleet();
    tiny.equipment = 5;
    tiny.tires = 40;
    fleetdb::Database::create(dir / "init", false);
    fleetdb::Database::create(dir / "replaced", false);
    fleetdb::Database::create(dir / "replaced", true);
    fleetdb::seedDatabase(dir / "seed", tiny);
    std::string out;
    EXPECT_EQ(runFrotadb("init " + (dir / "tool-init").string(), &out), 0) << out;
    EXPECT_EQ(runFrotadb("seed " + (dir / "tool-seed").string() + " --equipment 5 --tires 40 --years 1", &out), 0) << out;
    ::umask(was);
    for (const char* name : {"init", "replaced", "seed", "tool-init", "tool-seed"}) {
        const fs::path fleet = dir / name;
        auto database = fleetdb::Database::open(fleet);
        sql(database.handle(), "INSERT INTO TRIVO_FRO.MARCA VALUES (99, 'X')"); // the write-ahead log appears
        struct stat st{};
        ASSERT_EQ(::stat(fleet.c_str(), &st), 0);
        // Masking with 07777 keeps the permission bits plus setuid, setgid and sticky, so any of
        // those being set also fails.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << name;
        int files = 0;
        for (const auto& e : fs::directory_iterator(fleet)) {
            ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u) << e.path();
            ++files;
        }
        EXPECT_GE(files, 6) << name; // the schemas, the lock file and the log
    }
}

TEST(DatabaseFolder, OpenExplainsWhatIsWrong) {
    TempDir dir;
    // Returns the DatabaseError text, or "opened" when opening succeeded.
    auto message = [](const fs::path& p) {
        try {
            fleetdb::Database::open(p);
        } catch (const fleetdb::DatabaseError& e) {
            return std::string(e.what());
        }
        return std::string("opened");
    };
    // A missing folder and an empty one get different messages.
    EXPECT_NE(message(dir / "missing").find("does not exist"), std::string::npos);
    fs::create_directories(dir / "empty");
    EXPECT_NE(message(dir / "empty").find("not a fleet database"), std::string::npos);
    fleetdb::Database::create(dir / "broken", false);
    // TRIVO.db is overwritten with plain text, so the folder looks like a fleet but its database
    // file is not one.
    std::ofstream(dir / "broken" / "TRIVO.db", std::ios::trunc) << "this is not a database file at all, really";
    EXPECT_NE(message(dir / "broken").find("not a fleet database"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "missing")); // opening never creates anything
}

TEST(DatabaseFolder, HostInterfaceOpensAndCloses) {
    TempDir dir;
    fleetdb::Database::create(dir / "f", false);
    // A non-null value in the out pointer shows whether fleetdb_open writes it.
    fleetdb_db* db = reinterpret_cast<fleetdb_db*>(1);
    char err[256];
    ASSERT_EQ(fleetdb_open((dir / "f").c_str(), &db, err, sizeof err), 0) << err;
    ASSERT_NE(db, nullptr);
    ASSERT_NE(fleetdb_sqlite(db), nullptr);
    // routineSqlName gives the SQL name under which the routine is called; for tire 1, absent from
    // this empty fleet, the call yields NULL.
    EXPECT_EQ(scalar(fleetdb_sqlite(db), "SELECT " + fleetdb::routineSqlName("TRIVO_FRO.Situacao_Pneu") + "(1)"), std::nullopt);
    fleetdb_close(db);

    EXPECT_NE(fleetdb_open((dir / "nope").c_str(), &db, err, sizeof err), 0);
    // On failure the out pointer is set to nullptr, overwriting the handle closed above, and the
    // reason is written into err.
    EXPECT_EQ(db, nullptr);
    EXPECT_NE(std::string(err).find("does not exist"), std::string::npos);
    // A null path with no error buffer and size 0 is still reported as a failure.
    EXPECT_NE(fleetdb_open(nullptr, &db, nullptr, 0), 0);
}

TEST(Seed, IsDeterministicAndConsistent) {
    TempDir dir;
    // Two fleets seeded with the same options must hold the same rows; the first one's summary
    // reports all 600 tires and some mounted, scrapped and still-dispatched ones.
    auto summary = fleetdb::seedDatabase(dir / "a", smallFleet());
    fleetdb::seedDatabase(dir / "b", smallFleet());
    EXPECT_EQ(fleetDigest(dir / "a"), fleetDigest(dir / "b"));
    EXPECT_EQ(summary.tires, 600);
    EXPECT_GT(summary.mounted, 0);
    EXPECT_GT(summary.scrapped, 0);
    EXPECT_GT(summary.openDispatches, 0);

    auto database = fleetdb::Database::open(dir / "a");
    sqlite3* db = database.handle();
    // An empty list from checkConsistency means no problem was found.
    EXPECT_TRUE(fleetdb::checkConsistency(db).empty());
    // Every mounted tire's last movement is its mounting there; every tire with lives has a design on each.
    EXPECT_EQ(count(db, "TRIVO_FRO.PNEUS_VIDAS", "CODIGO_DESENHO IS NULL"), 0);
    // Some tires have no lives at all, so the lives checks also meet tires without any.
    EXPECT_GT(count(db, "TRIVO_FRO.PNEU", "NOT EXISTS (SELECT 1 FROM TRIVO_FRO.PNEUS_VIDAS V WHERE V.CODIGO_PNEU = "
                                          "PNEU.CODIGO_PNEU)"),
              0);
    EXPECT_GT(count(db, "TRIVO_FRO.EQUIPAMENTO", "ATIVO_INATIVO = 'I'"), 0);
    // IS NOT 1 also counts a NULL location, so every dismounting must have location 1 set.
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "TIPO_MOVIMENTO = 'D' AND CODIGO_LOCALIZACAO IS NOT 1"), 0);
    // The closed lives' recorded distance agrees with what the server computes from the trips.
    EXPECT_EQ(count(db, "TRIVO_FRO.PNEUS_VIDAS V JOIN TRIVO_FRO.PNEU P ON P.CODIGO_PNEU = V.CODIGO_PNEU",
                    "V.NR_VIDA < P.NR_VIDA_ATUAL AND V.KMHS_ACUMULADO <> " +
                        fleetdb::routineSqlName("TRIVO_FRO.Kmhs_Vida_Pneu") + "(V.CODIGO_PNEU, V.NR_VIDA)"),
              0);

    // Another seed keeps the fleet it would overwrite.
    EXPECT_THROW(fleetdb::seedDatabase(dir / "a", smallFleet()), fleetdb::DatabaseError);
}

// The demo's history ends at its end date: a dispatch, repair or life dated later could not be returned or
// moved, since the module refuses what lies in the future. The end is early in the day, before the hour a
// returned tire's new life begins.
TEST(Seed, NothingLiesAfterItsEndDate) {
    // Three seeds, each ending at 08:00 on 2025-06-30: minuteOf gives that day's midnight, and 8 ×
    // 60 = 480 minutes are added.
    for (int seed : {1, 7, 11}) {
        TempDir dir;
        fleetdb::SeedOptions options = smallFleet();
        options.seed = static_cast<uint64_t>(seed);
        options.until = minuteOf(2025, 6, 30) + 8 * 60;
        fleetdb::seedDatabase(dir / "f", options);
        // Opened with the server off, so nothing is computed or written while the dates are read.
        auto database = fleetdb::Database::open(dir / "f", {.server = false});
        int64_t dated = 0;
        for (const auto& t : fleetdb::tables()) {
            for (const auto& c : t.columns) {
                if (c.type != fleetdb::ColumnType::DateTime && c.type != fleetdb::ColumnType::Date) continue;
                dated += count(database.handle(), t.qualifiedName(), c.name + " IS NOT NULL");
                // The comparison is on text; the stored form 'YYYY-MM-DD HH:MM:SS' orders as time
                // does, so "> '2025-06-30 08:00:00'" finds anything later than the end.
                EXPECT_EQ(count(database.handle(), t.qualifiedName(), c.name + " > '2025-06-30 08:00:00'"), 0)
                    << "seed " << seed << ": " << t.qualifiedName() << "." << c.name;
            }
        }
        // More than 1000 dated values across the tables show the check above had dates to look at.
        EXPECT_GT(dated, 1000);
    }
}

// A fleet made before the server kept the lives' distances has them filled the first time it is opened with the
// server, and only then; until then (read-only, say) the check reports them.
TEST(DatabaseFolder, AnOlderFleetGetsItsLivesDistancesOnceWhenOpened) {
    TempDir dir;
    fleetdb::Database::create(dir / "f", false);
    const char* figure = "SELECT KMHS_ACUMULADO FROM TRIVO_FRO.PNEUS_VIDAS WHERE CODIGO_PNEU = 1";
    auto reported = [&](const char* text) {
        // The third argument opens read-only, as the read-only check test shows, so reporting
        // writes nothing.
        sqlite3* ro = fleetdb::openRaw(dir / "f", false, true);
        bool found = false;
        for (const auto& p : fleetdb::checkConsistency(ro)) found = found || p.text.find(text) != std::string::npos;
        sqlite3_close(ro);
        return found;
    };
    {
        // Without the server, nothing fills the life's distance while the older fleet is written.
        auto older = fleetdb::Database::open(dir / "f", {.server = false});
        // Life 1 starts on 2024-01-01 with no distance, the tire is mounted on equipment 10 on
        // 2024-02-01, and a trip from 1000 to 1500 follows, so the life has run 1500 − 1000 = 500.
        // Removing every server parameter but the schema version makes the fleet look as though it
        // were made before the distances were kept.
        sql(older.handle(), R"(
            INSERT INTO TRIVO_FRO.POSICAO VALUES (1, 'Dianteiro esquerdo', 'DE', 1, 1);
            INSERT INTO TRIVO_FRO.PNEU (CODIGO_PNEU, CODIGO_CATEGORIA, CODIGO_MEDIDA, CODIGO_TIPO, CODIGO_MARCA, NR_SERIE,
                                        NR_VIDA_ATUAL, SULCO_MINIMO, NOVO_USADO, CODIGO_LOCALIZACAO)
                VALUES (1, 1, 1, 1, 1, 'S1', 1, 3, 'N', 1);
            INSERT INTO TRIVO_FRO.PNEUS_VIDAS (CODIGO_PNEU, NR_VIDA, DATA_AQUIS_RECONS) VALUES (1, 1, '2024-01-01 00:00:00');
            INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, CODIGO_EQUIPAMENTO,
                                                       CODIGO_POSICAO) VALUES ('2024-02-01 08:00:00', 'M', 1, 10, 1);
            INSERT INTO TRIVO_FRO.LANCAMENTO_DESPESA VALUES (10, '2024-03-01 10:00:00', 1000, 1500);
            DELETE FROM TRIVO.PARAMETRO_SERVIDOR WHERE NOME <> 'VERSAO_ESQUEMA';
        )");
    }
    // Before any open with the server, the check finds the missing figure.
    EXPECT_TRUE(reported("life 1 stores nothing as its distance but has run 500"));
    {
        auto opened = fleetdb::Database::open(dir / "f");
        // Opening with the server writes the 500.
        EXPECT_EQ(scalar(opened.handle(), figure), "500");
    }
    EXPECT_FALSE(reported("as its distance"));
    {
        auto older = fleetdb::Database::open(dir / "f", {.server = false});
        // A figure written with the server off, around it.
        sql(older.handle(), "UPDATE TRIVO_FRO.PNEUS_VIDAS SET KMHS_ACUMULADO = 7");
    }
    fleetdb::Database::open(dir / "f"); // once: the figure written around the server stays, and is reported
    // The second open does not recompute it, so the check reports 7 against the 500 run.
    EXPECT_TRUE(reported("life 1 stores 7 as its distance but has run 500"));
}

// One corruption: name labels the test, statement damages a copy of the seeded fleet, and problem
// is a fragment the check's report must contain.
struct Corruption {
    std::string name;
    std::string statement;
    std::string problem;
};

void PrintTo(const Corruption& c, std::ostream* os) { *os << c.name; }

class ConsistencyCheck : public ::testing::TestWithParam<Corruption> {
protected:
    // The seed runs once for the suite into a folder kept until TearDownTestSuite; each case works
    // on its own copy, so no corruption carries into the next.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        fleetdb::seedDatabase(*dir_ / "seeded", smallFleet());
    }
    static void TearDownTestSuite() { delete dir_; }
    static TempDir* dir_;
};
TempDir* ConsistencyCheck::dir_ = nullptr;

TEST_P(ConsistencyCheck, CatchesTheCorruption) {
    TempDir copy;
    // The seeded folder is copied afresh for each case.
    fs::copy(*dir_ / "seeded", copy / "f");
    // Opened with the server off, so only the statement changes the copy before it is checked.
    auto database = fleetdb::Database::open(copy / "f", {.server = false});
    sql(database.handle(), GetParam().statement);
    auto problems = fleetdb::checkConsistency(database.handle());
    ASSERT_FALSE(problems.empty());
    bool found = false;
    for (const auto& p : problems) found = found || p.text.find(GetParam().problem) != std::string::npos;
    // On a miss, the first problem found is printed.
    EXPECT_TRUE(found) << problems.front().text;
}

// The lowest-numbered mounted tire, as a subquery spliced into the statements below.
const char* kMountedTire =
    "(SELECT MIN(CODIGO_PNEU) FROM TRIVO_FRO.PNEU_EQUIPAMENTO)";

// Each statement breaks one rule, and each fragment is what the report says of it: a scrapped or
// unmoved tire still mounted, a mounting without its tire-on-equipment row, two tires on one
// position or one tire in two places once the guarding trigger is dropped, a stale
// EQUIPAMENTO_MONTADO, scrapping with no reason or reason 0, movements naming equipment 0 or
// position 777, a mounted tire sent away, a return without a dispatch or twice for one, two open
// dispatches, a mounting dated too early, a drifted life distance and a skipped life number.
INSTANTIATE_TEST_SUITE_P(
    Corruptions, ConsistencyCheck,
    ::testing::Values(
        Corruption{"ScrappedAndMounted",
                   std::string("UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2025-01-01 00:00:00', "
                               "CODIGO_SUCATEAMENTO = 1, CODIGO_LOCALIZACAO = 2 WHERE CODIGO_PNEU = ") + kMountedTire,
                   "but scrapped on"},
        Corruption{"MountedWithoutMovement",
                   std::string("DELETE FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = ") + kMountedTire,
                   "without any movement"},
        Corruption{"LastMovementIsADismounting",
                   std::string("INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, "
                               "CODIGO_PNEU, CODIGO_EQUIPAMENTO, CODIGO_POSICAO) SELECT '2025-06-30 10:00:00', 'D', "
                               "CODIGO_PNEU, CODIGO_EQUIPAMENTO, CODIGO_POSICAO FROM TRIVO_FRO.PNEU_EQUIPAMENTO "
                               "WHERE CODIGO_PNEU = ") + kMountedTire,
                   "but its last movement"},
        Corruption{"MountingWithoutTireOnEquipment",
                   std::string("DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = ") + kMountedTire,
                   "but it is on no equipment"},
        // The database refuses both on its own; a fleet written around its triggers is still caught.
        Corruption{"TwoTiresOnOnePosition",
                   "DROP TRIGGER TRIVO_FRO.TR_PNEU_EQUIPAMENTO_OCUPADA_INSERT; "
                   "INSERT INTO TRIVO_FRO.PNEU_EQUIPAMENTO SELECT CODIGO_EQUIPAMENTO, CODIGO_POSICAO, 999999 FROM "
                   "TRIVO_FRO.PNEU_EQUIPAMENTO LIMIT 1",
                   "other tire(s)"},
        Corruption{"OneTireOnTwoPositions",
                   "DROP TRIGGER TRIVO_FRO.TR_PNEU_EQUIPAMENTO_MONTADO_INSERT; "
                   "INSERT INTO TRIVO_FRO.PNEU_EQUIPAMENTO SELECT CODIGO_EQUIPAMENTO, 999, CODIGO_PNEU FROM "
                   "TRIVO_FRO.PNEU_EQUIPAMENTO LIMIT 1",
                   "places at once"},
        Corruption{"StaleMountedEquipment",
                   std::string("UPDATE TRIVO_FRO.PNEU SET EQUIPAMENTO_MONTADO = 424242 WHERE CODIGO_PNEU = ") +
                       kMountedTire,
                   "EQUIPAMENTO_MONTADO says 424242"},
        Corruption{"ScrappedWithoutReason",
                   "UPDATE TRIVO_FRO.PNEU SET CODIGO_SUCATEAMENTO = NULL WHERE CODIGO_PNEU = (SELECT MIN(CODIGO_PNEU) "
                   "FROM TRIVO_FRO.PNEU WHERE DATA_SUCATEAMENTO IS NOT NULL)",
                   "without a scrap reason"},
        Corruption{"ScrappedForNoScrapReason",
                   "UPDATE TRIVO_FRO.PNEU SET CODIGO_SUCATEAMENTO = 0 WHERE CODIGO_PNEU = (SELECT MIN(CODIGO_PNEU) "
                   "FROM TRIVO_FRO.PNEU WHERE DATA_SUCATEAMENTO IS NOT NULL)",
                   "with reason 0, which is no scrap reason"},
        Corruption{"MovementForEquipmentZero",
                   "UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET CODIGO_EQUIPAMENTO = 0 WHERE SEQUENCIAL = (SELECT "
                   "MIN(SEQUENCIAL) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE TIPO_MOVIMENTO = 'D')",
                   "names equipment 0, which does not exist"},
        Corruption{"MovementForAMissingPosition",
                   "UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET CODIGO_POSICAO = 777 WHERE SEQUENCIAL = (SELECT "
                   "MIN(SEQUENCIAL) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE TIPO_MOVIMENTO = 'D')",
                   "names position 777, which does not exist"},
        Corruption{"MountedAndAway",
                   std::string("INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA) VALUES (") +
                       kMountedTire + ", '2025-06-01 00:00:00')",
                   "away at external maintenance"},
        Corruption{"ReturnWithoutItsDispatch",
                   "INSERT INTO TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA (SEQUENCIAL_MANUTENCAO_EXTERNA, DATA) VALUES (88888, "
                   "'2025-06-01 00:00:00')",
                   "names dispatch 88888, which does not exist"},
        Corruption{"DispatchReturnedTwice",
                   "INSERT INTO TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA (SEQUENCIAL_MANUTENCAO_EXTERNA, DATA) SELECT "
                   "MIN(SEQUENCIAL_MANUTENCAO_EXTERNA), '2025-06-01 00:00:00' FROM TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA",
                   " returns"},
        Corruption{"TwoOpenDispatches",
                   "INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA) SELECT CODIGO_PNEU, '2025-06-01 00:00:00' "
                   "FROM TRIVO_FRO.MANUTENCAO_EXTERNA M WHERE NOT EXISTS (SELECT 1 FROM TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA "
                   "R WHERE R.SEQUENCIAL_MANUTENCAO_EXTERNA = M.SEQUENCIAL_MANUTENCAO_EXTERNA) LIMIT 1",
                   "open dispatches at once"},
        Corruption{"MountingDatedBeforeThePreviousDismounting",
                   "UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET DATA_MOVIMENTO = '2020-01-01 00:00:00' WHERE SEQUENCIAL = "
                   "(SELECT MAX(C.SEQUENCIAL) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU C WHERE C.TIPO_MOVIMENTO = 'M' AND EXISTS "
                   "(SELECT 1 FROM TRIVO_FRO.CONTA_CORRENTE_PNEU D WHERE D.CODIGO_PNEU = C.CODIGO_PNEU AND "
                   "D.SEQUENCIAL < C.SEQUENCIAL AND D.TIPO_MOVIMENTO = 'D'))",
                   "is dated before the movement before it"},
        Corruption{"ALifesDistanceDrifted",
                   "UPDATE TRIVO_FRO.PNEUS_VIDAS SET KMHS_ACUMULADO = KMHS_ACUMULADO + 1 WHERE ROWID = "
                   "(SELECT MIN(ROWID) FROM TRIVO_FRO.PNEUS_VIDAS WHERE KMHS_ACUMULADO > 0)",
                   "as its distance but has run"},
        Corruption{"ALifeNumberSkipped",
                   "UPDATE TRIVO_FRO.PNEUS_VIDAS SET NR_VIDA = 5 WHERE NR_VIDA = 2 AND CODIGO_PNEU = (SELECT MIN(CODIGO_PNEU) "
                   "FROM TRIVO_FRO.PNEUS_VIDAS WHERE NR_VIDA = 2) AND NOT EXISTS (SELECT 1 FROM TRIVO_FRO.PNEUS_VIDAS X "
                   "WHERE X.CODIGO_PNEU = PNEUS_VIDAS.CODIGO_PNEU AND X.NR_VIDA = 3)",
                   "skip a number"}),
    [](const ::testing::TestParamInfo<Corruption>& p) { return p.param.name; });

// Exit codes: 0 on success, 1 when the work is refused or the check finds a problem, 2 for
// arguments the tool cannot use or an unknown command.
TEST(Frotadb, CommandLineReportsAndExitCodes) {
    TempDir dir;
    const std::string f = (dir / "f").string();
    std::string out;
    EXPECT_EQ(runFrotadb("init " + f, &out), 0) << out;
    EXPECT_EQ(runFrotadb("init " + f, &out), 1);
    EXPECT_NE(out.find("already holds a fleet database"), std::string::npos) << out;
    EXPECT_EQ(runFrotadb("seed " + f + " --equipment 20 --tires 200 --years 1 --until 2025-01-31", &out), 0) << out;
    EXPECT_NE(out.find("seeding: done"), std::string::npos) << out; // progress is shown
    EXPECT_EQ(runFrotadb("check " + f, &out), 0) << out;

    {
        auto database = fleetdb::Database::open(f, {.server = false});
        // The lowest-numbered mounted tire is scrapped on 2025-01-01 without leaving its position,
        // so the check must fail and name that date.
        sql(database.handle(), "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2025-01-01 00:00:00', "
                               "CODIGO_SUCATEAMENTO = 1, CODIGO_LOCALIZACAO = 2 WHERE CODIGO_PNEU = " +
                                   std::string(kMountedTire));
    }
    EXPECT_EQ(runFrotadb("check " + f, &out), 1);
    EXPECT_NE(out.find("but scrapped on 2025-01-01"), std::string::npos) << out;

    // Given a value, setting stores it; without one, it prints the stored value and a newline.
    EXPECT_EQ(runFrotadb("setting " + f + " RELOGIO_DESLOCAMENTO_SEGUNDOS 10800", &out), 0) << out;
    EXPECT_EQ(runFrotadb("setting " + f + " RELOGIO_DESLOCAMENTO_SEGUNDOS", &out), 0);
    EXPECT_EQ(out, "10800\n");

    EXPECT_EQ(runFrotadb("check " + (dir / "missing").string(), &out), 1);
    EXPECT_NE(out.find("does not exist"), std::string::npos) << out;
    // A non-numeric --tires is an argument error, exit 2.
    EXPECT_EQ(runFrotadb("seed " + f + " --tires many", &out), 2);
    EXPECT_NE(out.find("--tires takes a whole number"), std::string::npos) << out;
    EXPECT_EQ(runFrotadb("frobnicate", &out), 2);
}

TEST(Frotadb, FailedSeedLeavesTheDatabaseAsItWas) {
    TempDir dir;
    const fs::path f = dir / "f";
    fleetdb::Database::create(f, false);
    auto options = smallFleet();
    // The progress hook throws at a stage midway, and seedDatabase reports it as a DatabaseError.
    options.progress = [](const std::string& stage, double) {
        if (stage == "writing movements") throw std::runtime_error("database or disk is full");
    };
    EXPECT_THROW(fleetdb::seedDatabase(f, options), fleetdb::DatabaseError);
    // Only f is left in the parent folder: no staging folder remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1); // no staging left
    auto database = fleetdb::Database::open(f);
    // The fleet is as created, empty: neither tires nor brands were written.
    EXPECT_EQ(count(database.handle(), "TRIVO_FRO.PNEU"), 0);
    EXPECT_EQ(count(database.handle(), "TRIVO_FRO.MARCA"), 0);
}

TEST(Frotadb, SqlRunsStatementsInTheModulesDialect) {
    TempDir dir;
    const std::string f = (dir / "f").string();
    fleetdb::Database::create(f, false);
    std::string out;
    // --param values are typed: n=41 is a number, so :n + 1 gives 42; d=2024-02-29 is a date
    // printed with its time; x=NULL is a null, so NVL gives 'nulo'; --text keeps 007 as text.
    // Columns print tab-separated under upper-case names, 2.50 prints as 2.5 and NULL as nothing.
    EXPECT_EQ(runFrotadb("sql " + f + " \"SELECT :n + 1 soma, :d dia, NVL(:x, 'nulo') x, :t texto, 2.50 dec, NULL vazio "
                                      "FROM DUAL\" --param n=41 --param d=2024-02-29 --param x=NULL --text t=007",
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "SOMA\tDIA\tX\tTEXTO\tDEC\tVAZIO\n42\t2024-02-29 00:00:00\tnulo\t007\t2.5\t\n");

    // Statements are separated by lines holding only '/'. The third insert repeats key 1, so the
    // run stops there with exit 1 and the fourth never runs; the quoted alias "Código" keeps its
    // case.
    std::ofstream(dir / "script.sql") << "INSERT INTO TRIVO_FRO.GRUPO VALUES (1, 'CAMINHÃO')\n/\n"
                                         "select codigo_grupo \"Código\", descricao from trivo_fro.grupo\n/\n"
                                         "INSERT INTO TRIVO_FRO.GRUPO VALUES (1, 'DE NOVO')\n/\n"
                                         "INSERT INTO TRIVO_FRO.GRUPO VALUES (2, 'NUNCA')\n/\n";
    EXPECT_EQ(runFrotadb("sql " + f + " -f " + (dir / "script.sql").string(), &out), 1);
    EXPECT_NE(out.find("Código\tDESCRICAO\n1\tCAMINHÃO\n"), std::string::npos) << out;
    EXPECT_NE(out.find("UNIQUE constraint failed"), std::string::npos) << out;
    auto database = fleetdb::Database::open(f);
    EXPECT_EQ(count(database.handle(), "TRIVO_FRO.GRUPO"), 1); // nothing after the failure ran

    // Ad-hoc statements divide as decimals and show dates in a format of their own.
    EXPECT_EQ(runFrotadb("sql " + f + " \"select 7/2 a, 1/3 b, TO_CHAR(DATE '2024-01-01', 'DD/MM/YYYY') c from dual\"", &out), 0)
        << out;
    // 7/2 gives 3.5, not 3, and 1/3 prints with 15 digits; the date comes out as DD/MM/YYYY.
    EXPECT_EQ(out, "A\tB\tC\n3.5\t0.333333333333333\t01/01/2024\n");
    // The 'Day' format is not supported, and the error names it.
    EXPECT_EQ(runFrotadb("sql " + f + " \"select TO_CHAR(SYSDATE, 'Day') from dual\"", &out), 1);
    EXPECT_NE(out.find("formato de data não suportado em TO_CHAR: 'Day'"), std::string::npos) << out;

    // CONNECT BY is refused, and the error names it.
    EXPECT_EQ(runFrotadb("sql " + f + " \"SELECT 1 FROM dual CONNECT BY LEVEL < 3\"", &out), 1);
    EXPECT_NE(out.find("CONNECT BY"), std::string::npos) << out;
}

// What `frotadb sql` takes from the command line cannot quietly change what a statement writes.
TEST(Frotadb, SqlRefusesParametersAndFilesItCannotUse) {
    TempDir dir;
    const std::string f = (dir / "f").string();
    std::string out;
    ASSERT_EQ(runFrotadb("init " + f, &out), 0) << out;
    ASSERT_EQ(runFrotadb("sql " + f + " \"insert into trivo_fro.grupo values (1, 'CAMINHAO')\"", &out), 0) << out;
    const std::string update = "sql " + f + " \"update trivo_fro.grupo set descricao = :serie where codigo_grupo = 1\"";
    struct Case {
        std::string args, message;
    };
    // A misspelled parameter name, a parameter left without a value and a folder given as a file
    // of statements are each refused with exit 2.
    for (const Case& c : {Case{update + " --param seire=ONIBUS", "no statement has a parameter :seire"},
                          Case{update, "parameter :SERIE has no value"},
                          Case{"sql " + f + " -f " + dir.path().string(), "is not a file of statements"}}) {
        EXPECT_EQ(runFrotadb(c.args, &out), 2) << c.args;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    // The description is still CAMINHAO, so none of the refused runs wrote.
    ASSERT_EQ(runFrotadb("sql " + f + " \"select descricao from trivo_fro.grupo\"", &out), 0);
    EXPECT_EQ(out, "DESCRICAO\nCAMINHAO\n"); // nothing ran
    // Spelled right, the same update runs.
    EXPECT_EQ(runFrotadb(update + " --param serie=ONIBUS", &out), 0) << out;

    // A day the calendar does not have is no date.
    EXPECT_EQ(runFrotadb("sql " + f + " \"insert into trivo_fro.lancamento_despesa values (1, :d, 0, 10)\" --param d=2024-02-31",
                         &out),
              1);
    // 2024-02-31 is refused with exit 1 and an error mentioning a date, while the leap day
    // 2024-02-29 below is accepted.
    EXPECT_NE(out.find("data"), std::string::npos) << out;
    EXPECT_EQ(runFrotadb("sql " + f + " \"insert into trivo_fro.lancamento_despesa values (1, :d, 0, 10)\" --param d=2024-02-29",
                         &out),
              0)
        << out;
}

// The check reads the fleet read-only: it cannot write, so a fleet nobody may write to is checked as well.
TEST(Frotadb, CheckOpensTheFleetReadOnly) {
    TempDir dir;
    fleetdb::Database::create(dir / "f", false);
    // The third argument opens read-only: the insert fails with "readonly", while the check still
    // runs and finds nothing.
    sqlite3* db = fleetdb::openRaw(dir / "f", false, true);
    EXPECT_NE(errorOf(db, "INSERT INTO TRIVO_FRO.GRUPO VALUES (1, 'X')").find("readonly"), std::string::npos);
    EXPECT_TRUE(fleetdb::checkConsistency(db).empty());
    sqlite3_close(db);
}

// A fleet on a medium nobody may write to (here a read-only mount of its folder, in a mount namespace of the
// tool's own) opens to read, and a write is refused by the database; nothing changes.
TEST(Frotadb, AFleetOnAReadOnlyMediumOpensToRead) {
    // Without a mount namespace, the test is skipped.
    if (std::system("unshare -m true > /dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespace here";
    TempDir dir;
    const std::string f = (dir / "f").string(), seen = (dir / "ro").string();
    std::string out;
    // The tool seeds 100 tires into f.
    ASSERT_EQ(runFrotadb("seed " + f + " --equipment 20 --tires 100 --years 1 --until 2025-01-31", &out), 0) << out;
    std::filesystem::create_directory(seen);
    // Inside a private mount namespace, f is bind-mounted at ro, remounted read-only and the tool
    // run on it, all in one shell, so the mounts end with that shell.
    auto readOnly = [&](const std::string& args) {
        return "unshare -m sh -c 'mount --bind " + f + " " + seen + " && mount -o remount,bind,ro " + seen + " && " +
               FROTADB_PATH + " " + args + "'";
    };
    // Runs a shell command with both streams captured into out, returning the exit code or -1.
    auto run = [&](const std::string& command) {
        TempDir o;
        const int status = std::system((command + " > " + (o / "out").string() + " 2>&1").c_str());
        std::ifstream in(o / "out");
        out.assign(std::istreambuf_iterator<char>(in), {});
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The mounts alone are tried first; where they fail, the test is skipped with the shell's
    // output.
    if (run("unshare -m sh -c 'mount --bind " + f + " " + seen + " && mount -o remount,bind,ro " + seen + "'") != 0)
        GTEST_SKIP() << "no read-only mount here: " << out;
    // Reading through the read-only mount works and counts the 100 tires.
    EXPECT_EQ(run(readOnly("sql " + seen + " \"select count(*) from trivo_fro.pneu\"")), 0) << out;
    EXPECT_NE(out.find("100"), std::string::npos) << out;
    // A write through it fails with exit 1 and a readonly error.
    EXPECT_EQ(run(readOnly("sql " + seen + " \"update trivo_fro.pneu set nr_lonas = 3\"")), 1) << out;
    EXPECT_NE(out.find("readonly"), std::string::npos) << out;
    // On the writable folder no tire has NR_LONAS 3, so the refused update changed nothing;
    // "\n0\n" is the count's line after the header.
    EXPECT_EQ(runFrotadb("sql " + f + " \"select count(*) from trivo_fro.pneu where nr_lonas = 3\"", &out), 0);
    EXPECT_NE(out.find("\n0\n"), std::string::npos) << out;
}

// A fleet put on a PostgreSQL server by the tool: an empty one, then a seeded one on another database, each
// refused a second time; the address is never printed.
TEST(Frotadb, InitSeedCheckSettingAndSqlOnAServer) {
    // Skipped unless FROTA_PG_URI names a server.
    const char* uri = std::getenv("FROTA_PG_URI");
    if (!uri || !*uri) GTEST_SKIP() << "FROTA_PG_URI names no PostgreSQL server (scripts/test.sh starts one)";
    const std::string base = uri;
    // The URI must name the database postgres followed by '?'; at marks where "/postgres" begins.
    const auto at = base.find("/postgres?");
    if (at == std::string::npos) GTEST_SKIP() << "FROTA_PG_URI does not name its database as the throwaway cluster does";
    fleetdb::pg::Connection server(base);
    // The process number keeps these databases' names apart from those of other runs.
    const std::string stem = "frota_tool_" + std::to_string(::getpid());
    // Leftovers with the same names are dropped before both databases are created.
    for (const char* suffix : {"_empty", "_seeded"}) server.exec("DROP DATABASE IF EXISTS " + stem + suffix);
    for (const char* suffix : {"_empty", "_seeded"}) server.exec("CREATE DATABASE " + stem + suffix);
    // Swaps the database name in the URI: base.substr(at + 9) skips the nine characters of
    // "/postgres", so ".../postgres?x" becomes ".../frota_tool_<pid>_empty?x". The single quotes
    // keep the shell from reading the URI's characters.
    auto named = [&](const char* suffix) { return "'" + base.substr(0, at) + "/" + stem + suffix + base.substr(at + 9) + "'"; };
    std::string out;
    EXPECT_EQ(runFrotadb("init " + named("_empty"), &out), 0) << out;
    EXPECT_NE(out.find("created an empty fleet database in the PostgreSQL database " + stem + "_empty"), std::string::npos) << out;
    EXPECT_EQ(runFrotadb("init " + named("_empty"), &out), 1);
    EXPECT_NE(out.find("already holds a fleet database"), std::string::npos) << out;
    // The output never carries "host=", so the connection details are not printed.
    EXPECT_EQ(out.find("host="), std::string::npos) << out;
    EXPECT_EQ(runFrotadb("seed " + named("_seeded") + " --equipment 10 --tires 100 --years 1 --until 2025-01-31", &out), 0) << out;
    // The seed reports its 100 tires.
    EXPECT_NE(out.find("100 tires"), std::string::npos) << out;
    {
        fleetdb::pg::Connection seeded(base, stem + "_seeded");
        // On PostgreSQL the upper-case schema and table names are quoted identifiers.
        EXPECT_EQ(seeded.query("SELECT COUNT(*) FROM \"TRIVO_FRO\".\"PNEU\"").at(0).at(0), "100");
        // The server behaviour came with it.
        EXPECT_EQ(seeded.query("SELECT COUNT(*) FROM pg_trigger WHERE tgname = 'TR_MONTAGEM_PNEU'").at(0).at(0), "1");
    }
    // Seeding a database that already holds a fleet is refused with exit 1.
    EXPECT_EQ(runFrotadb("seed " + named("_seeded"), &out), 1);
    // The other commands take the URI as they take a folder.
    EXPECT_EQ(runFrotadb("check " + named("_seeded"), &out), 0) << out;
    EXPECT_NE(out.find("ok: the tire tables agree"), std::string::npos) << out;
    // UID set to 7 by setting is what UID yields in the sql command, so the row reads 7 beside the
    // 40 tires numbered up to 40.
    EXPECT_EQ(runFrotadb("setting " + named("_seeded") + " UID 7", &out), 0) << out;
    EXPECT_EQ(runFrotadb("sql " + named("_seeded") + " \"SELECT UID, COUNT(*) FROM trivo_fro.pneu WHERE codigo_pneu <= :p\" --param p=40",
                         &out),
              0)
        << out;
    EXPECT_NE(out.find("7\t40"), std::string::npos) << out;
    EXPECT_EQ(runFrotadb("setting " + named("_seeded") + " UID", &out), 0) << out;
    EXPECT_EQ(out, "7\n");
    {
        fleetdb::pg::Connection seeded(base, stem + "_seeded");
        // The corruption is written directly on the server, for tire 1.
        seeded.exec("UPDATE \"TRIVO_FRO\".\"PNEU\" SET \"EQUIPAMENTO_MONTADO\" = 424242 WHERE \"CODIGO_PNEU\" = 1");
    }
    EXPECT_EQ(runFrotadb("check " + named("_seeded"), &out), 1) << out;
    // The check names tire 1 and the stale figure.
    EXPECT_NE(out.find("pneu 1: EQUIPAMENTO_MONTADO says 424242"), std::string::npos) << out;
    EXPECT_EQ(out.find("host="), std::string::npos) << out;
    // WITH (FORCE) drops each database even while a connection to it is still open.
    for (const char* suffix : {"_empty", "_seeded"}) server.exec("DROP DATABASE IF EXISTS " + stem + suffix + " WITH (FORCE)");
}
