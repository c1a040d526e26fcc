// Two programs on one fleet, at length: the movement screen open on a copy of the seeded fleet while another
// process writes movements as fast as it can (a tire mounted and dismounted, over and over). Every few moments
// the screen's user mounts and dismounts a tire too and the lists are read again. Reports whether every
// movement of the screen went through and how large the write-ahead log grew (a list that pinned a snapshot
// would keep the log from being checkpointed).
//
//   build/bench/shared_fleet_soak [MOVEMENTS]     (default 20000; FROTA_BENCH_DB names the seeded fleet)
#include "bench_fleet.hpp"

#include <engine/connection.hpp>
#include <engine/oneoff.hpp>
#include <engine/sqlite.hpp>
#include <fleetdb/database.hpp>
#include <fleetdb/tools.hpp>
#include <movement/Tf_Movimentacao_Pneus.hpp>
#include <operations/movement.hpp>

#include <QApplication>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Spot {
    qint64 tire = 0, equipment = 0, position = 0;
};

// A tire that may be mounted and a free position of an active equipment, `skip` of each passed over.
Spot freeSpot(int skip) {
    Spot s;
    auto tire = engine::openQuery(
        "select p.codigo_pneu from trivo_fro.pneu p, trivo_fro.localizacao l where p.data_sucateamento is null "
        "and l.codigo_localizacao = p.codigo_localizacao and nvl(l.permite_montagem_pneu, 0) <> 1 "
        "and not exists (select 1 from trivo_fro.pneu_equipamento e where e.codigo_pneu = p.codigo_pneu) "
        "and not exists (select 1 from trivo_fro.manutencao_externa m where m.codigo_pneu = p.codigo_pneu) "
        "order by p.codigo_pneu");
    for (int i = 0; i < skip; ++i) tire->next();
    s.tire = tire->fields().front()->asInteger();
    auto place = engine::openQuery(
        "select q.codigo_equipamento, x.codigo_posicao from trivo_fro.equipamento q, trivo_fro.posicao x "
        "where q.ativo_inativo = 'A' and not exists (select 1 from trivo_fro.pneu_equipamento e where "
        "e.codigo_equipamento = q.codigo_equipamento and e.codigo_posicao = x.codigo_posicao) "
        "order by q.codigo_equipamento, x.codigo_posicao");
    for (int i = 0; i < skip; ++i) place->next();
    s.equipment = place->fieldByName("CODIGO_EQUIPAMENTO")->asInteger();
    s.position = place->fieldByName("CODIGO_POSICAO")->asInteger();
    return s;
}

// Mounts the tire on its spot and takes it off again: two movements.
void mountAndDismount(const Spot& s, int cycle) {
    operations::Movement m;
    m.kind = operations::Movement::Kind::Mounting;
    m.tire = s.tire;
    m.equipment = s.equipment;
    m.position = s.position;
    m.date = QDateTime(QDate(2030, 1, 1), QTime(0, 0)).addSecs(2 * cycle);
    operations::storeMovement(m);
    m.kind = operations::Movement::Kind::Dismounting;
    m.date = m.date.addSecs(1);
    operations::storeMovement(m);
}

int writer(const fs::path& dir, int movements) {
    auto fleet = fleetdb::Database::open(dir);
    engine::Connection connection("data_base");
    engine::attach(connection, fleet.handle());
    const Spot s = freeSpot(0);
    for (int cycle = 0; cycle < movements / 2; ++cycle) mountAndDismount(s, cycle);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--writer") return writer(argv[2], std::atoi(argv[3]));
    const int movements = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const fs::path dir = fs::temp_directory_path() / ("frota-soak-" + std::to_string(::getpid()));
    std::fprintf(stderr, "copying the seeded fleet to %s...\n", dir.c_str());
    fs::copy(bench::seededFleet(), dir, fs::copy_options::recursive);
    auto fleet = fleetdb::Database::open(dir);
    engine::Connection connection("data_base");
    engine::attach(connection, fleet.handle());
    movement::Tf_Movimentacao_Pneus screen;
    screen.show();
    QApplication::setActiveWindow(&screen);
    QApplication::processEvents();
    const Spot mine = freeSpot(1);

    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/proc/self/exe", argv[0], "--writer", dir.c_str(), std::to_string(movements).c_str(),
                static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    const fs::path wal = dir / "TRIVO_FRO.db-wal";
    std::uintmax_t largest = 0;
    int screenMovements = 0, failed = 0, ticks = 0, writerStatus = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        std::error_code ec;
        largest = std::max(largest, fs::file_size(wal, ec));
        if (++ticks % 5 == 0) {
            try {
                mountAndDismount(mine, 100000 + screenMovements);
                screenMovements += 2;
            } catch (const std::exception& e) {
                ++failed;
                std::fprintf(stderr, "the screen's movement failed: %s\n", e.what());
            }
            screen.refreshLists(); // the user looks at the lists again
        }
        if (::waitpid(child, &writerStatus, WNOHANG) == child) app.quit();
    });
    tick.start(20);
    app.exec();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("writer: %d movements (%s) in %.1f s; screen: %d movements, %d failed; write-ahead log at most %.1f MB\n",
                movements, WIFEXITED(writerStatus) && WEXITSTATUS(writerStatus) == 0 ? "all stored" : "FAILED", seconds,
                screenMovements, failed, static_cast<double>(largest) / 1e6);
    const auto problems = fleetdb::checkConsistency(fleet.handle());
    std::printf("fleet check: %s\n", problems.empty() ? "the tire tables agree" : problems.front().text.c_str());
    fleet.close();
    fs::remove_all(dir);
    return failed == 0 && problems.empty() ? 0 : 1;
}
