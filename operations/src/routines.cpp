/*
 * Small lookups for the operations module, each a one-off query: the server's date, a company's
 * name in upper case, the connection's default company, and a tire life's situation as text.
 * BuscaValor reads one column of one row by key. Its table, column and key names must match a
 * plain-name pattern, and any extra condition must pass plainCondition, before either goes into
 * the statement's text. The key value and the condition's values are bound as parameters.
 */
#include "operations/routines.hpp"

#include "operations/sql/host.hpp"
#include "operations/sql/register.hpp"

#include <engine/connection.hpp>
#include <engine/dataset.hpp>
#include <engine/oneoff.hpp>

#include <QRegularExpression>

namespace operations {

QDateTime DataServidor() { return engine::openQuery(sql::kServerDate)->fieldByName("Data")->asDateTime(); }

QString NomeEmpresa(double empresa) {
    return engine::openQuery(sql::kCompanyName, {{"empresa", empresa}})->fieldByName("NOME")->asString().toUpper();
}

namespace {

// Whether the condition is one the module may have written: see Condicao.
bool plainCondition(const QString& text) {
    // Reads one token at the current offset: a parameter such as :v, a name with at most one
    // qualifier, a number with a dot or comma, a comparison, a parenthesis or a comma. No token
    // takes quotes, so x = 'a' is refused.
    static const QRegularExpression token(R"(\s*(:[A-Za-z_][A-Za-z0-9_]*|[A-Za-z_][A-Za-z0-9_$#]*(?:\.[A-Za-z_][A-Za-z0-9_$#]*)?|[0-9]+(?:[.,][0-9]+)?|<>|<=|>=|!=|[=<>(),]))");
    static const QStringList words{"AND", "OR", "NOT", "IS", "NULL", "LIKE", "IN"};
    static const QStringList refused{"SELECT", "UNION", "FROM", "WHERE", "INSERT", "UPDATE", "DELETE", "DROP",
                                     "ALTER", "CREATE", "ATTACH", "DETACH", "PRAGMA", "EXISTS", "JOIN", "INTO",
                                     "VALUES", "EXEC", "EXECUTE", "BEGIN", "END", "CASE", "WITH", "INTERSECT",
                                     "EXCEPT", "MINUS", "GRANT", "COMMIT", "ROLLBACK"};
    int depth = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const auto m = token.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        // Text that no token matches refuses the condition, unless only whitespace is left.
        if (!m.hasMatch() || m.capturedLength() == 0) return text.mid(at).trimmed().isEmpty();
        const QString t = m.captured(1);
        // Statement keywords refuse the condition: a.x = :v AND b IN (1, 2) passes, x IN (SELECT y
        // FROM t) does not.
        if (refused.contains(t.toUpper()) && !words.contains(t.toUpper())) return false;
        if (t == "(") ++depth;
        // A closing parenthesis with no open one before it refuses at once.
        if (t == ")" && --depth < 0) return false;
        at = m.capturedEnd();
    }
    return depth == 0;
}

} // namespace

QVariant BuscaValor(const QString& tabela, const QString& coluna, const QString& chave, const Condicao& condicao,
                    const QVariant& valor) {
    // Names go into the statement's text: only plain names may.
    static const QRegularExpression name(R"(^[A-Za-z_][A-Za-z0-9_$#]*(\.[A-Za-z_][A-Za-z0-9_$#]*)?$)");
    for (const QString* n : {&tabela, &coluna, &chave})
        if (!name.match(*n).hasMatch()) throw engine::EngineError(QString("Nome inválido na pesquisa: '%1'").arg(*n));
    engine::Query q;
    q.sql().append("SELECT " + coluna + " FROM " + tabela + " WHERE " + chave + " = :1");
    if (!condicao.texto.trimmed().isEmpty()) {
        if (!plainCondition(condicao.texto))
            throw engine::EngineError(QString("Condição inválida na pesquisa: '%1'").arg(condicao.texto));
        q.sql().append("AND (" + condicao.texto + ")");
    }
    q.paramByName("1").setValue(valor);
    for (const engine::Binding& b : condicao.valores) q.paramByName(b.name).setValue(b.value);
    q.open();
    // No row gives an invalid QVariant; otherwise the first column comes back as text, whatever
    // its type.
    if (q.isEmpty()) return {};
    return q.fields().front()->asString();
}

QVariant EmpresaPadrao() {
    try {
        // Any exception, such as a failing probe query, yields an empty string rather than an
        // invalid value.
        return QVariant(engine::openQuery(sql::kDefaultCompanyProbe)->connection().param("DEFAULT COMPANY"));
    } catch (...) {
        return QVariant(QString());
    }
}

QString SituacaoVida(qint64 pneu, qint64 vida) {
    const auto situation = engine::openQuery(sql::kLifeSituation, {{"pneu", pneu}, {"vida", vida}});
    // A life with no row counts as situation 0 and reads Ativa; values outside 0 to 2 give an
    // empty string.
    const qint64 value = situation->isEmpty() ? 0 : situation->fieldByName("SITUACAO")->asInteger();
    static const char* const names[] = {"Ativa", "Encerrada", "Recusado"};
    return value >= 0 && value <= 2 ? QString(names[value]) : QString();
}

} // namespace operations
