// Where each wheel of a vehicle is drawn, read from its position's abbreviation and axle.
#include <testing/connected.hpp>

#include <operations/axles.hpp>

#include <gtest/gtest.h>

#include <map>

using namespace testing_fleet;

namespace {

using operations::WheelPlace;
using Row = WheelPlace::Row;
using Side = WheelPlace::Side;

TEST(WheelPlaces, EveryAbbreviationHasARow) {
    const struct {
        const char* abbreviation;
        int axle;
        WheelPlace place;
    } cases[] = {
        // The demo fleet's positions.
        {"DE", 1, {Row::Axle, Side::Left, false}},
        {"DD", 1, {Row::Axle, Side::Right, false}},
        {"2EE", 2, {Row::Axle, Side::Left, false}},
        {"2EI", 2, {Row::Axle, Side::Left, true}},
        {"2DI", 2, {Row::Axle, Side::Right, true}},
        {"2DE", 2, {Row::Axle, Side::Right, false}},
        {"3EE", 3, {Row::Axle, Side::Left, false}},
        {"3DI", 3, {Row::Axle, Side::Right, true}},
        {"TE", 2, {Row::Axle, Side::Left, false}},
        {"TD", 2, {Row::Axle, Side::Right, false}},
        {"EST", 0, {Row::Spare, Side::None, false}},
        // As other fleets write them.
        {" de ", 1, {Row::Axle, Side::Left, false}},
        {"3e", 3, {Row::Axle, Side::Left, false}},
        {"10DI", 10, {Row::Axle, Side::Right, true}},
        {"EST2", 0, {Row::Spare, Side::None, false}},
        {"ESTEPE", 4, {Row::Spare, Side::None, false}}, // an abbreviation that says spare, whatever its axle
        {"DE", 0, {Row::Spare, Side::None, false}},     // axle 0 is the spare box
        // What the rule cannot read goes to "Outras", never lost.
        {"", 1, {Row::Other, Side::None, false}},
        {"X9", 2, {Row::Other, Side::None, false}},
        {"2EX", 2, {Row::Other, Side::None, false}},
        {"DEE", 1, {Row::Other, Side::None, false}},
        {"2", 2, {Row::Other, Side::None, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.abbreviation + "' on axle " + std::to_string(c.axle));
        EXPECT_EQ(operations::wheelPlace(c.abbreviation, c.axle), c.place);
    }
}

} // namespace

// The tread against the pull point, at its edges.
TEST(WheelPlaces, TreadStateAtItsEdges) {
    using operations::Tread;
    using operations::treadState;
    EXPECT_EQ(treadState(false, 9, 3), Tread::Empty);
    EXPECT_EQ(treadState(true, std::nullopt, 3), Tread::Unknown);
    EXPECT_EQ(treadState(true, 9, std::nullopt), Tread::Unknown);
    EXPECT_EQ(treadState(true, 5, 3), Tread::Good);
    EXPECT_EQ(treadState(true, 4.99, 3), Tread::Near);
    EXPECT_EQ(treadState(true, 3.01, 3), Tread::Near);
    EXPECT_EQ(treadState(true, 3, 3), Tread::Worn);
    EXPECT_EQ(treadState(true, 1, 3), Tread::Worn);
}

// Equipment 10 and 11 (model 1), 12 (model 2). Positions: 1 DE and 2 EST of every fleet, 3 2EE, 4 2EI, 5 an
// abbreviation no rule reads, 6 3DE. On 10: tire 1 at DE (tread 12), 2 at EST (4.5), 3 at position 5 (3, its
// minimum), 5 at 2EI with no reading, 6 at 3DE but away at a retreader; on 11 tire 4 at 2EE. On either database.
class VehicleFleet : public testing_engine::EitherFixture {
protected:
    void SetUp() override {
        EitherFixture::SetUp();
        if (IsSkipped()) return;
        sql(db, "INSERT INTO TRIVO_FRO.POSICAO VALUES (3, 'Tração esquerdo externo', '2EE', 2, 1), "
                "(4, 'Tração esquerdo interno', '2EI', 2, 1), (5, 'Sem sigla legível', 'XX', 2, 1), "
                "(6, 'Truck direito externo', '3DE', 3, 1)");
        addEquipment(11, "XYZ9A99");
        addEquipment(12, "MOD2A22");
        sql(db, "UPDATE TRIVO_FRO.EQUIPAMENTO SET CODIGO_MODELO = 2 WHERE CODIGO_EQUIPAMENTO = 12");
        const std::pair<int, int> on10[] = {{1, 1}, {2, 2}, {3, 5}, {5, 4}, {6, 6}};
        for (int t = 1; t <= 6; ++t) {
            addTire(t);
            addLife(t, 1, "2024-01-01 00:00:00");
        }
        for (auto [tire, position] : on10) move(tire, "M", "2024-02-01 08:00:00", position, 10);
        move(4, "M", "2024-02-01 08:00:00", 3, 11);
        for (auto [tire, tread] : {std::pair{1, 12.0}, {2, 4.5}, {3, 3.0}, {4, 10.0}, {6, 9.0}})
            sql(db, "UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET SULCO_MONTAGEM = " + std::to_string(tread) +
                        " WHERE CODIGO_PNEU = " + std::to_string(tire));
        sql(db, "INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA) VALUES (6, '2024-03-01 00:00:00')");
        trip("2024-01-20 10:00:00", 100); // before the mountings
        trip("2024-02-10 10:00:00", 250);
        trip("2024-02-20 10:00:00", 40, 11);
        useFleet();
    }
    static std::string drawn(qint64 equipment) {
        std::string out;
        for (const auto& w : operations::vehicleWheels(equipment)) {
            const char* row = w.place.row == WheelPlace::Row::Axle ? "eixo" : w.place.row == WheelPlace::Row::Spare ? "estepe" : "outras";
            const char* states[] = {"verde", "amarelo", "vermelho", "vazio", "sem leitura"};
            out += (out.empty() ? "" : " ") + w.abbreviation.toStdString() + ":" + row + ":" + std::to_string(w.tire) + ":" +
                   states[static_cast<int>(w.state)];
        }
        return out;
    }
};
using VehicleWheels = testing_engine::OnEither<VehicleFleet>;

TEST_P(VehicleWheels, TheLayoutFromHistoryAndTheTiresAsTheMountedListShowsThem) {
    // 2EE is on 10 because another vehicle of its model used it; 3DE because 10 had a tire there (now away).
    EXPECT_EQ(drawn(10), "EST:estepe:2:amarelo DE:eixo:1:verde 2EE:eixo:0:vazio 2EI:eixo:5:sem leitura "
                         "XX:outras:3:vermelho 3DE:eixo:0:vazio");
    EXPECT_EQ(drawn(11), "EST:estepe:0:vazio DE:eixo:0:vazio 2EE:eixo:4:verde 2EI:eixo:0:vazio XX:outras:0:vazio 3DE:eixo:0:vazio");
    EXPECT_EQ(drawn(12), ""); // a model without history, nothing mounted
}

TEST_P(VehicleWheels, TheDistanceSinceTheMountingWherePositionsCountIt) {
    std::map<QString, std::pair<QString, std::optional<double>>> run;
    for (const auto& w : operations::vehicleWheels(10))
        if (w.tire != 0) run[w.abbreviation] = {w.mounted.toString("yyyy-MM-dd hh:mm"), w.run};
    EXPECT_EQ(run["DE"], std::pair(QString("2024-02-01 08:00"), std::optional<double>(250)));
    EXPECT_EQ(run["EST"], std::pair(QString("2024-02-01 08:00"), std::optional<double>())); // a spare runs nothing
    EXPECT_EQ(run["2EI"].second, std::optional<double>(250));
    for (const auto& w : operations::vehicleWheels(10))
        if (w.tire == 1) {
            EXPECT_EQ(w.tireDescription.toStdString(), "SER1 MICHELIN 295/80R22.5 LISO");
        }
}

INSTANTIATE_TEST_SUITE_P(Backends, VehicleWheels, testing_engine::kBothDatabases, testing_engine::backendName);

TEST_P(VehicleWheels, AModelsPositionsAreKeptUntilForgottenWhatIsOnTheVehicleNever) {
    operations::AxleLayouts layouts;
    auto abbreviations = [&](qint64 equipment) {
        std::string out;
        for (const auto& w : layouts.wheels(equipment)) out += w.abbreviation.toStdString() + (w.tire ? "*" : "") + " ";
        return out;
    };
    EXPECT_EQ(abbreviations(11), "EST DE 2EE* 2EI XX 3DE ");
    // Another vehicle of the model takes a tire to a position none of them had used.
    run("INSERT INTO TRIVO_FRO.POSICAO VALUES (7, 'Truck esquerdo externo', '3EE', 3, 1)");
    addTire(7);
    addLife(7, 1, "2024-01-01 00:00:00");
    move(7, "M", "2024-05-01 08:00:00", 7, 10);
    run("DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 4"); // and 11's tire is taken off elsewhere
    EXPECT_EQ(abbreviations(10), "EST* DE* 2EE 2EI* XX* 3DE 3EE* "); // on the vehicle now: read afresh
    EXPECT_EQ(abbreviations(11), "EST DE 2EE 2EI XX 3DE ");            // the model's positions as first read
    layouts.forget();
    EXPECT_EQ(abbreviations(11), "EST DE 2EE 2EI XX 3DE 3EE ");
}
