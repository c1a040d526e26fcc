#pragma once

#include <testing/fleet.hpp>

#include <engine/connection.hpp>
#include <engine/dataset.hpp>
#include <engine/sqlite.hpp>

#include <memory>

namespace testing_engine {

using testing_fleet::count;
using testing_fleet::scalar;
using testing_fleet::sql;

// A fleet database reached through the named connection, as the windows reach it.
class ConnectedFixture : public testing_fleet::FleetFixture {
protected:
    std::unique_ptr<engine::Connection> connection;

    void SetUp() override {
        FleetFixture::SetUp();
        connection = std::make_unique<engine::Connection>("data_base");
        engine::attach(*connection, db);
    }
    void TearDown() override {
        connection.reset();
        FleetFixture::TearDown();
    }
};

// The same with a few tires.
class EngineFixture : public ConnectedFixture {
protected:
    void SetUp() override {
        ConnectedFixture::SetUp();
        sql(db, R"(
            INSERT INTO TRIVO_FRO.MARCA_PNEU VALUES (2, 'PIRELLI');
            INSERT INTO TRIVO_FRO.MOTIVO_RETIRADA_PNEU VALUES (1, 'DESGASTE'), (2, 'AVARIA');
            INSERT INTO TRIVO_FRO.CAUSA_RETIRADA_PNEU VALUES (1, 'FURO');
        )");
        addTire(1, 1, "S1");
        addTire(2, 2, "S2");
        addTire(3, 1, "S3");
        sql(db, "UPDATE TRIVO_FRO.PNEU SET CODIGO_MARCA = 2 WHERE CODIGO_PNEU = 2");
        addLife(1, 1, "2024-01-01 00:00:00");
        addLife(2, 1, "2023-01-01 00:00:00");
        addLife(2, 2, "2024-02-01 00:00:00");
    }
};

} // namespace testing_engine
