// The tire current account's movements as operations: a mounting, a dismounting back to stock, or a scrapping,
// each stored whole or not at all.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>

namespace operations {

// A movement as the user typed it. Codes and readings left empty are nullopt.
struct Movement {
    enum class Kind { Mounting, Dismounting, Scrapping };
    Kind kind = Kind::Mounting;
    qint64 tire = 0, equipment = 0, position = 0;
    QDateTime date;
    std::optional<double> cause, motive, scrapReason;
    std::optional<double> depthAtMounting, depthAtDismounting, readingAtMounting, readingAtDismounting;
    QString remark;
};

// An operation refused before it wrote anything: the message for the user, and the movement's column that
// needs correcting (empty when no field of the movement is at fault).
class Refusal : public std::runtime_error {
public:
    Refusal(const QString& message, QString column = {})
        : std::runtime_error(message.toStdString()), message_(message), column_(std::move(column)) {}
    const QString& message() const { return message_; }
    const QString& column() const { return column_; }

private:
    QString message_, column_;
};

// Stores a movement on the named connection, in one atomic unit:
// 1. the movement row of TRIVO_FRO.CONTA_CORRENTE_PNEU (type "M" for a mounting, "D" otherwise; a dismounting
//    and a scrapping go to the stock location of TRIVO_FRO.CONFIG, a mounting to none; the database puts a
//    mounted tire on its position);
// 2. a scrapping marks the tire scrapped with its reason, the scrap location and the movement's date;
// 3. a dismounting and a scrapping take the tire off its position.
// Before anything is written it refuses (Refusal) a movement for a tire, equipment or position that is 0 or
// that the fleet does not have, a scrapping without a scrap reason of TRIVO_FRO.SUCATEAMENTO_PNEU, and a
// dismounting or scrapping without the location setting it needs. Any other failure rolls the unit back.
void storeMovement(const Movement& movement);

// The mounting in force of a tire, as corrected by the user: the movement record `sequencial` of the tire on
// its equipment at `oldPosition`, with its new position, date (time of day kept), readings and reasons.
struct MountingCorrection {
    qint64 sequencial = 0;
    qint64 tire = 0, equipment = 0, oldPosition = 0, position = 0;
    QDateTime date;
    QString type;
    std::optional<double> location, cause, motive, scrapReason;
    std::optional<double> depthAtMounting, depthAtDismounting, readingAtMounting, readingAtDismounting;
    QString remark;
};

// Rewrites the movement record with the change-of-mounting statement and, when the position changed, moves
// the tire-on-equipment row with it, in one atomic unit. Refuses, before writing, a record that is no longer
// the mounting in force of a tire still on that position ("...não está mais montado nesta posição..."), a
// position that does not exist ("Posição não encontrada!", column CODIGO_POSICAO), one that another tire
// that is not scrapped holds ("Já existe pneu para a posição desejada"), and a date (column DATA_MOVIMENTO)
// that is missing, not after the tire's movements written before this one, after one written after it, or
// after the server's clock (DataServidor); the message names the dates it must lie between. A scrapped tire
// still recorded on the new position is taken off it (see recoverTire).
void correctMounting(const MountingCorrection& correction);

// Puts a scrapped tire back into stock: no scrap reason or date, the stock location of TRIVO_FRO.CONFIG. A tire
// still recorded on a position (an older program scrapped it there) is taken off it in the same unit, and its
// last mounting, when still open, is closed by a dismounting dated at its scrapping (at the mounting, for a
// scrap date before it) with its scrap reason and the stock location. Refuses a missing setting, no tire (0),
// and a tire that is not scrapped (any more).
void recoverTire(qint64 tire);

} // namespace operations
