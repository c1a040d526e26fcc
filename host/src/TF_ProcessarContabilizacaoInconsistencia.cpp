/*
 * Shows the inconsistencies a failed accounting left: the kInconsistencies query feeds the grid,
 * and its opened and closed signals keep the footer's row count current. FormCreate fills the
 * company and period lines that head each printed page. Printing and preview both go to
 * renderReport, which walks the query from its first row, paginates by the measured height of each
 * description and returns the page count. The query is opened once in the constructor, so a later
 * close and open by a caller refreshes grid and footer through the same signals.
 */
#include "host/TF_ProcessarContabilizacaoInconsistencia.hpp"

#include <operations/routines.hpp>
#include <operations/sql/host.hpp>

#include "ui_TF_ProcessarContabilizacaoInconsistencia.h"

#include <engine/format.hpp>
#include <framework/dialogs.hpp>
#include <framework/guard.hpp>

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>

namespace host {

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : framework::TF_Single_Form5(parent), ui_(new Ui::TF_ProcessarContabilizacaoInconsistencia) {
    setObjectName("F_ProcessarContabilizacaoInconsistencia");
    setWindowTitle("Inconsistências Contábeis");
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(760, 420);
    auto* content = new QWidget(this);
    ui_->setupUi(content);
    setClient(content);
    cxGrid1 = ui_->cxGrid1;
    footer = ui_->Footer;

    // An 8-pixel blank widget spaces Imprime away from the buttons already on the toolbar.
    auto* divider = new QWidget(ToolBar1);
    divider->setFixedWidth(8);
    ToolBar1->addWidget(divider);
    B_Imprime = framework::addToolButton(ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório");
    framework::onEvent(B_Imprime, &QToolButton::clicked, this, [this] { B_ImprimeClick(); });

    Q_Inconsistencia.setSql(operations::sql::kInconsistencies);
    // Six grid columns, each given as field, caption, a width and the remaining options.
    cxGrid1->setDataSet(&Q_Inconsistencia, {{"CODIGO_EMPRESA", "Empresa", 8, {}, true},
                                            {"DATA", "Data", 18, {}, true},
                                            {"CHAVE", "Chave", 14, {}, true},
                                            {"ESPECIE", "Espécie", 12, {}, true},
                                            {"DOCUMENTO", "Documento", 20, {}, true},
                                            {"DESCRICAO", "Descrição", 60, {}, true}});
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Both signals lead to updateFooter, so the total follows every open and close, including the
    // one just below.
    connect(&Q_Inconsistencia, &engine::DataSet::opened, this, [this] { updateFooter(); });
    connect(&Q_Inconsistencia, &engine::DataSet::closed, this, [this] { updateFooter(); });
    // The open runs inside framework::guarded, so a failing query does not escape the constructor.
    framework::guarded(this, [this] { Q_Inconsistencia.open(); });
    created();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() { delete ui_; }

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    bool ok = false;
    // The default company is read as a number; when it does not parse, ok stays false and the
    // company line is left empty rather than asking NomeEmpresa for company 0.
    const double company = operations::EmpresaPadrao().toString().toDouble(&ok);
    companyLine = ok ? operations::NomeEmpresa(company) : QString();
    // Both ends of the period come from DataServidor in the short date format, joined as "first a
    // second".
    const QString first = engine::formatDateTime(operations::DataServidor(), engine::shortDateFormat());
    const QString second = engine::formatDateTime(operations::DataServidor(), engine::shortDateFormat());
    periodLine = first + " a " + second;
}

void TF_ProcessarContabilizacaoInconsistencia::updateFooter() {
    // An inactive query counts as zero rows, so the footer shows a total even when the list is
    // closed.
    const int rows = Q_Inconsistencia.active() ? Q_Inconsistencia.recordCount() : 0;
    footer->setText(engine::formatNumber(rows, "Total:,0"));
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    // High resolution and A4 are set before the dialog; renderReport sets A4 and its own margins
    // again on the device.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog choice(&printer, this);
    choice.setObjectName("PrintDialog");
    // Only an accepted print dialog prints; cancelling returns with nothing sent.
    if (framework::DialogService::instance().showModal(choice) != QDialog::Accepted) return;
    renderReport(printer);
}

void TF_ProcessarContabilizacaoInconsistencia::preview() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setObjectName("Relatorio");
    // The preview dialog asks for pages through paintRequested, possibly more than once; each
    // request renders the whole report from the first row.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { renderReport(*p); });
    framework::DialogService::instance().showModal(dialog);
}

int TF_ProcessarContabilizacaoInconsistencia::renderReport(QPagedPaintDevice& device) {
    // A4 with the report's margins: bottom 19.05 mm, right 6.35 mm (left and top 6.35 mm).
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 19.05), QPageLayout::Millimeter);
    QPainter painter(&device);
    // paintRectPixels gives the area inside the margins at the device's resolution; area moves it
    // to 0,0 because the painter's origin sits at the top-left corner of that area.
    const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const QRect area(0, 0, page.width(), page.height());
    // mm converts millimetres to device pixels: at 600 dpi it is 600 / 25.4 = 23.62, so the Data
    // column at 16 mm starts at pixel 377 and its 30 mm width spans 708 pixels.
    const double mm = device.logicalDpiX() / 25.4;
    QFont body("Arial");
    body.setPointSizeF(8);
    QFont title("Arial");
    title.setPointSizeF(12);
    title.setBold(true);
    painter.setFont(body);
    // line, the body font's height, is the unit for every vertical step of header, rows and
    // footer.
    const int line = painter.fontMetrics().height();

    // Column positions, in millimetres from the left.
    struct Column {
        const char* title;
        const char* field;
        double left, width;
        Qt::Alignment align;
    };
    const double descLeft = 132;
    // The description column takes the width left after 132 mm: on A4, 210 mm minus 12.7 mm of
    // side margins is 197.3 mm, so 65.3 mm.
    const Column columns[] = {{"Empresa", "CODIGO_EMPRESA", 0, 14, Qt::AlignRight},
                              {"Data", "DATA", 16, 30, Qt::AlignLeft},
                              {"Chave", "CHAVE", 48, 20, Qt::AlignRight},
                              {"Espécie", "ESPECIE", 70, 18, Qt::AlignLeft},
                              {"Documento", "DOCUMENTO", 90, 40, Qt::AlignLeft},
                              {"Descrição", "DESCRICAO_ERRO", descLeft, area.width() / mm - descLeft, Qt::AlignLeft}};
    // rectOf truncates millimetre positions to whole pixels; callers supply only the top and the
    // height.
    auto rectOf = [&](const Column& c, int top, int height) {
        return QRect(static_cast<int>(c.left * mm), top, static_cast<int>(c.width * mm), height);
    };

    const QString printed = engine::formatDateTime(QDateTime::currentDateTime(), engine::shortDateFormat());
    int pageNumber = 1;
    // header draws title, rule, company and period lines, a second rule and the column titles from
    // the page top, and returns the y where rows start, half a line below the last rule.
    auto header = [&]() -> int {
        int y = 0;
        painter.setFont(title);
        painter.drawText(QRect(0, y, area.width(), painter.fontMetrics().height()), Qt::AlignRight,
                         "Relação Inconsistências Contabilização");
        y += painter.fontMetrics().height() + line / 2;
        painter.setFont(body);
        painter.drawLine(0, y, area.width(), y);
        y += line / 2;
        painter.drawText(QRect(0, y, area.width(), line), Qt::AlignLeft,
                         "Empresa: " + companyLine);
        y += line;
        painter.drawText(QRect(0, y, area.width(), line), Qt::AlignLeft,
                         "Período: " + periodLine);
        y += line + line / 2;
        painter.drawLine(0, y, area.width(), y);
        y += 2;
        for (const auto& c : columns) painter.drawText(rectOf(c, y, line), c.align | Qt::AlignVCenter, c.title);
        y += line + 2;
        painter.drawLine(0, y, area.width(), y);
        return y + line / 2;
    };
    // The footer reserves two and a half lines at the page bottom for its rule and one text line.
    const int footerHeight = line * 2 + line / 2;
    auto pageFooter = [&] {
        const int y = area.height() - footerHeight;
        painter.drawLine(0, y, area.width(), y);
        const QRect r(0, y + line / 2, area.width(), line);
        // The three texts share one rectangle and differ only in alignment: fixed caption on the
        // left, the print time taken once before the first page in the centre, the page number on
        // the right.
        painter.drawText(r, Qt::AlignLeft, "Trivo - Sistemas Corporativos - RB");
        painter.drawText(r, Qt::AlignHCenter, "Emissão: " + printed);
        painter.drawText(r, Qt::AlignRight, "Pag.: " + QString::number(pageNumber));
    };

    int y = header();
    // Rows must end half a line above the footer's reserved space.
    const int bottom = area.height() - footerHeight - line / 2;
    // An inactive query prints header and footer only, as a single page.
    if (Q_Inconsistencia.active()) {
        for (Q_Inconsistencia.first(); !Q_Inconsistencia.eof(); Q_Inconsistencia.next()) {
            // The detail band grows with the whole description.
            const Column& desc = columns[5];
            const QString description = Q_Inconsistencia.fieldByName("DESCRICAO_ERRO")->asString();
            // The description is measured against its column width with an effectively unlimited
            // height, so the result is the wrapped text's real height.
            const QRect needed = painter.fontMetrics().boundingRect(rectOf(desc, 0, 100000), Qt::TextWordWrap, description);
            // Every column of the row shares that height, at least one line, plus 2 pixels of
            // spacing.
            const int height = std::max(line, needed.height()) + 2;
            // A row that would cross bottom starts a new page: footer on the old page, then number
            // and header on the new one. The y > line * 8 test keeps a row from leaving a page
            // that holds little more than the header, so a row taller than the free space is drawn
            // where it is rather than opening page after page.
            if (y + height > bottom && y > line * 8) {
                pageFooter();
                device.newPage();
                ++pageNumber;
                y = header();
            }
            for (const auto& c : columns) {
                const engine::Field* f = Q_Inconsistencia.fieldByName(c.field);
                // The description column uses the text already measured; the other columns use
                // each field's display text.
                painter.drawText(rectOf(c, y, height), c.align | Qt::AlignTop | Qt::TextWordWrap,
                                 c.field == std::string("DESCRICAO_ERRO") ? description : f->displayText());
            }
            y += height;
        }
        // The cursor returns to the first row so the grid is left at the top after printing.
        Q_Inconsistencia.first();
    }
    pageFooter();
    // pageNumber is the page count: a report that broke to a new page twice returns 3.
    return pageNumber;
}

} // namespace host
