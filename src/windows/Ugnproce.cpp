/*
 * Builds the frame of a process window and keeps the chosen company in step across the selector,
 * Application().Tag, the row of CdsGnEmpre and the status panel. The constructor only prepares the
 * query and the widgets; FormCreate opens the query and copies the title, so NotasZuldar must be
 * filled before it runs. The initial choice and the user's both end in CambiarEmpresa, but the
 * user's goes through Proteger while the initial one lets errors reach the creator.
 */
#include "windows/Ugnproce.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/SDCOMConnection.h"
#include "framework/Sesion.h"
#include "runtime/Errors.h"
#include "runtime/Format.h"
#include "runtime/Text.h"
#include "windows/BtnZSDBQbe.h"
#include "windows/Dialogos.h"

namespace znm::ventanas {

namespace {

// Design pixels, scaled at use: the buttons start at 6 and are 31 high, which leaves 6 below them
// (6 + 31 + 6 = 43).
constexpr int KAltoPanelBotones = 43;

}  // namespace

TFrmFormaProcesos::TFrmFormaProcesos(TSDCOMConnection& pDCOMCnction, QWidget* pParent)
    : QWidget(pParent), DCOMCnction(pDCOMCnction) {
  setObjectName("FrmFormaProcesos");
  CdsGnEmpre.RemoteServer = &DCOMCnction;
  CdsGnEmpre.ProviderName = "DtsPGnEmpre";
  CdsGnEmpre.SQL().Add("select cod_empr, ini_empr, nom_empr, bmp_repo, nit_empr, pai_empr");
  CdsGnEmpre.SQL().Add("  from gn_empre");
  CdsGnEmpre.SQL().Add(" order by cod_empr");

  auto* lBarra = new QWidget(this);
  auto* lFilaBarra = new QHBoxLayout(lBarra);
  lFilaBarra->setContentsMargins(Escalar(8), Escalar(4), Escalar(8), Escalar(4));
  auto* lLblEmpresa = new QLabel("Empresa:", lBarra);
  FCmbEmpresa = new QComboBox(lBarra);
  FCmbEmpresa->setObjectName("cmbEmpresa");
  FCmbEmpresa->setMinimumWidth(Escalar(260));
  lLblEmpresa->setBuddy(FCmbEmpresa);
  FLblTitulo = new QLabel(lBarra);
  FLblTitulo->setObjectName("NotasZuldar");
  QFont lNegrita = FLblTitulo->font();
  lNegrita.setBold(true);
  FLblTitulo->setFont(lNegrita);
  lFilaBarra->addWidget(lLblEmpresa);
  lFilaBarra->addWidget(FCmbEmpresa);
  lFilaBarra->addStretch();
  lFilaBarra->addWidget(FLblTitulo);

  FDesplazamiento = new QScrollArea(this);
  FDesplazamiento->setObjectName("AreaCliente");
  FDesplazamiento->setFrameShape(QFrame::NoFrame);
  FDesplazamiento->setWidgetResizable(true);
  // Needs no parent here: setWidget makes the scroll area its owner. Being resizable, it grows
  // with the form but does not shrink below the minimum set by TamanoDiseno; scroll bars appear
  // instead.
  FAreaCliente = new QWidget;
  FDesplazamiento->setWidget(FAreaCliente);

  auto* lFilaBotones = new QHBoxLayout;
  lFilaBotones->setContentsMargins(0, 0, 0, 0);
  FPnlOkCancel = new QFrame(this);
  FPnlOkCancel->setObjectName("PnlOkCancel");
  FPnlOkCancel->setFixedSize(Escalar(645), Escalar(KAltoPanelBotones));
  FBitBtnAcepta = Boton(FPnlOkCancel, "BitBtnAcepta", "&Aceptar", Escalar(21, 6, 90, 31));
  FZSDBQbe1 = new TBtnZSDBQbe(FPnlOkCancel);
  FZSDBQbe1->setGeometry(Escalar(206, 6, 88, 31));
  FBitBtnCancela = Boton(FPnlOkCancel, "BitBtnCancela", "&Cancelar", Escalar(471, 6, 80, 31));
  FBitBtnAyuda = Boton(FPnlOkCancel, "BitBtnAyuda", "A&yuda", Escalar(556, 6, 80, 31));
  lFilaBotones->addStretch();
  lFilaBotones->addWidget(FPnlOkCancel);

  auto* lEstado = new QFrame(this);
  lEstado->setObjectName("PnlEstadoMarco");
  lEstado->setFrameShape(QFrame::StyledPanel);
  auto* lFilaEstado = new QHBoxLayout(lEstado);
  lFilaEstado->setContentsMargins(Escalar(6), Escalar(2), Escalar(6), Escalar(2));
  FPnlEstado = new QLabel(lEstado);
  FPnlEstado->setObjectName("PnlEstado");
  // A long database path must not widen the form.
  FPnlEstado->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  FLblMensajeEstado = new QLabel(lEstado);
  FLblMensajeEstado->setObjectName("LblMensajeEstado");
  FLblMensajeEstado->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lFilaEstado->addWidget(FPnlEstado, 1);
  lFilaEstado->addWidget(FLblMensajeEstado);

  auto* lColumna = new QVBoxLayout(this);
  lColumna->setContentsMargins(0, 0, 0, 0);
  lColumna->setSpacing(0);
  lColumna->addWidget(lBarra);
  lColumna->addWidget(FDesplazamiento, 1);
  lColumna->addLayout(lFilaBotones);
  lColumna->addWidget(lEstado);

  // activated fires on a user's choice only, so filling the selector or calling setCurrentIndex in
  // FormCreate does not run a company change.
  connect(FCmbEmpresa, &QComboBox::activated, this, [this](int pIndice) { EmpresaElegida(pIndice); });
  connect(FBitBtnCancela, &QPushButton::clicked, this, [this] { emit CerrarSolicitado(); });
  connect(FBitBtnAyuda, &QPushButton::clicked, this, [this] {
    Proteger(this, [this] { MostrarInformacion(this, TextoAyuda(), QTexto(NotasZuldar.TituloForma)); });
  });
}

void TFrmFormaProcesos::TamanoDiseno(int pAncho, int pAlto) {
  FAreaCliente->setMinimumSize(Escalar(pAncho), Escalar(pAlto));
}

void TFrmFormaProcesos::CambiarTamano(int pAncho, int pAlto) { resize(pAncho, pAlto); }

void TFrmFormaProcesos::CambiarAltura(int pAlto) { resize(width(), pAlto); }

void TFrmFormaProcesos::MensajeEstado(const QString& pTexto) { FLblMensajeEstado->setText(pTexto); }

void TFrmFormaProcesos::FormCreate() {
  FLblTitulo->setText(QTexto(NotasZuldar.TituloForma));
  CdsGnEmpre.Close();
  CdsGnEmpre.Open();
  FCmbEmpresa->clear();
  int lElegida = 0;
  // Text that is not a number gives -1; when no row has the requested code, lElegida stays 0 and
  // the first company is chosen.
  const int lPedida = [] {
    try {
      return StrToInt(Trim(gStParEmp));
    } catch (const EConvertError&) {
      return -1;
    }
  }();
  for (CdsGnEmpre.First(); !CdsGnEmpre.Eof(); CdsGnEmpre.Next()) {
    const int lCodigo = CdsGnEmpre.FieldByName("cod_empr").AsInteger();
    // count() is read before addItem, so it is the index this row is about to get. With companies
    // 1, 4 and 9 and 4 requested, one entry exists when 4 comes up and lElegida becomes 1.
    if (lCodigo == lPedida) lElegida = FCmbEmpresa->count();
    FCmbEmpresa->addItem(QString::number(lCodigo) + " - " + QTexto(Trim(CdsGnEmpre.FieldByName("nom_empr").AsString())),
                         lCodigo);
  }
  // Comes before the empty check so that the panel shows the session even without companies.
  MostrarSesion();
  if (FCmbEmpresa->count() == 0) return;
  FCmbEmpresa->setCurrentIndex(lElegida);
  // The loop left the dataset past its last row, and setCurrentIndex emits no activated; this
  // direct call moves the dataset to the chosen row and runs the hook.
  CambiarEmpresa(lElegida);
}

void TFrmFormaProcesos::EmpresaElegida(int pIndice) {
  Proteger(this, [&] { CambiarEmpresa(pIndice); });
}

// The order matters: cmbEmpresaChange may read Application().Tag and the current row of
// CdsGnEmpre, so both are set before it runs. The code comes from the entry's data, not its text.
void TFrmFormaProcesos::CambiarEmpresa(int pIndice) {
  if (pIndice < 0) return;
  const int lCodigo = FCmbEmpresa->itemData(pIndice).toInt();
  Application().Tag = lCodigo;
  CdsGnEmpre.Locate("cod_empr", TValor::Int32(lCodigo));
  MostrarSesion();
  cmbEmpresaChange();
}

void TFrmFormaProcesos::cmbEmpresaChange() {}

QString TFrmFormaProcesos::TextoAyuda() const {
  return "Elija la empresa en la parte superior, dé los parámetros del proceso y use los botones del panel "
         "inferior.";
}

void TFrmFormaProcesos::MostrarSesion() {
  const QString lEmpresa = FCmbEmpresa->currentIndex() >= 0 ? FCmbEmpresa->currentText() : QString("-");
  // A file's folders would not fit: its name, the whole path in the tooltip.
  const QString lBase = QFileInfo(QTexto(gStAliasCnx)).fileName();
  // One arg call with the four texts replaces the marks in a single pass, so a "%1" inside a
  // company name stays as it is.
  FPnlEstado->setText(QString("Usuario: %1   Empresa: %2   Motor: %3   Base: %4")
                          .arg(QTexto(gStCodiUsua), lEmpresa, QTexto(gStProtocolo), lBase));
  FPnlEstado->setToolTip(QTexto(gStAliasCnx));
}

}  // namespace znm::ventanas
