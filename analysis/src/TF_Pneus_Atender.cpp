/*
 * Lists what on the fleet needs a tire manager's attention, filtered by kind, and hands a chosen
 * row to whoever opened the window. Each reading asks operations::worklist for every kind at once
 * and keeps the result in read_. showKinds copies into FindingsModel only the findings whose kind
 * box is checked, in the same urgency order. The boxes take the fleet's settings on the first
 * reading only; after that the user's choices stand across refreshes. Enter or a double click
 * passes the current shown row to onGoTo, and the window beeps when there is no callback or no
 * row.
 */
#include "analysis/TF_Pneus_Atender.hpp"

#include "ui_TF_Pneus_Atender.h"

#include <framework/dialogs.hpp>
#include <framework/guard.hpp>

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <tuple>

namespace analysis {

namespace {

// Built once, on the first call, and shared by every formatter below, so figures always use the
// Brazilian decimal comma: 2.5 prints as "2,5".
const QLocale& brazil() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// One decimal and the unit, e.g. mm(3) gives "3,0 mm".
QString mm(double v) { return brazil().toString(v, 'f', 1) + " mm"; }
// Singular only for exactly one: days(1) is "1 dia", while days(0) and days(7) are "0 dias" and "7
// dias".
QString days(int n) { return n == 1 ? QString("1 dia") : QString("%1 dias").arg(n); }

// The list may take a second on a large fleet: the user sees it is being read.
struct WaitCursor {
    // Scoped: the destructor restores the cursor on every way out of readList, an exception
    // included, so the busy cursor is never left behind.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Not copyable, so one set of the override cursor is undone exactly once.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Two findings are the same one read again when they name the same thing, whatever their figures now say.
auto identity(const operations::Finding& f) { return std::tie(f.kind, f.equipment, f.position, f.tire, f.dispatch); }

// The kinds the window has check boxes for; it must match the cases of kindBox, since each entry
// is looked up and dereferenced there.
constexpr char kKinds[] = {'a', 'b', 'c', 'd', 'e'};

// Columns is the count (seven) and sizes both columnCount and the header titles; Situacao is last
// so the stretched last section gives the free text the spare width.
enum Column { Tipo, Equipamento, Posicao, Pneu, Remessa, Valor, Situacao, Columns };

} // namespace

// The rows are computed, not read from a dataset: a plain model over the findings shown.
class FindingsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    const std::vector<operations::Finding>& rows() const { return rows_; }
    // A full reset, so the view drops every index into the old rows; the vector is taken by value
    // and moved in, with no copy of the findings.
    void setRows(std::vector<operations::Finding> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }

    // A flat table: any valid parent has no rows, which is what Qt expects of a table model.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }

    QVariant data(const QModelIndex& index, int role) const override {
        // Guards against an index left over from before a reset.
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const operations::Finding& f = rows_[static_cast<size_t>(index.row())];
        if (role == Qt::TextAlignmentRole) {
            // Codes and figures are right-aligned so their digits line up; the header does the
            // same in headerData.
            return QVariant::fromValue(Qt::AlignVCenter | (numeric(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
        }
        // The tooltip gives the same text as the cell, so a value cut off by a narrow column can
        // still be read.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
        switch (index.column()) {
        case Tipo:
            return TF_Pneus_Atender::kindName(f.kind);
        case Equipamento:
            return f.plate;
        case Posicao:
            return f.abbreviation;
        case Pneu:
            // A code of zero means none and shows as a blank cell, e.g. no tire for an empty
            // position.
            return f.tire ? QString::number(f.tire) : QString();
        case Remessa:
            return f.dispatch ? QString::number(f.dispatch) : QString();
        case Valor:
            // No figure gives an empty cell rather than "0".
            if (!f.figure) return QString();
            // Days away are whole; the others are millimetres.
            return f.kind == 'c' ? QString::number(static_cast<qint64>(*f.figure)) : brazil().toString(*f.figure, 'f', 1);
        case Situacao:
            return f.text;
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignVCenter | (numeric(section) ? Qt::AlignRight : Qt::AlignLeft));
        // Vertical headers, and any role other than display and alignment, keep Qt's defaults.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
        static const char* const titles[Columns] = {"Tipo", "Equipamento", "Posição", "Pneu", "Remessa", "Valor", "Situação"};
        // A section outside the seven columns gets no title.
        return section >= 0 && section < Columns ? QString::fromUtf8(titles[section]) : QVariant();
    }

private:
    static bool numeric(int column) { return column == Pneu || column == Remessa || column == Valor; }
    std::vector<operations::Finding> rows_;
};

TF_Pneus_Atender::TF_Pneus_Atender(QWidget* parent) : framework::TF_Single_Form(parent), ui_(new Ui::TF_Pneus_Atender) {
    setObjectName("F_Pneus_Atender");
    setWindowTitle("Pneus a Atender");
    setTitle("Pneus a Atender");
    auto* content = new QWidget(this);
    // The designer form is built on a plain widget, which then becomes the base form's client
    // area.
    ui_->setupUi(content);
    setClient(content);
    resize(920, 460);

    model_ = new FindingsModel(this);
    QTableView* grid = ui_->G_Pneus;
    grid->setModel(model_);
    grid->verticalHeader()->hide();
    // Rows are only as tall as the font plus 4 pixels, so more findings fit on the screen.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Enter goes to the row's finding, as a double click does, instead of moving to the next control.
    framework::enterActs(grid);
    // eventFilter catches Return and Enter on the grid and turns them into goToCurrent.
    grid->installEventFilter(this);
    // The double-clicked cell is made current first, because goToCurrent reads the current index
    // and not the clicked one.
    framework::onEvent(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) ui_->G_Pneus->setCurrentIndex(index);
        goToCurrent();
    });

    // Toggling a kind only filters read_ again; nothing is read from the fleet.
    for (char kind : kKinds) framework::onEvent(kindBox(kind), &QCheckBox::toggled, this, [this] { showKinds(); });

    B_Atualizar = framework::addToolButton(ToolBar1, "B_Atualizar", "&Atualizar", "Lê a lista novamente (F5)");
    framework::onEvent(B_Atualizar, &QToolButton::clicked, this, [this] { B_AtualizarClick(); });
    // F5 as well as the button's accelerator: a button holds one shortcut only.
    auto* atualizar = new QAction(this);
    atualizar->setObjectName("Atualizar1");
    // A window-wide shortcut, so F5 works whichever control has focus.
    atualizar->setShortcut(QKeySequence(Qt::Key_F5));
    atualizar->setShortcutContext(Qt::WindowShortcut);
    addAction(atualizar);
    // Goes through the button's click, so F5 and the button run the same handler.
    framework::onEvent(atualizar, &QAction::triggered, this, [this] { B_Atualizar->click(); });
    created();
}

// ui_ is owned here; the widgets it points to belong to content and are freed with the window.
TF_Pneus_Atender::~TF_Pneus_Atender() { delete ui_; }

// What is shown is the model's own copy of the filtered rows.
const std::vector<operations::Finding>& TF_Pneus_Atender::shown() const { return model_->rows(); }

QCheckBox* TF_Pneus_Atender::kindBox(char kind) const {
    switch (kind) {
    case 'a':
        return ui_->CB_Sulco;
    case 'b':
        return ui_->CB_Gemeos;
    case 'c':
        return ui_->CB_Reforma;
    case 'd':
        return ui_->CB_Vazias;
    case 'e':
        return ui_->CB_Sem_Leitura;
    default:
        // No box for an unknown kind; showKinds then always lets its findings through.
        return nullptr;
    }
}

QString TF_Pneus_Atender::kindName(char kind) {
    switch (kind) {
    case 'a':
        return "Sulco";
    case 'b':
        return "Gêmeos";
    case 'c':
        return "Reforma";
    case 'd':
        return "Vazia";
    case 'e':
        return "Sem leitura";
    default:
        // An unknown kind is shown as its own letter rather than as a blank.
        return QString(QLatin1Char(kind));
    }
}

QString TF_Pneus_Atender::limitsText(const operations::WorklistSettings& s) {
    // E.g. treadMargin 2, removalDays 30, dualGap 5 and dispatchDays 1 give "margem de 2,0 mm …,
    // remoção em 30 dias, gêmeos com 5,0 mm, reforma há 1 dia".
    return QString("Limites: margem de %1 sobre o sulco mínimo, remoção em %2, gêmeos com %3, reforma há %4")
        .arg(mm(s.treadMargin), days(s.removalDays), mm(s.dualGap), days(s.dispatchDays));
}

void TF_Pneus_Atender::FormShow() {
    // The base form's showing runs first; the grid then takes the focus, so Enter works at once.
    TF_Single_Form::FormShow();
    ui_->G_Pneus->setFocus();
    readList();
}

void TF_Pneus_Atender::B_AtualizarClick() { readList(); }

void TF_Pneus_Atender::readList() {
    WaitCursor wait;
    // Read fresh on every call, so a change to the fleet's thresholds shows on the next F5.
    operations::WorklistSettings settings = operations::WorklistSettings::read();
    // Every kind is read, whatever the fleet shows first, so that a check box switched on needs no new reading.
    operations::WorklistSettings every = settings;
    every.kinds = "abcde";
    read_ = operations::worklist(wear_, every);
    // settings_ keeps the fleet's own kinds, not "abcde", so settings() and shows() report what
    // the fleet asked for.
    settings_ = settings;
    ui_->L_Limites->setText(limitsText(settings_));
    // Only the first reading seeds the boxes; later readings leave the user's choices alone.
    if (kindsFromSettings_) {
        kindsFromSettings_ = false;
        for (char kind : kKinds) {
            // Quiet while setting, so that checking a box does not refilter five times on half-set
            // boxes; the single showKinds below does it once.
            const QSignalBlocker quiet(kindBox(kind));
            kindBox(kind)->setChecked(settings_.shows(kind));
        }
    }
    showKinds();
}

void TF_Pneus_Atender::showKinds() {
    QTableView* grid = ui_->G_Pneus;
    // The current row is captured before the model is reset, which invalidates the index.
    const int current = grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
    std::optional<operations::Finding> was;
    // A copy, since setRows replaces the vector that shown() returns.
    if (current >= 0 && current < static_cast<int>(shown().size())) was = shown()[static_cast<size_t>(current)];

    std::vector<operations::Finding> rows;
    for (const auto& f : read_)
        if (!kindBox(f.kind) || kindBox(f.kind)->isChecked()) rows.push_back(f);
    // Findings keep read_'s order, so the most urgent stay on top whatever is hidden.
    model_->setRows(std::move(rows));

    const int count = static_cast<int>(shown().size());
    const int total = static_cast<int>(read_.size());
    // E.g. 3 shown of 10 read gives "3 de 10 itens"; with all shown, just "10 itens"; with none
    // read, "Nenhum item".
    const QString all = total == 0 ? QString("Nenhum item") : total == 1 ? QString("1 item") : QString("%1 itens").arg(total);
    ui_->L_Quantidade->setText(count == total ? all : QString("%1 de %2").arg(count).arg(all));

    // The row the user was on stays current when it is still shown, so that switching a kind loses no place.
    int row = 0;
    // Matched by identity, not by figures, so a refreshed reading still finds the row; when no row
    // matches, the first row becomes current.
    if (was)
        for (int i = 0; i < count; ++i)
            if (identity(shown()[static_cast<size_t>(i)]) == identity(*was)) row = i;
    // An empty grid gets no current index, and goToCurrent then beeps.
    if (count > 0) grid->setCurrentIndex(model_->index(row, 0));
    grid->resizeColumnsToContents();
    // Every column but Situacao is widened to the larger of its content and header, plus 8 pixels
    // of air; Situacao takes what is left as the stretched last section.
    for (int c = 0; c < Situacao; ++c)
        grid->setColumnWidth(c, std::max(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) + 8);
}

void TF_Pneus_Atender::goToCurrent() {
    const QModelIndex index = ui_->G_Pneus->currentIndex();
    // Beeps when there is no callback, no current row, or a row beyond the shown list.
    if (!onGoTo || !index.isValid() || index.row() >= static_cast<int>(shown().size())) {
        framework::DialogService::instance().beep();
        return;
    }
    // A copy: whatever the caller does may read the list again.
    const operations::Finding finding = shown()[static_cast<size_t>(index.row())];
    // The callback receives its own copy, so it may refresh this window without invalidating the
    // finding.
    onGoTo(finding);
}

bool TF_Pneus_Atender::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->G_Pneus && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Enter is the keypad key and Key_Return is the main one; both act.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            framework::guarded(this, [this] { goToCurrent(); });
            // The key is consumed, so the view does not also act on it.
            return true;
        }
    }
    // Every other event goes to the base form's filter.
    return TF_Single_Form::eventFilter(watched, event);
}

} // namespace analysis
