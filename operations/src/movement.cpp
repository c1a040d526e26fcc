#include "operations/movement.hpp"

#include "operations/routines.hpp"
#include "operations/sql/movement.hpp"

#include <engine/connection.hpp>
#include <engine/format.hpp>
#include <engine/oneoff.hpp>

#include <vector>

namespace operations {

namespace {

QVariant optional(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }

// The location setting a dismounting or scrapping needs.
qint64 configLocation(const char* statement, const char* column, const char* unit = "a movimentação") {
    auto q = engine::openQuery(statement);
    if (q->isEmpty() || q->fields().front()->isNull())
        throw Refusal(QString("Falta a configuração de %1 em TRIVO_FRO.CONFIG: %2 não foi gravada.").arg(column, unit));
    return q->fields().front()->asInteger();
}

// A date as a refusal names it.
QString shown(const QDateTime& date) { return engine::formatDateTime(date, engine::shortDateFormat() + " hh:nn"); }

// The first date of the tire's movements that `statement` gives around movement `sequencial`, or an invalid date
// when there is none.
QDateTime firstDate(const char* statement, qint64 tire, qint64 sequencial) {
    auto q = engine::openQuery(statement, {{"pneu", tire}, {"sequencial", sequencial}});
    return q->isEmpty() ? QDateTime() : q->fields().front()->asDateTime();
}

// A corrected movement keeps the tire's movements in the order they were written: after the latest one before
// it, not after the earliest one after it, and not after the server's clock. A mounting dated before the
// tire's previous dismounting would pair with the wrong dismounting and run the wrong distance.
void checkCorrectedDate(const MountingCorrection& c) {
    if (!c.date.isValid()) throw Refusal("Informe a data do movimento: a correção não foi gravada.", "DATA_MOVIMENTO");
    const QString tire = QString::number(c.tire);
    const QDateTime before = firstDate(sql::kMovementBefore, c.tire, c.sequencial);
    const QDateTime after = firstDate(sql::kMovementAfter, c.tire, c.sequencial);
    const QDateTime now = DataServidor();
    const bool nextBounds = after.isValid() && after < now;
    const QDateTime latest = nextBounds ? after : now;
    if ((!before.isValid() || c.date > before) && c.date <= latest) return;
    const QString upper = nextBounds ? QString("à movimentação seguinte do pneu %1 (%2)").arg(tire, shown(after))
                                     : QString("à data atual do servidor (%1)").arg(shown(now));
    const QString bounds = before.isValid() ? QString("deve ser posterior à movimentação anterior do pneu %1 (%2) e não "
                                                      "posterior %3")
                                                  .arg(tire, shown(before), upper)
                                            : QString("não pode ser posterior %1").arg(upper);
    throw Refusal(QString("A data do movimento (%1) %2: a correção não foi gravada.").arg(shown(c.date), bounds),
                  "DATA_MOVIMENTO");
}

// Taking a scrapped tire off the position it is still recorded on, read before the unit writes anything.
struct ScrappedOff {
    qint64 tire = 0;
    bool onPosition = false;
    // The dismounting that closes its last mounting, when that mounting is still open.
    bool close = false;
    qint64 equipment = 0, position = 0;
    QDateTime date;
    QVariant reason;
};

ScrappedOff planScrappedOff(qint64 tire) {
    ScrappedOff off;
    off.tire = tire;
    off.onPosition = !engine::openQuery(sql::kTireMountedAt, {{"pneu", tire}})->isEmpty();
    auto last = engine::openQuery(sql::kLastMovement, {{"pneu", tire}});
    off.close = !last->isEmpty() && last->fieldByName("TIPO_MOVIMENTO")->asString() == "M";
    if (!off.close) return off;
    off.equipment = last->fieldByName("CODIGO_EQUIPAMENTO")->asInteger();
    off.position = last->fieldByName("CODIGO_POSICAO")->asInteger();
    // It came off when it was scrapped, or, with a scrap date before the mounting, at the mounting itself.
    auto scrap = engine::openQuery(sql::kTireScrap, {{"pneu", tire}});
    const QDateTime mounted = last->fieldByName("DATA_MOVIMENTO")->asDateTime();
    const QDateTime scrapped = scrap->isEmpty() ? QDateTime() : scrap->fieldByName("DATA_SUCATEAMENTO")->asDateTime();
    off.date = scrapped.isValid() && scrapped > mounted ? scrapped : mounted;
    if (!scrap->isEmpty() && !scrap->fieldByName("CODIGO_SUCATEAMENTO")->isNull())
        off.reason = scrap->fieldByName("CODIGO_SUCATEAMENTO")->asFloat();
    return off;
}

void takeScrappedOff(const ScrappedOff& off, qint64 stock) {
    if (off.close)
        engine::executeSql(sql::kStoreMovement, {{"data_movimento", off.date},
                                                 {"tipo_movimento", "D"},
                                                 {"codigo_pneu", off.tire},
                                                 {"codigo_equipamento", off.equipment},
                                                 {"codigo_posicao", off.position},
                                                 {"codigo_localizacao", stock},
                                                 {"codigo_causa", QVariant()},
                                                 {"codigo_motivo", QVariant()},
                                                 {"codigo_servico", off.reason},
                                                 {"sulco_montagem", QVariant()},
                                                 {"sulco_desmontagem", QVariant()},
                                                 {"kmhs_montagem", QVariant()},
                                                 {"kmhs_desmontagem", QVariant()},
                                                 {"observacao", "Pneu sucateado retirado da posição"}});
    if (off.onPosition) engine::executeSql(sql::kTireOffPositions, {{"pneu", off.tire}});
}

// The tire is where the screen showed it, on the fleet as it is now (another workstation may have moved it
// since the lists were read).
void checkWhereTheTireIs(const Movement& m) {
    const QString tire = QString::number(m.tire);
    if (engine::returnsRow(sql::kTireScrapped, {{"pneu", m.tire}}))
        throw Refusal(QString("O pneu %1 já foi sucateado: a movimentação não foi gravada.").arg(tire));
    if (engine::returnsRow(sql::kTireAway, {{"pneu", m.tire}}))
        throw Refusal(QString("O pneu %1 está em manutenção externa: a movimentação não foi gravada.").arg(tire));
    auto at = engine::openQuery(sql::kTireMountedAt, {{"pneu", m.tire}});
    const bool mounted = !at->isEmpty();
    const bool here = mounted && at->fieldByName("CODIGO_EQUIPAMENTO")->asInteger() == m.equipment &&
                      at->fieldByName("CODIGO_POSICAO")->asInteger() == m.position;
    switch (m.kind) {
    case Movement::Kind::Mounting:
        if (mounted) throw Refusal(QString("O pneu %1 já está montado em um equipamento: a movimentação não foi gravada.").arg(tire));
        if (engine::returnsRow(sql::kOccupiedPosition, {{"posicao", m.position}, {"equipamento", m.equipment}}))
            throw Refusal("Já existe pneu para a posição desejada", "CODIGO_POSICAO");
        break;
    case Movement::Kind::Dismounting:
        if (!here)
            throw Refusal(QString("O pneu %1 não está mais montado nesta posição: a movimentação não foi gravada.").arg(tire));
        break;
    case Movement::Kind::Scrapping:
        // A tire taken from the available list is on no equipment; a mounted one must be where the list showed it.
        if (mounted && !here)
            throw Refusal(QString("O pneu %1 não está mais montado nesta posição: a movimentação não foi gravada.").arg(tire));
        break;
    }
}

void check(const Movement& m) {
    // Every movement names a tire, equipment and position that the fleet has: one for code 0, or for a code
    // that does not exist, would leave the tire where no list of the module shows it.
    const struct {
        qint64 code;
        const char* statement;
        const char* column;
        QString none, missing;
    } codes[] = {
        {m.tire, sql::kTireExists, "CODIGO_PNEU", "Não há pneu selecionado: a movimentação não foi gravada.",
         "O pneu %1 não está cadastrado: a movimentação não foi gravada."},
        {m.equipment, sql::kEquipmentExists, "CODIGO_EQUIPAMENTO",
         "Não há equipamento selecionado: a movimentação não foi gravada.",
         "O equipamento %1 não está cadastrado: a movimentação não foi gravada."},
        {m.position, sql::kPositionExists, "CODIGO_POSICAO", "Não há posição selecionada: a movimentação não foi gravada.",
         "A posição %1 não está cadastrada: a movimentação não foi gravada."},
    };
    for (const auto& c : codes) {
        if (c.code == 0) throw Refusal(c.none, c.column);
        if (!engine::returnsRow(c.statement, {{"codigo", c.code}})) throw Refusal(c.missing.arg(c.code), c.column);
    }
    checkWhereTheTireIs(m);
    if (m.kind != Movement::Kind::Scrapping) return;
    // A scrapped tire is listed, and can be put back, only through a scrap reason of the table.
    if (!m.scrapReason)
        throw Refusal("Informe o código de Sucateamento: um pneu só é sucateado com um motivo de sucateamento cadastrado.",
                      "CODIGO_SERVICO");
    if (!engine::returnsRow(sql::kScrapReasonExists, {{"codigo", *m.scrapReason}}))
        throw Refusal(QString("O código de Sucateamento %1 não é um motivo de sucateamento cadastrado: a movimentação não "
                              "foi gravada.")
                          .arg(*m.scrapReason),
                      "CODIGO_SERVICO");
}

} // namespace

void storeMovement(const Movement& m) {
    const bool mounting = m.kind == Movement::Kind::Mounting;
    const bool scrapping = m.kind == Movement::Kind::Scrapping;
    engine::Connection::Transaction unit(engine::moduleConnection());
    // The checks and the settings first, so that a refusal stops everything before any write.
    check(m);
    QVariant stock;
    if (!mounting) stock = configLocation(sql::kStockLocation, "ESTOQUE_PNEU");
    qint64 scrapLocation = 0;
    if (scrapping) scrapLocation = configLocation(sql::kScrapLocation, "SUCATA_PNEU");

    engine::executeSql(sql::kStoreMovement, {{"data_movimento", m.date},
                                             {"tipo_movimento", mounting ? "M" : "D"},
                                             {"codigo_pneu", m.tire},
                                             {"codigo_equipamento", m.equipment},
                                             {"codigo_posicao", m.position},
                                             {"codigo_localizacao", stock},
                                             {"codigo_causa", optional(m.cause)},
                                             {"codigo_motivo", optional(m.motive)},
                                             {"codigo_servico", optional(m.scrapReason)},
                                             {"sulco_montagem", optional(m.depthAtMounting)},
                                             {"sulco_desmontagem", optional(m.depthAtDismounting)},
                                             {"kmhs_montagem", optional(m.readingAtMounting)},
                                             {"kmhs_desmontagem", optional(m.readingAtDismounting)},
                                             {"observacao", m.remark}});
    if (scrapping) {
        engine::executeSql(sql::kScrapTire, {{"Data", m.date.date()},
                                             {"Cod_Sucateamento", *m.scrapReason},
                                             {"Cod_localizacao", scrapLocation},
                                             {"Cod_Pneu", m.tire}});
        engine::executeSql(sql::kScrapDelete,
                           {{"Cod_Pneu", m.tire}, {"Cod_Equipamento", m.equipment}, {"Cod_Posicao", m.position}});
    } else if (!mounting) {
        engine::executeSql(sql::kDismountDelete, {{"Codigo_Equipamento", m.equipment},
                                                  {"Codigo_Posicao", m.position},
                                                  {"Codigo_Pneu", m.tire}});
    }
    unit.commit();
}

void correctMounting(const MountingCorrection& c) {
    engine::Connection::Transaction unit(engine::moduleConnection());
    const QString tire = QString::number(c.tire);
    // The record is still the mounting in force of a tire still on that position.
    auto inForce = engine::openQuery(sql::kMountingInForce,
                                     {{"pneu", c.tire}, {"equipamento", c.equipment}, {"posicao", c.oldPosition}});
    auto at = engine::openQuery(sql::kTireMountedAt, {{"pneu", c.tire}});
    if (inForce->isEmpty() || inForce->fields().front()->asInteger() != c.sequencial || at->isEmpty() ||
        at->fieldByName("CODIGO_EQUIPAMENTO")->asInteger() != c.equipment ||
        at->fieldByName("CODIGO_POSICAO")->asInteger() != c.oldPosition)
        throw Refusal(QString("O pneu %1 não está mais montado nesta posição: a correção não foi gravada.").arg(tire));
    if (c.position == 0 || !engine::returnsRow(sql::kPositionExists, {{"codigo", c.position}}))
        throw Refusal("Posição não encontrada!", "CODIGO_POSICAO");
    const bool moved = c.position != c.oldPosition;
    if (moved && engine::returnsRow(sql::kOccupiedPosition, {{"posicao", c.position}, {"equipamento", c.equipment}}))
        throw Refusal("Já existe pneu para a posição desejada", "CODIGO_POSICAO");
    checkCorrectedDate(c);
    // A scrapped tire still recorded on the new position leaves it, so that the position holds one tire.
    std::vector<ScrappedOff> displaced;
    if (moved) {
        auto scrapped = engine::openQuery(sql::kScrappedTiresAt, {{"equipamento", c.equipment}, {"posicao", c.position}});
        for (scrapped->first(); !scrapped->eof(); scrapped->next())
            displaced.push_back(planScrappedOff(scrapped->fields().front()->asInteger()));
    }
    qint64 stock = 0;
    if (!displaced.empty()) stock = configLocation(sql::kStockLocation, "ESTOQUE_PNEU", "a correção");

    engine::executeSql(sql::kMovementUpdate, {{"DATA_MOVIMENTO", c.date},
                                              {"TIPO_MOVIMENTO", c.type},
                                              {"CODIGO_SERVICO", optional(c.scrapReason)},
                                              {"CODIGO_POSICAO", c.position},
                                              {"CODIGO_EQUIPAMENTO", c.equipment},
                                              {"CODIGO_PNEU", c.tire},
                                              {"CODIGO_LOCALIZACAO", optional(c.location)},
                                              {"CODIGO_CAUSA", optional(c.cause)},
                                              {"CODIGO_MOTIVO", optional(c.motive)},
                                              {"SULCO_MONTAGEM", optional(c.depthAtMounting)},
                                              {"SULCO_DESMONTAGEM", optional(c.depthAtDismounting)},
                                              {"OBSERVACAO", c.remark},
                                              {"KMHS_MONTAGEM", optional(c.readingAtMounting)},
                                              {"KMHS_DESMONTAGEM", optional(c.readingAtDismounting)},
                                              {"OLD_SEQUENCIAL", c.sequencial}});
    for (const ScrappedOff& off : displaced) takeScrappedOff(off, stock);
    if (moved)
        engine::executeSql(sql::kMoveMountedTire, {{"nova", c.position},
                                                   {"pneu", c.tire},
                                                   {"equipamento", c.equipment},
                                                   {"antiga", c.oldPosition}});
    unit.commit();
}

void recoverTire(qint64 tire) {
    engine::Connection::Transaction unit(engine::moduleConnection());
    if (tire == 0) throw Refusal("Não há pneu sucateado selecionado para recuperar.");
    const qint64 stock = configLocation(sql::kRecoverStockLocation, "ESTOQUE_PNEU");
    if (!engine::returnsRow(sql::kTireScrapped, {{"pneu", tire}}))
        throw Refusal(QString("O pneu %1 não está mais sucateado: outro usuário já o recuperou.").arg(tire));
    // A tire back in stock holds no position: one still recorded on a position would share it with the tire
    // mounted there since.
    takeScrappedOff(planScrappedOff(tire), stock);
    engine::executeSql(sql::kRecoverTire, {{"local", stock}, {"Cod_Pneu", tire}});
    unit.commit();
}

} // namespace operations
