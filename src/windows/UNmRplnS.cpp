/*
 * Puts the payroll report's request on screen: period, data source, ordering and payroll types,
 * with the grid of movements they select. Widget signals write into FModelo, which decides what is
 * valid and enabled; MostrarFechas and MostrarEstado then copy its answer back to the widgets. The
 * button handlers run inside Proteger, and those that need a folder hand the model a callback that
 * asks for it. A generation runs under a lock that disables the form's buttons and refuses to
 * close the window, and ends in a recap box.
 */
#include "windows/UNmRplnS.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <initializer_list>

#include "datamodule/DNmRplns.h"
#include "datamodule/PaginasInforme.h"
#include "framework/SDCOMConnection.h"
#include "preview/DialogoArchivo.h"
#include "preview/FrmVistaPrevia.h"
#include "preview/Preferencias.h"
#include "runtime/Errors.h"
#include "runtime/Format.h"
#include "windows/BtnZSDBQbe.h"
#include "windows/Dialogos.h"
#include "windows/DlgResumenGeneracion.h"
#include "windows/FrmResumenPlanilla.h"
#include "windows/ModeloDataSet.h"
#include "windows/UINFOP50.h"
#include "windows/ZsFecha.h"

namespace znm::ventanas {

namespace {

const char* const KTitulo = "GESTION ADMON. DE REC. HUMANOS - Nómina - Reporte Planilla Nómina";
const char* const KClaveCarpeta = "DirectorioCliente";
constexpr int KAnchoDiseno = 661;
constexpr int KAltoDiseno = 340;
// The grid's top edge in design units. CrearRejilla and eventFilter both use it, so the first
// layout and each resize agree.
constexpr int KArribaRejilla = 181;

// Controls of several kinds in one list, each taken as the widget it is.
using TControles = std::initializer_list<QWidget*>;

QFont Fuente(const char* pFamilia, int pPuntos, bool pNegrita = false) {
  QFont lFuente(pFamilia, pPuntos);
  lFuente.setBold(pNegrita);
  return lFuente;
}

QLabel* Etiqueta(QWidget* pPadre, const char* pNombre, const QString& pTexto, int pIzquierda, int pArriba) {
  auto* lEtiqueta = new QLabel(pTexto, pPadre);
  lEtiqueta->setObjectName(pNombre);
  lEtiqueta->move(Escalar(pIzquierda), Escalar(pArriba));
  lEtiqueta->adjustSize();
  return lEtiqueta;
}

QLineEdit* Edicion(QWidget* pPadre, const char* pNombre, const QRect& pLugar) {
  auto* lEdicion = new QLineEdit(pPadre);
  lEdicion->setObjectName(pNombre);
  lEdicion->setGeometry(pLugar);
  return lEdicion;
}

// The rows inside a group box, below its caption whatever the style draws.
QGridLayout* Rejilla(QGroupBox* pCaja) {
  auto* lRejilla = new QGridLayout(pCaja);
  lRejilla->setContentsMargins(Escalar(8), Escalar(1), Escalar(4), Escalar(2));
  lRejilla->setVerticalSpacing(0);
  lRejilla->setHorizontalSpacing(Escalar(6));
  return lRejilla;
}

// A radio group: a group box of radio buttons in item order, laid out in columns
// filled from top to bottom; the button's id is its item index.
QGroupBox* GrupoRadio(QWidget* pPadre, const char* pNombre, const QString& pTitulo, const QRect& pLugar,
                      const QStringList& pItems, int pColumnas, QButtonGroup*& pGrupo) {
  auto* lCaja = new QGroupBox(pTitulo, pPadre);
  lCaja->setObjectName(pNombre);
  lCaja->setGeometry(pLugar);
  // The box owns the group as its Qt child; pGrupo only lends it to the caller, who connects to it
  // and reads its buttons.
  pGrupo = new QButtonGroup(lCaja);
  QGridLayout* lRejilla = Rejilla(lCaja);
  // Division rounded up: three items in two columns give (3 + 2 - 1) / 2 = 2 per column, so items
  // 0 and 1 fill the first column and item 2 starts the second. pColumnas must be at least 1.
  const int lPorColumna = (int(pItems.size()) + pColumnas - 1) / pColumnas;
  for (int i = 0; i < pItems.size(); ++i) {
    auto* lBoton = new QRadioButton(pItems[i], lCaja);
    lBoton->setObjectName(QString("%1_%2").arg(pNombre).arg(i));
    lRejilla->addWidget(lBoton, i % lPorColumna, i / lPorColumna);
    pGrupo->addButton(lBoton, i);
  }
  return lCaja;
}

// A wait the user is to see: the busy cursor and a line in the status panel, on
// screen before the work blocks the event loop, and gone with it however it ends.
class TEspera {
 public:
  TEspera(TFrmFormaProcesos& pForma, const QString& pTexto) : FForma(pForma) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FForma.MensajeEstado(pTexto);
    // One turn of the event loop gets the cursor and the text painted. User input stays queued, so
    // no click can start another action from inside this constructor.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  ~TEspera() {
    // Qt stacks override cursors, so each set needs exactly one restore; a copy of this object
    // would restore twice.
    QApplication::restoreOverrideCursor();
    FForma.MensajeEstado({});
  }
  TEspera(const TEspera&) = delete;
  TEspera& operator=(const TEspera&) = delete;

 private:
  TFrmFormaProcesos& FForma;
};

}  // namespace

// While a generation runs nothing else may start: the buttons and the company
// selector are disabled and the window refuses to close; at the end, whatever the
// end, they come back as they were.
class TFrmNmRPlns::TBloqueoGeneracion {
 public:
  explicit TBloqueoGeneracion(TFrmNmRPlns& pForma) : FForma(pForma) {
    for (QWidget* w : TControles{pForma.BitBtnAcepta(), pForma.FBtnDatos, pForma.FBtnParametros, pForma.FBtBtnReporte,
                                 pForma.ZSDBQbe1(), pForma.cmbEmpresa(), pForma.BitBtnCancela()}) {
      // The state is noted before the control is disabled, so one that was already off stays off
      // after the run. The QPointer matters because events are processed during a run and a
      // control may be destroyed meanwhile.
      FControles.push_back({w, w->isEnabled()});
      w->setEnabled(false);
    }
    FVentana = pForma.window();
    // Inside a host's window the close request goes to the host, not to this form. The filter
    // brings it to eventFilter, which refuses it; when the form is its own window, closeEvent does
    // that work.
    if (FVentana != &pForma) FVentana->installEventFilter(&pForma);
  }
  ~TBloqueoGeneracion() {
    if (FVentana && FVentana != &FForma) FVentana->removeEventFilter(&FForma);
    for (const auto& [w, lHabilitado] : FControles)
      if (w) w->setEnabled(lHabilitado);
    // Emitted after the controls are restored, so whoever listens finds the form usable again.
    emit FForma.GeneracionTerminada();
  }
  TBloqueoGeneracion(const TBloqueoGeneracion&) = delete;
  TBloqueoGeneracion& operator=(const TBloqueoGeneracion&) = delete;

 private:
  TFrmNmRPlns& FForma;
  QPointer<QWidget> FVentana;
  std::vector<std::pair<QPointer<QWidget>, bool>> FControles;
};

TFrmNmRPlns::TFrmNmRPlns(TDtmNmRplns& pDtm, TSDCOMConnection& pDCOMCnction, QWidget* pParent)
    : TFrmFormaProcesos(pDCOMCnction, pParent), FDtm(pDtm), FModelo(pDtm) {
  setObjectName("FrmNmRPlns");
  setWindowTitle(KTitulo);
  setFont(Fuente("MS Sans Serif", 8));
  NotasZuldar.TituloForma = "Reporte Planilla de Nómina";
  QWidget* lArea = AreaCliente();
  TamanoDiseno(KAnchoDiseno, KAltoDiseno);
  CrearParametros(lArea);
  CrearTiposNomina(lArea);
  CrearRejilla(lArea);

  BitBtnAcepta()->setText("&Generar");
  BitBtnAcepta()->setGeometry(Escalar(21, 6, 90, 31));
  FBtBtnReporte = Boton(PnlOkCancel(), "BtBtnReporte", "Reporte", Escalar(117, 6, 83, 31));
  FBtBtnReporte->setFont(Fuente("Arial", 8));
  FBtBtnReporte->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  ZSDBQbe1()->setProperty("Tag", FModelo.ZSDBQbe1.Tag);
  // From here on the query button and the calendars are tied to the model and to the edits, which
  // exist only after CrearParametros has run.
  ZSDBQbe1()->Enlazar(FModelo.ZSDBQbe1);
  FModelo.ZSDBQbe1.Formato = FDtm.Formato;
  FZsFchaInicio->Formato = FDtm.Formato;
  FZsFechaFinal->Formato = FDtm.Formato;
  FZsFchaInicio->Edicion = FEdtFechaInicio;
  FZsFechaFinal->Edicion = FEdtFechaFinal;
  OrdenTabulacion();
  // The signals are connected before FormCreate, so what the first company change sets already
  // reaches the handlers and the record count's label.
  Enlazar();
  resize(Escalar(KAnchoDiseno + 8), Escalar(500));

  // The model's own creation ran in its constructor; the base form's follows, and
  // with it the first company change. Its failure is the creation's: no half-made form
  // is left to the host.
  FormCreate();
  MostrarEstado();
  // The factory holds this form through a QPointer: a run started after the form is gone gets a
  // progress window without an owner instead of a dangling pointer.
  FDtm.CrearVistaProgreso = CrearVentanaProgreso(this);
  // Several forms may call this: the turn it relies on is a function static, and the handler is
  // simply set again.
  InstalarBombeoMensajes();
}

void TFrmNmRPlns::CrearParametros(QWidget* pArea) {
  FBevel4 = new QFrame(pArea);
  FBevel4->setObjectName("Bevel4");
  FBevel4->setFrameStyle(QFrame::Panel | QFrame::Raised);
  FBevel4->setGeometry(Escalar(0, 0, 621, 17));
  FLabel3 = Etiqueta(pArea, "Label3", "PARAMETROS PLANILLA", 216, 1);
  FLabel3->setFont(Fuente("Arial", 9, true));
  FLabel3->setStyleSheet("color: black");
  // Etiqueta sized the label for the default font; the bold one needs its size computed again.
  FLabel3->adjustSize();

  Etiqueta(pArea, "LblFechaInicio", "Fecha Inicio", 12, 21);
  FEdtFechaInicio = Edicion(pArea, "EdtFechaInicio", Escalar(12, 36, 110, 21));
  FZsFchaInicio = new TZsFecha("ZsFchaInicio", pArea);
  FZsFchaInicio->setGeometry(Escalar(124, 36, 22, 21));
  Etiqueta(pArea, "LblFechaFinal", "Fecha Final", 162, 21);
  FEdtFechaFinal = Edicion(pArea, "EdtFechaFinal", Escalar(162, 36, 110, 21));
  FZsFechaFinal = new TZsFecha("ZsFechaFinal", pArea);
  FZsFechaFinal->setGeometry(Escalar(274, 36, 22, 21));

  // The item order is part of the contract with the model, which receives the bare index: 0 for
  // "Prenómina", 1 for "Acumulados", 2 for "Histórico Acum.". The ordering group below works the
  // same way.
  FRdGrpTablas = GrupoRadio(pArea, "RdGrpTablas", "Fuente Datos", Escalar(396, 16, 257, 55),
                            {"Prenómina", "Acumulados", "Histórico Acum."}, 2, FGrupoTablas);
  FRdGrpOrden = GrupoRadio(
      pArea, "RdGrpOrden", "Ordenamiento", Escalar(396, 72, 257, 70),
      {"Nivel 2/Centro Costo/Identificación", "Nivel 2/Centro Costo/Clase Nomina", "Nivel 2/Centro Costo/Alfabetico"},
      1, FGrupoOrden);
  FBtnParametros = Boton(pArea, "BtnParametros", "Párametros", Escalar(467, 144, 75, 25));
  FBtnDatos = Boton(pArea, "BtnDatos", "Datos", Escalar(550, 144, 75, 25));
  FLblRegistros = Etiqueta(pArea, "LblRegistros", "Nro. Registros : ", 12, 163);
  // The text grows when the count arrives and nobody resizes the label then, so the room is
  // reserved here.
  FLblRegistros->setMinimumWidth(Escalar(200));
}

void TFrmNmRPlns::CrearTiposNomina(QWidget* pArea) {
  FGrpBoxtip_nomi = new QGroupBox(" Tipos de Nómina ", pArea);
  FGrpBoxtip_nomi->setObjectName("GrpBoxtip_nomi");
  FGrpBoxtip_nomi->setGeometry(Escalar(8, 63, 380, 78));
  QGridLayout* lRejilla = Rejilla(FGrpBoxtip_nomi);
  // Takes the column before the row, the reverse of addWidget: "Vacaciones" with 0, 1 lands in the
  // first column, second row. The object names given here are also what Enfocar searches by.
  auto Casilla = [&](const char* pNombre, const char* pTexto, int pColumna, int pFila) {
    auto* lCasilla = new QCheckBox(pTexto, FGrpBoxtip_nomi);
    lCasilla->setObjectName(pNombre);
    lRejilla->addWidget(lCasilla, pFila, pColumna);
    return lCasilla;
  };
  FChkBoxnom_norm = Casilla("ChkBoxnom_norm", "Normal", 0, 0);
  FChkBoxnom_vaca = Casilla("ChkBoxnom_vaca", "Vacaciones", 0, 1);
  FChkBoxnom_defi = Casilla("ChkBoxnom_defi", "Definitiva", 0, 2);
  FChkBoxnom_adic = Casilla("ChkBoxnom_adic", "Adicional", 1, 0);
  FChkBoxnom_cesa = Casilla("ChkBoxnom_cesa", "Cesantías", 1, 1);
  FChkBoxnom_prix = Casilla("ChkBoxnom_prix", "Primas Extralegales", 1, 2);
  FChkBoxnom_prim = Casilla("ChkBoxnom_prim", "Primas", 2, 0);
  FChkBoxnom_extr = Casilla("ChkBoxnom_extr", "Extranómina", 2, 1);
}

void TFrmNmRPlns::CrearRejilla(QWidget* pArea) {
  FDBGrid1 = new QTableView(pArea);
  FDBGrid1->setObjectName("DBGrid1");
  FDBGrid1->horizontalHeader()->setFont(Fuente("Arial", 8));
  FDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  FDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FDBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FDBGrid1->verticalHeader()->setDefaultSectionSize(Escalar(18));
  FDBGrid1->verticalHeader()->hide();
  FDBGrid1->setGeometry(Escalar(8, KArribaRejilla, 645, 155));
  // The model reads the dataset in place, so the grid follows QryNomina without any copying here.
  // ExportarRejillaA uses the same column list, which keeps the file and the screen alike.
  FModeloRejilla = new TModeloDataSet(FDtm.QryNomina, ColumnasDBGrid1(), FDtm.Formato, this);
  FDBGrid1->setModel(FModeloRejilla);
  // The header has sections only once the model is set, so the widths come after it. A width of 0
  // leaves the default size.
  for (int i = 0; i < FModeloRejilla->columnCount(); ++i)
    if (const int lAncho = FModeloRejilla->Columnas()[size_t(i)].Ancho)
      FDBGrid1->horizontalHeader()->resizeSection(i, Escalar(lAncho));
  // Anchored to all four sides of the client area.
  pArea->installEventFilter(this);
}

void TFrmNmRPlns::OrdenTabulacion() {
  std::vector<QWidget*> lOrden = {cmbEmpresa(), FEdtFechaInicio, FEdtFechaFinal};
  for (QAbstractButton* b : FGrupoTablas->buttons()) lOrden.push_back(b);
  // The check boxes were created column by column; the Tab key goes through them row by row, so
  // they are listed again here: Normal, Adicional, Primas, then the second row.
  lOrden.insert(lOrden.end(), {FChkBoxnom_norm, FChkBoxnom_adic, FChkBoxnom_prim, FChkBoxnom_vaca, FChkBoxnom_cesa,
                               FChkBoxnom_extr, FChkBoxnom_defi, FChkBoxnom_prix});
  for (QAbstractButton* b : FGrupoOrden->buttons()) lOrden.push_back(b);
  lOrden.insert(lOrden.end(), {FBtnParametros, FBtnDatos, FDBGrid1, BitBtnAcepta(), FBtBtnReporte, BitBtnCancela(),
                               BitBtnAyuda(), ZSDBQbe1()});
  // Each call links one widget to the one before it, which is why the loop starts at 1. The calls
  // must run in list order to build a single chain.
  for (size_t i = 1; i < lOrden.size(); ++i) setTabOrder(lOrden[i - 1], lOrden[i]);
}

void TFrmNmRPlns::Enlazar() {
  // The lambdas below refer to FModelo itself, not to this local name, so they stay valid as long
  // as the form does.
  TModeloSolicitud& m = FModelo;
  connect(FEdtFechaInicio, &QLineEdit::textChanged, this,
          [&m](const QString& t) { m.EdtFechaInicio = t.toStdString(); });
  connect(FEdtFechaFinal, &QLineEdit::textChanged, this, [&m](const QString& t) { m.EdtFechaFinal = t.toStdString(); });
  connect(FGrupoTablas, &QButtonGroup::idClicked, this, [this](int pIndice) {
    Proteger(this, [&] {
      // The index goes in first: RdGrpTablasClick takes no argument and can learn the choice only
      // from the model.
      FModelo.RdGrpTablasItemIndex = pIndice;
      FModelo.RdGrpTablasClick();
    });
  });
  connect(FGrupoOrden, &QButtonGroup::idClicked, this, [&m](int pIndice) { m.RdGrpOrdenItemIndex = pIndice; });
  // Pairs each box with its flag in the model. The array dies with this method, so each connection
  // below copies the pointer out of it; the flag it points to lives in FModelo.
  const std::pair<QCheckBox*, bool*> lCasillas[] = {
      {FChkBoxnom_norm, &m.ChkBoxnom_norm}, {FChkBoxnom_extr, &m.ChkBoxnom_extr}, {FChkBoxnom_adic, &m.ChkBoxnom_adic},
      {FChkBoxnom_cesa, &m.ChkBoxnom_cesa}, {FChkBoxnom_prim, &m.ChkBoxnom_prim}, {FChkBoxnom_prix, &m.ChkBoxnom_prix},
      {FChkBoxnom_vaca, &m.ChkBoxnom_vaca}, {FChkBoxnom_defi, &m.ChkBoxnom_defi},
  };
  for (const auto& [lCasilla, lValor] : lCasillas)
    connect(lCasilla, &QCheckBox::toggled, this, [lValor = lValor](bool pMarcada) { *lValor = pMarcada; });
  connect(FZsFchaInicio, &TZsFecha::Click, this, [this] { ZsFchaInicioClick(); });
  connect(FZsFechaFinal, &TZsFecha::Click, this, [this] { ZsFechaFinalClick(); });
  connect(FBtnParametros, &QPushButton::clicked, this, [this] { BtnParametrosClick(); });
  connect(FBtnDatos, &QPushButton::clicked, this, [this] { BtnDatosClick(); });
  connect(BitBtnAcepta(), &QPushButton::clicked, this, [this] { BitBtnAceptaClick(); });
  connect(FBtBtnReporte, &QPushButton::clicked, this, [this] { BtBtnReporteClick(); });
  // The grid's rows for a spreadsheet: from its context menu, or Ctrl+E anywhere in the form.
  AccExportarRejilla = new QAction("Exportar a hoja de cálculo…", this);
  AccExportarRejilla->setObjectName("AccExportarRejilla");
  AccExportarRejilla->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  AccExportarRejilla->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // Ctrl+E works because the form itself holds the action; the context menu exists only while it
  // is open.
  addAction(AccExportarRejilla);
  connect(AccExportarRejilla, &QAction::triggered, this, [this] { PedirExportacionRejilla(); });
  FDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FDBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pLugar) {
    // The menu is local and blocks in exec. The action belongs to the form, so it outlives each
    // menu it is shown in.
    QMenu lMenu(this);
    lMenu.addAction(AccExportarRejilla);
    lMenu.exec(FDBGrid1->viewport()->mapToGlobal(pLugar));
  });
  m.OnRegistrosChange = [this] { FLblRegistros->setText(QTexto(FModelo.TextoRegistros())); };
}

// The order matters: the base form deals with the change, the model then reacts to the new
// company, and only after that are its dates and enabled states copied to the widgets.
void TFrmNmRPlns::cmbEmpresaChange() {
  TFrmFormaProcesos::cmbEmpresaChange();
  FModelo.cmbEmpresaChange();
  MostrarFechas();
  MostrarEstado();
}

void TFrmNmRPlns::BtnParametrosClick() {
  Proteger(this, [this] {
    FModelo.BtnParametrosClick();
    MostrarEstado();
  });
}

void TFrmNmRPlns::BtnDatosClick() {
  Proteger(this, [this] {
    std::optional<std::string> lMensaje;
    {
      // The inner block ends the wait before a message box can open, so the busy cursor never
      // hangs over a box that expects an answer.
      TEspera lEspera(*this, "Cargando los movimientos…");
      lMensaje = FModelo.BtnDatosClick();
    }
    // A message means the parameters were refused: the focus goes to the control at fault and the
    // enabled states stay as they were.
    if (lMensaje) {
      MostrarInformacion(this, QTexto(*lMensaje));
      Enfocar(FModelo.ControlFallido());
      return;
    }
    MostrarEstado();
  });
}

void TFrmNmRPlns::BitBtnAceptaClick() {
  Proteger(this, [this] {
    // The declaration order is deliberate, since locals die in reverse. If the run throws, the
    // wait ends first, then the folder is remembered, and last the lock gives the controls back.
    // lRecordar refers to lCarpeta and so must come after it.
    std::unique_ptr<TBloqueoGeneracion> lBloqueo;
    std::optional<std::string> lCarpeta;
    // The folder is remembered once the run is over: no disk write between the choice
    // and the sheet.
    struct TRecordar {
      std::optional<std::string>& Carpeta;
      explicit TRecordar(std::optional<std::string>& pCarpeta) : Carpeta(pCarpeta) {}
      TRecordar(const TRecordar&) = delete;
      TRecordar& operator=(const TRecordar&) = delete;
      ~TRecordar() {
        // Empty when the user cancelled the folder dialog: the remembered folder then stays as it
        // was.
        if (Carpeta) RecordarCarpeta(*Carpeta);
      }
    } lRecordar{lCarpeta};
    // Putting the ordering in may read every row again: seconds on a large table.
    auto lEspera = std::make_optional<TEspera>(*this, "Ordenando los movimientos…");
    // The model calls back when it needs the folder. The wait is taken down before the dialog
    // opens, and the lock goes up only once a folder is chosen, so cancelling leaves the controls
    // untouched. The empty result tells the model that there is none.
    const std::optional<TResumenGeneracion> lResumen = FModelo.BitBtnAceptaClick([&] {
      lEspera.reset();
      lCarpeta = ElegirCarpeta();
      if (lCarpeta) lBloqueo = std::make_unique<TBloqueoGeneracion>(*this);
      return lCarpeta;
    });
    // Released before the recap box, which blocks until it is closed: the controls come back and
    // GeneracionTerminada is emitted without waiting for the clerk. On the path without a folder
    // the pointer is already null and this does nothing.
    lBloqueo.reset();
    if (lResumen) MostrarResumen(*lResumen);
  });
}

void TFrmNmRPlns::BtBtnReporteClick() {
  Proteger(this, [this] {
    std::optional<std::string> lCarpeta;
    FModelo.BtBtnReporteClick(
        [&] {
          // Unlike a generation, no run is waiting for this choice, so the folder is remembered at
          // once.
          lCarpeta = ElegirCarpeta();
          if (lCarpeta) RecordarCarpeta(*lCarpeta);
          return lCarpeta;
        },
        [&] {
          // Dereferences lCarpeta, so the model may call this second callback only after the first
          // has returned a folder.
          MostrarVistaPrevia(FDtm, EmpresaInforme(CdsGnEmpre), QTexto(RutaHoja(*lCarpeta, FModelo.CodiUsua())), this);
        });
  });
}

void TFrmNmRPlns::ZsFchaInicioClick() {
  Proteger(this, [this] {
    // The picked date goes to the model, and both edits are then rewritten from it, so the screen
    // shows what the model made of the choice.
    FModelo.ZsFchaInicioClick(FZsFchaInicio->FechaElegida());
    MostrarFechas();
  });
}

void TFrmNmRPlns::ZsFechaFinalClick() {
  Proteger(this, [this] {
    FModelo.ZsFechaFinalClick(FZsFechaFinal->FechaElegida());
    MostrarFechas();
  });
}

std::optional<std::string> TFrmNmRPlns::ElegirCarpeta() {
  // The dialog opens at the remembered folder, or with an empty path when none has been stored. A
  // cancelled dialog comes back as no value, which the callers pass on to the model.
  const std::optional<QString> lCarpeta =
      DialogoArchivo(this, LeerPreferencia(KClaveCarpeta, QString()).toString(), [](QFileDialog& d) {
        d.setObjectName("OpDlgDirectorioCliente");
        d.setWindowTitle("Seleccione la carpeta");
        d.setFileMode(QFileDialog::Directory);
        d.setOption(QFileDialog::ShowDirsOnly);
      });
  if (!lCarpeta) return std::nullopt;
  return lCarpeta->toStdString();
}

// A folder the dialogs must not start in is not remembered. One that could not be
// remembered is only asked for from the home folder next time: the run it was chosen
// for has gone well, and no box stands in its way.
void TFrmNmRPlns::RecordarCarpeta(const std::string& pCarpeta) noexcept {
  // Must not throw: BitBtnAceptaClick calls this from a destructor, possibly while another
  // exception is already unwinding.
  try {
    if (CarpetaUtilizable(QTexto(pCarpeta))) GuardarPreferencia(KClaveCarpeta, QTexto(pCarpeta));
  } catch (const EInOutError&) {
  }
}

void TFrmNmRPlns::MostrarEstado() {
  const bool lParametros = FModelo.ParametrosEnabled();
  // Disabling a group box disables the buttons inside it, so the three groups need no loop over
  // their items. "Datos", "Párametros" and "Reporte" are not governed here.
  for (QWidget* w : TControles{FEdtFechaInicio, FEdtFechaFinal, FZsFchaInicio, FZsFechaFinal, FRdGrpTablas, FRdGrpOrden,
                               FGrpBoxtip_nomi})
    w->setEnabled(lParametros);
  BitBtnAcepta()->setEnabled(FModelo.BitBtnAceptaEnabled());
  ZSDBQbe1()->setEnabled(FModelo.ZSDBQbe1.Enabled);
}

void TFrmNmRPlns::MostrarFechas() {
  // setText fires textChanged, which writes the same text back into the model; that round trip
  // changes nothing.
  FEdtFechaInicio->setText(QTexto(FModelo.EdtFechaInicio));
  FEdtFechaFinal->setText(QTexto(FModelo.EdtFechaFinal));
}

// However the run ended, the clerk is told how and where the file is: the status
// line alone goes unnoticed. From there the recap of what the sheet holds opens.
void TFrmNmRPlns::MostrarResumen(const TResumenGeneracion& r) {
  MensajeEstado(QTexto(TextoResumen(r)));
  // The notice is requested only for a run that wrote no rows; otherwise the box gets an empty
  // list.
  const std::vector<std::string> lAviso = r.Filas == 0 ? FModelo.AvisoSinMovimientos() : std::vector<std::string>{};
  TDlgResumenGeneracion lCaja(r, lAviso, FDtm.Formato, this);
  // An ActionRole button does not close the box, so the recap can be opened several times before
  // the clerk dismisses it.
  QPushButton* lVerResumen = lCaja.Botones()->addButton("Ver resumen…", QDialogButtonBox::ActionRole);
  lVerResumen->setObjectName("BtnVerResumen");
  connect(lVerResumen, &QPushButton::clicked, &lCaja, [&] {
    Proteger(&lCaja, [&] {
      // The window keeps a reference to r.Planilla, not a copy. Running it modally inside this
      // call guarantees that r is still alive while it is open.
      TFrmResumenPlanilla(r.Planilla, EmpresaInforme(CdsGnEmpre), FDtm.Formato, FDtm.Reloj(), &lCaja).exec();
    });
  });
  lCaja.exec();
}

void TFrmNmRPlns::PedirExportacionRejilla() {
  // The lock disables buttons, not this action: Ctrl+E still arrives during a run and has to be
  // turned away here.
  if (FModelo.Generando()) return;
  // Receives the text of the kind chosen in the dialog. The lower-case "csv" looked for below is
  // found in its pattern, so "Enero" saved with the CSV kind becomes "Enero.csv", and with the
  // other "Enero.xlsx".
  QString lFiltro;
  std::optional<QString> lRuta =
      GuardarComo(this, "Exportar los movimientos", LeerPreferencia(KClaveCarpeta, QString()).toString(),
                  "Movimientos.xlsx", "Libro XLSX (*.xlsx);;CSV para hoja de cálculo (*.csv)", &lFiltro);
  if (!lRuta) return;
  // A name without its ending takes the one of the kind chosen.
  if (!FormatoPorNombre(lRuta->toStdString())) *lRuta += lFiltro.contains("csv") ? ".csv" : ".xlsx";
  ExportarRejillaA(*lRuta);
}

void TFrmNmRPlns::ExportarRejillaA(const QString& pRuta) {
  Proteger(this, [&] {
    const std::string lRuta = pRuta.toStdString();
    // The path must end in a known format, because the result of FormatoPorNombre is dereferenced
    // unchecked. PedirExportacionRejilla completes the name before calling.
    const auto lEscritor = CrearEscritorTabla(
        lRuta, *FormatoPorNombre(lRuta), {"Movimientos de nómina", EmpresaInforme(CdsGnEmpre).Nombre}, FDtm.Formato);
    EscribirFilas(FDtm.QryNomina, ColumnasDBGrid1(), "Movimientos", *lEscritor);
    // Closed before the status line is set: if finishing the file fails, the exception skips the
    // message and no success is announced.
    lEscritor->Cerrar();
    MensajeEstado(QString("Movimientos exportados: %1 filas en «%2»")
                      .arg(FDtm.QryNomina.Active() ? FDtm.QryNomina.RecordCount() : 0)
                      .arg(pRuta));
  });
}

QString TFrmNmRPlns::TextoAyuda() const {
  return "1. Elija la empresa: las fechas toman el mes en curso.\n"
         "2. Dé el periodo, la fuente de datos, el ordenamiento y los tipos de nómina, y pulse «Datos»: "
         "la rejilla muestra los movimientos.\n"
         "3. «Consultar» filtra las filas; «Párametros» vuelve a los parámetros.\n"
         "4. «Generar» escribe la planilla en la carpeta que elija; «Detener Proceso» la detiene.\n"
         "5. «Reporte» muestra la planilla escrita en una carpeta.";
}

void TFrmNmRPlns::closeEvent(QCloseEvent* pEvento) {
  if (FModelo.Generando()) {
    pEvento->ignore();
    AvisarQueNoCierra();
    return;
  }
  TFrmFormaProcesos::closeEvent(pEvento);
}

// A box that waits for no answer: the run goes on behind it.
void TFrmNmRPlns::AvisarQueNoCierra() {
  const QString lTexto =
      "No se puede cerrar mientras se genera la planilla: espere a que termine o pulse "
      "«Detener Proceso» en la ventana de progreso.";
  MensajeEstado(lTexto);
  // The box deletes itself when closed, so FAvisoCierre has to turn null with it for a later
  // refusal to create another. While it is open, repeated attempts only bring the same box to the
  // front.
  if (!FAvisoCierre) {
    FAvisoCierre =
        new QMessageBox(QMessageBox::Information, "Reporte Planilla de Nómina", lTexto, QMessageBox::Ok, this);
    FAvisoCierre->setObjectName("CajaNoCierra");
    FAvisoCierre->setAttribute(Qt::WA_DeleteOnClose);
    FAvisoCierre->setWindowModality(Qt::NonModal);
  }
  FAvisoCierre->show();
  FAvisoCierre->raise();
}

// After a validation message the user corrects the control that failed: a group takes
// the focus on its first button.
void TFrmNmRPlns::Enfocar(const std::string& pControl) {
  // Searches by object name, so the names given when the controls are created must match those the
  // model reports. An empty name is ruled out first because findChild would take it as matching
  // any widget.
  QWidget* lControl = pControl.empty() ? nullptr : findChild<QWidget*>(QTexto(pControl));
  // A plain group box takes no focus. For "RdGrpTablas" the search moves on to the first radio
  // button inside it.
  if (lControl && lControl->focusPolicy() == Qt::NoFocus)
    if (auto* lBoton = lControl->findChild<QAbstractButton*>()) lControl = lBoton;
  if (lControl) lControl->setFocus(Qt::OtherFocusReason);
}

bool TFrmNmRPlns::eventFilter(QObject* pObjeto, QEvent* pEvento) {
  // Reached through the filter the lock puts on the host's window. Returning true keeps the event
  // from the host, which would otherwise go on to close.
  if (pEvento->type() == QEvent::Close && FModelo.Generando()) {
    pEvento->ignore();
    AvisarQueNoCierra();
    return true;
  }
  if (pObjeto == AreaCliente() && pEvento->type() == QEvent::Resize) {
    const QWidget* lArea = AreaCliente();
    // At the design size this gives back the first layout: 661 - 16 = 645 wide and 340 - 185 = 155
    // high. The floors of 100 and 60 keep the grid from vanishing or going negative in a tiny
    // window.
    FDBGrid1->setGeometry(Escalar(8), Escalar(KArribaRejilla), std::max(lArea->width() - Escalar(16), Escalar(100)),
                          std::max(lArea->height() - Escalar(KArribaRejilla + 4), Escalar(60)));
  }
  // The resize is only observed, not consumed: it still goes to the base form and to the area
  // itself.
  return TFrmFormaProcesos::eventFilter(pObjeto, pEvento);
}

}  // namespace znm::ventanas
