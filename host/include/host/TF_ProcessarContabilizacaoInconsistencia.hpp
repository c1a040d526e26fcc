// The accounting inconsistency window: the inconsistencies a failed accounting left, in a grid and a printed list.
#pragma once

#include <engine/dataset.hpp>
#include <engine/gridmodel.hpp>
#include <framework/dbgrid.hpp>
#include <framework/singleform.hpp>

class QLabel;
class QPagedPaintDevice;
class QToolButton;

namespace Ui {
class TF_ProcessarContabilizacaoInconsistencia;
}

namespace host {

class TF_ProcessarContabilizacaoInconsistencia : public framework::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    engine::Query Q_Inconsistencia;
    engine::DataSource DS_Inconsistencia{&Q_Inconsistencia};
    QToolButton* B_Imprime = nullptr;
    framework::TDBGrid* cxGrid1 = nullptr;
    QLabel* footer = nullptr;

    // The report's header lines (company, period), kept at creation.
    QString companyLine, periodLine;

    void FormCreate() override;
    // "&Imprime": the report on the printer the print system chooses.
    void B_ImprimeClick();
    // The report on screen, in a print preview.
    void preview();
    // Draws the report, page after page, on a printer or PDF writer; returns the number of pages.
    int renderReport(QPagedPaintDevice& device);

private:
    void updateFooter();
    Ui::TF_ProcessarContabilizacaoInconsistencia* ui_;
};

} // namespace host
