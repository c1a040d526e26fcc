#pragma once

#include "fleetdb/handle.hpp"

#include "fleetdb/database.hpp"
#include "fleetdb/sqlite.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace testing_fleet {

// A fresh folder under the system's temporary directory, removed with the object.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("fleetdb-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void sql(sqlite3* db, const std::string& text) { fleetdb::exec(db, text); }

// The first column of the first row, as text; nullopt for NULL or no row.
inline std::optional<std::string> scalar(sqlite3* db, const std::string& text) {
    fleetdb::Statement q(db, text);
    if (!q.step() || q.isNull(0)) return std::nullopt;
    return q.text(0);
}

inline int64_t count(sqlite3* db, const std::string& table, const std::string& where = "1=1") {
    fleetdb::Statement q(db, "SELECT COUNT(*) FROM " + table + " WHERE " + where);
    q.step();
    return q.integer(0);
}

// The message of the error that running `text` raises, or empty when it succeeds.
inline std::string errorOf(sqlite3* db, const std::string& text) {
    try {
        fleetdb::exec(db, text);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// An empty fleet database with the code tables a tire needs, opened with the server installed.
struct FleetFixture : ::testing::Test {
    TempDir dir;
    fleetdb::Database database;
    sqlite3* db = nullptr;
    std::unique_ptr<fleetdb_db> handle; // the fleet as the C interface hands it to a host (see host())

    // Where the helpers below write: the embedded database, unless a fixture keeps the fleet elsewhere.
    virtual void run(const std::string& text) { sql(db, text); }
    virtual int64_t lastMovement() { return sqlite3_last_insert_rowid(db); }

    // The handle a host would pass to the module for this fleet.
    fleetdb_db* host() {
        if (!handle) handle.reset(new fleetdb_db{fleetdb::sqliteSession(db)});
        return handle.get();
    }

    void SetUp() override {
        fleetdb::Database::create(dir / "fleet", false);
        database = fleetdb::Database::open(dir / "fleet");
        db = database.handle();
        sql(db, R"(
            INSERT INTO TRIVO_FRO.MARCA_PNEU VALUES (1, 'MICHELIN');
            INSERT INTO TRIVO_FRO.MEDIDA VALUES (1, '295/80R22.5');
            INSERT INTO TRIVO_FRO.TIPO_PNEU VALUES (1, 'LISO');
            INSERT INTO TRIVO_FRO.CATEGORIA VALUES (1, 'Rodoviário');
            INSERT INTO TRIVO_FRO.LOCALIZACAO VALUES (1, 'Estoque', 0), (2, 'Sucata', 1);
            INSERT INTO TRIVO_FRO.CONFIG VALUES (1, 2);
            INSERT INTO TRIVO_FRO.POSICAO VALUES (1, 'Dianteiro esquerdo', 'DE', 1, 1), (2, 'Estepe', 'EST', 0, 0);
            INSERT INTO TRIVO_FRO.MARCA VALUES (1, 'VOLVO');
            INSERT INTO TRIVO_FRO.MODELO VALUES (1, 'FH 540');
        )");
        addEquipment(10, "ABC1D23");
    }

    // Active equipment with every code 1 (brand VOLVO, model FH 540) in condition 'P'.
    void addEquipment(int code, const char* plate) {
        run("INSERT INTO TRIVO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, CODIGO_MARCA, CODIGO_MODELO, "
                "CODIGO_GRUPO, CODIGO_DENOMINACAO, CODIGO_TIPO, CODIGO_PROPRIETARIO, CONDICAO_EQUIPAMENTO, "
                "ATIVO_INATIVO, CODIGO_COR, CODIGO_MATERIAL, CODIGO_OBJETO_CUSTO) VALUES (" +
                    std::to_string(code) + ", " + fleetdb::quoteLiteral(plate) + ", 1, 1, 1, 1, 1, 1, 'P', 'A', 1, 1, 1)");
    }
    void addTire(int code, int currentLife = 1, const char* serial = "SER1") {
        run("INSERT INTO TRIVO_FRO.PNEU (CODIGO_PNEU, CODIGO_CATEGORIA, CODIGO_MEDIDA, CODIGO_TIPO, CODIGO_MARCA, "
                "NR_SERIE, NR_VIDA_ATUAL, SULCO_MINIMO, NOVO_USADO, CODIGO_LOCALIZACAO) VALUES (" +
                    std::to_string(code) + ", 1, 1, 1, 1, " + fleetdb::quoteLiteral(serial) + ", " +
                    std::to_string(currentLife) + ", 3, 'N', 1)");
    }
    void addLife(int tire, int life, const std::string& date) {
        run("INSERT INTO TRIVO_FRO.PNEUS_VIDAS (CODIGO_PNEU, NR_VIDA, DATA_AQUIS_RECONS, CODIGO_DESENHO) VALUES (" +
                    std::to_string(tire) + ", " + std::to_string(life) + ", '" + date + "', 1)");
    }
    // Returns the movement's SEQUENCIAL.
    int64_t move(int tire, const char* type, const std::string& date, int position = 1, int equipment = 10) {
        run(std::string("INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, "
                            "CODIGO_EQUIPAMENTO, CODIGO_POSICAO) VALUES ('") +
                    date + "', '" + type + "', " + std::to_string(tire) + ", " + std::to_string(equipment) + ", " +
                    std::to_string(position) + ")");
        return lastMovement();
    }
    void trip(const std::string& date, int km, int equipment = 10) {
        run("INSERT INTO TRIVO_FRO.LANCAMENTO_DESPESA VALUES (" + std::to_string(equipment) + ", '" + date +
                    "', 1000, " + std::to_string(1000 + km) + ")");
    }
};

} // namespace testing_fleet
