// Where each wheel of a vehicle is drawn, read from its position's abbreviation and axle.
#include <operations/axles.hpp>

#include <gtest/gtest.h>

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
