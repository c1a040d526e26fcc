/*
 * Checks that Oracle-dialect SQL given to the fleet database is translated and run with Oracle's
 * results. It covers DUAL, NVL, DECODE, SUBSTR, TO_DATE, TO_CHAR, || with NULL, named parameters,
 * outer joins marked with (+), column naming, blocks, refusals and nesting limits. DialectTest
 * runs statements on the embedded database through oracleRows, and checks refusals by calling
 * translateOracle alone and reading the DialectError text. DialectOnEither is parameterized over
 * the embedded and the server backend, and runs the same statements through one session. Some
 * tests also inspect the translated text, looking for a rewrite's marker or for the index the
 * embedded planner picks.
 */
#include "oracle.hpp"

#include "fleetdb/server.hpp"
#include "fleetdb/sqlite.hpp"

#include <testing/server.hpp>

#include <operations/sql/host.hpp>

#include <sstream>

using namespace testing_fleet;

// Small tables of letters and numbers for the constructs; names as Oracle would have them.
class DialectTest : public FleetFixture {
protected:
    // Seeds lookup rows on top of the base fixture. GRUPO gets codes 1 to 3, which is why later
    // tests expect a count of 3 after statements that must not change it.
    void SetUp() override {
        // The base setup goes first: the tables these INSERTs fill must already exist.
        FleetFixture::SetUp();
        sql(db, R"(
            INSERT INTO TRIVO_FRO.GRUPO VALUES (1, 'Caminhão'), (2, 'Trator'), (3, 'Utilitário');
            INSERT INTO TRIVO_FRO.DENOMINACAO VALUES (1, 'Toco'), (2, 'Truck');
            INSERT INTO TRIVO_FRO.TIPO_FROTA VALUES (1, 'Própria');
            INSERT INTO TRIVO_FRO.PROPRIETARIO VALUES (1, 'Trivo');
            INSERT INTO TRIVO_FRO.MOTIVO_RETIRADA_PNEU VALUES (1, 'Desgaste'), (2, 'Avaria');
            INSERT INTO TRIVO_FRO.CAUSA_RETIRADA_PNEU VALUES (1, 'Furo');
        )");
    }
    // Runs one statement through the Oracle translation on the embedded database and returns each
    // row as text, with columns joined by '|' and NULL shown as an empty string, as expectations
    // like "20|" show.
    Rows q(const std::string& s, const Params& p = {}) { return oracleRows(db, s, p); }
    // Translation alone, with no execution: a refused statement can never touch the data. Returns
    // the DialectError message, or an empty string when translation succeeds; other exception
    // types propagate.
    std::string refusal(const std::string& s) {
        try {
            fleetdb::translateOracle(s);
        } catch (const fleetdb::DialectError& e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(DialectTest, DualSysdateAndUid) {
    EXPECT_EQ(q("select 1 from dual"), Rows{"1"});
    EXPECT_EQ(q("SELECT uid FROM DUAL"), Rows{"1"});
    // Moves the reported server clock back one day (86400 seconds), so kServerDate should read
    // about 24 hours before the real clock.
    fleetdb::setSetting(db, fleetdb::setting::kClockOffset, "-86400");
    auto rows = q(operations::sql::kServerDate);
    ASSERT_EQ(rows.size(), 1u);
    auto t = fleetdb::parseDateTime(rows[0]);
    ASSERT_TRUE(t);
    // duration_cast truncates toward zero, so 24 hours plus the milliseconds the query took still
    // counts as 24.
    auto hours = std::chrono::duration_cast<std::chrono::hours>(std::chrono::system_clock::now() - *t).count();
    EXPECT_EQ(hours, 24);
}

TEST_F(DialectTest, ScalarBuiltins) {
    struct Case {
        const char* expression;
        const char* expected;
    };
    // An expected "" means NULL. SUBSTR treats a start of 0 as 1, and a negative start counts from
    // the end: -3 on 'abcdef' starts at 'd', so a length of 2 gives "de". A start past the end or
    // a length of 0 gives NULL, and lengths count characters, not bytes. DECODE matches NULL to
    // NULL, which = does not. TO_DATE accepts single-digit fields and an ISO text even under a
    // DD/MM/YYYY mask, and || skips NULL operands.
    const Case cases[] = {
        {"NVL(NULL, 5)", "5"},
        {"nvl(3, 5)", "3"},
        {"DECODE(2, 1, 'um', 2, 'dois', 'outro')", "dois"},
        {"DECODE(9, 1, 'um', 2, 'dois', 'outro')", "outro"},
        {"DECODE(9, 1, 'um')", ""},
        {"DECODE(NULL, NULL, 'nulo', 'valor')", "nulo"},
        {"DECODE(1, NULL, 'nulo', 'valor')", "valor"},
        {"SUBSTR('abcdef', 0, 3)", "abc"},
        {"SUBSTR('abcdef', 1, 3)", "abc"},
        {"SUBSTR('abcdef', 2)", "bcdef"},
        {"SUBSTR('abcdef', -2)", "ef"},
        {"SUBSTR('abcdef', -3, 2)", "de"},
        {"SUBSTR('abcdef', 7)", ""},
        {"SUBSTR('abcdef', 2, 0)", ""},
        {"SUBSTR('ÇÃOabc', 2, 3)", "ÃOa"},
        {"SUBSTR(NULL, 1, 2)", ""},
        {"TO_DATE('31/12/2024', 'DD/MM/YYYY')", "2024-12-31 00:00:00"},
        {"TO_DATE('5/1/2024 7:08:09', 'DD/MM/YYYY HH24:MI:SS')", "2024-01-05 07:08:09"},
        {"TO_DATE('2024-02-29 10:11:12', 'DD/MM/YYYY')", "2024-02-29 10:11:12"},
        {"TO_DATE(NULL)", ""},
        {"'a' || NULL || 'b'", "ab"},
        {"NULL || NULL", ""},
        {"'x' || 1 || '-' || 2.5", "x1-2.5"},
        {"NVL('' , 'vazio')", "vazio"},
    };
    // Each expression is wrapped as SELECT ... FROM DUAL and must give exactly one row; streaming
    // the expression names the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(q(std::string("SELECT ") + c.expression + " FROM DUAL"), Rows{c.expected}) << c.expression;
    // An empty result of || is NULL, as in Oracle.
    EXPECT_EQ(q("SELECT 1 FROM DUAL WHERE NULL || NULL IS NULL"), Rows{"1"});
}

// February 31, month 13, a time the mask lacks, and a word each raise SqlError when executed. They
// are refused by the database at run time, not as a DialectError at translation.
TEST_F(DialectTest, InvalidDatesAreRefusedByTheDatabase) {
    for (const char* bad : {"TO_DATE('31/02/2024', 'DD/MM/YYYY')", "TO_DATE('12/13/2024', 'DD/MM/YYYY')",
                            "TO_DATE('01/01/2024 10:00', 'DD/MM/YYYY')", "TO_DATE('ontem', 'DD/MM/YYYY')"}) {
        EXPECT_THROW(q(std::string("SELECT ") + bad + " FROM DUAL"), fleetdb::SqlError) << bad;
    }
}

TEST_F(DialectTest, NamedParametersTakeOneValueInAnyLetterCase) {
    // Parameter names ignore letter case, so all three spellings take the single value bound as
    // "vAlOr": 2 + 2 + 2 = 6.
    const Rows three = q("SELECT :Valor + :VALOR + :valor FROM DUAL", {{"vAlOr", num(2)}});
    EXPECT_EQ(three, Rows{"6"});
    // A digit-only name such as :1 binds like any other name.
    EXPECT_EQ(q("select :1 || '!' mensagem from dual", {{"1", text("oi")}}), Rows{"oi!"});
    // An unset parameter is NULL; an empty text is NULL too.
    EXPECT_EQ(q("SELECT NVL(:nada, 'nulo') FROM DUAL"), Rows{"nulo"});
    // A bound empty text becomes NULL, as Oracle treats ''.
    EXPECT_EQ(q("SELECT NVL(:vazio, 'nulo') FROM DUAL", {{"vazio", text("")}}), Rows{"nulo"});
    // The parameter list holds each name once, upper-cased with its colon, in order of first
    // appearance: :b, :A, :b gives ":B", ":A".
    EXPECT_EQ(fleetdb::translateOracle("SELECT :b, :A, :b FROM DUAL")->parameters,
              (std::vector<std::string>{":B", ":A"}));
}

TEST_F(DialectTest, BoundQuotesStayData) {
    // Quote-laden values are bound, so they compare as literal text: no GRUPO row matches, the
    // value comes back unchanged, and the three seeded rows remain.
    const std::string evil = "x' OR '1'='1";
    EXPECT_EQ(q("SELECT DESCRICAO FROM TRIVO_FRO.GRUPO WHERE DESCRICAO = :d", {{"d", text(evil.c_str())}}), Rows{});
    EXPECT_EQ(q("SELECT :d FROM DUAL", {{"d", text("O'Brien; DROP TABLE x")}}), Rows{"O'Brien; DROP TABLE x"});
    EXPECT_EQ(count(db, "TRIVO_FRO.GRUPO"), 3);
}

TEST_F(DialectTest, NullsSortAsInOracleAndLikeIsCaseSensitive) {
    // Adds row 3 with a NULL flag and row 4 with flag 1 and a lower-case description, next to the
    // rows 1 and 2 the queries also return.
    sql(db, "INSERT INTO TRIVO_FRO.LOCALIZACAO VALUES (3, 'Borracharia', NULL), (4, 'borracharia', 1)");
    // Ascending puts the NULL flag (row 3) last and descending puts it first, as Oracle does;
    // NULLS FIRST overrides the ascending default. The second key, 1, orders rows that tie on the
    // flag.
    EXPECT_EQ(q("SELECT CODIGO_LOCALIZACAO FROM TRIVO_FRO.LOCALIZACAO ORDER BY PERMITE_MONTAGEM_PNEU, 1"),
              (Rows{"1", "2", "4", "3"}));
    EXPECT_EQ(q("SELECT CODIGO_LOCALIZACAO FROM TRIVO_FRO.LOCALIZACAO ORDER BY PERMITE_MONTAGEM_PNEU DESC, 1"),
              (Rows{"3", "2", "4", "1"}));
    EXPECT_EQ(q("SELECT CODIGO_LOCALIZACAO FROM TRIVO_FRO.LOCALIZACAO ORDER BY PERMITE_MONTAGEM_PNEU NULLS FIRST, 1"),
              (Rows{"3", "1", "2", "4"}));
    // LIKE 'B%' keeps 'Borracharia' (row 3) and not 'borracharia' (row 4): case matters.
    EXPECT_EQ(q("SELECT CODIGO_LOCALIZACAO FROM TRIVO_FRO.LOCALIZACAO WHERE DESCRICAO LIKE :w", {{"w", text("B%")}}),
              Rows{"3"});
    // An empty literal is NULL: it matches nothing.
    EXPECT_EQ(q("SELECT 1 FROM TRIVO_FRO.LOCALIZACAO WHERE DESCRICAO <> ''"), Rows{});
}

// `col = DECODE(:p, v, col, :p)` as a condition of its own takes a faster form than the CASE it is elsewhere;
// it must keep exactly the rows the CASE form keeps, NULL columns and odd parameters included.
TEST_F(DialectTest, AnOptionalCriterionKeepsTheRowsOfItsGeneralForm) {
    sql(db, "INSERT INTO TRIVO_FRO.LOCALIZACAO VALUES (3, 'Borracharia', NULL), (4, 'borracharia', 1)");
    // The fast form is recognised by an "IS NOT NULL" in the first translated statement.
    auto rewritten = [](const std::string& s) {
        return fleetdb::translateOracle(s)->statements[0].find("IS NOT NULL") != std::string::npos;
    };
    struct Case {
        const char* condition;
        fleetdb::Value p;
        Rows expected;
    };
    // With p = 0, DECODE returns the column itself, and row 3's NULL flag fails NULL = NULL, so
    // rows 1, 2 and 4 stay. A NULL p makes DECODE return NULL, which equals nothing. The text '0'
    // does not take DECODE's 0 branch here: it is compared with the column and keeps only row 1.
    // 'todas' keeps all four rows, whose descriptions are all non-NULL.
    const Case cases[] = {
        {"L.PERMITE_MONTAGEM_PNEU = DECODE(:p, 0, L.PERMITE_MONTAGEM_PNEU, :p)", num(0), {"1", "2", "4"}},
        {"L.PERMITE_MONTAGEM_PNEU = DECODE(:p, 0, L.PERMITE_MONTAGEM_PNEU, :p)", num(1), {"2", "4"}},
        {"L.PERMITE_MONTAGEM_PNEU = DECODE(:p, 0, L.PERMITE_MONTAGEM_PNEU, :p)", num(7), {}},
        {"L.PERMITE_MONTAGEM_PNEU = DECODE(:p, 0, L.PERMITE_MONTAGEM_PNEU, :p)", fleetdb::Value::null(), {}},
        {"L.PERMITE_MONTAGEM_PNEU = DECODE(:p, 0, L.PERMITE_MONTAGEM_PNEU, :p)", text("0"), {"1"}},
        {"L.PERMITE_MONTAGEM_PNEU = DECODE(:p, 0, L.PERMITE_MONTAGEM_PNEU, :p)", text("1"), {"2", "4"}},
        {"l.descricao = decode(:P, 'todas', L.Descricao, :p)", text("todas"), {"1", "2", "3", "4"}},
        {"l.descricao = decode(:P, 'todas', L.Descricao, :p)", text("borracharia"), {"4"}},
    };
    // Each condition is run alone, where the fast form must be chosen, and inside parentheses,
    // where the general form runs; both must give the same rows.
    for (const Case& c : cases) {
        const std::string head = "SELECT CODIGO_LOCALIZACAO FROM TRIVO_FRO.LOCALIZACAO L WHERE 1 = 1 AND ";
        const std::string alone = head + c.condition + " ORDER BY 1";
        const std::string nested = head + "(" + c.condition + ") ORDER BY 1"; // not a condition of its own
        EXPECT_TRUE(rewritten(alone)) << c.condition;
        EXPECT_EQ(q(alone, {{"p", c.p}}), c.expected) << c.condition;
        EXPECT_EQ(q(nested, {{"p", c.p}}), c.expected) << c.condition;
    }
    // Not the idiom: another column, another parameter, a NOT in front.
    for (const char* other : {"L.DESCRICAO = DECODE(:p, 0, L.CODIGO_LOCALIZACAO, :p)",
                              "L.DESCRICAO = DECODE(:p, 0, L.DESCRICAO, :q)", "NOT L.DESCRICAO = DECODE(:p, 0, L.DESCRICAO, :p)"})
        EXPECT_FALSE(rewritten(std::string("SELECT 1 FROM TRIVO_FRO.LOCALIZACAO L WHERE ") + other)) << other;
}

TEST_F(DialectTest, SharedSqlPassesThrough) {
    // Tire 1 gets lives 1 and 2, tire 2 gets one life. Only tire 1's first life, on 2024-01-10,
    // lies between the bound dates.
    addTire(1);
    addTire(2);
    addLife(1, 1, "2024-01-10 00:00:00");
    addLife(1, 2, "2024-06-10 00:00:00");
    addLife(2, 1, "2023-01-10 00:00:00");
    EXPECT_EQ(q("SELECT DISTINCT CODIGO_PNEU FROM TRIVO_FRO.PNEUS_VIDAS ORDER BY 1"), (Rows{"1", "2"}));
    EXPECT_EQ(q("SELECT CODIGO_PNEU, COUNT(*) n FROM TRIVO_FRO.PNEUS_VIDAS GROUP BY CODIGO_PNEU ORDER BY 1"),
              (Rows{"1|2", "2|1"}));
    EXPECT_EQ(q("SELECT CODIGO_PNEU FROM TRIVO_FRO.PNEUS_VIDAS WHERE DATA_AQUIS_RECONS BETWEEN :i AND :f",
                {{"i", date("2024-01-01 00:00:00")}, {"f", date("2024-02-01 00:00:00")}}),
              Rows{"1"});
    // Every tire with a life has a last life, so the NOT EXISTS branch is false for both tires;
    // the OR ... Is Null branch keeps them, which also shows that mixed-case keywords pass.
    EXPECT_EQ(q("SELECT P.CODIGO_PNEU FROM TRIVO_FRO.PNEU P WHERE NOT EXISTS (SELECT 1 FROM TRIVO_FRO.PNEUS_VIDAS V "
                "WHERE V.CODIGO_PNEU = P.CODIGO_PNEU AND NOT EXISTS (SELECT 1 FROM TRIVO_FRO.PNEUS_VIDAS W "
                "WHERE W.CODIGO_PNEU = V.CODIGO_PNEU AND W.NR_VIDA > V.NR_VIDA)) OR P.DATA_RECUSA Is Null "
                "ORDER BY 1"),
              (Rows{"1", "2"}));
}

TEST_F(DialectTest, SchemaQualifiedNamesAndRoutinesInAnyCase) {
    // Tire 7 with serial S7 is the only row in PNEU here, so each query returns one row.
    addTire(7, 1, "S7");
    EXPECT_EQ(q("SELECT Pneu.Codigo_Pneu, TRIVO_FRO.Pneu.Nr_Serie FROM TRIVO_FRO.Pneu"), Rows{"7|S7"});
    // A schema-qualified routine gives the same result whatever its letter case.
    EXPECT_EQ(q("select trivo_fro.descricao_pneu(7) d, TRIVO_FRO.Descricao_Pneu(7) e from dual"),
              Rows{"S7 MICHELIN 295/80R22.5 LISO|S7 MICHELIN 295/80R22.5 LISO"});
    // A package routine maps the raw engine text 'database is locked' to the user's message.
    EXPECT_EQ(q("SELECT Trivo.Pkg_Erro.Mensagem_Erro('database is locked') FROM DUAL"),
              Rows{"O banco de dados está ocupado com outra operação. Aguarde alguns instantes e tente novamente."});
}

TEST_F(DialectTest, ColumnNamesAsOracleReportsThem) {
    // Unquoted names and aliases come out upper-cased and a quoted alias keeps its exact text. An
    // unaliased expression is named by its text, upper-cased and without spaces outside literals,
    // and g.* expands to the table's columns.
    EXPECT_EQ(oracleColumns(db, "SELECT g.codigo_grupo, g.descricao nome, g.descricao \"Descrição\", "
                                "NVL(g.descricao, '-'), 1 + 2 AS soma, g.* FROM trivo_fro.grupo g"),
              (std::vector<std::string>{"CODIGO_GRUPO", "NOME", "Descrição", "NVL(G.DESCRICAO,'-')", "SOMA",
                                        "CODIGO_GRUPO", "DESCRICAO"}));
}

TEST_F(DialectTest, OuterJoinsKeepUnmatchedRows) {
    // Equipment 10 has group 1; equipment 20 names group 9, which does not exist, and no denomination.
    sql(db, "INSERT INTO TRIVO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, CODIGO_MARCA, CODIGO_MODELO, "
            "CODIGO_GRUPO, CODIGO_DENOMINACAO, CODIGO_TIPO, CODIGO_PROPRIETARIO, CODIGO_COR, CODIGO_MATERIAL, "
            "CODIGO_OBJETO_CUSTO) VALUES (20, 'XYZ9A99', 1, 1, 9, 7, 1, 1, 1, 1, 1)");
    struct Case {
        const char* name;
        const char* sql;
        Rows expected;
    };
    // A marked condition such as g.descricao(+) LIKE 'Tr%' joins rather than filters, so equipment
    // 10 keeps its row with a NULL group because 'Caminhão' fails it. An unmarked condition
    // filters after the join. A bare descricao(+) resolves to the one FROM table that has that
    // column. In the subquery, equipment 20's missing denomination leaves no rows, so COUNT gives
    // 0.
    const Case cases[] = {
        {"mark on the right",
         "SELECT e.codigo_equipamento, g.descricao FROM trivo_fro.equipamento e, trivo_fro.grupo g "
         "WHERE e.codigo_grupo = g.codigo_grupo(+) ORDER BY 1",
         {"10|Caminhão", "20|"}},
        {"mark on the left, tables written in the other order",
         "SELECT e.codigo_equipamento, g.descricao FROM trivo_fro.grupo g, trivo_fro.equipamento e "
         "WHERE g.codigo_grupo(+) = e.codigo_grupo ORDER BY 1",
         {"10|Caminhão", "20|"}},
        {"chain through an outer table",
         "SELECT e.codigo_equipamento, g.descricao, d.descricao FROM trivo_fro.equipamento e, trivo_fro.grupo g, "
         "trivo_fro.denominacao d WHERE e.codigo_grupo = g.codigo_grupo(+) AND g.codigo_grupo = d.codigo_denominacao(+) "
         "ORDER BY 1",
         {"10|Caminhão|Toco", "20||"}},
        {"several conditions on one outer table",
         "SELECT e.codigo_equipamento, g.descricao FROM trivo_fro.equipamento e, trivo_fro.grupo g "
         "WHERE e.codigo_grupo = g.codigo_grupo(+) AND g.descricao(+) LIKE 'Tr%' ORDER BY 1",
         {"10|", "20|"}},
        {"condition without mark filters after the join",
         "SELECT e.codigo_equipamento FROM trivo_fro.equipamento e, trivo_fro.grupo g "
         "WHERE e.codigo_grupo = g.codigo_grupo(+) AND g.descricao IS NULL",
         {"20"}},
        {"bare table names and schema-qualified ones",
         "SELECT Equipamento.Codigo_Equipamento, Grupo.Descricao FROM TRIVO_FRO.Equipamento, TRIVO_FRO.Grupo "
         "WHERE Equipamento.Codigo_Grupo = TRIVO_FRO.Grupo.Codigo_Grupo(+) ORDER BY 1",
         {"10|Caminhão", "20|"}},
        {"unqualified marked column",
         "SELECT e.codigo_equipamento, g.descricao FROM trivo_fro.equipamento e, trivo_fro.denominacao g "
         "WHERE e.codigo_denominacao = g.codigo_denominacao(+) AND descricao(+) LIKE 'T%' ORDER BY 1",
         {"10|Toco", "20|"}},
        {"function call on the other side",
         "SELECT e.codigo_equipamento, g.descricao FROM trivo_fro.equipamento e, trivo_fro.grupo g "
         "WHERE g.codigo_grupo(+) = NVL(e.codigo_grupo, 0) ORDER BY 1",
         {"10|Caminhão", "20|"}},
        {"outer join inside a correlated subquery",
         "SELECT e.codigo_equipamento, (SELECT COUNT(g.codigo_grupo) FROM trivo_fro.denominacao d, trivo_fro.grupo g "
         "WHERE d.codigo_denominacao = e.codigo_denominacao AND d.codigo_denominacao = g.codigo_grupo(+) "
         "AND g.codigo_grupo(+) = e.codigo_grupo) n FROM trivo_fro.equipamento e ORDER BY 1",
         {"10|1", "20|0"}},
    };
    for (const auto& c : cases) EXPECT_EQ(q(c.sql), c.expected) << c.name;
}

TEST_F(DialectTest, OuterJoinMistakesAreRefusedWithThePosition) {
    struct Case {
        const char* sql;
        const char* message;
    };
    // Each message must name the mistake and its position: both sides marked, a circular pair of
    // marks, a mark under OR, a mark mixed with JOIN, a mark outside a condition, an unknown
    // alias, a column both tables have, and a mark on a literal.
    const Case cases[] = {
        {"SELECT 1 FROM trivo_fro.grupo a, trivo_fro.grupo b WHERE a.codigo_grupo(+) = b.codigo_grupo(+)",
         "duas tabelas"},
        {"SELECT 1 FROM trivo_fro.grupo a, trivo_fro.grupo b WHERE a.codigo_grupo = b.codigo_grupo(+) "
         "AND b.descricao = a.descricao(+)",
         "circular"},
        {"SELECT 1 FROM trivo_fro.grupo a, trivo_fro.grupo b WHERE a.codigo_grupo = b.codigo_grupo(+) OR 1 = 1",
         "OR"},
        {"SELECT 1 FROM trivo_fro.grupo a JOIN trivo_fro.grupo b ON 1 = 1 WHERE a.codigo_grupo = b.codigo_grupo(+)",
         "JOIN"},
        {"SELECT a.codigo_grupo(+) FROM trivo_fro.grupo a", "fora de uma condição"},
        {"SELECT 1 FROM trivo_fro.grupo a WHERE a.codigo_grupo = x.codigo_grupo(+)", "tabela desconhecida"},
        {"SELECT 1 FROM trivo_fro.equipamento e, trivo_fro.denominacao d WHERE e.codigo_denominacao = "
         "codigo_denominacao(+)",
         "ambígua"},
        {"SELECT 1 FROM trivo_fro.grupo a, trivo_fro.grupo b WHERE a.codigo_grupo = 5(+)", "sem coluna"},
    };
    for (const auto& c : cases) {
        std::string message = refusal(c.sql);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.sql << " -> " << message;
        EXPECT_NE(message.find("posição"), std::string::npos) << message;
    }
}

TEST_F(DialectTest, BlocksRunWholeOrNotAtAll) {
    // kAccountingClear must empty the inconsistency table, including this row.
    sql(db, "INSERT INTO TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO (CHAVE) VALUES ('x')");
    q(operations::sql::kAccountingClear);
    EXPECT_EQ(count(db, "TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);

    // The second statement fails: the first one's delete is undone.
    sql(db, "INSERT INTO TRIVO_FRO.GRUPO VALUES (5, 'Cinco')");
    // The block's insert repeats GRUPO code 1, already seeded. DELETE without FROM is accepted in
    // the Oracle form.
    EXPECT_THROW(q("BEGIN DELETE TRIVO_FRO.GRUPO WHERE codigo_grupo = 5; "
                   "INSERT INTO TRIVO_FRO.GRUPO VALUES (1, 'REPETIDO'); END;"),
                 fleetdb::SqlError);
    EXPECT_EQ(count(db, "TRIVO_FRO.GRUPO", "codigo_grupo = 5"), 1);
}

TEST_F(DialectTest, UntranslatableStatementsAreRefusedAndNeverRun) {
    struct Case {
        const char* sql;
        const char* construct;
    };
    // Each statement is refused at translation with a message naming the construct, including an
    // unclosed quote or parenthesis, two commands and an empty text.
    const Case cases[] = {
        {"DROP TABLE TRIVO_FRO.GRUPO", "DROP"},
        {"ALTER TABLE TRIVO_FRO.GRUPO ADD x NUMBER", "ALTER"},
        {"SELECT 1 FROM dual CONNECT BY LEVEL < 3", "CONNECT BY"},
        {"SELECT ROWNUM FROM TRIVO_FRO.GRUPO", "ROWNUM"},
        {"BEGIN x := 1; END;", ":="},
        {"SELECT 'sem fim FROM dual", "aspas"},
        {"SELECT (1 FROM dual", "parêntese"},
        {"SELECT 1 FROM dual; DELETE FROM TRIVO_FRO.GRUPO", "mais de um comando"},
        {"SELECT 1 FROM TRIVO_FRO.GRUPO FOR UPDATE", "FOR UPDATE"},
        {"", "vazio"},
    };
    for (const auto& c : cases) {
        std::string message = refusal(c.sql);
        EXPECT_NE(message.find(c.construct), std::string::npos) << c.sql << " -> " << message;
    }
    // Because refusal never runs a statement, even the DROP and DELETE cases leave the three
    // seeded groups.
    EXPECT_EQ(count(db, "TRIVO_FRO.GRUPO"), 3);
}

// Nesting as deep as a statement may carry runs; anything deeper is refused with a message, never a crash,
// however deep (parentheses, NVL and DECODE calls alike).
TEST_F(DialectTest, NestingHasALimit) {
    // Builds depth openers, a 1, then depth closers: depth 2 with "nvl(" gives "select nvl(nvl(1,
    // 0), 0) x from dual".
    auto nested = [](int depth, const std::string& open, const std::string& close) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        s += "1";
        for (int i = 0; i < depth; ++i) s += close;
        return "select " + s + " x from dual";
    };
    EXPECT_EQ(q(nested(30, "(", ")")), Rows{"1"});
    EXPECT_EQ(q(nested(30, "nvl(", ", 0)")), Rows{"1"});
    EXPECT_EQ(q(nested(15, "decode(1, 1, ", ", 0)")), Rows{"1"}); // a CASE apiece: the database's parser takes fewer
    // Depth 31 is the first refused for all three forms; 9000 and 100000 check that great depths
    // still end in the message.
    for (int depth : {31, 9000, 100000}) {
        for (const auto& [open, close] : {std::pair<std::string, std::string>{"(", ")"}, {"nvl(", ", 0)"},
                                          {"decode(1, 1, ", ", 0)"}}) {
            const std::string message = refusal(nested(depth, open, close));
            EXPECT_NE(message.find("níveis de parênteses aninhados"), std::string::npos) << depth << " " << open << ": " << message;
        }
    }
}

// The same statements on the embedded database and on a PostgreSQL copy of the fleet, through one session.
class DialectOnEither : public OnEitherDatabase<FleetFixture> {
protected:
    void SetUp() override {
        // When the base setup skips the test, nothing below may run.
        OnEitherDatabase::SetUp();
        if (IsSkipped()) return;
        // These rows must exist before useFleet so the server's copy holds them. The codes 3 and 0
        // give the expected 1.5 for SUM/COUNT, and the 0 makes CODIGO_GRUPO / CODIGO_GRUPO divide
        // by zero.
        sql(db, "INSERT INTO TRIVO_FRO.GRUPO VALUES (3, 'Utilitário'), (0, 'Nenhum')");
        addTire(1);
        addLife(1, 1, "2024-03-05 07:08:09");
        useFleet();
    }
    // The session serves whichever backend the test parameter chose.
    Rows q(const std::string& s, const Params& p = {}) { return oracleRows(*session, s, p); }
    // The user's message for the error a statement raises; empty when it runs.
    std::string failure(const std::string& s, const Params& p = {}) {
        try {
            q(s, p);
        } catch (const fleetdb::DialectError& e) {
            return e.what();
        } catch (const std::exception& e) {
            return fleetdb::translateError(e.what());
        }
        return {};
    }
};

// One case: the expression text, its bound parameters, and the single expected value (nullptr
// where a failure is expected).
struct Expression {
    const char* text;
    Params params;
    const char* expected;
};

// In the module's dialect / divides as decimals whatever its operands, and keeps its place among the operators.
TEST_P(DialectOnEither, DivisionIsDecimal) {
    // Integer operands still divide as decimals: 7/2*2 is 3.5*2 = 7 where truncation would give 6,
    // and 9/2/2 is (9/2)/2 = 2.25. A NULL operand gives NULL, even NULL/0, and a text parameter
    // "4" divides as a number.
    const Expression cases[] = {
        {"7/2", {}, "3.5"},
        {"1 / 3", {}, "0.333333333333333"},
        {"6/2", {}, "3"},
        {"-7/2", {}, "-3.5"},
        {"7/-2", {}, "-3.5"},
        {"2*3/4", {}, "1.5"},
        {"7/2*2", {}, "7"},
        {"9/2/2", {}, "2.25"},
        {"1 + 7/2", {}, "4.5"},
        {"10 - 7/2 - 1", {}, "5.5"},
        {"1 - -1", {}, "2"},
        {"(7/2)/(1/4)", {}, "14"},
        {"7.5/2.5", {}, "3"},
        {"'x' || 7/2", {}, "x3.5"},
        {"NVL(NULL/2, -1)", {}, "-1"},
        {"NVL(2/NULL, -1)", {}, "-1"},
        {"NVL(NULL/0, -1)", {}, "-1"},
        {"CASE WHEN 1 = 1 THEN 5 END / 2", {}, "2.5"},
        {":p / 4", {{"p", num(2)}}, "0.5"},
        {"9 / :p", {{"p", text("4")}}, "2.25"},
        {"NVL(:p / 4, -1)", {{"p", fleetdb::Value::null()}}, "-1"},
        {"(SELECT CODIGO_GRUPO / 2 FROM TRIVO_FRO.GRUPO WHERE CODIGO_GRUPO = 3)", {}, "1.5"},
        {"(SELECT SUM(CODIGO_GRUPO) / COUNT(*) FROM TRIVO_FRO.GRUPO)", {}, "1.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(q(std::string("SELECT ") + c.text + " FROM DUAL", c.params), Rows{c.expected}) << c.text;
    // In WHERE, 3/2 = 1.5 keeps group 3 and 0/2 keeps nothing.
    EXPECT_EQ(q("SELECT CODIGO_GRUPO FROM TRIVO_FRO.GRUPO WHERE CODIGO_GRUPO / 2 = 1.5"), Rows{"3"});
}

// A zero divisor is an error on both databases, as Oracle's "divisor is equal to zero" is, and the user reads
// one message for it.
TEST_P(DialectOnEither, DivisionByZeroIsRefused) {
    const Expression cases[] = {
        {"1/0", {}, nullptr},
        {"0/0", {}, nullptr},
        {"1.5/0.0", {}, nullptr},
        {"7 / :p", {{"p", num(0)}}, nullptr},
        {"7 / :p", {{"p", text("0")}}, nullptr},
        {"CODIGO_GRUPO / CODIGO_GRUPO", {}, nullptr},
    };
    // Each case runs per row of GRUPO and must give the same user message, whether the zero comes
    // from a literal, a number or text parameter, or the row with code 0.
    for (const auto& c : cases)
        EXPECT_EQ(failure(std::string("SELECT ") + c.text + " FROM TRIVO_FRO.GRUPO", c.params),
                  "Divisão por zero: o divisor é igual a zero.")
            << c.text;
}

// Dates shown by TO_CHAR in the formats ad-hoc statements use, and written as DATE literals.
TEST_P(DialectOnEither, ToCharAndDateLiterals) {
    // Masks are accepted in either case. TO_CHAR of a date with no mask uses DD/MM/YYYY
    // HH24:MI:SS, and a number below 1 loses its leading zero (".5"). A DATE literal is midnight,
    // so the life at 07:08:09 on that day counts as after it and not before.
    const Expression cases[] = {
        {"TO_CHAR(DATE '2024-03-05', 'DD/MM/YYYY')", {}, "05/03/2024"},
        {"to_char(date '2024-12-31', 'yyyy-mm-dd')", {}, "2024-12-31"},
        {"TO_CHAR(TO_DATE('05/03/2024 17:08:09', 'DD/MM/YYYY HH24:MI:SS'), 'HH24:MI:SS')", {}, "17:08:09"},
        {"TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'MM/YYYY')", {}, "03/2024"},
        {"TO_CHAR(TO_DATE('05/03/2024 17:08:09', 'DD/MM/YYYY HH24:MI:SS'), 'DD.MM.YY HH24:MI')", {}, "05.03.24 17:08"},
        {"TO_CHAR(:d, 'DD/MM/YYYY HH24:MI:SS')", {{"d", date("2024-12-31 23:59:01")}}, "31/12/2024 23:59:01"},
        {"NVL(TO_CHAR(:d, 'DD/MM/YYYY'), 'nada')", {{"d", fleetdb::Value::null()}}, "nada"},
        {"NVL(TO_CHAR(NULL, 'DD/MM/YYYY'), 'nada')", {}, "nada"},
        {"(SELECT TO_CHAR(DATA_AQUIS_RECONS, 'DD/MM/YYYY HH24:MI:SS') FROM TRIVO_FRO.PNEUS_VIDAS)", {}, "05/03/2024 07:08:09"},
        {"(SELECT COUNT(*) FROM TRIVO_FRO.PNEUS_VIDAS WHERE DATA_AQUIS_RECONS > DATE '2024-03-05')", {}, "1"},
        {"(SELECT COUNT(*) FROM TRIVO_FRO.PNEUS_VIDAS WHERE DATA_AQUIS_RECONS < DATE '2024-03-05')", {}, "0"},
        {"TO_CHAR(DATE '2024-02-29')", {}, "29/02/2024 00:00:00"},
        {"TO_CHAR(42)", {}, "42"},
        {"TO_CHAR(7/2)", {}, "3.5"},
        {"TO_CHAR(0.5)", {}, ".5"},
        {"TO_CHAR('abc')", {}, "abc"},
        {"'dia ' || TO_CHAR(DATE '2024-03-05', 'DD/MM')", {}, "dia 05/03"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(q(std::string("SELECT ") + c.text + " FROM DUAL", c.params), Rows{c.expected}) << c.text;
}

// What TO_CHAR and a DATE literal cannot be read as is refused with a message, before anything runs or by the
// database, never a crash or a wrong text.
TEST_P(DialectOnEither, UnsupportedFormatsAndDatesAreRefused) {
    struct Case {
        const char* expression;
        const char* message;
    };
    // Each case checks only a fragment of whatever message failure returns, whether it comes from
    // translation or from the database through translateError.
    const Case cases[] = {
        {"TO_CHAR(SYSDATE, 'Month')", "formato de data não suportado em TO_CHAR: 'Month'"},
        {"TO_CHAR(SYSDATE, 'FM999G990D00')", "formato de data não suportado"},
        {"TO_CHAR(SYSDATE, 'DD \"de\" MM')", "formato de data não suportado"},
        {"TO_CHAR(SYSDATE, :f)", "formato que não é um texto entre aspas"},
        {"TO_CHAR(SYSDATE, 'DD', 'NLS_DATE_LANGUAGE=PORTUGUESE')", "mais de dois argumentos"},
        {"TO_CHAR()", "argumento vazio em TO_CHAR"},
        {"DATE '2024-02-30'", "data inválida no literal DATE '2024-02-30'"},
        {"DATE '05/03/2024'", "data inválida no literal DATE"},
        {"DATE ''", "data inválida no literal DATE"},
        {"TO_CHAR(5, 'DD/MM/YYYY')", "Valor inválido"},
        {"TO_CHAR('abc', 'DD/MM/YYYY')", "Valor inválido"},
    };
    for (const auto& c : cases) {
        const std::string message = failure(std::string("SELECT ") + c.expression + " FROM DUAL");
        EXPECT_NE(message.find(c.message), std::string::npos) << c.expression << " -> " << message;
    }
}

// Oracle's LIKE has no escape character unless ESCAPE names one: a backslash in a search word is a backslash on
// both databases, wherever the pattern comes from and however it is built.
TEST_P(DialectOnEither, LikeEscapesOnlyWithEscape) {
    // Descriptions are inserted through bound parameters so backslashes, % and _ are stored as-is;
    // code 9 holds two backslashes.
    const std::pair<int, const char*> designs[] = {{4, "AB\\CD"}, {5, "CD\\"}, {6, "AB%CD"}, {7, "AB_CD"}, {8, "ABXCD"},
                                                   {9, "\\\\"}};
    for (const auto& [code, description] : designs)
        q("INSERT INTO TRIVO_FRO.DESENHO (CODIGO_DESENHO, DESCRICAO) VALUES (:c, :d)", {{"c", num(code)}, {"d", text(description)}});
    // Traces: 'AB\CD' matches only 4. '%\' ends in a backslash: 5 and 9. 'AB\_CD' has six
    // characters and no description does, so nothing. 'AB_CD' matches every five-character AB?CD:
    // 4, 6, 7, 8. NOT LIKE '%\%' drops 4, 5 and 9. With ESCAPE '!', '!%' is a literal % (6), and a
    // backslash stays plain (4).
    const Expression cases[] = {
        {"DESCRICAO LIKE :w", {{"w", text("AB\\CD")}}, "4"},
        {"DESCRICAO LIKE :w", {{"w", text("CD\\")}}, "5"},
        {"DESCRICAO LIKE :w", {{"w", text("%\\")}}, "5 9"},
        {"DESCRICAO LIKE :w", {{"w", text("AB\\%")}}, "4"},
        {"DESCRICAO LIKE :w", {{"w", text("AB\\_CD")}}, ""},
        {"DESCRICAO LIKE :w", {{"w", text("AB_CD")}}, "4 6 7 8"},
        {"DESCRICAO LIKE :w", {{"w", text("\\\\")}}, "9"},
        {"DESCRICAO LIKE :w", {{"w", text("\\")}}, ""},
        {"DESCRICAO NOT LIKE :w", {{"w", text("%\\%")}}, "6 7 8"},
        {"DESCRICAO LIKE '%' || :w || '%'", {{"w", text("\\")}}, "4 5 9"},
        {"DESCRICAO LIKE '%' || :w", {{"w", text("D\\")}}, "5"},
        {"DESCRICAO LIKE UPPER(:w) AND CODIGO_DESENHO > 0", {{"w", text("ab\\cd")}}, "4"},
        {"DESCRICAO LIKE 'CD\\'", {}, "5"},
        {"DESCRICAO LIKE 'AB\\C' || 'D' OR DESCRICAO LIKE 'CD\\'", {}, "4 5"},
        {"(CASE WHEN DESCRICAO LIKE 'CD\\' THEN 1 ELSE 0 END) = 1", {}, "5"},
        {"DESCRICAO LIKE NVL(:w, 'CD\\')", {{"w", fleetdb::Value::null()}}, "5"},
        {"CODIGO_DESENHO IN (SELECT D.CODIGO_DESENHO FROM TRIVO_FRO.DESENHO D WHERE D.DESCRICAO LIKE :w)",
         {{"w", text("AB\\CD")}}, "4"},
        // ESCAPE written: that character escapes, and only it.
        {"DESCRICAO LIKE :w ESCAPE '!'", {{"w", text("AB!%CD")}}, "6"},
        {"DESCRICAO LIKE :w ESCAPE '!'", {{"w", text("AB!_CD")}}, "7"},
        {"DESCRICAO LIKE :w ESCAPE '!'", {{"w", text("AB\\CD")}}, "4"},
        {"DESCRICAO LIKE 'AB\\%CD' ESCAPE '\\'", {}, "6"},
    };
    for (const auto& c : cases) {
        Rows expected; // the codes, blank-separated
        std::istringstream words(c.expected);
        // A blank-separated list such as "5 9" becomes two rows; "" gives none.
        for (std::string code; words >> code;) expected.push_back(code);
        EXPECT_EQ(q(std::string("SELECT CODIGO_DESENHO FROM TRIVO_FRO.DESENHO WHERE ") + c.text + " ORDER BY 1", c.params),
                  expected)
            << c.text;
    }
}

// Each DialectOnEither test runs once on the embedded and once on the server backend, named by
// backendName.
INSTANTIATE_TEST_SUITE_P(Databases, DialectOnEither, ::testing::Values(Backend::Embedded, Backend::Server), backendName);

// A DISTINCT whose rows are one per row of a table reads, on the server, without DISTINCT (tables that only filter
// moved into an EXISTS), and gives the same rows on both databases; where one row of the table may give several,
// or the reasoning cannot be sure, the DISTINCT stays. Tire 1 has one life, 2 three, 3 none.
TEST_P(DialectOnEither, ADistinctOfOneRowPerKeyKeepsItsRows) {
    addTire(2);
    addTire(3);
    // Tire 2 gets lives dated on the first of January, February and March 2024; tire 1 keeps its
    // one life from SetUp.
    for (int life = 1; life <= 3; ++life) addLife(2, life, "2024-0" + std::to_string(life) + "-01 00:00:00");
    useFleet(); // the server's copy with them
    const struct {
        const char* sql;
        Rows rows;
        bool distinctOnServer;
    } cases[] = {
        // The tires with a life: each tire once, however many lives it has.
        {"SELECT DISTINCT P.CODIGO_PNEU, P.NR_SERIE FROM TRIVO_FRO.PNEU P, TRIVO_FRO.PNEUS_VIDAS V "
         "WHERE V.CODIGO_PNEU = P.CODIGO_PNEU ORDER BY P.CODIGO_PNEU",
         {"1|SER1", "2|SER1"}, false},
        // A condition on the filtering table goes with it; a lookup joined on its key stays a join.
        {"SELECT DISTINCT P.CODIGO_PNEU, M.DESCRICAO FROM TRIVO_FRO.PNEU P, TRIVO_FRO.MARCA_PNEU M, TRIVO_FRO.PNEUS_VIDAS V "
         "WHERE M.CODIGO_MARCA = P.CODIGO_MARCA AND V.CODIGO_PNEU = P.CODIGO_PNEU AND V.NR_VIDA > 1 ORDER BY P.CODIGO_PNEU",
         {"2|MICHELIN"}, false},
        // The lives are in the list: a tire's rows differ by life, and the key of the lives is not held.
        {"SELECT DISTINCT P.CODIGO_PNEU, V.CODIGO_DESENHO FROM TRIVO_FRO.PNEU P, TRIVO_FRO.PNEUS_VIDAS V "
         "WHERE V.CODIGO_PNEU = P.CODIGO_PNEU ORDER BY P.CODIGO_PNEU",
         {"1|1", "2|1"}, true},
        // No key in the list: brands repeat across tires.
        {"SELECT DISTINCT P.CODIGO_MARCA FROM TRIVO_FRO.PNEU P, TRIVO_FRO.PNEUS_VIDAS V WHERE V.CODIGO_PNEU = P.CODIGO_PNEU",
         {"1"}, true},
        // A bare column of the filtering table goes with it.
        {"SELECT DISTINCT P.CODIGO_PNEU FROM TRIVO_FRO.PNEU P, TRIVO_FRO.PNEUS_VIDAS V WHERE V.CODIGO_PNEU = P.CODIGO_PNEU "
         "AND NR_VIDA >= 2 ORDER BY P.CODIGO_PNEU",
         {"2"}, false},
        // A name that is no table's column (the list's own name): left to the database.
        {"SELECT DISTINCT P.CODIGO_PNEU CODIGO FROM TRIVO_FRO.PNEU P, TRIVO_FRO.PNEUS_VIDAS V WHERE V.CODIGO_PNEU = P.CODIGO_PNEU "
         "ORDER BY CODIGO",
         {"1", "2"}, true},
        // An outer join keeps the tire without lives.
        {"SELECT DISTINCT P.CODIGO_PNEU FROM TRIVO_FRO.PNEU P, TRIVO_FRO.PNEUS_VIDAS V WHERE V.CODIGO_PNEU(+) = P.CODIGO_PNEU "
         "ORDER BY P.CODIGO_PNEU",
         {"1", "2", "3"}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(q(c.sql), c.rows) << c.sql;
        // The PostgreSQL translation is checked on both runs, whichever backend executes the
        // query.
        const std::string sent = fleetdb::translateOracle(c.sql, fleetdb::Target::PostgreSQL)->statements[0];
        EXPECT_EQ(sent.find("DISTINCT") != std::string::npos, c.distinctOnServer) << sent;
    }
}

// An optional criterion on a table's key keeps its rows (every tire for 0, the one asked for, none for NULL), in
// either way the module writes it, and on the embedded database reaches the row by the key's index.
TEST_P(DialectOnEither, AnOptionalCriterionOnAKeyKeepsItsRowsAndFindsTheRow) {
    addTire(2);
    addTire(3);
    useFleet();
    // Both forms must give every tire for 0, the asked tire for 2, nothing for 9, and nothing for
    // NULL. In the second form a NULL makes both :pneu comparisons unknown, and for 0, CODIGO_PNEU
    // <> 0 keeps tires 1 to 3.
    const char* forms[] = {
        "SELECT P.CODIGO_PNEU FROM TRIVO_FRO.PNEU P WHERE P.CODIGO_PNEU = DECODE(:pneu, 0, P.CODIGO_PNEU, :pneu) ORDER BY 1",
        "SELECT P.CODIGO_PNEU FROM TRIVO_FRO.PNEU P WHERE (((:pneu <> 0) AND (P.CODIGO_PNEU = :pneu)) OR "
        "((:pneu = 0) AND (P.CODIGO_PNEU <> 0))) ORDER BY 1",
    };
    for (const char* sql : forms) {
        EXPECT_EQ(q(sql, {{"pneu", num(0)}}), (Rows{"1", "2", "3"})) << sql;
        EXPECT_EQ(q(sql, {{"pneu", num(2)}}), Rows{"2"}) << sql;
        EXPECT_EQ(q(sql, {{"pneu", num(9)}}), Rows{}) << sql;
        EXPECT_EQ(q(sql, {{"pneu", fleetdb::Value::null()}}), Rows{}) << sql;
        if (GetParam() == Backend::Embedded) {
            const std::string translated = fleetdb::translateOracle(sql)->statements[0];
            // Only the first translated statement, cut at its first ';', is explained; column 3 of
            // SQLite's plan output holds the detail text.
            fleetdb::Statement plan(db, "EXPLAIN QUERY PLAN " + translated.substr(0, translated.find(';')));
            std::string joined;
            while (plan.step()) joined += plan.text(3) + "\n";
            // A range search on the key shows that the planner reached the row through the key's
            // index.
            EXPECT_NE(joined.find("CODIGO_PNEU>? AND CODIGO_PNEU<?"), std::string::npos) << joined;
        }
    }
    // Not on a column that is no key: the brand's range would lure the planner from the key's order.
    EXPECT_EQ(fleetdb::translateOracle("SELECT P.CODIGO_PNEU FROM TRIVO_FRO.PNEU P WHERE P.CODIGO_MARCA = "
                                       "DECODE(:m, 0, P.CODIGO_MARCA, :m)")->statements[0].find("BETWEEN"),
              std::string::npos);
}
