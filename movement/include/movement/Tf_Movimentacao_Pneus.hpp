// The tire movement screen, the module's main window: the active equipment, the tires mounted on the
// selected one and the tires available for mounting, and the state of the movement under way.
#pragma once

#include "movement/MovimentoEmCurso.hpp"

#include <engine/dataset.hpp>
#include <engine/gridmodel.hpp>
#include <framework/dbgrid.hpp>
#include <framework/singleform.hpp>
#include <operations/axles.hpp>
#include <operations/wear.hpp>

#include <QPointer>

#include <map>
#include <optional>

class QToolButton;

namespace movement {
class AxleDiagram;
}

namespace Ui {
class Tf_Movimentacao_Pneus;
}

namespace movement {

class Tf_Movimentacao_Pneus : public framework::TF_Single_Form {
    Q_OBJECT
public:
    explicit Tf_Movimentacao_Pneus(QWidget* parent = nullptr);
    ~Tf_Movimentacao_Pneus() override;

    // Controls.
    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *B_Sucatear = nullptr,
                *B_Recapar = nullptr, *b_sucateado = nullptr, *B_Montar = nullptr, *B_Desmontar = nullptr,
                *b_ficha = nullptr, *b_cadastro = nullptr, *b_manutencao = nullptr;
    framework::TwwDBGrid *wwDBGrid1 = nullptr, *wwDBGrid2 = nullptr, *wwDBGrid3 = nullptr;
    // The current equipment's axles beside the mounted list, and the tool bar's button that shows or hides them.
    AxleDiagram* DiagramaEixos = nullptr;
    QToolButton* b_diagrama = nullptr;
    // "Pneus a Ate&nder": the worklist of what on the fleet needs attention.
    QToolButton* b_atender = nullptr;

    // Datasets.
    engine::Query Q_Equipamento, Q_Pneu_Montado, Q_Pneu, Q_Conta_Corrente;
    engine::Table TB_Equipamento, TB_Marca, TB_Modelo, TB_Posicao;
    engine::DataSource DSQ_Equipamento{&Q_Equipamento}, DSQ_Pneu_Montado{&Q_Pneu_Montado}, DSQ_Pneu{&Q_Pneu},
        DS_Posicao{&TB_Posicao}, DS_Conta_Corrente{&Q_Conta_Corrente};
    // The movement records' update statements; the correction of a mounting writes through its operation.
    engine::UpdateSql Upd_Conta_Corrente;

    // The movement under way, handed to the dialogs the screen opens.
    MovimentoEmCurso Movimento;

    void FormActivate() override;
    // Close and reopen the mounted list for the current equipment row; refreshLists reopens the available
    // list too, with its parameters unchanged.
    void refreshMounted();
    void refreshLists();
    // The current equipment code, 0 when the list is empty.
    qint64 currentEquipment() const;

    // The mounted list's estimated tread ("Sulco Est."), after its own columns: empty where there is no estimate.
    void Q_Pneu_MontadoCalcFields(engine::DataSet& d);

    // The grids' events (entering, columns, keys and mouse buttons).
    void wwDBGrid1Event();
    void wwDBGrid2Event();
    void wwDBGrid3Event();
    // Step 1 of the available grid's rule, also run by the available-tire filter.
    void enableForAvailable();
    // After the tire lists were read again: when the grid used last has become empty, the buttons that act on
    // its tire go off, as its rule would have them.
    void listsRefreshed();

    void SpeedButton1Click();
    void SpeedButton2Click();
    void B_SucatearClick();
    // "Filtrar Pneus Disponíveis": the available-tire filter, which reads the list again itself.
    void SpeedButton3Click();
    // "&Itens Sucateado": the scrapped tires; a tire put back is available at once.
    void b_sucateadoClick();
    void wwDBGrid3DblClick();
    // "C&adastro Pneu" and "Fi&cha Histórica": the record card and the history card of the tire of the grid
    // used last, read only.
    void b_cadastroClick();
    void b_fichaClick();
    // "&Recapar": a dispatch of the tire of the grid that has the focus to an outside retreader, entered in the
    // dispatch window; the tire lists are read again afterwards (a dispatched tire is away).
    void B_RecaparClick();
    // "Em &Manutenção": the tires away at outside retreaders, where their return is recorded; a tire back is in
    // the lists at once.
    void b_manutencaoClick(qint64 dispatch = 0);
    // "Pneus a Ate&nder": the worklist; a finding chosen there is shown here: its equipment and tire selected (the
    // empty wheel marked on the diagram), or, for a tire away, the list of tires away on its dispatch.
    void b_atenderClick();
    void goToFinding(const operations::Finding& finding);
    // The change of the mounted tire selected: its mounting in force, corrected in its own window.
    void wwDBGrid2DblClick();

    // The axle diagram: read again with the mounted list; a wheel chosen, activated, asked for its menu, or given
    // an available tire.
    void refreshDiagram();
    void showDiagram(bool shown);
    void wheelChosen(int index);
    void wheelActivated(int index);
    void wheelMenu(int index, const QPoint& at);
    void tireDroppedOnWheel(qint64 tire, int index);

private:
    // Mounts the available list's current tire on an empty wheel, as dropping it there does.
    void mountSelectedOn(int index);
    // Makes the tire of a wheel the mounted list's current row; false when the list no longer has it.
    bool chooseMountedTire(qint64 tire);
    void watchGrid(framework::TwwDBGrid* grid, std::function<void()> handler);
    // Shows the current account; true when it was closed with "&Ok" (its movement stored or not). A choice made
    // on a wheel (`Movimento.EscolhaPronta`, `PosicaoEscolhida`) is used by this showing and then cleared.
    bool openCurrentAccount();
    // The tire of the grid used last; 0 when that list is empty.
    qint64 selectedTire();
    // The wear projected for a tire of the mounted list, read once for each reading of the list and shared by its
    // column and the diagram; none for a tire on no vehicle.
    const std::optional<operations::TireWear>& projection(qint64 tire);
    Ui::Tf_Movimentacao_Pneus* ui_;
    operations::AxleLayouts layouts_;
    operations::WearModel wear_;
    std::map<qint64, std::optional<operations::TireWear>> projected_; // by tire, until the mounted list closes
};

} // namespace movement
