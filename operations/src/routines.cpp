#include "operations/routines.hpp"

#include "operations/sql/host.hpp"

#include <engine/connection.hpp>
#include <engine/dataset.hpp>

#include <QRegularExpression>

namespace operations {

QDateTime DataServidor() {
    engine::Query q;
    q.setDatabaseName("Data_Base");
    q.setSql(sql::kServerDate);
    q.open();
    return q.fieldByName("Data")->asDateTime();
}

QString NomeEmpresa(double empresa) {
    engine::Query q;
    q.setDatabaseName("Data_Base");
    q.setSql(sql::kCompanyName);
    q.paramByName("empresa").setAsFloat(empresa);
    q.open();
    return q.fieldByName("NOME")->asString().toUpper();
}

QVariant BuscaValor(const QString& tabela, const QString& coluna, const QString& chave, const QString& condicao,
                    const QVariant& valor) {
    // Names go into the statement's text: only plain names may.
    static const QRegularExpression name(R"(^[A-Za-z_][A-Za-z0-9_$#]*(\.[A-Za-z_][A-Za-z0-9_$#]*)?$)");
    for (const QString* n : {&tabela, &coluna, &chave})
        if (!name.match(*n).hasMatch()) throw engine::EngineError(QString("Nome inválido na pesquisa: '%1'").arg(*n));
    engine::Query q;
    q.setDatabaseName("Data_Base");
    q.sql().append("SELECT " + coluna + " FROM " + tabela + " WHERE " + chave + " = :1");
    if (!condicao.isEmpty()) q.sql().append("AND (" + condicao + ")");
    q.paramByName("1").setValue(valor);
    q.open();
    if (q.isEmpty()) return {};
    return q.fields().front()->asString();
}

QVariant EmpresaPadrao() {
    try {
        engine::Query q;
        q.setDatabaseName("Data_Base");
        q.setSql(sql::kDefaultCompanyProbe);
        q.open();
        return QVariant(q.connection().param("DEFAULT COMPANY"));
    } catch (...) {
        return QVariant(QString());
    }
}

} // namespace operations
