// The tire history card and the detail of a mounting, opened from the movement screen as a user opens them,
// on a small fleet whose distances are worked out by hand.
#include <testing/connected.hpp>
#include <testing/fleet.hpp>
#include <testing/scripted.hpp>
#include <testing/wear.hpp>

#include <framework/dialogs.hpp>
#include <fleetdb/database.hpp>
#include <history/TF_Consulta_Ficha_Historica_Pneu.hpp>
#include <history/TF_Detalhe_Consulta_Ficha_Historica_Pneu.hpp>
#include <movement/Tf_Movimentacao_Pneus.hpp>
#include <operations/routines.hpp>

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

using namespace testing_fleet;
using history::TF_Consulta_Ficha_Historica_Pneu;
using history::TF_Detalhe_Consulta_Ficha_Historica_Pneu;

namespace {

// Tire 5, in its third life, mounted on equipment 11 since 01/02/2024:
//   life 1 (01/01/2023, supplier 1): on 10 at DE (counts distance) from 01/02/2023 08:00 to 01/05/2023 17:00,
//     500 km of trips then; a trip at 07:00 that morning came before the mounting;
//   life 2 (01/06/2023, no rubber recorded): on 10 at EST (does not count) from 01/07 to 01/09/2023, 300 km run;
//     back from a retreader; a repair on 03/06/2023;
//   life 3 (01/01/2024, supplier 2), refused by the retreader on 20/01/2024: on 11 at DE, 700 km so far.
// Tire 8 in stock with one life; tire 9 scrapped.
class HistoryCard : public testing_engine::ConnectedFixture {
protected:
    testing_windows::ScriptedDialogs scripted;
    testing_windows::CollectedErrors collected;
    std::unique_ptr<movement::Tf_Movimentacao_Pneus> screen;
    std::map<QString, std::function<void(QDialog&)>> windows; // what the user does in each window, by name

    void SetUp() override {
        ConnectedFixture::SetUp();
        sql(db, R"(
            INSERT INTO TRIVO_MAT.FORNECEDOR VALUES (1, 'PNEUS RODOBAN LTDA'), (2, 'RECAPADORA CENTRO');
            INSERT INTO TRIVO_FRO.BORRACHA VALUES (1, 'PRÉ-MOLDADA');
            INSERT INTO TRIVO_FRO.DESENHO VALUES (2, 'BLOCO');
            INSERT INTO TRIVO_FRO.TIPO_SERVICO VALUES (1, 'RECAPAGEM'), (4, 'CONSERTO');
            INSERT INTO TRIVO_FRO.MOTIVO_RETIRADA_PNEU VALUES (1, 'DESGASTE');
            INSERT INTO TRIVO_FRO.CAUSA_RETIRADA_PNEU VALUES (1, 'FURO');
            INSERT INTO TRIVO_FRO.SUCATEAMENTO_PNEU VALUES (1, 'CORTE LATERAL');
        )");
        addEquipment(11, "XYZ9A99");
        addTire(5, 3, "S5");
        sql(db, "UPDATE TRIVO_FRO.PNEU SET DATA_RECUSA = '2024-01-20 00:00:00' WHERE CODIGO_PNEU = 5");
        sql(db, "INSERT INTO TRIVO_FRO.PNEUS_VIDAS (CODIGO_PNEU, NR_VIDA, DATA_AQUIS_RECONS, CODIGO_FORNECEDOR, "
                "CODIGO_BORRACHA, CODIGO_DESENHO, KMHS_ACUMULADO, VR_AQUIS_RECONS) VALUES "
                "(5, 1, '2023-01-01 00:00:00', 1, 1, 2, 500, 1890.5), (5, 2, '2023-06-01 00:00:00', 2, NULL, 2, 0, 600), "
                "(5, 3, '2024-01-01 00:00:00', 2, 1, 2, NULL, 650)");
        const int64_t first = move(5, "M", "2023-02-01 08:00:00", 1, 10);
        // A dismounting takes the tire off its position, as the module's own does.
        auto dismount = [this](const char* date, int position) {
            const int64_t seq = move(5, "D", date, position, 10);
            sql(db, "DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 5");
            return seq;
        };
        const int64_t end = dismount("2023-05-01 17:00:00", 1);
        sql(db, "UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET KMHS_MONTAGEM = 120000, SULCO_MONTAGEM = 16 WHERE SEQUENCIAL = " +
                    std::to_string(first));
        sql(db, "UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET KMHS_DESMONTAGEM = 120500, SULCO_DESMONTAGEM = 9, CODIGO_MOTIVO = 1, "
                "CODIGO_CAUSA = 1 WHERE SEQUENCIAL = " + std::to_string(end));
        move(5, "M", "2023-07-01 08:00:00", 2, 10);
        dismount("2023-09-01 08:00:00", 2);
        move(5, "M", "2024-02-01 08:00:00", 1, 11);
        trip("2023-02-01 07:00:00", 100, 10); // before the mounting
        trip("2023-03-01 10:00:00", 500, 10);
        trip("2023-08-01 10:00:00", 300, 10); // at the spare position
        trip("2024-01-15 10:00:00", 900, 11); // before the mounting on 11
        trip("2024-03-01 10:00:00", 700, 11);
        sql(db, "INSERT INTO TRIVO_FRO.CONSERTO_PNEU VALUES (5, '2023-06-03 10:00:00', 2, 4, 120.5)");
        sql(db, "INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA, CODIGO_FORNECEDOR) VALUES "
                "(5, '2023-05-10 00:00:00', 2)");
        sql(db, "INSERT INTO TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA (SEQUENCIAL_MANUTENCAO_EXTERNA, DATA, NUMERO_NOTA_FISCAL, "
                "CODIGO_FORNECEDOR, CODIGO_SERVICO, CODIGO_DESENHO, CODIGO_BORRACHA, PROFUNDIDADE_SULCO, ALTURA) VALUES (" +
                    std::to_string(sqlite3_last_insert_rowid(db)) + ", '2023-06-01 00:00:00', 4711, 2, 1, 2, 1, 14, 1020)");
        addTire(8, 1, "S8");
        addLife(8, 1, "2024-01-01 00:00:00");
        addTire(9, 1, "S9");
        addLife(9, 1, "2022-01-01 00:00:00");
        sql(db, "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2023-01-01 00:00:00', CODIGO_SUCATEAMENTO = 1, "
                "CODIGO_LOCALIZACAO = 2 WHERE CODIGO_PNEU = 9");

        scripted.service->onModal = [this](QDialog& w) {
            if (auto it = windows.find(w.objectName()); it != windows.end()) it->second(w);
            return int(framework::mrCancel);
        };
        screen = std::make_unique<movement::Tf_Movimentacao_Pneus>();
        ASSERT_TRUE(testing_windows::showActive(*screen));
    }
    void TearDown() override {
        screen.reset();
        EXPECT_EQ(collected.messages.join("\n").toStdString(), "");
        ConnectedFixture::TearDown();
    }
    // The user selects tire 5 on equipment 11 in the mounted list.
    void chooseMountedFive() {
        ASSERT_TRUE(screen->Q_Equipamento.locate("codigo_equipamento", {11}));
        screen->refreshMounted();
        ASSERT_TRUE(screen->Q_Pneu_Montado.locate("CODIGO_PNEU", {5}));
        screen->Movimento.GradeAtual = 1;
        screen->b_ficha->setEnabled(true);
    }
    static QStringList column(engine::DataSet& d, const char* field) {
        QStringList out;
        for (d.first(); !d.eof(); d.next()) out << d.fieldByName(field)->displayText();
        d.first();
        return out;
    }
    // What the database tool reports for the server's distances of a tire.
    static QStringList frotadbDistances(const QString& folder, int tire) {
        QProcess p;
        p.start(FROTADB, {"sql", folder,
                          QString("select TRIVO_FRO.Kmhs_Vida_Pneu(%1, 1), TRIVO_FRO.Kmhs_Acumulados_Pneus(%1), "
                                  "TRIVO_FRO.Kmhs_Vida_Pneu(%1, 3) from dual")
                              .arg(tire)});
        p.waitForFinished(30000);
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        return lines.size() == 2 ? lines[1].split('\t') : lines;
    }
};

} // namespace

TEST_F(HistoryCard, AMountedTireItsPagesAndTheirFiguresAgree) {
    // The server's clock ten days ahead of the workstation's: a trip five days from here has been run, one
    // twenty days from here has not; the mounting in force and the totals count to the server's clock alike.
    fleetdb::setSetting(db, fleetdb::setting::kClockOffset, "864000");
    const QDateTime now = QDateTime::currentDateTime();
    trip(now.addDays(5).toString("yyyy-MM-dd HH:mm:ss").toStdString(), 50, 11);
    trip(now.addDays(20).toString("yyyy-MM-dd HH:mm:ss").toStdString(), 1000, 11);
    chooseMountedFive();
    bool seen = false;
    windows["F_Consulta_Ficha_Historica_Pneu"] = [&](QDialog& w) {
        seen = true;
        auto& card = static_cast<TF_Consulta_Ficha_Historica_Pneu&>(w);
        EXPECT_EQ(card.windowTitle(), "Histórico dos Pneus");
        EXPECT_FALSE(card.b_detalhe->isEnabled());
        EXPECT_FALSE(card.b_imprime->isEnabled());
        EXPECT_FALSE(card.b_grafico->isEnabled());
        EXPECT_TRUE(card.b_grafico->isVisible());
        EXPECT_EQ(card.b_grafico->text(), "&Filtro");
        EXPECT_TRUE(card.SpeedButton1->isEnabled());
        EXPECT_EQ(card.PageControl1->currentWidget(), card.TabSheet1);

        // The tire: 500 km in its first life, 1,250 in all, 750 in the current one.
        EXPECT_EQ(column(card.Q_Pneu, "CODIGO_PNEU"), QStringList{"5"});
        EXPECT_EQ(column(card.Q_Pneu, "PRIMEIRO_KMHS"), QStringList{"500"});
        EXPECT_EQ(column(card.Q_Pneu, "KMHS_VIDA_UTIL"), QStringList{"1.250"});
        EXPECT_EQ(column(card.Q_Pneu, "NR_VIDA_ATUAL"), QStringList{"3"});
        EXPECT_EQ(column(card.Q_Pneu, "KMHS_ATUAL"), QStringList{"750"});
        EXPECT_EQ(column(card.Q_Pneu, "situacao"), QStringList{"Ativo"});

        auto& moves = card.Q_Montagem_Desmontagem1;
        EXPECT_EQ(column(moves, "DATA_MONTAGEM"), (QStringList{"01/02/2023", "01/07/2023", "01/02/2024"}));
        EXPECT_EQ(column(moves, "DATA_DESMONTAGEM"), (QStringList{"01/05/2023", "01/09/2023", ""}));
        EXPECT_EQ(column(moves, "SIGLA_POSICAO"), (QStringList{"DE", "EST", "DE"}));
        EXPECT_EQ(column(moves, "DESCRICAO_MOTIVO"), (QStringList{"DESGASTE", "", ""}));
        EXPECT_EQ(column(moves, "DESCRICAO_EQUIPAMENTO"), (QStringList{"ABC1D23 VOLVO FH 540", "ABC1D23 VOLVO FH 540", "XYZ9A99 VOLVO FH 540"}));
        // Counted at the position that accumulates distance only, and up to the server's now while still mounted.
        EXPECT_EQ(column(moves, "Km_Rodados"), (QStringList{"500,00", "0,00", "750,00"}));
        EXPECT_EQ(card.DBGrid2->model()->index(2, 4).data().toString(), "750,00");

        // The same figures on the movement screen and from the database tool.
        ASSERT_TRUE(screen->Q_Pneu_Montado.locate("CODIGO_PNEU", {5}));
        EXPECT_EQ(screen->Q_Pneu_Montado.fieldByName("KMHS_VIDA")->asFloat(), 750);
        EXPECT_EQ(screen->Q_Pneu_Montado.fieldByName("ACUMULADO")->asFloat(), 1250);
        EXPECT_EQ(frotadbDistances(QString::fromStdString((dir / "fleet").string()), 5), (QStringList{"500", "1250", "750"}));

        EXPECT_EQ(column(card.Q_Conserto, "RAZAO_SOCIAL"), QStringList{"RECAPADORA CENTRO"});
        EXPECT_EQ(column(card.Q_Conserto, "DESCRICAO"), QStringList{"CONSERTO"});
        EXPECT_EQ(column(card.Q_Conserto, "CUSTO"), QStringList{"120,50"});

        // Life 2 has no rubber recorded and is left out; the refused current life shows its refusal date.
        EXPECT_EQ(column(card.Q_Vida, "NR_VIDA"), (QStringList{"1", "3"}));
        EXPECT_EQ(column(card.Q_Vida, "situacao"), (QStringList{"Encerrada", "Recusado"}));
        EXPECT_EQ(column(card.Q_Vida, "DATA_AQUIS_RECONS"), (QStringList{"01/01/2023", ""}));
        EXPECT_EQ(column(card.Q_Vida, "DATA_RECUSA"), (QStringList{"", "20/01/2024"}));
        EXPECT_EQ(column(card.Q_Vida, "RAZAO_SOCIAL"), (QStringList{"PNEUS RODOBAN LTDA", "RECAPADORA CENTRO"}));
        EXPECT_EQ(column(card.Q_Vida, "VR_AQUIS_RECONS"), (QStringList{"1.890,50", "650,00"}));

        EXPECT_EQ(column(card.Q_Reforma, "SERVICO"), QStringList{"RECAPAGEM"});
        EXPECT_EQ(column(card.Q_Reforma, "FORNECEDOR"), QStringList{"RECAPADORA CENTRO"});
        EXPECT_EQ(column(card.Q_Reforma, "NUMERO_NOTA_FISCAL"), QStringList{"4711"});
        EXPECT_EQ(card.DBGrid4->model()->rowCount(), 1);
    };
    screen->b_ficha->click();
    EXPECT_TRUE(seen);
}

TEST_F(HistoryCard, TheDetailOfAMountingFromTheButtonAndTheGrid) {
    chooseMountedFive();
    std::vector<QStringList> details;
    windows["F_Detalhe_Consulta_Ficha_Historica_Pneu"] = [&](QDialog& w) {
        auto& d = static_cast<TF_Detalhe_Consulta_Ficha_Historica_Pneu&>(w);
        EXPECT_EQ(d.windowTitle(), "Detalhe Ficha Historica Pneu");
        EXPECT_FALSE(d.B_OK->isVisible());
        EXPECT_FALSE(d.B_Exclui->isVisible());
        EXPECT_TRUE(d.B_Sair->isVisible());
        EXPECT_GT(d.Panel2->geometry().left(), d.Panel1->geometry().right()); // mounting left, dismounting right
        details.push_back({d.DBEdit1->text(), d.DBEdit2->text(), d.DBEdit10->text(), d.DBEdit12->text(), d.DBEdit13->text(),
                           d.DBEdit14->text(), d.DBEdit3->text(), d.DBEdit4->text(), d.DBEdit5->text(), d.DBEdit15->text(),
                           d.DBEdit16->text()});
        // Typing in the detail changes nothing.
        d.DBEdit4->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(d.DBEdit4, "1");
        QTest::keyClick(d.DBEdit4, Qt::Key_Tab);
        EXPECT_EQ(d.DBEdit4->text(), details.back()[7]);
        d.B_Sair->click();
        EXPECT_FALSE(d.isVisible());
    };
    windows["F_Consulta_Ficha_Historica_Pneu"] = [&](QDialog& w) {
        auto& card = static_cast<TF_Consulta_Ficha_Historica_Pneu&>(w);
        card.Q_Montagem_Desmontagem1.last(); // still mounted
        card.SpeedButton1->click();
        card.Q_Montagem_Desmontagem1.first();
        const QRect cell = card.DBGrid2->visualRect(card.DBGrid2->model()->index(0, 2));
        // A double click as the system delivers it: a click, then the double click.
        QTest::mousePress(card.DBGrid2->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(card.DBGrid2->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(card.DBGrid2->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(card.Q_Montagem_Desmontagem1.state(), engine::DataSetState::Browse);
    };
    screen->b_ficha->click();
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0], (QStringList{"11", "XYZ9A99 VOLVO FH 540", "DE", "01/02/2024", "", "", "", "", "", "", ""}));
    EXPECT_EQ(details[1], (QStringList{"10", "ABC1D23 VOLVO FH 540", "DE", "01/02/2023", "120000", "16", "01/05/2023", "120500",
                                       "9", "DESGASTE", "FURO"}));
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU"), 5);
}

TEST_F(HistoryCard, AnAvailableTireAndAScrappedOne) {
    ASSERT_TRUE(screen->Q_Pneu.locate("CODIGO_PNEU", {8}));
    screen->Movimento.GradeAtual = 0;
    screen->b_ficha->setEnabled(true);
    bool seen = false;
    windows["F_Consulta_Ficha_Historica_Pneu"] = [&](QDialog& w) {
        seen = true;
        auto& card = static_cast<TF_Consulta_Ficha_Historica_Pneu&>(w);
        EXPECT_EQ(column(card.Q_Pneu, "CODIGO_PNEU"), QStringList{"8"});
        EXPECT_EQ(column(card.Q_Pneu, "KMHS_VIDA_UTIL"), QStringList{"0"});
        EXPECT_TRUE(card.Q_Montagem_Desmontagem1.isEmpty());
        EXPECT_EQ(column(card.Q_Vida, "NR_VIDA"), QStringList{}); // its life names no supplier
    };
    screen->b_ficha->click();
    EXPECT_TRUE(seen);

    // The card's own listing, as created, holds every tire with a life, the scrapped one among them.
    TF_Consulta_Ficha_Historica_Pneu card;
    EXPECT_EQ(column(card.Q_Pneu, "CODIGO_PNEU"), (QStringList{"5", "8", "9"}));
    EXPECT_EQ(column(card.Q_Pneu, "situacao"), (QStringList{"Ativo", "Ativo", "Sucateado"}));
    EXPECT_TRUE(card.b_detalhe->isEnabled());
    card.selectTire(9);
    EXPECT_EQ(column(card.Q_Pneu, "situacao"), QStringList{"Sucateado"});
}

TEST_F(HistoryCard, TheKeyboardAlone) {
    chooseMountedFive();
    QStringList seenDetail;
    windows["F_Detalhe_Consulta_Ficha_Historica_Pneu"] = [&](QDialog& w) {
        seenDetail << static_cast<TF_Detalhe_Consulta_Ficha_Historica_Pneu&>(w).DBEdit12->text();
    };
    windows["F_Consulta_Ficha_Historica_Pneu"] = [&](QDialog& w) {
        auto& card = static_cast<TF_Consulta_Ficha_Historica_Pneu&>(w);
        auto key = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
            QCoreApplication::processEvents();
        };
        EXPECT_EQ(QApplication::focusWidget(), card.DBGrid1); // the first control
        key(Qt::Key_Tab);
        key(Qt::Key_Right); // the pages, from their tabs
        EXPECT_EQ(card.PageControl1->currentWidget(), card.TabSheet5);
        key(Qt::Key_Left);
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), card.DBGrid2);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_M, Qt::AltModifier);
        QTest::qWait(150); // a button reached by its accelerator shows itself pressed for a moment
    };
    screen->b_ficha->click();
    EXPECT_EQ(seenDetail, QStringList{"01/02/2024"});
}

// "Desgaste" beside the list follows the tire under the cursor: the worked example on equipment 12, tire 5 in a
// life with no closed mounting (no rate of its own, none of the fleet's), tire 8 in stock, tire 9 scrapped.
TEST_F(HistoryCard, TheWearGroupFollowsTheTireUnderTheCursor) {
    const QDateTime now = operations::DataServidor();
    WornTires worn(*this, now);
    addEquipment(12, "QWE4R56");
    worn.wornThenOn(10, 12, 1, 18, 14, 16);
    worn.trips(12);
    const QString removal = now.date().addDays(220).toString("dd/MM/yyyy");
    const struct {
        int tire;
        QStringList texts; // estimate, rate, source, what is left, removal
    } cases[] = {
        {10, {"14,0 mm", "0,100 mm/1.000 km", "próprio", "110.000 km", removal}},
        {5, {"sem estimativa", "—", "sem estimativa", "—", "—"}},
        {8, {"não montado", "—", "—", "—", "—"}},
        {9, {"não montado", "—", "—", "—", "—"}},
    };
    auto shown = [](const TF_Consulta_Ficha_Historica_Pneu& card) {
        return QStringList{card.L_Sulco_Estimado->text(), card.L_Taxa->text(), card.L_Fonte->text(),
                           card.L_Ate_Limite->text(), card.L_Remocao_Prevista->text()}
            .join(" | ")
            .toStdString();
    };
    // The card as the screen opens it on one tire, then on another.
    TF_Consulta_Ficha_Historica_Pneu card(nullptr, 10);
    EXPECT_EQ(card.GB_Desgaste->title(), "Desgaste");
    for (const auto& c : cases) {
        SCOPED_TRACE("tire " + std::to_string(c.tire));
        card.selectTire(c.tire);
        EXPECT_EQ(shown(card), c.texts.join(" | ").toStdString());
    }
    // The whole fleet's list, the cursor moved along it.
    TF_Consulta_Ficha_Historica_Pneu fleet;
    for (const auto& c : cases) {
        SCOPED_TRACE("tire " + std::to_string(c.tire));
        ASSERT_TRUE(fleet.Q_Pneu.locate("CODIGO_PNEU", {c.tire}));
        EXPECT_EQ(shown(fleet), c.texts.join(" | ").toStdString());
    }
    if (const QByteArray shots = qgetenv("FROTA_SCREENSHOTS"); !shots.isEmpty()) {
        card.show(); // before it reads, so that its grids read the rows they have room for
        card.selectTire(10);
        QCoreApplication::processEvents();
        card.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("history-card-wear.png"));
    }
}
