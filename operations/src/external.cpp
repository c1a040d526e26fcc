/*
 * Checks and records tires sent to external maintenance and their returns, each write inside a
 * transaction on the module's connection. Every check throws a Refusal, naming a column where the
 * window has a field, before anything is written or committed. checked holds all the checks of a
 * return, so checkReturn can run them from the window and storeReturn can run them again inside
 * its unit. storeReturn then records the return and either marks the tire refused or, when a new
 * life is asked for, starts that life.
 */
#include "operations/external.hpp"

#include "operations/routines.hpp"
#include "operations/sql/external.hpp"
#include "operations/sql/movement.hpp"

#include <engine/connection.hpp>
#include <engine/dataset.hpp>
#include <engine/format.hpp>
#include <engine/oneoff.hpp>

#include <cmath>

namespace operations {

namespace {

// An absent figure is written as a null value.
QVariant optional(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }

// A figure typed that no dispatch or return can carry: a measure or value below zero, a document number that
// is no whole number of a document's size. Refused naming the column, so that the window goes to its field.
struct Figure {
    const std::optional<double>& value;
    const char* column;
    const char* name;
    // Selects the whole-number rule for document numbers instead of the zero-or-more rule.
    bool document = false;
};

// Absent figures pass. A document number must be a whole number from 1 to fifteen nines, so 0 or
// 12.5 is refused. Any other figure must lie from 0 to that bound, so a depth of 0 passes and -1
// is refused. The message quotes the figure as typedExcerpt gives it.
void checkFigures(std::initializer_list<Figure> figures) {
    constexpr double kLargest = 999999999999999.0; // fifteen digits: what a number column keeps exactly
    for (const Figure& f : figures) {
        if (!f.value) continue;
        const double v = *f.value;
        const QString typed = engine::typedExcerpt(engine::formatNumberPlain(v));
        if (f.document && (v < 1 || v > kLargest || std::trunc(v) != v))
            throw Refusal(QString("%1 deve ser um número inteiro de 1 a 999.999.999.999.999: %2.").arg(f.name, typed), f.column);
        if (!f.document && (v < 0 || v > kLargest))
            throw Refusal(QString("%1 deve estar entre 0 e 999.999.999.999.999: %2.").arg(f.name, typed), f.column);
    }
}

// The dispatch a return closes, as the checks found it.
struct Dispatched {
    qint64 tire = 0;
    bool scrapped = false;
};

// Every refusal of a return, on the fleet as it is now; writes nothing.
Dispatched checked(const Return& r) {
    // Dispatch code 0 is refused whatever the query returns. A dispatch that already counts a
    // return is refused, so a second return for it is never written through this path.
    const auto dispatch = engine::openQuery(sql::kDispatchForReturn, {{"manutencao", r.dispatch}});
    if (r.dispatch == 0 || dispatch->isEmpty())
        throw Refusal(QString("A remessa %1 não existe mais: o retorno não foi gravado.").arg(r.dispatch));
    if (dispatch->fieldByName("RETORNOS")->asInteger() > 0)
        throw Refusal(QString("A remessa %1 já tem o retorno registrado: o retorno não foi gravado.").arg(r.dispatch));
    // The date is required, and the figures are checked before either date comparison.
    if (!r.date.isValid()) throw Refusal("Informe a data do retorno.", "DATA");
    checkFigures({{r.invoice, "NUMERO_NOTA_FISCAL", "O número da nota fiscal", true},
                  {r.depth, "PROFUNDIDADE_SULCO", "A profundidade do sulco"},
                  {r.height, "ALTURA", "A altura"},
                  {r.value, "VALOR", "O valor"}});
    // Against the dispatch only the day counts, so a return earlier on the same day as the
    // dispatch passes. Against the server clock the full date and time count.
    const QDateTime sent = dispatch->fieldByName("DATA")->asDateTime();
    if (sent.isValid() && r.date.date() < sent.date())
        throw Refusal(QString("A data do retorno (%1) é anterior à da remessa (%2).")
                          .arg(engine::formatDateTime(r.date, engine::shortDateFormat()),
                               engine::formatDateTime(sent, engine::shortDateFormat())),
                      "DATA");
    const QDateTime now = DataServidor();
    if (r.date > now) {
        const QString minutes = engine::shortDateFormat() + " hh:nn";
        throw Refusal(QString("A data do retorno (%1) é posterior à data atual do servidor (%2).")
                          .arg(engine::formatDateTime(r.date, minutes), engine::formatDateTime(now, minutes)),
                      "DATA");
    }
    Dispatched d;
    d.tire = dispatch->fieldByName("CODIGO_PNEU")->asInteger();
    // Scrapped is looked up only for a dispatch that names a tire; storeReturn relies on it to
    // start no life for a scrapped tire.
    d.scrapped = d.tire != 0 && engine::returnsRow(sql::kTireScrapped, {{"pneu", d.tire}});
    return d;
}

} // namespace

void storeDispatch(const Dispatch& d) {
    // The checks run inside the unit and in this order: figures, the tire exists, it has no open
    // dispatch, it is not scrapped, and it is not mounted.
    engine::Connection::Transaction unit(engine::moduleConnection());
    checkFigures({{d.document, "NUMERO_DOCUMENTO", "O número do documento", true},
                  {d.depth, "PROFUNDIDADE_SULCO", "A profundidade do sulco"},
                  {d.height, "ALTURA", "A altura"}});
    if (d.tire == 0 || !engine::returnsRow(sql::kDispatchTireLookup, {{"codigo_pneu", d.tire}}))
        throw Refusal("Código não encontrado", "CODIGO_PNEU");
    const auto open = engine::openQuery(sql::kOpenDispatch, {{"pneu", d.tire}});
    if (!open->isEmpty())
        throw Refusal(QString("O pneu %1 já está em manutenção externa (remessa %2, de %3): registre o retorno dessa "
                              "remessa antes de enviá-lo de novo.")
                          .arg(d.tire)
                          .arg(open->fields().at(0)->asInteger())
                          .arg(engine::formatDateTime(open->fields().at(1)->asDateTime(), engine::shortDateFormat())),
                      "CODIGO_PNEU");
    // A mounted tire sent away would leave the mounted list while it holds its position; a scrapped one would
    // come back with a life.
    if (engine::returnsRow(sql::kTireScrapped, {{"pneu", d.tire}}))
        throw Refusal(QString("O pneu %1 está sucateado: recupere-o antes de enviá-lo à manutenção externa.").arg(d.tire),
                      "CODIGO_PNEU");
    const auto mounted = engine::openQuery(sql::kTireMountedAt, {{"pneu", d.tire}});
    if (!mounted->isEmpty())
        throw Refusal(QString("O pneu %1 está montado no equipamento %2: desmonte-o antes de enviá-lo à manutenção "
                              "externa.")
                          .arg(d.tire)
                          .arg(mounted->fieldByName("CODIGO_EQUIPAMENTO")->asInteger()),
                      "CODIGO_PNEU");
    // The sequence column is passed as null, and an invalid date is stored as null.
    engine::executeSql(sql::kDispatchInsert, {{"SEQUENCIAL_MANUTENCAO_EXTERNA", QVariant()},
                                              {"CODIGO_SERVICO", optional(d.service)},
                                              {"CODIGO_ALMOXARIFADO", optional(d.store)},
                                              {"CODIGO_BORRACHA", optional(d.rubber)},
                                              {"CODIGO_DESENHO", optional(d.design)},
                                              {"CODIGO_FORNECEDOR", optional(d.retreader)},
                                              {"CODIGO_PNEU", d.tire},
                                              {"NUMERO_DOCUMENTO", optional(d.document)},
                                              {"DATA", d.date.isValid() ? QVariant(d.date) : QVariant()},
                                              {"PROFUNDIDADE_SULCO", optional(d.depth)},
                                              {"ALTURA", optional(d.height)}});
    unit.commit();
}

// Runs every check of a return without writing anything and discards what the checks found.
void checkReturn(const Return& r) { checked(r); }

void storeReturn(const Return& r) {
    engine::Connection::Transaction unit(engine::moduleConnection());
    // Checked again inside the unit: the window's check ran on the fleet as it was then.
    const Dispatched dispatched = checked(r);
    const qint64 tire = dispatched.tire;
    // Warranty and refused are stored as the texts "1" and "0".
    engine::executeSql(sql::kReturnInsert, {{"SEQUENCIAL_RETORNO_MANUTENCAO", QVariant()},
                                            {"SEQUENCIAL_MANUTENCAO_EXTERNA", r.dispatch},
                                            {"DATA", r.date},
                                            {"NUMERO_NOTA_FISCAL", optional(r.invoice)},
                                            {"CODIGO_FORNECEDOR", optional(r.retreader)},
                                            {"CODIGO_SERVICO", optional(r.service)},
                                            {"CODIGO_DESENHO", optional(r.design)},
                                            {"CODIGO_BORRACHA", optional(r.rubber)},
                                            {"PROFUNDIDADE_SULCO", optional(r.depth)},
                                            {"ALTURA", optional(r.height)},
                                            {"VALOR", optional(r.value)},
                                            {"GARANTIA", r.warranty ? "1" : "0"},
                                            {"RECUSADO", r.refused ? "1" : "0"}});
    // Refused wins over a new life: a refused tire gets its refusal date and no life. Otherwise,
    // when a new life is asked for and the tire is not scrapped, the next life number is read and
    // the life row is written. That row takes the return's depth as its tread and a remark naming
    // the dispatch, and only after it is written is the tire moved to that life. A dispatch with
    // tire 0 records the return alone.
    if (tire != 0 && r.refused) {
        engine::executeSql(sql::kTireRefused, {{"data", r.date}, {"pneu", tire}});
    } else if (tire != 0 && r.newLife && !dispatched.scrapped) { // a scrapped tire starts no life
        const qint64 life = engine::openQuery(sql::kNextLife, {{"pneu", tire}})->fieldByName("VIDA")->asInteger();
        engine::executeSql(sql::kNewLife, {{"pneu", tire},
                                           {"vida", life},
                                           {"data", r.date},
                                           {"valor", optional(r.value)},
                                           {"sulco", optional(r.depth)},
                                           {"observacao", QString("Retorno da remessa %1").arg(r.dispatch)},
                                           {"servico", optional(r.service)},
                                           {"fornecedor", optional(r.retreader)},
                                           {"borracha", optional(r.rubber)},
                                           {"desenho", optional(r.design)}});
        engine::executeSql(sql::kTireToLife, {{"vida", life}, {"pneu", tire}});
    }
    // Reached only when nothing above threw, so a refusal never reaches the commit.
    unit.commit();
}

} // namespace operations
