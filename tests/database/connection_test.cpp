// The connection to a PostgreSQL server: what a failure to connect says (never any part of the address, which may
// hold a password), how long a server that never answers is waited for, and the session living through a restart
// of the server (on a cluster of the test's own, so that the tests sharing the other one go on undisturbed).
#include "fleetdb/postgres.hpp"
#include "fleetdb/server.hpp"
#include "fleetdb/session.hpp"

#include <testing/bounded.hpp>
#include <testing/cluster.hpp>
#include <testing/server.hpp>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using testing_fleet::ScopedEnvironment;

namespace {

// The password of every address below: no message may ever hold it.
constexpr const char* kMarker = "Zq7Marker";
constexpr const char* kMalformed = "O endereço do servidor PostgreSQL é inválido: ";
constexpr const char* kCannot = "Não foi possível conectar ao servidor PostgreSQL";

// A program run to its end, or killed once `bound` passed.
struct Ran {
    bool finished = false;
    int status = -1;
    std::string out, err;
};

Ran runBounded(const std::vector<std::string>& args, std::chrono::seconds bound) {
    Ran ran;
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return ran;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        if (::poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[512];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) (i == 0 ? ran.out : ran.err).append(buf, static_cast<size_t>(n));
            else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    if (open > 0) ::kill(pid, SIGKILL);
    for (const pollfd& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    ::waitpid(pid, &ran.status, 0);
    ran.finished = open == 0;
    return ran;
}


// A TCP listener on the loopback that takes connections and never says a word; it stops with the test.
class SilentListener {
public:
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            const auto end = std::chrono::steady_clock::now() + 120s;
            while (!stop_ && std::chrono::steady_clock::now() < end) {
                pollfd ready{fd_, POLLIN, 0};
                if (::poll(&ready, 1, 100) > 0) {
                    const int taken = ::accept(fd_, nullptr, nullptr);
                    if (taken >= 0) taken_.push_back(taken);
                }
            }
        });
    }
    ~SilentListener() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (const int t : taken_) ::close(t);
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<int> taken_;
};

void expectNothingOf(const std::string& uri, const std::string& text, const char* where) {
    EXPECT_EQ(text.find(kMarker), std::string::npos) << where << ": " << text;
    EXPECT_EQ(text.find(uri), std::string::npos) << where << ": " << text;
}

} // namespace

// A malformed address, or one that reaches no server, is told by what is wrong with it: the message holds no part of
// it, neither in the session's error nor in anything frotadb prints.
TEST(ServerConnection, AFailureToConnectNeverShowsTheAddress) {
    const struct {
        std::string uri;
        const char* told;
    } cases[] = {
        {"postgresql://frota:Zq7Marker%ZZ@127.0.0.1/f1", kMalformed},
        {"postgresql://frota:Zq7Marker%0@127.0.0.1/f1", kMalformed},
        {"postgresql://frota:Zq7Marker%00@127.0.0.1/f1", kMalformed},
        {"postgresql://frota:Zq7Marker@[::1/f1", kMalformed},
        {"postgresql://frota:Zq7Marker@[]/f1", kMalformed},
        {"postgresql://frota:Zq7Marker@[::1]x/f1", kMalformed},
        {"postgresql://frota:Zq7Marker@127.0.0.1:99999/f1", kMalformed},
        {"postgresql://frota:Zq7Marker@127.0.0.1:porta/f1", kMalformed},
        {"postgresql://frota:Zq7Marker@127.0.0.1/f1?opcao=Zq7Marker", kMalformed},
        {"postgresql://frota:Zq7Marker@127.0.0.1/f1?sslmode=Zq7Marker", kMalformed},
        {"postgresql://frota:Zq7Marker@127.0.0.1/f1?connect_timeout=Zq7Marker", kMalformed},
        {"postgresql://frota:Zq7Marker@127.0.0.1/f1?a=b=c", kMalformed},
        {"postgresql://frota:Zq7Marker@127.0.0.1/f1?semvalor", kMalformed},
        {"postgresql://frota:Zq7Marker@127.0.0.1:1/f1", kCannot},
        {"postgresql://frota:Zq7Marker@/f1?host=/nonexistent-Zq7Marker", kCannot},
    };
    std::vector<std::pair<std::string, const char*>> all;
    for (const auto& c : cases) all.emplace_back(c.uri, c.told);
    if (const auto server = testing_fleet::serverUri()) {
        // A server that answers, asked for a database it does not have.
        const size_t authority = server->find("://") + 3;
        const size_t path = server->find_first_of("/?", authority);
        const size_t query = server->find('?', path);
        all.emplace_back(server->substr(0, path) + "/frota_Zq7Marker" + (query == std::string::npos ? "" : server->substr(query)),
                         kCannot);
    }
    for (const auto& [uri, told] : all) {
        SCOPED_TRACE(uri);
        const auto message = testing_bounded::failureWithin(30s, [uri = uri] { fleetdb::openSession(uri); });
        ASSERT_TRUE(message) << "connected";
        EXPECT_EQ(message->rfind(told, 0), 0u) << *message;
        expectNothingOf(uri, *message, "the session's error");

        const Ran tool = runBounded({FROTADB_PATH, "check", uri}, 30s);
        ASSERT_TRUE(tool.finished);
        EXPECT_TRUE(WIFEXITED(tool.status) && WEXITSTATUS(tool.status) != 0);
        EXPECT_NE(tool.err.find(told), std::string::npos) << tool.err;
        expectNothingOf(uri, tool.out, "frotadb's output");
        expectNothingOf(uri, tool.err, "frotadb's errors");
    }
}

// A server that takes the connection and never answers is given up once the connect bound ran out (set short here),
// by a session and by frotadb alike; the message says so and holds nothing of the address.
TEST(ServerConnection, AServerThatNeverAnswersIsGivenUpAfterTheConnectBound) {
    SilentListener listener;
    ASSERT_NE(listener.port(), 0);
    const ScopedEnvironment bound("FROTA_PG_CONNECT_TIMEOUT", "2");
    const std::string uri = "postgresql://frota:Zq7Marker@127.0.0.1:" + std::to_string(listener.port()) + "/f1";
    const auto message = testing_bounded::failureWithin(30s, [uri] { fleetdb::openSession(uri); });
    ASSERT_TRUE(message) << "connected";
    EXPECT_EQ(*message, std::string(kCannot) + ": o servidor não respondeu em 2 s. Verifique a rede e se o servidor está no ar.");
    expectNothingOf(uri, *message, "the session's error");

    const Ran tool = runBounded({FROTADB_PATH, "check", uri}, 30s);
    ASSERT_TRUE(tool.finished) << "frotadb still waiting";
    EXPECT_TRUE(WIFEXITED(tool.status) && WEXITSTATUS(tool.status) != 0);
    EXPECT_NE(tool.err.find("não respondeu em 2 s"), std::string::npos) << tool.err;
    expectNothingOf(uri, tool.out + tool.err, "frotadb");
}

// Every connection bounds its waits: the connect bound (10 s unless FROTA_PG_CONNECT_TIMEOUT says otherwise, and
// the address's own connect_timeout over both) and TCP keepalives that give up a silent server.
TEST(ServerConnection, AConnectionCarriesTheBoundsOfItsWaits) {
    const auto server = testing_fleet::serverUri();
    if (!server) GTEST_SKIP() << testing_fleet::kNoServer;
    const std::string separator = server->find('?') == std::string::npos ? "?" : "&";
    const struct {
        std::optional<std::string> environment;
        std::string uri;
        const char* connectTimeout;
    } cases[] = {
        {std::nullopt, *server, "10"},
        {"3", *server, "3"},
        {"3", *server + separator + "connect_timeout=7", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri + " " + c.environment.value_or("-"));
        const ScopedEnvironment bound("FROTA_PG_CONNECT_TIMEOUT", c.environment);
        const ScopedEnvironment libpqs("PGCONNECT_TIMEOUT", std::nullopt);
        fleetdb::pg::Connection connection(c.uri);
        std::map<std::string, std::string> options;
        PQconninfoOption* all = PQconninfo(connection.handle());
        for (PQconninfoOption* o = all; o && o->keyword; ++o) options[o->keyword] = o->val ? o->val : "";
        PQconninfoFree(all);
        EXPECT_EQ(options["connect_timeout"], c.connectTimeout);
        EXPECT_EQ(options["keepalives"], "1");
        EXPECT_EQ(options["keepalives_idle"], "30");
        EXPECT_EQ(options["keepalives_interval"], "10");
        EXPECT_EQ(options["keepalives_count"], "3");
    }
}

namespace {

// A fleet on a cluster of the test's own, which the test may restart.
class Restarted : public ::testing::Test {
protected:
    std::unique_ptr<testing_fleet::OwnCluster> cluster;
    std::string fleet;

    void SetUp() override {
        if (!testing_fleet::serverUri()) GTEST_SKIP() << testing_fleet::kNoServer;
        cluster = std::make_unique<testing_fleet::OwnCluster>(FROTA_PG_CLUSTER_SCRIPT);
        ASSERT_TRUE(cluster->running()) << cluster->error();
        fleetdb::pg::Connection server(cluster->uri());
        server.exec("CREATE DATABASE frota");
        fleetdb::pg::Connection db(cluster->uri(), "frota");
        fleetdb::pg::createFleet(db);
        fleet = cluster->uri();
        fleet.replace(fleet.find(":///postgres") + 4, 8, "frota");
    }
    void TearDown() override { cluster.reset(); }

    static void put(fleetdb::Session& s, const std::string& name) {
        auto insert = s.prepare("INSERT INTO TRIVO.PARAMETRO_SERVIDOR (NOME, VALOR) VALUES (:NOME, 'x')");
        insert->bind("NOME", fleetdb::Value::of(name));
        insert->execute();
    }
    static std::string names(fleetdb::Session& s) {
        auto q = s.prepare("SELECT NOME FROM TRIVO.PARAMETRO_SERVIDOR WHERE NOME LIKE 'T%' ORDER BY NOME");
        std::string out;
        while (q->step()) out += (out.empty() ? "" : " ") + q->text(0);
        return out;
    }
    static std::optional<std::string> failureOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::nullopt;
    }
};

} // namespace

// The server restarted between two units (as an administrator would, or after a crash): the next unit connects
// again and goes through, with no error at all.
TEST_F(Restarted, TheUnitAfterARestartConnectsAgainAndGoesThrough) {
    auto session = fleetdb::openSession(fleet);
    for (const char* mode : {"fast", "immediate"}) {
        SCOPED_TRACE(mode);
        const std::string before = std::string("T_ANTES_") + mode, after = std::string("T_DEPOIS_") + mode;
        session->beginWrite();
        put(*session, before);
        session->commit();
        ASSERT_TRUE(cluster->restart(mode));
        EXPECT_FALSE(failureOf([&] {
            session->beginWrite();
            put(*session, after);
            session->commit();
        }).has_value());
        // And a read after another restart.
        ASSERT_TRUE(cluster->restart(mode));
        EXPECT_NE(names(*session).find(after), std::string::npos);
    }
    EXPECT_EQ(names(*session), "T_ANTES_fast T_ANTES_immediate T_DEPOIS_fast T_DEPOIS_immediate");
}

// The server restarted in the middle of a unit: that unit fails, and so does every later statement of it (none
// runs on a new connection as a unit of its own) until its owner rolls it back; nothing of it was written; the
// next unit connects again and goes through.
TEST_F(Restarted, AUnitCutByARestartFailsWholeAndTheNextGoesThrough) {
    auto session = fleetdb::openSession(fleet);
    for (const char* mode : {"fast", "immediate"}) {
        SCOPED_TRACE(mode);
        session->beginWrite();
        put(*session, std::string("T_CORTADA_1_") + mode);
        ASSERT_TRUE(cluster->restart(mode));
        const auto cut = failureOf([&] { put(*session, std::string("T_CORTADA_2_") + mode); });
        ASSERT_TRUE(cut);
        EXPECT_EQ(fleetdb::translateError(*cut), "Não foi possível comunicar com o banco de dados. Verifique a conexão e tente novamente.")
            << *cut;
        EXPECT_TRUE(session->inTransaction());
        EXPECT_TRUE(failureOf([&] { put(*session, std::string("T_CORTADA_3_") + mode); }));
        EXPECT_TRUE(failureOf([&] { session->savepoint("depois"); }));
        EXPECT_TRUE(failureOf([&] { session->beginWrite(); }));
        session->rollback();
        EXPECT_FALSE(session->inTransaction());
        EXPECT_FALSE(failureOf([&] {
            session->beginWrite();
            put(*session, std::string("T_SEGUINTE_") + mode);
            session->commit();
        }).has_value());
    }
    EXPECT_EQ(names(*session), "T_SEGUINTE_fast T_SEGUINTE_immediate");
    // A commit told of the loss ends the unit as a rollback does.
    session->beginWrite();
    put(*session, "T_COMMIT");
    ASSERT_TRUE(cluster->restart("fast"));
    EXPECT_TRUE(failureOf([&] { put(*session, "T_COMMIT_2"); }));
    EXPECT_TRUE(failureOf([&] { session->commit(); }));
    EXPECT_FALSE(session->inTransaction());
    EXPECT_EQ(names(*session), "T_SEGUINTE_fast T_SEGUINTE_immediate");
}

// The server restarted while a list was being read through its cursor: that read fails; the next one connects
// again, declares the cursor anew and goes on past the rows already given, none twice and none missed.
TEST_F(Restarted, AListCutByARestartReadsOnAfterConnectingAgain) {
    auto session = fleetdb::openSession(fleet);
    // More rows than the first batch and the cursor's first fetch give (32 and 128): a fetch after the restart.
    constexpr int kRows = 300;
    const auto name = [](int i) { return "T" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i); };
    session->beginWrite();
    for (int i = 0; i < kRows; ++i) put(*session, name(i));
    session->commit();
    for (const char* mode : {"fast", "immediate"}) {
        SCOPED_TRACE(mode);
        auto list = session->prepare("SELECT NOME FROM TRIVO.PARAMETRO_SERVIDOR WHERE NOME LIKE 'T%' ORDER BY NOME");
        std::vector<std::string> seen;
        while (seen.size() < 40 && list->step()) seen.push_back(list->text(0)); // past the first batch: a cursor
        ASSERT_TRUE(cluster->restart(mode));
        bool failed = false;
        for (int guard = 0; guard < 2 * kRows; ++guard) {
            try {
                if (!list->step()) break;
                seen.push_back(list->text(0));
            } catch (const std::exception& e) {
                EXPECT_FALSE(failed) << "failed twice: " << e.what();
                failed = true;
            }
        }
        EXPECT_TRUE(failed);
        ASSERT_EQ(seen.size(), static_cast<size_t>(kRows));
        for (int i = 0; i < kRows; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], name(i));
    }
}
