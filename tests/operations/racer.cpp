// One side of a race: opens the fleet named FLEET (a folder or a PostgreSQL URI) as a workstation would and,
// each time a byte arrives on its standard input, does its part of the round on equipment 10:
//   position  mounts its own tire (first tire + 2 * round + side) on the round's position (first position + round);
//   tire      mounts the round's tire (first tire + round) on its own position (first position + 2 * round + side);
//   dispatch  sends the round's tire (first tire + round) to a retreader;
//   hold      a workstation that stalls inside a write unit: mounts the round's tire (first tire + round) on the
//             round's position (first position + round) in a unit it keeps open, answers H, and commits the unit
//             on the next byte.
// Answers 1 when it won, 0 when it was refused, 2 for anything else (its message on the standard error).
#include <engine/connection.hpp>
#include <engine/fleet.hpp>
#include <fleetdb/session.hpp>
#include <operations/external.hpp>
#include <operations/movement.hpp>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 7) return 2;
    const std::string kind = argv[6];
    const std::string dir = argv[1];
    const int rounds = std::atoi(argv[2]), side = std::atoi(argv[3]), firstTire = std::atoi(argv[4]),
              firstPosition = std::atoi(argv[5]);
    auto fleet = fleetdb::openSession(dir);
    engine::Connection connection("data_base");
    engine::attach(connection, *fleet);
    for (int round = 0; round < rounds; ++round) {
        char start;
        if (::read(0, &start, 1) != 1) return 1;
        const QDateTime when(QDate(2024, 6, 1), QTime(8, 0));
        char won = '0';
        try {
            if (kind == "hold") {
                engine::Connection::Transaction unit(connection);
                operations::Movement m;
                m.kind = operations::Movement::Kind::Mounting;
                m.tire = firstTire + round;
                m.equipment = 10;
                m.position = firstPosition + round;
                m.date = when;
                operations::storeMovement(m);
                const char holding = 'H';
                if (::write(1, &holding, 1) != 1 || ::read(0, &start, 1) != 1) return 1;
                unit.commit();
            } else if (kind == "dispatch") {
                operations::Dispatch d;
                d.tire = firstTire + round;
                d.date = when;
                operations::storeDispatch(d);
            } else {
                operations::Movement m;
                m.kind = operations::Movement::Kind::Mounting;
                m.tire = kind == "tire" ? firstTire + round : firstTire + 2 * round + side;
                m.equipment = 10;
                m.position = kind == "tire" ? firstPosition + 2 * round + side : firstPosition + round;
                m.date = when;
                operations::storeMovement(m);
            }
            won = '1';
        } catch (const operations::Refusal&) {
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            std::fflush(stderr);
            won = '2';
        }
        if (::write(1, &won, 1) != 1) return 1;
    }
    return 0;
}
