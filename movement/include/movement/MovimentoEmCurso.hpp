// The movement under way: the one value the movement screen owns and hands to the dialogs it opens, which
// read and write it (a position confirmed, a movement stored, the codes of the movement, the grid used last).
#pragma once

#include <QString>

namespace movement {

struct MovimentoEmCurso {
    // 1 after the position dialog confirmed a position or the current account stored a movement; whoever
    // consumes it sets it back to 0.
    int Confirmado = 0;
    // "M" mounting, "D" dismounting or scrapping, empty when no movement is under way.
    QString TipoMovimento;
    // With "D": "D" back to stock, "S" scrapped.
    QString TipoDesmontagem;
    qint64 CodigoEquipamento = 0, CodigoPosicao = 0, CodigoPneu = 0;
    // 1 when the mounted-tires grid was used last, 0 when the available-tires grid was.
    int GradeAtual = 0;
    // A movement asked for on a wheel of the axle diagram: the current account opens on that choice, "M"
    // (mounting) or "D" (dismounting), as if the user had ticked it; empty when the user chooses there as usual.
    QString EscolhaPronta;
    // With "M": the position of the wheel, taken without the position dialog.
    qint64 PosicaoEscolhida = 0;
};

} // namespace movement
