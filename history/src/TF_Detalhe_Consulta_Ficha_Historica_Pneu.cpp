/*
 * Builds the detail window of the tire history card: a titled form whose edits all read the
 * current row of the card's movement dataset, DSQ_Montagem_Desmontagem1, so moving through the
 * card's rows changes what this window shows. The card is taken by reference and each edit keeps a
 * pointer to the card's data source, so the card must outlive this window. All the work happens in
 * the constructor, which calls created() only after widgets, toolbar and bindings exist.
 */
#include "history/TF_Detalhe_Consulta_Ficha_Historica_Pneu.hpp"
#include "history/TF_Consulta_Ficha_Historica_Pneu.hpp"

#include "ui_TF_Detalhe_Consulta_Ficha_Historica_Pneu.h"

#include <framework/guard.hpp>

#include <QBoxLayout>
#include <QToolBar>
#include <QToolButton>

namespace history {

TF_Detalhe_Consulta_Ficha_Historica_Pneu::TF_Detalhe_Consulta_Ficha_Historica_Pneu(TF_Consulta_Ficha_Historica_Pneu& card)
    : framework::TDetail_Form(&card), ui_(new Ui::TF_Detalhe_Consulta_Ficha_Historica_Pneu) {
    setObjectName("F_Detalhe_Consulta_Ficha_Historica_Pneu");
    setWindowTitle("Detalhe Ficha Historica Pneu");
    auto* content = new QWidget(this);
    // The designer widgets are built on a separate content widget, which is then handed to
    // setClient as the form's client.
    ui_->setupUi(content);
    setClient(content);

    L_Titulo = new framework::TLabel3D(this);
    L_Titulo->setObjectName("L_Titulo");
    QFont title("Times New Roman");
    title.setPixelSize(21);
    title.setItalic(true);
    L_Titulo->setFont(title);
    L_Titulo->setFontColor(Qt::gray);
    L_Titulo->setFixedHeight(25);
    L_Titulo->setAlignment(framework::TLabel3D::taRightJustify);
    L_Titulo->setColorHigh(Qt::black);
    L_Titulo->setColorShadow(Qt::white);
    L_Titulo->setStyle(framework::TLabel3D::lsLowered); // recessed: swaps the two colours
    L_Titulo->setCaption("Detalhes Movimentação de Pneus");
    // Index 0 puts the title ahead of every other widget in frame_.
    frame_->insertWidget(0, L_Titulo);

    // The inherited OK and delete buttons are hidden and also disabled, so neither acts through a
    // shortcut either; Sair, added next, is the toolbar button this form adds.
    for (QToolButton* b : {B_OK, B_Exclui}) {
        framework::setToolButtonVisible(b, false);
        b->setEnabled(false);
    }
    B_Sair = framework::addToolButton(ToolBar1, "B_Sair", "&Sair", "Sair do programa");
    framework::onEvent(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });

    DBEdit1 = ui_->DBEdit1;
    DBEdit2 = ui_->DBEdit2;
    DBEdit10 = ui_->DBEdit10;
    DBEdit12 = ui_->DBEdit12;
    DBEdit13 = ui_->DBEdit13;
    DBEdit14 = ui_->DBEdit14;
    DBEdit3 = ui_->DBEdit3;
    DBEdit4 = ui_->DBEdit4;
    DBEdit5 = ui_->DBEdit5;
    DBEdit15 = ui_->DBEdit15;
    DBEdit16 = ui_->DBEdit16;
    Panel1 = ui_->Panel1;
    Panel2 = ui_->Panel2;
    // DBEdit2 takes the button colour as its background, so the equipment description stands out
    // from the other edits.
    QPalette face = DBEdit2->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    DBEdit2->setPalette(face);

    struct Bound {
        framework::DBEdit* edit;
        const char* field;
    };
    // Each pair binds one edit to one column of the card's DSQ_Montagem_Desmontagem1, 11 in all;
    // for example DBEdit12 shows DATA_MONTAGEM.
    for (const Bound& b : {Bound{DBEdit1, "CODIGO_EQUIPAMENTO"}, Bound{DBEdit2, "DESCRICAO_EQUIPAMENTO"},
                           Bound{DBEdit10, "SIGLA_POSICAO"}, Bound{DBEdit12, "DATA_MONTAGEM"}, Bound{DBEdit13, "KMHS_MONTAGEM"},
                           Bound{DBEdit14, "SULCO_MONTAGEM"}, Bound{DBEdit3, "DATA_DESMONTAGEM"},
                           Bound{DBEdit4, "KMHS_DESMONTAGEM"}, Bound{DBEdit5, "SULCO_DESMONTAGEM"},
                           Bound{DBEdit15, "DESCRICAO_MOTIVO"}, Bound{DBEdit16, "DESCRICAO_CAUSA"}}) {
        b.edit->setDataSource(&card.DSQ_Montagem_Desmontagem1);
        b.edit->setDataField(b.field);
    }
    resize(640, 330);
    // created() runs last, after every binding is in place.
    created();
}

// ui_ is a plain pointer owned by this form and freed here.
TF_Detalhe_Consulta_Ficha_Historica_Pneu::~TF_Detalhe_Consulta_Ficha_Historica_Pneu() { delete ui_; }

} // namespace history
