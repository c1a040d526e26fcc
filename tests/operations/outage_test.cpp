// Workstations that stall or lose their server: a workstation stalled inside a write unit holds the others back
// for a bounded time only (they are told another workstation is writing, and nothing of theirs is written), and on
// the server its unit is rolled back once left idle too long; a server restarted between two movements or during
// one costs one clear failure at most, and the next movement goes through. Each workstation is a process of its
// own (tests/operations/racer).
#include <testing/bounded.hpp>
#include <testing/cluster.hpp>
#include <testing/connected.hpp>

#include <operations/movement.hpp>

#include <fleetdb/server.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using testing_fleet::ScopedEnvironment;

namespace {

constexpr const char* kUnreachable = "Não foi possível comunicar com o banco de dados. Verifique a conexão e tente novamente.";

// Another workstation: the racer in a process of its own, driven a byte at a time.
class Workstation {
public:
    Workstation(const std::string& fleet, const char* kind, int rounds, int firstTire, int firstPosition) {
        int in[2], out[2], err[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::execl(RACER_PATH, "racer", fleet.c_str(), std::to_string(rounds).c_str(), "0", std::to_string(firstTire).c_str(),
                    std::to_string(firstPosition).c_str(), kind, static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        go_ = in[1];
        answer_ = out[0];
        errors_ = err[0];
        ::fcntl(errors_, F_SETFL, O_NONBLOCK);
    }
    ~Workstation() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {go_, answer_, errors_})
            if (fd >= 0) ::close(fd);
    }
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    void go() {
        const char byte = 1;
        EXPECT_EQ(::write(go_, &byte, 1), 1);
    }
    // Its answer, or nullopt when none came within `bound`.
    std::optional<char> answer(std::chrono::seconds bound) {
        pollfd ready{answer_, POLLIN, 0};
        char got = 0;
        if (::poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(bound).count())) <= 0 || ::read(answer_, &got, 1) != 1)
            return std::nullopt;
        return got;
    }
    // What it wrote on its standard error so far.
    std::string errors() {
        std::string text;
        char buf[512];
        for (ssize_t n; (n = ::read(errors_, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    void stall() { ::kill(pid_, SIGSTOP); }
    void resume() { ::kill(pid_, SIGCONT); }
    // Gone, with everything it held.
    void kill() { ::kill(pid_, SIGKILL); }

private:
    pid_t pid_ = -1;
    int go_ = -1, answer_ = -1, errors_ = -1;
};


operations::Movement mounting(qint64 tire, qint64 position) {
    operations::Movement m;
    m.kind = operations::Movement::Kind::Mounting;
    m.tire = tire;
    m.equipment = 10;
    m.position = position;
    m.date = QDateTime(QDate(2024, 6, 1), QTime(8, 0));
    return m;
}

// Tires 100 to 109 in stock and positions 100 to 109 free, on equipment 10. The fleet is opened by each test, once
// it set the bounds it wants.
class Workstations : public testing_engine::EitherFixture {
protected:
    void SetUp() override {
        EitherFixture::SetUp();
        if (IsSkipped()) return;
        for (int k = 100; k < 110; ++k) {
            addTire(k);
            addLife(k, 1, "2024-01-01 00:00:00");
            run("INSERT INTO TRIVO_FRO.POSICAO VALUES (" + std::to_string(k) + ", 'P" + std::to_string(k) + "', 'P', 1, 1)");
        }
    }
    // Opens the fleet with this workstation's wait for the write lock bounded to `seconds` (on the server).
    void open(const char* lockSeconds) {
        const ScopedEnvironment bound("FROTA_PG_LOCK_TIMEOUT", lockSeconds);
        useFleet();
    }
    std::string movementsOf(int tire) {
        return value("SELECT COUNT(*) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = " + std::to_string(tire));
    }
    std::string positionOf(int tire) {
        return value("SELECT CODIGO_POSICAO FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = " + std::to_string(tire));
    }
};

using BothDatabases = testing_engine::OnEither<Workstations>;

class OnTheServer : public Workstations {
protected:
    testing_fleet::Backend backend() const override { return testing_fleet::Backend::Server; }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, BothDatabases, testing_engine::kBothDatabases, testing_engine::backendName);

// A workstation stalled inside its write unit (a suspended laptop: the process stopped) holds the fleet's write
// lock. Another workstation's movement waits for it a bounded time only (the embedded database's busy timeout, the
// server's lock bound, one second here), then is told another workstation is writing; nothing of it is written.
// Once the stalled one goes on and ends its unit, the movement goes through.
TEST_P(BothDatabases, AStalledWorkstationHoldsTheOthersBackForABoundedTimeOnly) {
    open("1");
    Workstation stalled(fleetName(), "hold", 1, 100, 100);
    stalled.go();
    ASSERT_EQ(stalled.answer(30s), 'H') << stalled.errors();
    stalled.stall();
    const auto refused = testing_bounded::failureWithin(20s, [] { operations::storeMovement(mounting(101, 101)); }, [&] { stalled.kill(); });
    ASSERT_TRUE(refused) << "written";
    EXPECT_EQ(*refused, fleetdb::kAnotherWorkstationWriting);
    EXPECT_EQ(fleetdb::translateError(*refused), fleetdb::kAnotherWorkstationWriting);
    EXPECT_EQ(movementsOf(101), "0");
    EXPECT_FALSE(session->inTransaction());

    stalled.resume();
    stalled.go();
    EXPECT_EQ(stalled.answer(30s), '1') << stalled.errors();
    EXPECT_NO_THROW(operations::storeMovement(mounting(101, 101)));
    EXPECT_EQ(positionOf(100), "100");
    EXPECT_EQ(positionOf(101), "101");
    expectConsistent();
}

// On the server a unit left idle longer than the bound (two seconds here, set for the stalled workstation) is
// rolled back by the server, which frees the write lock: the movement waiting for it goes through, within the
// bound of its own wait. The stalled workstation, when it goes on, fails with the server's reason (which the error
// package tells the user), and nothing of its unit was written.
TEST_F(OnTheServer, TheServerRollsBackTheUnitOfAStalledWorkstation) {
    open("20");
    std::unique_ptr<Workstation> stalled;
    {
        const ScopedEnvironment idle("FROTA_PG_IDLE_TIMEOUT", "2");
        stalled = std::make_unique<Workstation>(fleetName(), "hold", 1, 100, 100);
    }
    stalled->go();
    ASSERT_EQ(stalled->answer(30s), 'H') << stalled->errors();
    stalled->stall();
    const auto failed = testing_bounded::failureWithin(20s, [] { operations::storeMovement(mounting(101, 101)); }, [&] { stalled->kill(); });
    ASSERT_FALSE(failed) << *failed;

    stalled->resume();
    stalled->go();
    EXPECT_EQ(stalled->answer(30s), '2');
    EXPECT_NE(stalled->errors().find("idle-in-transaction"), std::string::npos) << stalled->errors();
    EXPECT_EQ(movementsOf(100), "0");
    EXPECT_EQ(positionOf(100), "-");
    EXPECT_EQ(positionOf(101), "101");
    expectConsistent();
}

namespace {

// The fleet on a cluster of the test's own, which the test restarts.
class RestartedServer : public OnTheServer {
protected:
    std::unique_ptr<testing_fleet::OwnCluster> cluster;
    std::unique_ptr<ScopedEnvironment> onCluster;

    void SetUp() override {
        OnTheServer::SetUp();
        if (IsSkipped()) return;
        cluster = std::make_unique<testing_fleet::OwnCluster>(FROTA_PG_CLUSTER_SCRIPT);
        ASSERT_TRUE(cluster->running()) << cluster->error();
        onCluster = std::make_unique<ScopedEnvironment>("FROTA_PG_URI", cluster->uri());
    }
    void TearDown() override {
        OnTheServer::TearDown();
        onCluster.reset();
        cluster.reset();
    }
};

} // namespace

// The server restarted between two movements of a workstation: the second goes through untold. Restarted while a
// movement waits for the write lock (its unit begun): that movement is told the database could not be reached and
// nothing of it is written; the next one connects again and goes through.
TEST_F(RestartedServer, AMovementCutByARestartIsToldOnceAndTheNextGoesThrough) {
    open("60");
    // Round r mounts tire 100 + r on position 100 + 2r.
    Workstation workstation(fleetName(), "tire", 4, 100, 100);
    workstation.go();
    EXPECT_EQ(workstation.answer(30s), '1') << workstation.errors();
    ASSERT_TRUE(cluster->restart("fast"));
    workstation.go();
    EXPECT_EQ(workstation.answer(30s), '1') << workstation.errors();

    {
        auto holder = another();
        holder->beginWrite();
        auto observer = server->connect();
        workstation.go();
        bool waiting = false;
        for (auto end = std::chrono::steady_clock::now() + 20s; !waiting && std::chrono::steady_clock::now() < end;) {
            waiting = observer->query("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted")[0][0] == "1";
            if (!waiting) std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(waiting);
        ASSERT_TRUE(cluster->restart("fast"));
        EXPECT_EQ(workstation.answer(30s), '2');
        EXPECT_EQ(fleetdb::translateError(workstation.errors()), kUnreachable);
        holder->rollback();
    }
    workstation.go();
    EXPECT_EQ(workstation.answer(30s), '1') << workstation.errors();

    EXPECT_EQ(positionOf(100), "100");
    EXPECT_EQ(positionOf(101), "102");
    EXPECT_EQ(movementsOf(102), "0");
    EXPECT_EQ(positionOf(103), "106");
    expectConsistent();
}
