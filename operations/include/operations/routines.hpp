// Shared database routines any window calls: the server's clock, a company's name, the default company and
// a one-value lookup. Each runs one statement on its own query on the connection "Data_Base".
#pragma once

#include <engine/oneoff.hpp>

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace operations {

QDateTime DataServidor();
QString NomeEmpresa(double empresa);
// An extra condition of BuscaValor, written by the module: column names, comparisons, AND, OR, NOT, IS [NOT]
// NULL, LIKE and named parameters (":nome") whose values are bound. No literal, quote, subquery or second
// statement is accepted, so what a user types can only ever be one of the bound values.
struct Condicao {
    QString texto;
    std::vector<engine::Binding> valores;
};

// Table and column names must be plain (optionally schema-qualified) identifiers; the key is always bound.
QVariant BuscaValor(const QString& tabela, const QString& coluna, const QString& chave, const Condicao& condicao,
                    const QVariant& valor);
QVariant EmpresaPadrao();

// The situation of one life of a tire as the cards show it: "Ativa" (also when the server has none for it),
// "Encerrada", "Recusado", or empty for any other value the server gives.
QString SituacaoVida(qint64 pneu, qint64 vida);

} // namespace operations
