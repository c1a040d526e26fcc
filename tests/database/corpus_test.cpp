// Robustness of the dialect: every statement of the public Oracle corpus, and mutations of it and of the
// module's own statements, is either run or refused with a clear error; nothing crashes or hangs.
#include "oracle.hpp"
#include <testing/server.hpp>

#include "fleetdb/postgres.hpp"

#include <operations/sql/external.hpp>
#include <operations/sql/history.hpp>
#include <operations/sql/host.hpp>
#include <operations/sql/movement.hpp>
#include <operations/sql/register.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace testing_fleet;

namespace {

// Reads a JSON array of strings (the corpus' format).
std::vector<std::string> readStringArray(const std::string& path) {
    std::ifstream f(path);
    std::stringstream buffer;
    buffer << f.rdbuf();
    const std::string s = buffer.str();
    std::vector<std::string> out;
    size_t i = s.find('[');
    if (i == std::string::npos) return out;
    for (++i; i < s.size(); ++i) {
        if (s[i] != '"') continue;
        std::string value;
        for (++i; i < s.size() && s[i] != '"'; ++i) {
            if (s[i] != '\\') {
                value += s[i];
                continue;
            }
            char e = s[++i];
            switch (e) {
            case 'n': value += '\n'; break;
            case 't': value += '\t'; break;
            case 'r': value += '\r'; break;
            case 'b': value += '\b'; break;
            case 'f': value += '\f'; break;
            case 'u': {
                unsigned code = std::stoul(s.substr(i + 1, 4), nullptr, 16);
                i += 4;
                if (code < 0x80) {
                    value += static_cast<char>(code);
                } else if (code < 0x800) {
                    value += static_cast<char>(0xC0 | (code >> 6));
                    value += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    value += static_cast<char>(0xE0 | (code >> 12));
                    value += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    value += static_cast<char>(0x80 | (code & 0x3F));
                }
                break;
            }
            default: value += e;
            }
        }
        out.push_back(value);
    }
    return out;
}

enum class Outcome { Ran, Refused, Failed };

class Robustness : public FleetFixture {
protected:
    int budget = 0;

    void SetUp() override {
        FleetFixture::SetUp();
        // A runaway statement is interrupted instead of hanging the test.
        sqlite3_progress_handler(
            db, 1000, [](void* p) { return --*static_cast<int*>(p) < 0 ? 1 : 0; }, &budget);
    }

    Outcome attempt(const std::string& text) {
        budget = 20000;
        fleetdb::exec(db, "SAVEPOINT probe");
        Outcome outcome = Outcome::Ran;
        try {
            fleetdb::OracleStatement st(db, text);
            for (const auto& name : st.parameters()) st.bind(name, num(1));
            if (st.columnCount() == 0) {
                st.execute();
            } else {
                for (int rows = 0; rows < 100 && st.step(); ++rows) {
                }
            }
        } catch (const fleetdb::DialectError& e) {
            EXPECT_NE(std::string(e.what()).find("posição"), std::string::npos) << e.what();
            outcome = Outcome::Refused;
        } catch (const fleetdb::SqlError& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
            outcome = Outcome::Failed;
        }
        fleetdb::exec(db, "ROLLBACK TO probe; RELEASE probe");
        return outcome;
    }
};

// splitmix64, so that every run tries the same mutations.
struct Random {
    uint64_t s;
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    size_t below(size_t n) { return n ? static_cast<size_t>(next() % n) : 0; }
};

std::string mutate(std::string text, Random& rnd) {
    static const char* pieces[] = {"(", ")", "'", "\"", "(+)", ",", " SELECT ", "||", ":p", "--", "/*", "*/",
                                   " BEGIN ", " END;", ";", " AND ", " FROM ", " WHERE ", ".", "DECODE(", " CASE ",
                                   " END ", "\xC3", "\n", " (SELECT 1 FROM dual) ", " ORDER BY ", " NULL ", "  "};
    const int edits = 1 + static_cast<int>(rnd.below(3));
    for (int k = 0; k < edits; ++k) {
        const size_t at = rnd.below(text.size() + 1);
        switch (rnd.below(4)) {
        case 0:
            text.erase(at, rnd.below(12));
            break;
        case 1:
            text.insert(at, pieces[rnd.below(std::size(pieces))]);
            break;
        case 2: {
            const size_t from = rnd.below(text.size() + 1);
            text.insert(at, text.substr(from, rnd.below(20)));
            break;
        }
        default:
            if (!text.empty()) text[rnd.below(text.size())] = static_cast<char>(rnd.below(96) + 32);
        }
    }
    return text;
}

} // namespace

TEST_F(Robustness, EveryCorpusStatementRunsOrIsRefused) {
    const auto corpus = readStringArray(ORACLE_CORPUS_PATH);
    ASSERT_FALSE(corpus.empty()) << "corpus not found at " << ORACLE_CORPUS_PATH;
    int ran = 0, refused = 0, failed = 0;
    for (const auto& text : corpus) {
        switch (attempt(text)) {
        case Outcome::Ran: ++ran; break;
        case Outcome::Refused: ++refused; break;
        case Outcome::Failed: ++failed; break;
        }
    }
    EXPECT_EQ(ran + refused + failed, static_cast<int>(corpus.size()));
    EXPECT_GT(ran, 0);
    EXPECT_EQ(count(db, "TRIVO_FRO.POSICAO"), 2); // nothing in the corpus touched the fleet
    std::printf("corpus: %zu statements, %d ran, %d refused by the dialect, %d refused by the database\n",
                corpus.size(), ran, refused, failed);
}

TEST_F(Robustness, MutatedStatementsNeverCrashOrHang) {
    std::vector<std::string> seeds = readStringArray(ORACLE_CORPUS_PATH);
    for (const char* s : {operations::sql::kEquipmentList, operations::sql::kMountedTires, operations::sql::kAvailableTires,
                          operations::sql::kMovementRecords, operations::sql::kEquipmentLookup, operations::sql::kHistoryMountings,
                          operations::sql::kHistoryLives, operations::sql::kHistoryRetreads, operations::sql::kAccountingClear,
                          operations::sql::kMovementInsert})
        seeds.push_back(s);
    // FROTA_FUZZ_ITERATIONS and FROTA_FUZZ_SEED let a developer run a longer, different campaign.
    const char* iterationsEnv = std::getenv("FROTA_FUZZ_ITERATIONS");
    const char* seedEnv = std::getenv("FROTA_FUZZ_SEED");
    const int iterations = iterationsEnv ? std::atoi(iterationsEnv) : 4000;
    Random rnd{seedEnv ? std::strtoull(seedEnv, nullptr, 10) : 20261212};
    int outcomes[3] = {0, 0, 0};
    for (int i = 0; i < iterations; ++i) {
        const std::string text = mutate(seeds[rnd.below(seeds.size())], rnd);
        ++outcomes[static_cast<int>(attempt(text))];
    }
    EXPECT_EQ(outcomes[0] + outcomes[1] + outcomes[2], iterations);
    EXPECT_EQ(count(db, "TRIVO_FRO.POSICAO"), 2);
}

// The same corpus on a PostgreSQL copy of the fleet: each statement translated for the server and run there in a
// unit that is rolled back, so that every statement meets the same fleet; a runaway one is stopped by the server.
TEST_F(Robustness, EveryCorpusStatementRunsOrIsRefusedOnTheServer) {
    if (!serverUri()) GTEST_SKIP() << kNoServer;
    const auto corpus = readStringArray(ORACLE_CORPUS_PATH);
    ASSERT_FALSE(corpus.empty());
    ServerDatabase server;
    server.db->exec("ALTER DATABASE " + server.name + " SET statement_timeout = '5s'");
    auto session = server.copyOf(db);
    int ran = 0, refused = 0, failed = 0;
    for (const auto& text : corpus) {
        session->beginWrite();
        try {
            auto st = session->prepare(text);
            for (const auto& name : st->parameters()) st->bind(name, num(1));
            if (st->columnCount() == 0) {
                st->execute();
            } else {
                for (int rows = 0; rows < 100 && st->step(); ++rows) {
                }
            }
            ++ran;
        } catch (const fleetdb::DialectError& e) {
            EXPECT_NE(std::string(e.what()).find("posição"), std::string::npos) << e.what();
            ++refused;
        } catch (const fleetdb::pg::Error& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
            ++failed;
        }
        session->rollback();
    }
    EXPECT_GT(ran, 0);
    EXPECT_EQ(oracleRows(*session, "SELECT COUNT(*) FROM TRIVO_FRO.POSICAO"), Rows{"2"}); // the fleet untouched
    std::printf("corpus on the server: %zu statements, %d ran, %d refused by the dialect, %d refused by the server\n",
                corpus.size(), ran, refused, failed);
}
