// Shared database routines any window calls: the server's clock, a company's name, the default company and
// a one-value lookup. Each runs one statement on its own query on the connection "Data_Base".
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace operations {

QDateTime DataServidor();
QString NomeEmpresa(double empresa);
// Table and column names must be plain (optionally schema-qualified) identifiers; the key is always bound.
QVariant BuscaValor(const QString& tabela, const QString& coluna, const QString& chave, const QString& condicao,
                    const QVariant& valor);
QVariant EmpresaPadrao();

} // namespace operations
