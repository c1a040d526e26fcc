#include "operations/routines.hpp"

#include "operations/sql/host.hpp"

#include <engine/connection.hpp>
#include <engine/dataset.hpp>
#include <engine/oneoff.hpp>

#include <QRegularExpression>

namespace operations {

QDateTime DataServidor() { return engine::openQuery(sql::kServerDate)->fieldByName("Data")->asDateTime(); }

QString NomeEmpresa(double empresa) {
    return engine::openQuery(sql::kCompanyName, {{"empresa", empresa}})->fieldByName("NOME")->asString().toUpper();
}

QVariant BuscaValor(const QString& tabela, const QString& coluna, const QString& chave, const QString& condicao,
                    const QVariant& valor) {
    // Names go into the statement's text: only plain names may.
    static const QRegularExpression name(R"(^[A-Za-z_][A-Za-z0-9_$#]*(\.[A-Za-z_][A-Za-z0-9_$#]*)?$)");
    for (const QString* n : {&tabela, &coluna, &chave})
        if (!name.match(*n).hasMatch()) throw engine::EngineError(QString("Nome inválido na pesquisa: '%1'").arg(*n));
    engine::Query q;
    q.sql().append("SELECT " + coluna + " FROM " + tabela + " WHERE " + chave + " = :1");
    if (!condicao.isEmpty()) q.sql().append("AND (" + condicao + ")");
    q.paramByName("1").setValue(valor);
    q.open();
    if (q.isEmpty()) return {};
    return q.fields().front()->asString();
}

QVariant EmpresaPadrao() {
    try {
        return QVariant(engine::openQuery(sql::kDefaultCompanyProbe)->connection().param("DEFAULT COMPANY"));
    } catch (...) {
        return QVariant(QString());
    }
}

} // namespace operations
