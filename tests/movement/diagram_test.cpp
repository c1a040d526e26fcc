// The axle diagram drawn for vehicles of each kind, on its own: where each wheel goes, and that nothing is lost
// or overlaps at its natural size or squeezed. With FROTA_SCREENSHOTS set, each drawing is saved there.
#include <movement/AxleDiagram.hpp>

#include <QDir>
#include <QPixmap>

#include <gtest/gtest.h>

#include <optional>

using movement::AxleDiagram;
using operations::Tread;
using operations::VehicleWheel;

namespace {

// One wheel of a test vehicle: its abbreviation, its axle (0 for the spare) and, when the tire is
// not 0, an optional tread reading.
struct Wheel {
    const char* abbreviation;
    int axle;
    qint64 tire; // 0: empty
    std::optional<double> tread;
};

// Numbers the wheels 1, 2, … in the order given. It derives each wheel's place from its
// abbreviation and axle, and its state from the tread against a minimum of 3.0. For example,
// {"TD", 2, 0, {}} as the fourth entry gives position 4, life 0 and no tread.
std::vector<VehicleWheel> vehicle(std::initializer_list<Wheel> wheels) {
    std::vector<VehicleWheel> out;
    qint64 position = 0;
    for (const Wheel& w : wheels) {
        VehicleWheel v;
        v.position = ++position;
        v.abbreviation = w.abbreviation;
        v.description = QString("Posição %1").arg(w.abbreviation);
        v.axle = w.axle;
        v.place = operations::wheelPlace(v.abbreviation, v.axle);
        v.tire = w.tire;
        v.life = w.tire ? 2 : 0;
        v.tread = w.tread;
        v.minimum = 3.0;
        v.state = operations::treadState(w.tire != 0, v.tread, v.minimum);
        out.push_back(v);
    }
    return out;
}

struct Kind {
    const char* name;
    std::vector<VehicleWheel> wheels;
};

// One instance per vehicle kind listed in INSTANTIATE_TEST_SUITE_P below.
class DrawnVehicle : public testing::TestWithParam<Kind> {};

// Every wheel inside the widget and apart from every other; on an axle, left wheels left of the right ones and
// the inner wheel of a pair nearer the middle; axles top to bottom by number, then the spare box, then "Outras".
void expectSound(const AxleDiagram& d) {
    const auto& wheels = d.wheels();
    for (size_t i = 0; i < wheels.size(); ++i) {
        const QRect r = d.wheelRect(static_cast<int>(i));
        EXPECT_TRUE(d.rect().contains(r)) << wheels[i].abbreviation.toStdString();
        // Hit testing agrees with drawing: the centre of wheel i maps back to i.
        EXPECT_EQ(d.wheelAt(r.center()), static_cast<int>(i)) << wheels[i].abbreviation.toStdString();
        for (size_t j = i + 1; j < wheels.size(); ++j)
            EXPECT_FALSE(r.intersects(d.wheelRect(static_cast<int>(j))))
                << wheels[i].abbreviation.toStdString() << " and " << wheels[j].abbreviation.toStdString();
    }
    const int middle = d.width() / 2;
    using Row = operations::WheelPlace::Row;
    using Side = operations::WheelPlace::Side;
    // The lowest bottom edge among axle wheels. Every spare or other wheel must start below it.
    int lastAxleBottom = 0;
    for (size_t i = 0; i < wheels.size(); ++i) {
        const auto& w = wheels[i];
        const QRect r = d.wheelRect(static_cast<int>(i));
        if (w.place.row == Row::Axle) {
            EXPECT_EQ(r.center().x() < middle, w.place.side == Side::Left) << w.abbreviation.toStdString();
            lastAxleBottom = std::max(lastAxleBottom, r.bottom());
        }
        for (size_t j = 0; j < wheels.size(); ++j) {
            const auto& o = wheels[j];
            const QRect s = d.wheelRect(static_cast<int>(j));
            // Each ordered pair is checked, so a lower axle number must be drawn wholly above
            // every wheel of a higher axle.
            if (w.place.row == Row::Axle && o.place.row == Row::Axle && w.axle < o.axle) {
                EXPECT_LT(r.bottom(), s.top());
            }
            // On one side of one axle, the inner wheel of a pair sits nearer the vertical middle
            // than the outer one.
            if (w.place.row == Row::Axle && o.place.row == Row::Axle && w.axle == o.axle && w.place.side == o.place.side &&
                w.place.inner && !o.place.inner) {
                EXPECT_LT(std::abs(r.center().x() - middle), std::abs(s.center().x() - middle)) << w.abbreviation.toStdString();
            }
            if (w.place.row == Row::Spare && o.place.row == Row::Other) {
                EXPECT_LT(r.bottom(), s.top());
            }
        }
    }
    for (size_t i = 0; i < wheels.size(); ++i) {
        if (wheels[i].place.row != Row::Axle) {
            EXPECT_GT(d.wheelRect(static_cast<int>(i)).top(), lastAxleBottom);
        }
    }
}

TEST_P(DrawnVehicle, EveryWheelInItsPlaceAtItsSizeAndSqueezed) {
    AxleDiagram d;
    d.setWheels(GetParam().wheels);
    d.resize(d.sizeHint());
    expectSound(d);
    if (const QByteArray dir = qgetenv("FROTA_SCREENSHOTS"); !dir.isEmpty())
        d.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString("diagram-%1.png").arg(GetParam().name)));
    // 60% of the natural size, to check that the same layout rules hold when squeezed.
    d.resize(d.sizeHint() * 0.6);
    expectSound(d);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DrawnVehicle,
    testing::Values(Kind{"car", vehicle({{"DE", 1, 11, 9}, {"DD", 1, 12, 4}, {"TE", 2, 13, 3}, {"TD", 2, 0, {}}, {"EST", 0, 14, {}}})},
                    Kind{"truck-duals", vehicle({{"DE", 1, 21, 12}, {"DD", 1, 22, 11}, {"2EE", 2, 23, 4.5}, {"2EI", 2, 24, 2.5},
                                                 {"2DI", 2, 0, {}}, {"2DE", 2, 26, 8}, {"EST", 0, 27, 10}})},
                    Kind{"three-axles", vehicle({{"DE", 1, 31, 12}, {"DD", 1, 32, 11}, {"2EE", 2, 33, 9}, {"2EI", 2, 34, 9},
                                                 {"2DI", 2, 35, 9}, {"2DE", 2, 36, 9}, {"3EE", 3, 37, 5}, {"3EI", 3, 38, 3},
                                                 {"3DI", 3, 0, {}}, {"3DE", 3, 40, {}}, {"EST", 0, 41, 14}})},
                    Kind{"unreadable", vehicle({{"DE", 1, 51, 12}, {"DD", 1, 52, 12}, {"X-1", 2, 53, 6}, {"TRAS", 2, 0, {}},
                                                {"EST", 0, 0, {}}})}),
    [](const testing::TestParamInfo<Kind>& kind) {
        std::string name = kind.param.name;
        // Test names may hold only letters, digits and underscores, so "truck-duals" becomes
        // "truckduals".
        std::erase(name, '-');
        return name;
    });

TEST(AxleDiagramWheel, TellsItsTireAndMarksFollowThePosition) {
    AxleDiagram d;
    auto wheels = vehicle({{"DE", 1, 7, 12.5}, {"DD", 1, 0, {}}});
    wheels[0].tireDescription = "SER7 MICHELIN 295/80R22.5 LISO";
    wheels[0].mounted = QDateTime(QDate(2024, 2, 1), QTime(8, 0));
    wheels[0].run = 1234.5;
    d.setWheels(wheels);
    d.resize(d.sizeHint());
    EXPECT_EQ(d.describe(0).toStdString(),
              "Pneu 7: SER7 MICHELIN 295/80R22.5 LISO\nPosição: Posição DE (DE)\nVida: 2\n"
              "Sulco na montagem: 12,50 mm (mínimo 3,00 mm)\nMontado em 01/02/2024: 1.234,50 Km / Hs nesta montagem");
    EXPECT_TRUE(d.describe(1).startsWith("Posição: Posição DD (DD)\nVazia"));
    // Marks by position number, not by index: position 2 is DD, the wheel at index 1.
    d.markPosition(2);
    EXPECT_EQ(d.current(), 1);
    d.setWheels(wheels); // read again: the same position stays marked
    EXPECT_EQ(d.current(), 1);
    // A position no wheel has clears the mark to -1.
    d.markPosition(99);
    EXPECT_EQ(d.current(), -1);
    // The room it asks for is the same for every vehicle, so that the lists around it keep their places.
    const QSize room = d.sizeHint();
    // Four axles instead of one, yet the size hint must not change.
    d.setWheels(vehicle({{"DE", 1, 1, {}}, {"DD", 1, 2, {}}, {"2EE", 2, 3, {}}, {"2EI", 2, 4, {}}, {"3DE", 3, 0, {}}, {"4DE", 4, 0, {}}}));
    EXPECT_EQ(d.sizeHint(), room);
}

} // namespace
