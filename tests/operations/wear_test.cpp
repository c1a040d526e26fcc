// How fast tires wear, what tread they have left, when they come off, and what needs attention.
#include <testing/connected.hpp>

#include <operations/wear.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace testing_fleet;
using operations::ClosedMounting;
using operations::WearSource;

namespace {

// The figures from the closed mountings alone: what counts, what is left out and counted, what says nothing.
TEST(WearFigures, OwnRateFromTheMountingsThatMakeSense) {
    const struct {
        const char* why;
        std::vector<ClosedMounting> mountings;
        std::optional<double> rate;
        double run;
        int discarded;
    } cases[] = {
        {"one mounting", {{18, 14, 40000}}, 0.1, 40000, 0},
        {"two add up", {{18, 14, 40000}, {14, 13, 10000}}, 0.1, 50000, 0},
        {"the tread grew", {{18, 14, 40000}, {12, 13, 9000}}, 0.1, 40000, 1},
        {"the trips ran backwards", {{18, 14, 40000}, {14, 12, -500}}, 0.1, 40000, 1},
        {"a reading missing says nothing", {{18, std::nullopt, 40000}, {std::nullopt, 12, 100}}, std::nullopt, 0, 0},
        {"no distance (a spare) says nothing", {{18, 18, 0}}, std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto own = operations::ownWear(c.mountings);
        EXPECT_EQ(own.rate().has_value(), c.rate.has_value());
        if (c.rate && own.rate()) {
            EXPECT_NEAR(*own.rate(), *c.rate, 1e-12);
        }
        EXPECT_DOUBLE_EQ(own.run, c.run);
        EXPECT_EQ(own.discarded, c.discarded);
    }
}

TEST(WearFigures, TheFleetMedianNeedsTenMountings) {
    EXPECT_EQ(operations::medianRate({0.1, 0.2, 0.3}), std::nullopt);
    EXPECT_EQ(operations::medianRate({0.5, 0.1, 0.3, 0.2, 0.4, 0.9, 0.6, 0.8, 0.7, 1.0}), std::optional(0.55));
    EXPECT_EQ(operations::medianRate({0.5, 0.1, 0.3, 0.2, 0.4, 0.9, 0.6, 0.8, 0.7, 1.0, 0.05}), std::optional(0.5));
}

TEST(WearFigures, TheProjectionStopsAtZeroAndAtThePullPoint) {
    const QDate today(2024, 12, 1);
    operations::TireWear w;
    w.treadAtMounting = 16;
    w.runSinceMounting = 20000;
    w.pullPoint = 3;
    w.pacePerDay = 500;
    operations::OwnWear own{4, 40000, 1, 0};
    operations::project(w, own, std::nullopt, today);
    EXPECT_EQ(w.source, WearSource::Own);
    EXPECT_NEAR(*w.estimate, 14.0, 1e-9);
    EXPECT_NEAR(*w.left, 110000, 1e-6);
    EXPECT_EQ(w.removal, today.addDays(220));

    w.runSinceMounting = 150000; // past the pull point: none left, due today
    operations::project(w, own, std::nullopt, today);
    EXPECT_NEAR(*w.estimate, 1.0, 1e-9);
    EXPECT_EQ(w.left, 0);
    EXPECT_EQ(w.removal, today);
    EXPECT_EQ(w.state(), operations::Tread::Worn);

    w.runSinceMounting = 900000; // never a negative tread
    operations::project(w, own, std::nullopt, today);
    EXPECT_EQ(w.estimate, 0);

    w.pacePerDay = 0; // an equipment that has not run: no date
    operations::project(w, {1, 3000, 1, 0}, 0.2, today);
    EXPECT_EQ(w.source, WearSource::Fleet);
    EXPECT_FALSE(w.removal.isValid());

    operations::project(w, {1, 3000, 1, 0}, std::nullopt, today);
    EXPECT_EQ(w.source, WearSource::None);
    EXPECT_FALSE(w.estimate.has_value());
    EXPECT_EQ(operations::sourceText(w.source), QString("sem estimativa"));
}

// Tire 1 on equipment 10 at DE: a closed mounting of its life, 18 to 14 mm over 40,000 km, then mounted again at
// 16 mm with 20,000 km run since, 15,000 of them in the last 30 days; pull point 3 mm. Tires 2 to 11 on
// equipment 11 to 15 (DE and DD, steering wheels of the same brand and size) wore 0.05 to 0.14 mm per 1,000 km
// over 10,000 km in a closed mounting each, and are on again. Tire 12 on equipment 16 ran only 3,000 km closed
// (0.1 mm per 1,000 km); tire 13, of another size, 3,000 km; tire 14's tread grew in its closed mounting.
// The day: 2024-12-01.
class WearFleet : public testing_engine::EitherFixture {
protected:
    const QDateTime now{QDate(2024, 12, 1), QTime(12, 0)};

    void reading(int64_t movement, const char* column, double value) {
        run(std::string("UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET ") + column + " = " + std::to_string(value) +
            " WHERE SEQUENCIAL = " + std::to_string(movement));
    }
    // A closed mounting and the tire on again at the same place.
    void wornThenOn(int tire, int equipment, int position, double on, double off, double again) {
        reading(move(tire, "M", "2024-02-01 08:00:00", position, equipment), "SULCO_MONTAGEM", on);
        reading(move(tire, "D", "2024-06-01 08:00:00", position, equipment), "SULCO_DESMONTAGEM", off);
        run("DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = " + std::to_string(tire));
        reading(move(tire, "M", "2024-06-10 08:00:00", position, equipment), "SULCO_MONTAGEM", again);
    }
    void SetUp() override {
        EitherFixture::SetUp();
        if (IsSkipped()) return;
        sql(db, "INSERT INTO TRIVO_FRO.POSICAO VALUES (3, 'Dianteiro direito', 'DD', 1, 1), "
                "(4, 'Tração esquerdo externo', '2EE', 2, 1), (5, 'Tração esquerdo interno', '2EI', 2, 1); "
                "INSERT INTO TRIVO_FRO.MEDIDA VALUES (2, '275/80R22.5')");
        for (int e = 11; e <= 16; ++e) addEquipment(e, ("EQP" + std::to_string(e)).c_str());
        for (int t = 1; t <= 14; ++t) {
            addTire(t);
            addLife(t, 1, "2024-01-01 00:00:00");
        }
        sql(db, "UPDATE TRIVO_FRO.PNEU SET CODIGO_MEDIDA = 2 WHERE CODIGO_PNEU = 13");
        wornThenOn(1, 10, 1, 18, 14, 16);
        trip("2024-03-01 10:00:00", 40000, 10);
        trip("2024-06-05 10:00:00", 7777, 10); // between the two mountings: on no tire of 10
        trip("2024-08-01 10:00:00", 5000, 10);
        trip("2024-11-20 10:00:00", 15000, 10);
        for (int i = 0; i < 10; ++i) {
            const int equipment = 11 + i / 2;
            wornThenOn(2 + i, equipment, i % 2 ? 3 : 1, 20, 20 - (0.05 + 0.01 * i) * 10, 15);
        }
        for (int e = 11; e <= 15; ++e) trip("2024-03-01 10:00:00", 10000, e);
        wornThenOn(12, 16, 1, 18, 17.7, 17.7);
        wornThenOn(13, 16, 3, 18, 17.7, 17.7);
        trip("2024-03-01 10:00:00", 3000, 16);
        wornThenOn(14, 16, 4, 12, 13, 13);
        useFleet();
    }
    operations::TireWear wear(qint64 tire) {
        operations::WearModel model;
        model.setNow(now);
        auto w = model.tire(tire);
        if (!w) ADD_FAILURE() << "tire " << tire << " is on no vehicle";
        return w.value_or(operations::TireWear{});
    }
};
using TireWear = testing_engine::OnEither<WearFleet>;

TEST_P(TireWear, TheWorkedExample) {
    const auto w = wear(1);
    EXPECT_EQ(w.source, WearSource::Own);
    EXPECT_NEAR(w.rate.value_or(-1), 0.100, 1e-9);
    EXPECT_NEAR(w.runSinceMounting.value_or(-1), 20000, 1e-9);
    EXPECT_NEAR(w.estimate.value_or(-1), 14.0, 1e-9);
    EXPECT_NEAR(w.left.value_or(-1), 110000, 1e-6);
    EXPECT_NEAR(w.pacePerDay.value_or(-1), 500, 1e-9);
    EXPECT_EQ(w.removal, QDate(2024, 12, 1).addDays(220));
    EXPECT_EQ(w.plate, QString("ABC1D23"));
}

TEST_P(TireWear, WithoutEnoughOfItsOwnTheFleetsMedianOrNothing) {
    // 12 steering mountings of the brand and size: 0.05 to 0.14, tire 1's 0.1 and tire 12's own 0.1.
    const auto fleet = wear(12);
    EXPECT_EQ(fleet.source, WearSource::Fleet);
    EXPECT_NEAR(fleet.rate.value_or(-1), 0.100, 1e-9);
    const auto none = wear(13); // no tire of its size has closed a mounting the median could use
    EXPECT_EQ(none.source, WearSource::None);
    EXPECT_FALSE(none.estimate.has_value());
    const auto grew = wear(14);
    EXPECT_EQ(grew.discarded, 1);
    EXPECT_EQ(grew.source, WearSource::None); // drive position: no fleet figure either
}

TEST_P(TireWear, EveryMountedTireAtOnceGivesWhatEachGivesAlone) {
    operations::WearModel model;
    model.setNow(now);
    const auto all = model.mounted();
    EXPECT_EQ(all.size(), 14u);
    for (const auto& w : all) {
        SCOPED_TRACE("tire " + std::to_string(w.tire));
        const auto one = wear(w.tire);
        EXPECT_EQ(w.source, one.source);
        EXPECT_EQ(w.rate.has_value(), one.rate.has_value());
        if (w.rate && one.rate) {
            EXPECT_NEAR(*w.rate, *one.rate, 1e-9);
        }
        EXPECT_EQ(w.estimate.has_value(), one.estimate.has_value());
        EXPECT_EQ(w.removal, one.removal);
        EXPECT_EQ(w.discarded, one.discarded);
    }
}

TEST_P(TireWear, TheFleetsMediansAreKeptForEveryWindowUntilForgotten) {
    EXPECT_EQ(wear(12).source, WearSource::Fleet);
    // Five of the twelve steering mountings lose their readings: too few for a median, once it is read again.
    run("UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET SULCO_DESMONTAGEM = NULL WHERE TIPO_MOVIMENTO = 'D' AND CODIGO_PNEU <= 6");
    EXPECT_EQ(wear(12).source, WearSource::Fleet); // another window, the medians it kept
    operations::WearModel().forget();               // a movement somewhere
    EXPECT_EQ(wear(12).source, WearSource::None);
}

TEST_P(TireWear, ALaterLifeStartsItsRateAfresh) {
    // Retreaded in May: the 18 to 14 mm of the first life no longer speaks for the tread on it now.
    run("INSERT INTO TRIVO_FRO.PNEUS_VIDAS (CODIGO_PNEU, NR_VIDA, DATA_AQUIS_RECONS, CODIGO_DESENHO) VALUES "
        "(1, 2, '2024-05-01 00:00:00', 1)");
    run("UPDATE TRIVO_FRO.PNEU SET NR_VIDA_ATUAL = 2 WHERE CODIGO_PNEU = 1");
    const auto w = wear(1);
    EXPECT_EQ(w.source, WearSource::Fleet);
}

// The same figures for scripts, tab-separated, from the fleet's folder or its server; the day is the server's.
TEST_P(TireWear, FromTheCommandLine) {
    auto frotadb = [&](const std::string& command_, const std::string& options = "") {
        const std::string command = std::string(FROTADB_PATH) + " " + command_ + " '" + fleetName() + "' " + options + " 2>&1";
        std::string out;
        if (FILE* p = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
            EXPECT_EQ(::pclose(p), 0) << out;
        }
        return out;
    };
    const std::string header = "TIRE\tEQUIPMENT\tPOSITION\tRATE_MM_PER_1000\tSOURCE\tTREAD_AT_MOUNTING\tKM_SINCE_MOUNTING\t"
                               "TREAD_EST\tPULL_POINT\tKM_LEFT\tREMOVAL_DATE\n";
    // No trips in the last 30 days before today: no removal date.
    EXPECT_EQ(frotadb("wear", "--tire 1"), header + "1\t10\t1\t0.1000\town\t16.0\t20000\t14.0\t3.0\t110000\t\n");
    const std::string all = frotadb("wear");
    EXPECT_EQ(all.rfind(header, 0), 0u);
    EXPECT_NE(all.find("\n13\t16\t3\t\tnone\t17.7\t0\t\t3.0\t\t\n"), std::string::npos) << all;
    const std::string worklist = frotadb("worklist");
    EXPECT_EQ(worklist.rfind("KIND\tEQUIPMENT\tPOSITION\tTIRE\tDISPATCH\tFIGURE\tTEXT\n", 0), 0u) << worklist;
    EXPECT_NE(worklist.find("\nd\t10\t3\t\t\t\tPosição vazia\n"), std::string::npos) << worklist;
}

INSTANTIATE_TEST_SUITE_P(Backends, TireWear, testing_engine::kBothDatabases, testing_engine::backendName);

// The worklist on the same fleet, each kind on its own, with the thresholds from the fleet's settings.
using Worklist = testing_engine::OnEither<WearFleet>;

std::string listed(const std::vector<operations::Finding>& findings) {
    std::string out;
    for (const auto& f : findings) {
        out += (out.empty() ? "" : " ") + std::string(1, f.kind) + ":" + std::to_string(f.equipment) + "/" +
               f.abbreviation.toStdString() + "/" + std::to_string(f.tire);
        if (f.dispatch) out += "/r" + std::to_string(f.dispatch);
        if (f.figure) out += "=" + QString::number(*f.figure, 'f', 1).toStdString();
    }
    return out;
}

TEST_P(Worklist, EachKindAndItsThreshold) {
    // A pair on 15 a day after their closed mountings: tire 20 outside at 17 mm, tire 21 inside at 12; tire 22
    // with no reading at DD of 10; tires 23 and 24 away, 45 and 12 days.
    for (int t = 20; t <= 24; ++t) addTire(t);
    for (int t = 20; t <= 22; ++t) addLife(t, 1, "2024-01-01 00:00:00");
    wornThenOn(20, 15, 4, 18, 17, 17);
    wornThenOn(21, 15, 5, 18, 12, 12);
    move(22, "M", "2024-06-10 08:00:00", 3, 10);
    run("INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA) VALUES (23, '2024-10-17 00:00:00')");
    run("INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA) VALUES (24, '2024-11-19 00:00:00')");
    // Tire 1 has 14 mm left (removal in 220 days), tire 21 12 mm (its equipment has not run: no date): within
    // 12 mm of the pull point once the margin is 12; every other tire has 15 mm or more.
    setSetting("ATENDER_MARGEM_SULCO", "12");
    operations::WearModel model;
    model.setNow(now);
    const auto settings = operations::WorklistSettings::read();
    EXPECT_EQ(settings.treadMargin, 12);
    EXPECT_EQ(listed(operations::worklist(model, settings)),
              "a:15/2EI/21=12.0 a:10/DE/1=14.0 c:0//23/r1=45.0 b:15/2EI/21=5.0 e:10/DD/22 "
              "d:10/2EE/0 d:10/2EI/0 d:11/2EE/0 d:11/2EI/0 d:12/2EE/0 d:12/2EI/0 d:13/2EE/0 d:13/2EI/0 "
              "d:14/2EE/0 d:14/2EI/0 d:16/2EI/0");
    // Kinds switched off, the margin back to its default, a shorter time away.
    setSetting("ATENDER_MARGEM_SULCO", std::nullopt);
    setSetting("ATENDER_TIPOS", "ac");
    setSetting("ATENDER_DIAS_RECAPAGEM", "10");
    EXPECT_EQ(listed(operations::worklist(model, operations::WorklistSettings::read())), "c:0//23/r1=45.0 c:0//24/r2=12.0");
    // A pair closer than the gap is no finding.
    setSetting("ATENDER_TIPOS", "b");
    setSetting("ATENDER_DIFERENCA_GEMEOS", "5");
    EXPECT_EQ(listed(operations::worklist(model, operations::WorklistSettings::read())), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, Worklist, testing_engine::kBothDatabases, testing_engine::backendName);

} // namespace
