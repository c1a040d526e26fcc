/*
 * A filter dialog narrows the screen's list of available tires (Q_Pneu) by tire, type, brand,
 * size, tread design, category and an optional period. codeOf maps each of the five code edits to
 * a static Code record. Edit5Exit, codeExit, search and B_OKClick all share that record, so a
 * field's parameter, queries and message are kept in one place. Leaving or searching a code shows
 * its description and refuses an unknown one. B_OKClick checks every field before it touches the
 * screen's query, then closes it, sets every parameter and reopens it. Entering a single tire
 * locks type, brand, size and category until the tire field is emptied again.
 */
#include "movement/TF_Filtro_Pneu_Disponivel.hpp"

#include "movement/Tf_Movimentacao_Pneus.hpp"

#include "ui_TF_Filtro_Pneu_Disponivel.h"

#include <engine/format.hpp>
#include <engine/oneoff.hpp>
#include <framework/dialogs.hpp>
#include <framework/guard.hpp>
#include <operations/sql/movement.hpp>

#include <QEvent>
#include <QRadioButton>
#include <QToolButton>

namespace movement {

namespace sql = operations::sql;

// A code field: its name for messages, the lookup on leaving it, the check on OK, its search and its parameter.
struct TF_Filtro_Pneu_Disponivel::Code {
    // Passed to codeIn to name the field in its messages.
    const char* name;
    // Query run when the field is left or searched; its DESCRICAO column fills the field's label.
    const char* lookup;
    // Query that must return a row for the code to pass the check made on OK.
    const char* check;
    // Search query opened by the field's button.
    const char* search;
    // Name of the bind parameter, used both in these queries and in the screen's Q_Pneu.
    const char* parameter;
    // Message shown when the lookup or the check finds no row.
    QString missing;
};

// Builds the dialog and wires each code edit to its exit check and its search button. The fields
// start empty and the focus starts on the tire code.
TF_Filtro_Pneu_Disponivel::TF_Filtro_Pneu_Disponivel(Tf_Movimentacao_Pneus& screen)
    : framework::TFilter(&screen), screen_(screen), ui_(new Ui::TF_Filtro_Pneu_Disponivel) {
    setObjectName("F_Filtro_Pneu_Disponivel");
    setWindowTitle("Filtro");
    auto* content = new QWidget(this);
    ui_->setupUi(content);
    setClient(content);
    resize(440, 270);
    Edit5 = ui_->Edit5;
    Edit7 = ui_->Edit7;
    Edit9 = ui_->Edit9;
    Edit11 = ui_->Edit11;
    Edit13 = ui_->Edit13;
    Label6 = ui_->Label6;
    Label3 = ui_->Label3;
    Label4 = ui_->Label4;
    Label5 = ui_->Label5;
    Label7 = ui_->Label7;
    SpeedButton6 = ui_->SpeedButton6;
    SpeedButton1 = ui_->SpeedButton1;
    SpeedButton2 = ui_->SpeedButton2;
    SpeedButton3 = ui_->SpeedButton3;
    SpeedButton4 = ui_->SpeedButton4;
    MorvinRadioGroup1 = ui_->MorvinRadioGroup1;
    MorvinDateTimeEdit1 = ui_->MorvinDateTimeEdit1;
    MorvinDateTimeEdit2 = ui_->MorvinDateTimeEdit2;
    // Both period edits take the short-date mask. Their width fits the sample text "00/00/00000"
    // plus 12 pixels.
    for (QLineEdit* d : {MorvinDateTimeEdit1, MorvinDateTimeEdit2}) {
        d->setInputMask(engine::shortDateInputMask(false));
        d->setMinimumWidth(d->fontMetrics().horizontalAdvance("00/00/00000") + 12);
    }
    // Leaving a code (by Tab, Enter or a click elsewhere in the dialog) checks it.
    framework::onEvent(Edit5, &QLineEdit::editingFinished, this, [this] {
        if (Edit5->isModified()) Edit5Exit();
        Edit5->setModified(false);
    });
    // The four remaining codes share codeExit, which picks the right query and label from the
    // edit.
    for (QLineEdit* e : {Edit7, Edit9, Edit11, Edit13})
        framework::onEvent(e, &QLineEdit::editingFinished, this, [this, e] {
            if (e->isModified()) codeExit(e);
            e->setModified(false);
        });
    const std::pair<QToolButton*, QLineEdit*> searches[] = {
        {SpeedButton6, Edit5}, {SpeedButton1, Edit7}, {SpeedButton2, Edit9}, {SpeedButton3, Edit11}, {SpeedButton4, Edit13}};
    // The edit is captured by value, so each button searches its own field once the loop has moved
    // on.
    for (auto [button, edit] : searches) framework::onEvent(button, &QToolButton::clicked, this, [this, e = edit] { search(e); });
    Edit5->setFocus();
    created();
}

TF_Filtro_Pneu_Disponivel::~TF_Filtro_Pneu_Disponivel() { delete ui_; }

const TF_Filtro_Pneu_Disponivel::Code& TF_Filtro_Pneu_Disponivel::codeOf(QLineEdit* edit) const {
    // The tire is described with the same query that Edit5Exit runs, but it is checked on OK with
    // its own query.
    static const Code tire{"Pneu", sql::kTireDescription, sql::kFilterTireCheck, sql::kSearchTire, "pneu", "Pneu inexistente !"};
    static const Code type{"Tipo", sql::kFilterTireTypeLookup, sql::kFilterTireTypeCheck, sql::kSearchTireType, "tipo",
                           "Tipo pneu inexistente !"};
    // Brand, size and design use one query for both the description and the check.
    static const Code brand{"Marca", sql::kFilterTireBrandLookup, sql::kFilterTireBrandLookup, sql::kSearchTireBrand, "marca",
                            "Marca inexistente !"};
    static const Code size{"Medida", sql::kFilterSizeLookup, sql::kFilterSizeLookup, sql::kSearchSize, "medida",
                           "Medida inexistente !"};
    static const Code design{"Desenho", sql::kFilterDesignLookup, sql::kFilterDesignLookup, sql::kSearchDesign, "desenho",
                             "Desenho inexistente !"};
    if (edit == Edit5) return tire;
    if (edit == Edit7) return type;
    if (edit == Edit9) return brand;
    if (edit == Edit11) return size;
    // Any other edit, which here can only be Edit13, falls through to the design record.
    return design;
}

// Returns the period date in the edit, or nothing when no digit has been typed. A partly typed or
// impossible date is refused.
std::optional<QDate> TF_Filtro_Pneu_Disponivel::date(QLineEdit* edit, const char* which) const {
    // An edit with its mask alone (no digit typed) is empty.
    if (!edit->hasAcceptableInput() && edit->text().remove(QRegularExpression("[^0-9]")).isEmpty()) return std::nullopt;
    try {
        // Only the first ten characters are parsed. A parse error is swallowed, so both a failed
        // parse and a thrown error reach the refusal below.
        if (auto parsed = engine::parseDateTime(edit->text().left(10))) return parsed->date();
    } catch (const std::exception&) {
    }
    refuse(QString("A data %1 do período não é uma data válida: '%2'.").arg(which, edit->text()), edit);
}

// Handles leaving the tire field or picking a tire from the search. A valid tire shows its
// description and restricts the other filters to the tread design.
void TF_Filtro_Pneu_Disponivel::Edit5Exit() {
    const std::optional<qint64> tire = codeIn(Edit5, codeOf(Edit5).name);
    // An empty field or a code of 0 clears all five labels and the four other codes. Type, brand,
    // size and category are enabled again; Edit13 is never disabled.
    if (!tire || *tire == 0) {
        for (QLabel* l : {Label6, Label3, Label4, Label5, Label7}) l->clear();
        for (QLineEdit* e : {Edit7, Edit9, Edit11, Edit13}) e->clear();
        for (QLineEdit* e : {Edit7, Edit9, Edit11}) e->setEnabled(true);
        MorvinRadioGroup1->setEnabled(true);
        return;
    }
    auto q = engine::openQuery(sql::kTireDescription, {{"pneu", *tire}});
    // An unknown tire empties the field and the labels before the refusal, so no stale description
    // stays beside it.
    if (q->isEmpty()) {
        Edit5->clear();
        for (QLabel* l : {Label6, Label3, Label4, Label5, Label7}) l->clear();
        refuse("Pneu inexistente !", Edit5);
    }
    Label6->setText(q->fieldByName("DESCRICAO")->asString());
    // A single tire leaves only the tread design and the period to choose.
    for (QLineEdit* e : {Edit7, Edit9, Edit11}) e->setEnabled(false);
    MorvinRadioGroup1->setEnabled(false);
    Edit13->setFocus();
}

// Handles leaving a type, brand, size or design code. It fills or clears only that field's own
// label.
void TF_Filtro_Pneu_Disponivel::codeExit(QLineEdit* edit) {
    const Code& c = codeOf(edit);
    // Edit7 uses Label3, Edit9 uses Label4, Edit11 uses Label5, and anything else (Edit13) uses
    // Label7.
    QLabel* label = edit == Edit7 ? Label3 : edit == Edit9 ? Label4 : edit == Edit11 ? Label5 : Label7;
    const std::optional<qint64> code = codeIn(edit, codeOf(edit).name);
    // A blank field or a code of 0 just clears the label. It is not refused.
    if (!code || *code == 0) {
        label->clear();
        return;
    }
    auto q = engine::openQuery(c.lookup, {{c.parameter, *code}});
    // An unknown code empties both the edit and its label before the refusal, so a later OK sees
    // the field blank.
    if (q->isEmpty()) {
        label->clear();
        edit->clear();
        refuse(c.missing, edit);
    }
    label->setText(q->fieldByName("DESCRICAO")->asString());
}

void TF_Filtro_Pneu_Disponivel::search(QLineEdit* edit) {
    // A pick runs the same handling as leaving the field, so the label and the enabled state
    // follow it.
    if (!searchInto(edit, codeOf(edit).search)) return; // cancelled: nothing changes
    edit == Edit5 ? Edit5Exit() : codeExit(edit);
}

// Checks every filter, then refreshes the screen's Q_Pneu with them and closes the dialog through
// the base class.
void TF_Filtro_Pneu_Disponivel::B_OKClick() {
    // Every field first: a refusal leaves the dialog open on the field and the screen's list as it was.
    struct Value {
        const char* parameter;
        qint64 code;
    };
    // One value per code field, in field order. A blank field is passed as 0.
    std::vector<Value> values;
    for (QLineEdit* edit : {Edit5, Edit7, Edit9, Edit11, Edit13}) {
        const Code& c = codeOf(edit);
        const std::optional<qint64> code = codeIn(edit, codeOf(edit).name);
        if (!code) {
            values.push_back({c.parameter, 0});
            continue;
        }
        // A typed code must still exist when OK is pressed, even though leaving the field already
        // looked it up.
        if (!engine::returnsRow(c.check, {{c.parameter, *code}})) refuse(c.missing, edit);
        values.push_back({c.parameter, *code});
    }
    const auto* road = findChild<QRadioButton*>("Rodoviarios");
    const auto* farm = findChild<QRadioButton*>("Agricolas");
    // The radio buttons are found by object name. Rodoviarios gives 1, Agricolas gives 2, and
    // neither checked (or not found) gives 0.
    const qint64 category = road && road->isChecked() ? 1 : farm && farm->isChecked() ? 2 : 0;
    const std::optional<QDate> first = date(MorvinDateTimeEdit1, "inicial");
    const std::optional<QDate> last = date(MorvinDateTimeEdit2, "final");
    // The period filter is on only when both dates are given. A single date is ignored and periodo
    // is sent as 0.
    const bool period = first && last;
    if (period && *first > *last) refuse("Período final deve ser maior que o inicial !", MorvinDateTimeEdit2);

    // The query is closed before its parameters change and opened after all of them are set.
    engine::Query& q = screen_.Q_Pneu;
    q.close();
    for (const Value& v : values) q.paramByName(v.parameter).setAsInteger(v.code);
    q.paramByName("categoria").setAsInteger(category);
    q.paramByName("periodo").setAsInteger(period ? 1 : 0);
    if (period) {
        q.paramByName("inicial").setAsDate(*first);
        // Lives carry a time of day: the last day counts whole.
        q.paramByName("final").setAsDateTime(QDateTime(*last, QTime(23, 59, 59)));
    }
    q.open();
    // After the refresh the screen offers the actions for available tires. Desmontar stays off,
    // since the list holds no mounted tire.
    screen_.enableForAvailable();
    screen_.B_Desmontar->setEnabled(false);
    framework::TFilter::B_OKClick();
}

} // namespace movement
