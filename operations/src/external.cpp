#include "operations/external.hpp"

#include "operations/sql/external.hpp"

#include <engine/connection.hpp>
#include <engine/dataset.hpp>
#include <engine/format.hpp>
#include <engine/oneoff.hpp>

namespace operations {

namespace {

QVariant optional(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }

} // namespace

void storeDispatch(const Dispatch& d) {
    engine::Connection::Transaction unit(engine::moduleConnection());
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

} // namespace operations
