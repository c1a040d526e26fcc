// What frota shows when the fleet cannot be opened: the module's message, the technical text beside it, and never
// the connection address or a piece of its secret.
#include "open_failure.hpp"

#include <gtest/gtest.h>

namespace {

constexpr const char* kSecret = "S3cretMarca";

struct Address {
    std::string name;
    std::string raw; // what the opening said
};

void PrintTo(const Address& a, std::ostream* os) { *os << a.raw; }

class FrotaOpenFailure : public ::testing::TestWithParam<Address> {};

// Whatever the opening said, and however it quoted the address, the secret never reaches the dialog.
TEST_P(FrotaOpenFailure, NeverShowsTheSecret) {
    const auto failure = frota::openFailure(GetParam().name, GetParam().raw);
    EXPECT_EQ(failure.message.find(kSecret), std::string::npos) << failure.message;
    EXPECT_EQ(failure.technical.find(kSecret), std::string::npos) << failure.technical;
    EXPECT_EQ(failure.message.find("postgres"), std::string::npos) << failure.message;
    EXPECT_EQ(failure.message.rfind("Não foi possível abrir a frota no servidor.\n\n", 0), 0u) << failure.message;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, FrotaOpenFailure,
    ::testing::Values(
        Address{"postgresql://frota:S3cretMarca%ZZ@localhost/f1", "invalid percent-encoded token: \"S3cretMarca%ZZ\""},
        Address{"postgresql://frota:S3cretMarca@host:99999/f1",
                "Não foi possível conectar ao servidor PostgreSQL: invalid port number: \"99999\" in "
                "postgresql://frota:S3cretMarca@host:99999/f1"},
        Address{"postgresql://frota:S3cret%4Darca@localhost/f1", "password authentication failed for user \"frota\" "
                                                                  "(S3cretMarca)"},
        Address{"postgres://localhost/f1?password=S3cretMarca&sslmode=bogus",
                "invalid sslmode value: \"bogus\" in postgres://localhost/f1?password=S3cretMarca&sslmode=bogus"},
        Address{"postgresql://S3cretMarca@[::1/f1", "end of string reached when looking for matching \"]\" in IPv6 host "
                                                     "address in URI: \"postgresql://S3cretMarca@[::1/f1\""}));

// The user reads the module's message for the kind of failure; the raw text stays beside it.
TEST(FrotaOpenFailureMessage, SaysWhatWentWrongInPortuguese) {
    const struct {
        std::string name, raw, message;
    } cases[] = {
        {"/home/ana/frota", "folder /home/ana/frota does not exist",
         "Não foi possível abrir a frota em /home/ana/frota.\n\nA pasta indicada não existe."},
        {"/home/ana/frota", "/home/ana/frota is not a fleet database (TRIVO.db is missing)",
         "Não foi possível abrir a frota em /home/ana/frota.\n\nA pasta indicada não contém uma base de dados de frota."},
        {"/home/ana/frota", "cannot open the fleet database: attempt to write a readonly database",
         "Não foi possível abrir a frota em /home/ana/frota.\n\nO banco de dados está disponível somente para leitura. A "
         "operação não foi gravada."},
        {"postgresql://frota@servidor/frota",
         "Não foi possível conectar ao servidor PostgreSQL: connection to server at \"servidor\" (10.0.0.1), port 5432 "
         "failed: Connection refused",
         "Não foi possível abrir a frota no servidor.\n\nNão foi possível comunicar com o banco de dados. Verifique a "
         "conexão e tente novamente."},
    };
    for (const auto& c : cases) {
        const auto failure = frota::openFailure(c.name, c.raw);
        EXPECT_EQ(failure.message, c.message);
        EXPECT_EQ(failure.technical, c.raw);
    }
    EXPECT_EQ(frota::openFailure("/tmp/demo", "database or disk is full", true).message,
              "Não foi possível criar a frota de demonstração em /tmp/demo.\n\nNão há espaço livre no disco do banco de "
              "dados. A operação não foi gravada; avise o suporte.");
}

} // namespace
