/*
 * Checks that fleetdb::translateError turns raw error texts from the databases, their drivers and
 * the fleet-folder opener into fixed Portuguese messages, and that the server routine
 * trivo.pkg_erro.mensagem_erro gives the same messages. One table of Translation cases, built once
 * by translations(), feeds both a parameterized suite run in-process and a loop that calls the
 * routine over a PostgreSQL session. A robustness test passes an oversized string and bytes
 * holding NULs to translateError. A fixture test feeds the routine an error raised by the
 * fixture's own database, and then a NULL.
 */
#include <testing/fleet.hpp>
#include <testing/server.hpp>

#include "fleetdb/postgres.hpp"

#include "fleetdb/server.hpp"

using namespace testing_fleet;

// One case: raw is the error text as it is reported, and expected is what the translation must
// return for it. Both tests compare whole strings, so any change in wording or punctuation on
// either side fails the case.
struct Translation {
    std::string raw;
    std::string expected; // the whole message
};

// gtest calls this overload to print a parameter in failure output. It prints only the raw text,
// so a failing case names its input, and the expected message shows up in the EXPECT_EQ diff
// instead.
void PrintTo(const Translation& c, std::ostream* os) { *os << c.raw; }

// The fixture has no state of its own; each instance receives one Translation through GetParam().
class ErrorTranslation : public ::testing::TestWithParam<Translation> {};

// The result must equal expected exactly, so a translation that only contains the message, or adds
// text around it, fails.
TEST_P(ErrorTranslation, GivesAClearMessage) { EXPECT_EQ(fleetdb::translateError(GetParam().raw), GetParam().expected); }

// The cases live in a function-local static, so they are built once, on the first call. The same
// vector then backs both the parameterized suite and the server loop below, and a case added here
// is checked against translateError and against the server routine.
const std::vector<Translation>& translations() {
    // Several raw forms map to one message: 'database is locked', ORA-00054, a deadlock and a lock
    // timeout all expect the same busy text. For an ORA-20001 or ORA-20010 text only its own
    // message is expected back, without the trailing ORA-06512 line or the leading 'General SQL
    // error.' line. Text that matches no pattern, such as 'Pneu inexistente !', comes back
    // unchanged. Empty input, or a code followed only by spaces, yields the no-description
    // message.
    static const std::vector<Translation> cases{
        Translation{"NOT NULL constraint failed: PNEU_EQUIPAMENTO.CODIGO_POSICAO",
                    "O campo CODIGO_POSICAO (tabela PNEU_EQUIPAMENTO) é obrigatório e não foi informado."},
        Translation{"ORA-01400: cannot insert NULL into (\"TRIVO_FRO\".\"PNEU\".\"NR_VIDA_ATUAL\")",
                    "O campo NR_VIDA_ATUAL (tabela PNEU) é obrigatório e não foi informado."},
        Translation{"CHECK constraint failed: PNEU.NR_SERIE:tamanho:30",
                    "O valor informado para NR_SERIE (tabela PNEU) é maior que o permitido (no máximo 30 caracteres)."},
        Translation{"ORA-12899: value too large for column \"TRIVO_FRO\".\"POSICAO\".\"SIGLA_POSICAO\" (actual: 6, "
                    "maximum: 4)",
                    "O valor informado para SIGLA_POSICAO (tabela POSICAO) é maior que o permitido (no máximo 4 "
                    "caracteres)."},
        Translation{"CHECK constraint failed: PNEU.NR_LONAS:numero",
                    "O valor informado para NR_LONAS (tabela PNEU) não é um número válido."},
        Translation{"CHECK constraint failed: CONTA_CORRENTE_PNEU.DATA_MOVIMENTO:data",
                    "O valor informado para DATA_MOVIMENTO (tabela CONTA_CORRENTE_PNEU) não é uma data válida."},
        Translation{"UNIQUE constraint failed: PNEUS_VIDAS.CODIGO_PNEU, PNEUS_VIDAS.NR_VIDA",
                    "Registro já existente: a tabela PNEUS_VIDAS já tem um registro com os mesmos valores de "
                    "CODIGO_PNEU, NR_VIDA."},
        Translation{"ORA-00001: unique constraint (TRIVO_FRO.PK_PNEU) violated",
                    "Registro já existente: já há um registro com a mesma chave."},
        Translation{"database is locked",
                    "O banco de dados está ocupado com outra operação. Aguarde alguns instantes e tente novamente."},
        Translation{"ORA-00054: resource busy and acquire with NOWAIT specified",
                    "O banco de dados está ocupado com outra operação. Aguarde alguns instantes e tente novamente."},
        Translation{"database or disk is full",
                    "Não há espaço livre no disco do banco de dados. A operação não foi gravada; avise o suporte."},
        Translation{"disk I/O error",
                    "Falha de leitura ou gravação no disco do banco de dados. A operação não foi gravada; avise o "
                    "suporte."},
        Translation{"no such table: TRIVO_FRO.PNEUS",
                    "Tabela ou visão inexistente no banco de dados: TRIVO_FRO.PNEUS."},
        Translation{"ORA-00942: table or view does not exist", "Tabela ou visão inexistente no banco de dados."},
        Translation{"no such column: Pneu.Codigo", "Coluna inexistente no banco de dados: Pneu.Codigo."},
        Translation{"ORA-00904: \"PNEU\".\"CODIGO\": invalid identifier",
                    "Coluna ou identificador inexistente no banco de dados: PNEU.CODIGO."},
        Translation{"no such function: TRIVO_FRO__NADA", "Rotina inexistente no servidor do banco de dados: TRIVO_FRO__NADA."},
        Translation{"ORA-20001: Pneu já enviado para reforma.\nORA-06512: at \"TRIVO_FRO.TRG_X\", line 12",
                    "Pneu já enviado para reforma."},
        Translation{"General SQL error.\nORA-20010: Equipamento bloqueado", "Equipamento bloqueado"},
        Translation{"Pneu inexistente !", "Pneu inexistente !"},
        Translation{"ERROR:  deadlock detected\nDETAIL:  Process 4242 waits for ShareLock on transaction 9;",
                    "O banco de dados está ocupado com outra operação. Aguarde alguns instantes e tente novamente."},
        Translation{"ERROR:  canceling statement due to lock timeout",
                    "O banco de dados está ocupado com outra operação. Aguarde alguns instantes e tente novamente."},
        Translation{"server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally",
                    "Não foi possível comunicar com o banco de dados. Verifique a conexão e tente novamente."},
        Translation{"ORA-01476: divisor is equal to zero", "Divisão por zero: o divisor é igual a zero."},
        Translation{"ERROR:  division by zero", "Divisão por zero: o divisor é igual a zero."},
        // What the server says of a value that is no date or number of its column, and what the databases and
        // their drivers say in English when the connection, a wait or the disk gives way: each kind has its message.
        Translation{"ERROR:  date/time field value out of range: \"2024-13-01 00:00:00\"\nHINT:  Perhaps you need a "
                    "different \"datestyle\" setting.",
                    "O valor informado (2024-13-01 00:00:00) não é uma data válida."},
        Translation{"invalid input syntax for type timestamp: \"ontem\"", "O valor informado (ontem) não é uma data válida."},
        Translation{"invalid input syntax for type numeric: \"doze\"", "O valor informado (doze) não é um número válido."},
        Translation{"ERROR:  canceling statement due to statement timeout",
                    "O banco de dados demorou mais que o permitido para responder e a operação foi cancelada. Nada foi "
                    "gravado; tente novamente."},
        Translation{"FATAL:  terminating connection due to idle-in-transaction timeout",
                    "A conexão com o banco de dados ficou parada por tempo demais no meio de uma operação e foi "
                    "encerrada. A operação não foi gravada; tente novamente."},
        Translation{"attempt to write a readonly database",
                    "O banco de dados está disponível somente para leitura. A operação não foi gravada."},
        Translation{"ERROR:  cannot execute UPDATE in a read-only transaction",
                    "O banco de dados está disponível somente para leitura. A operação não foi gravada."},
        Translation{"ERROR:  LIKE pattern must not end with escape character",
                    "Texto de pesquisa inválido: o caractere de escape (ESCAPE) precisa ser seguido de %, _ ou dele "
                    "mesmo."},
        Translation{"no connection to the server",
                    "Não foi possível comunicar com o banco de dados. Verifique a conexão e tente novamente."},
        Translation{"could not receive data from server: Connection reset by peer",
                    "Não foi possível comunicar com o banco de dados. Verifique a conexão e tente novamente."},
        Translation{"could not send data to server: Broken pipe",
                    "Não foi possível comunicar com o banco de dados. Verifique a conexão e tente novamente."},
        Translation{"SSL SYSCALL error: EOF detected",
                    "Não foi possível comunicar com o banco de dados. Verifique a conexão e tente novamente."},
        Translation{"Não foi possível conectar ao servidor PostgreSQL: timeout expired",
                    "Não foi possível comunicar com o banco de dados. Verifique a conexão e tente novamente."},
        Translation{"FATAL:  the database system is shutting down",
                    "Não foi possível comunicar com o banco de dados. Verifique a conexão e tente novamente."},
        Translation{"could not translate host name \"servidor\" to address: Name or service not known",
                    "Não foi possível comunicar com o banco de dados. Verifique a conexão e tente novamente."},
        Translation{"FATAL:  sorry, too many clients already",
                    "O servidor do banco de dados não aceita mais conexões no momento. Aguarde alguns instantes e tente "
                    "novamente."},
        Translation{"FATAL:  password authentication failed for user \"frota\"",
                    "O servidor do banco de dados recusou o acesso desta estação (usuário ou senha). Verifique o acesso "
                    "configurado para ela."},
        Translation{"fe_sendauth: no password supplied",
                    "O servidor do banco de dados recusou o acesso desta estação (usuário ou senha). Verifique o acesso "
                    "configurado para ela."},
        Translation{"FATAL:  database \"frota\" does not exist", "O banco de dados indicado não existe no servidor."},
        Translation{"ERROR:  permission denied for table PNEU",
                    "O usuário do banco de dados não tem permissão para esta operação. Avise o suporte."},
        Translation{"invalid percent-encoded token: \"segredo%ZZ\"",
                    "O endereço do banco de dados não é válido. Verifique o endereço informado."},
        Translation{"invalid URI query parameter: \"nada\"",
                    "O endereço do banco de dados não é válido. Verifique o endereço informado."},
        Translation{"out of memory", "Não há memória suficiente para concluir a operação. Feche outros programas e tente "
                                     "novamente."},
        // A fleet folder that cannot be opened.
        Translation{"folder /home/ana/frota does not exist", "A pasta indicada não existe."},
        Translation{"/home/ana/notas.txt is not a folder", "O caminho indicado não é uma pasta."},
        Translation{"/home/ana/frota is not a fleet database (TRIVO.db is missing)",
                    "A pasta indicada não contém uma base de dados de frota."},
        Translation{"/home/ana/frota is not a fleet database (file is not a database)",
                    "A pasta indicada não contém uma base de dados de frota."},
        Translation{"/home/ana/frota holds a fleet database of an unknown version (7)",
                    "A frota foi criada por uma versão desconhecida do programa e não pode ser aberta por esta."},
        Translation{"the fleet in /home/ana/frota is being replaced; try again shortly",
                    "A frota está sendo substituída por outra neste momento. Tente novamente em instantes."},
        Translation{"cannot open the fleet database: attempt to write a readonly database",
                    "O banco de dados está disponível somente para leitura. A operação não foi gravada."},
        Translation{"", "Ocorreu um erro sem descrição."},
        Translation{"ORA-20001:   ", "Ocorreu um erro sem descrição."}};
    return cases;
}

// Each instance is named case0, case1, and so on by its index, because raw texts hold characters
// that gtest does not accept in test names. Inserting or reordering cases renumbers every later
// name.
INSTANTIATE_TEST_SUITE_P(Kinds, ErrorTranslation, ::testing::ValuesIn(translations()),
                         [](const ::testing::TestParamInfo<Translation>& p) { return "case" + std::to_string(p.index); });

// The package on a PostgreSQL server is made from the same rules: the same message for every case.
TEST(ErrorPackageOnTheServer, GivesTheSameMessages) {
    // When serverUri() yields nothing the test is skipped rather than failed, so the suite still
    // passes on machines without a configured server; kNoServer is the reason reported.
    if (!serverUri()) GTEST_SKIP() << kNoServer;
    ServerDatabase server;
    // createFleet runs on server.db before the session is opened through server.connect(), and the
    // session's queries then call the routine by its schema-qualified name.
    fleetdb::pg::createFleet(*server.db);
    auto session = fleetdb::pg::openSession(server.connect());
    // Each case gets a freshly prepared statement. The raw text is bound under the name "1" to
    // fill the :1 placeholder.
    for (const Translation& c : translations()) {
        auto q = session->prepare("SELECT trivo.pkg_erro.mensagem_erro(:1) FROM DUAL");
        q->bind("1", fleetdb::Value::of(c.raw));
        // ASSERT ends the whole test on the first case that returns no row. A wrong text fails
        // only through EXPECT, so the loop goes on, and streaming c.raw identifies which case
        // failed.
        ASSERT_TRUE(q->step());
        EXPECT_EQ(q->text(0), c.expected) << c.raw;
    }
}

// These inputs are built at run time, so they cannot sit in the static case table.
TEST(ErrorTranslationRobustness, NeverFailsOnOddInput) {
    // A 200000-character text that matches no pattern must come back unchanged, so translateError
    // may not truncate or wrap unknown text, whatever its length.
    std::string huge(200000, 'x');
    EXPECT_EQ(fleetdb::translateError(huge), huge);
    // The literal holds nine characters plus its terminator, so the length 10 keeps both the NUL
    // at index 2 and a final NUL, which a plain const char* constructor would cut off at the
    // first. After the non-UTF-8 bytes comes a bare ORA- prefix with nothing after it. Only the
    // absence of an exception is checked, not the result.
    std::string binary("\xff\xfe\x00\x01 ORA-", 10);
    EXPECT_NO_THROW(fleetdb::translateError(binary));
}

using ErrorPackage = FleetFixture;

// This test runs on the fixture's own db rather than on a server. It checks the routine first
// against a real error and then against SQL NULL.
TEST_F(ErrorPackage, TranslatesRealErrorsOfTheDatabase) {
    addTire(1);
    // errorOf returns the text of the error the statement raised. 'ABCDE' has five characters, one
    // more than the limit of 4 that the expected message names for SIGLA_POSICAO.
    const std::string raw = errorOf(db, "UPDATE TRIVO_FRO.POSICAO SET SIGLA_POSICAO = 'ABCDE'");
    // An empty text would mean the update succeeded, and the check below would then not be testing
    // a real error at all.
    ASSERT_FALSE(raw.empty());
    // The routine's name goes through routineSqlName instead of being written literally, as the
    // server test writes it.
    fleetdb::Statement q(db, "select " + fleetdb::routineSqlName("trivo.pkg_erro.mensagem_erro") + "(:1) mensagem");
    // The placeholder is bound here by index 1, while the server session binds it by the name "1".
    q.bind(1, raw);
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.text(0),
              "O valor informado para SIGLA_POSICAO (tabela POSICAO) é maior que o permitido (no máximo 4 caracteres).");

    // A NULL argument must give the same no-description message as the empty and whitespace-only
    // cases in the table.
    fleetdb::Statement nullArg(db, "SELECT " + fleetdb::routineSqlName("trivo.pkg_erro.mensagem_erro") + "(NULL)");
    ASSERT_TRUE(nullArg.step());
    EXPECT_EQ(nullArg.text(0), "Ocorreu um erro sem descrição.");
}
