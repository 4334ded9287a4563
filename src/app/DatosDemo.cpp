/*
 * Generates a fictitious payroll database and streams it, table by table, to a TDestinoDemo.
 * TGenerador first builds all employees and contracts in memory, then its writers send the rows
 * through Tabla, Fila and Terminar, which also count them and feed a running hash. Random choices
 * come from TAzar generators seeded through Derivar, so each topic, contract and month has its own
 * sequence. Values carry views of text rather than copies: the catalogues, the model vectors and
 * the date cache must keep that text alive until the row is delivered.
 */
#include "app/DatosDemo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace znm {

namespace {

using TTipo = TValorDemo::TTipo;

// The unit of the salary ranges in Cargos and of the thresholds in NominaNormal: transport aid up
// to 2 of these, solidarity fund from 4.
constexpr double SalarioMinimo = 1423500;
constexpr double AuxilioTransporte = 200000;
// Divides a monthly salary into the hour that overtime multiplies: 2300000 / 230 = 10000.
constexpr double HorasMes = 230;
// Movement rows one employee brings on average over the three tables; measured on
// the generator itself, it turns --size into a number of employees.
constexpr double FilasPorEmpleado = 24;

// Codes that the data uses and its lookup tables lack, so every "NO EXISTE" path of
// the sheet shows.
constexpr int NivelAusente = 90;
// These codes work only while the catalogues below lack them; a centre 999 added to Centros would
// turn its special case into an ordinary row. The scoped TRasgo enumerators of the same names are
// separate: TRasgo::CentroAusente is the case, this is the code it writes.
constexpr int CentroAusente = 999;
constexpr const char* CargoAusente = "ZZ99";
constexpr int GrupoAusente = 99;
constexpr int ConceptoAusente = 199;
// Unlike the codes above, this group does exist in Grupos. Its parent is 3, and EscribirPeriodos
// writes periods for parents 1 and 2 only, so the group is found but its periods are not.
constexpr int GrupoSinPeriodos = 50;

// Each step (an addition, xors with a right shift, products with odd constants) can be undone
// modulo 2^64, so different inputs give different outputs and neighbouring seeds do not merge.
uint64_t Mezclar(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Makes a separate seed from a parent seed, a topic pA and an index pB. Topics in use are 1
// population, 2 contract, 3 deductions, 4 company and 5 movements of a month; a new use needs a
// new number, or it would repeat the draws of another.
uint64_t Derivar(uint64_t pSemilla, uint64_t pA, uint64_t pB = 0) {
  return Mezclar(Mezclar(pSemilla ^ Mezclar(pA)) ^ pB);
}

// splitmix64: one fixed sequence per seed on every platform, unlike the library's
// distributions.
class TAzar {
 public:
  explicit TAzar(uint64_t pSemilla) : FEstado(pSemilla) {}
  uint64_t Siguiente() {
    FEstado += 0x9E3779B97F4A7C15ull;
    // Mezclar adds the constant itself, so it is taken off again here; the first value is
    // therefore Mezclar of the seed.
    return Mezclar(FEstado - 0x9E3779B97F4A7C15ull);
  }
  // Both ends are included: Entre(1, 20000) takes the remainder by 20000, from 0 to 19999, and
  // adds 1. pHasta must not be below pDesde, as the divisor would no longer be the size of the
  // range.
  int Entre(int pDesde, int pHasta) { return pDesde + int(Siguiente() % uint64_t(pHasta - pDesde + 1)); }
  // The top 53 bits fill a double exactly, giving a value from 0 up to but not including 1.
  // Probability 0 thus never succeeds and 1 always does, and either way one draw is used.
  bool Probable(double pProbabilidad) { return double(Siguiente() >> 11) * 0x1.0p-53 < pProbabilidad; }
  template <class T, size_t N>
  const T& Uno(const T (&pLista)[N]) {
    return pLista[Siguiente() % N];
  }

 private:
  uint64_t FEstado;
};

double Redondear(double pValor) { return std::round(pValor); }

struct TMes {
  int Anio;
  int Mes;
  // Counts months from year 0 with January as 0, so crossing a year needs no special case. January
  // 2025 minus 2 is 2025 * 12 + 0 - 2 = 24298, which gives year 2024, remainder 10, month 11. The
  // total must not be negative, because the division truncates towards zero.
  TMes Mas(int pMeses) const {
    int lTotal = Anio * 12 + (Mes - 1) + pMeses;
    return {lTotal / 12, lTotal % 12 + 1};
  }
  int Dias() const {
    static constexpr int lDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool lBisiesto = (Anio % 4 == 0 && Anio % 100 != 0) || Anio % 400 == 0;
    return Mes == 2 && lBisiesto ? 29 : lDias[Mes - 1];
  }
};

// The engines' date-time text, 'YYYY-MM-DD HH:MM:SS'; each distinct value is built once.
class TFechas {
 public:
  std::string_view Texto(int pAnio, int pMes, int pDia, int pHora = 0, int pMinuto = 0) {
    // A mixed-radix key: months stay below 13, days below 32 and minutes of the day below 1440, so
    // two different moments cannot share a key. 2025-03-15 00:00 gives 1213215840.
    int64_t lClave = ((int64_t(pAnio) * 13 + pMes) * 32 + pDia) * 1440 + pHora * 60 + pMinuto;
    // try_emplace inserts an empty string only when the key is new, and the text is then filled in
    // place. Known dates return the stored text without formatting.
    auto [lPos, lNuevo] = FTextos.try_emplace(lClave);
    if (lNuevo) {
      char lTexto[32];
      std::snprintf(lTexto, sizeof lTexto, "%04d-%02d-%02d %02d:%02d:00", pAnio, pMes, pDia, pHora, pMinuto);
      lPos->second = lTexto;
    }
    return lPos->second;
  }
  std::string_view Dia(TMes pMes, int pDia, int pHora = 0, int pMinuto = 0) {
    return Texto(pMes.Anio, pMes.Mes, pDia, pHora, pMinuto);
  }

 private:
  std::unordered_map<int64_t, std::string> FTextos;  // nodes keep their place: views stay valid
};

TValorDemo Nulo() { return {}; }
TValorDemo Entero(int64_t pValor) { return {TTipo::Entero, pValor, 0, {}}; }
TValorDemo Real(double pValor) { return {TTipo::Real, 0, pValor, {}}; }
// Stores a view, not a copy, as Fecha and Binario do. The characters must stay alive until Fila
// has returned, which is why callers pass literals, model fields or named locals.
TValorDemo Texto(std::string_view pValor) { return {TTipo::Texto, 0, 0, pValor}; }
TValorDemo Fecha(std::string_view pValor) { return {TTipo::Fecha, 0, 0, pValor}; }
TValorDemo Binario(std::string_view pValor) { return {TTipo::Binario, 0, 0, pValor}; }
TValorDemo EnteroOpcional(const std::optional<int>& pValor) { return pValor ? Entero(*pValor) : Nulo(); }

// ---- Catalogues -------------------------------------------------------------------

struct TRegion {
  int Codigo;  // the department's code
  const char* Nombre;
  const char* Corto;
};
constexpr TRegion Regiones[] = {
    {5, "Regional Antioquia", "Antioquia"},        {11, "Regional Bogotá", "Bogotá"},
    {76, "Regional Valle del Cauca", "Valle"},     {8, "Regional Atlántico", "Atlántico"},
    {68, "Regional Santander", "Santander"},       {19, "Regional Cauca", "Cauca"},
    {13, "Regional Bolívar", "Bolívar"},           {47, "Regional Magdalena", "Magdalena"},
    {66, "Regional Eje Cafetero", "Eje Cafetero"},
};

struct TEmpresaDef {
  int Codigo;
  const char* Nombre;
  const char* Sigla;
  int64_t Nit;
  const char* Direccion;
  const char* Telefono;
  uint32_t Color;
  double Parte;                         // share of the employees
  int Minimo;                           // employees at the smallest size
  std::initializer_list<int> Regiones;  // indexes into Regiones, head office first
};
// The shares add up to 1. The last list holds positions in Regiones, not department codes: {2, 5,
// 1} means Valle, Cauca and Bogotá. Reordering Regiones therefore moves the companies, and the
// first entry is drawn more often than the rest in NuevoContrato.
const TEmpresaDef Empresas[] = {
    {1,
     "Comercializadora Andina de Alimentos S.A.S.",
     "CAA",
     900123456,
     "Carrera 43A # 1-50, Medellín",
     "(604) 444 1234",
     0x1F6F3F,
     0.70,
     0,
     {0, 1, 2, 3, 4}},
    {2,
     "Industrias Metalmecánicas del Pacífico Ltda.",
     "IMP",
     800234567,
     "Calle 10 # 35-20, Cali",
     "(602) 385 4321",
     0x1F3F8F,
     0.20,
     5,
     {2, 5, 1}},
    {3,
     "Servicios Logísticos del Caribe S.A.",
     "SLC",
     901345678,
     "Vía 40 # 73-290, Barranquilla",
     "(605) 360 9876",
     0xB0461F,
     0.10,
     4,
     {3, 6, 7, 8}},
};

struct TCentro {
  int Codigo;
  const char* Nombre;
};
constexpr TCentro Centros[] = {
    {110, "Gerencia general"},
    {120, "Contabilidad y finanzas"},
    {130, "Talento humano"},
    {140, "Tecnología"},
    {210, "Producción"},
    {220, "Mantenimiento"},
    {310, "Ventas"},
    {320, "Mercadeo"},
    {410, "Logística y bodega"},
    {420, "Transporte"},
};

// The numbers are data: they become cod_tnom, the last digits of the third level code and part of
// the node number. RecorrerNiveles walks them from 1 to 3 and indexes its names with them, so a
// new area must be added there too.
enum class TArea { Administracion = 1, Operacion = 2, Comercial = 3 };

struct TCargo {
  const char* Codigo;
  const char* Nombre;
  TArea Area;
  double SueldoMinimo;  // in minimum wages
  double SueldoMaximo;
  int Peso;
  int Centro;
  int Grupo;
};
// Centro and Grupo must be codes found in Centros and Grupos, or ordinary employees would show up
// as missing-lookup cases. Peso is relative: the weights add up to 53, so the production operator,
// with 10, is drawn about 19 times in 100.
constexpr TCargo Cargos[] = {
    {"GER01", "Gerente general", TArea::Administracion, 14, 22, 1, 110, 11},
    {"DIRF01", "Director financiero", TArea::Administracion, 8, 12, 1, 120, 11},
    {"CONT01", "Contador", TArea::Administracion, 4, 6, 2, 120, 10},
    {"AUXC01", "Auxiliar contable", TArea::Administracion, 1.3, 1.9, 4, 120, 10},
    {"ASIS01", "Asistente administrativo", TArea::Administracion, 1.3, 2.0, 4, 110, 10},
    {"COTH01", "Coordinador de talento humano", TArea::Administracion, 3.5, 5, 1, 130, 10},
    {"ANSI01", "Analista de sistemas", TArea::Administracion, 3, 5, 2, 140, 10},
    {"OPER01", "Operario de producción", TArea::Operacion, 1.0, 1.3, 10, 210, 20},
    {"TECM01", "Técnico de mantenimiento", TArea::Operacion, 1.6, 2.6, 4, 220, 20},
    {"SUPP01", "Supervisor de planta", TArea::Operacion, 2.5, 4, 2, 210, 20},
    {"COND01", "Conductor", TArea::Operacion, 1.3, 1.8, 3, 420, 21},
    {"BODE01", "Auxiliar de bodega", TArea::Operacion, 1.0, 1.3, 5, 410, 21},
    {"VEND01", "Vendedor", TArea::Comercial, 1.1, 2.2, 8, 310, 30},
    {"EJCU01", "Ejecutivo de cuenta", TArea::Comercial, 2.5, 4.5, 3, 310, 30},
    {"MERC01", "Analista de mercadeo", TArea::Comercial, 2.5, 3.5, 1, 320, 30},
    {"APRE01", "Aprendiz SENA", TArea::Operacion, 0.75, 0.75, 2, 210, 40},
};

struct TGrupo {
  int Codigo;
  const char* Nombre;
  int Padre;  // the group whose pay periods apply: 1 monthly, 2 bi-weekly, 3 weekly (none)
};
constexpr TGrupo Grupos[] = {
    {1, "Nómina mensual", 1},
    {2, "Nómina quincenal", 2},
    {3, "Nómina semanal", 3},
    {10, "Administrativos", 1},
    {11, "Directivos", 1},
    {20, "Operarios de planta", 2},
    {21, "Logística y transporte", 1},
    {30, "Fuerza de ventas", 1},
    {40, "Aprendices SENA", 1},
    {GrupoSinPeriodos, "Temporales por semana", 3},
};

// A group that is not in the table counts as monthly, the same treatment AplicarRasgo gives to
// GrupoAusente.
int PadreDe(int pGrupo) {
  for (const TGrupo& lGrupo : Grupos)
    if (lGrupo.Codigo == pGrupo) return lGrupo.Padre;
  return 1;
}

// Unscoped, so a code passes as the int that the movement functions take. Codes up to 20 are
// income and those from 101 are deductions, as the type column of Conceptos repeats; a code used
// in a movement needs its row there.
enum TCodigo : int {
  CSueldo = 1,
  CAuxilio = 2,
  CExtraDiurna = 3,
  CExtraNocturna = 4,
  CRecargoNocturno = 5,
  CExtraDominical = 6,
  CRecargoDominical = 7,
  CComisiones = 8,
  CBonificacion = 9,
  CAlimentacion = 10,
  CConectividad = 11,
  CViaticos = 12,
  CIncapacidad = 13,
  CVacaciones = 14,
  CVacacionesCompensadas = 15,
  CPrima = 16,
  CCesantias = 17,
  CIntereses = 18,
  CPrimaExtralegal = 19,
  CIndemnizacion = 20,
  CSalud = 101,
  CPension = 102,
  CSolidaridad = 103,
  CRetencion = 104,
  CPrestamo = 105,
  CCooperativa = 106,
  CLibranza = 107,
  CEmbargo = 108,
  CVoluntario = 109,
  CPrepagada = 110,
};

struct TConcepto {
  int Codigo;
  const char* Nombre;
  const char* Tipo;
};
constexpr TConcepto Conceptos[] = {
    {CSueldo, "Sueldo básico", "I"},
    {CAuxilio, "Auxilio de transporte", "I"},
    {CExtraDiurna, "Horas extras diurnas", "I"},
    {CExtraNocturna, "Horas extras nocturnas", "I"},
    {CRecargoNocturno, "Recargo nocturno", "I"},
    {CExtraDominical, "Horas extras dominicales y festivas", "I"},
    {CRecargoDominical, "Recargo dominical y festivo", "I"},
    {CComisiones, "Comisiones", "I"},
    {CBonificacion, "Bonificación por desempeño", "I"},
    {CAlimentacion, "Auxilio de alimentación", "I"},
    {CConectividad, "Auxilio de conectividad", "I"},
    {CViaticos, "Viáticos", "I"},
    {CIncapacidad, "Incapacidad general", "I"},
    {CVacaciones, "Vacaciones disfrutadas", "I"},
    {CVacacionesCompensadas, "Vacaciones compensadas", "I"},
    {CPrima, "Prima de servicios", "I"},
    {CCesantias, "Cesantías", "I"},
    {CIntereses, "Intereses sobre cesantías", "I"},
    {CPrimaExtralegal, "Prima extralegal", "I"},
    {CIndemnizacion, "Indemnización por despido", "I"},
    {CSalud, "Salud", "D"},
    {CPension, "Pensión", "D"},
    {CSolidaridad, "Fondo de solidaridad pensional", "D"},
    {CRetencion, "Retención en la fuente", "D"},
    {CPrestamo, "Préstamo empresa", "D"},
    {CCooperativa, "Cooperativa de empleados", "D"},
    {CLibranza, "Libranza", "D"},
    {CEmbargo, "Embargo judicial", "D"},
    {CVoluntario, "Aporte voluntario pensión", "D"},
    {CPrepagada, "Medicina prepagada", "D"},
};

struct TEntidad {
  int Codigo;
  const char* Nombre;
  const char* Tipo;
  int Sucursales;
};
// Sucursales is a number of rows, not a code: an entity with 2 is written once with branch 0 and
// once with branch 1.
constexpr TEntidad Entidades[] = {
    {1, "Nueva EPS", "EPS", 1},        {2, "EPS Sura", "EPS", 1},
    {3, "Sanitas EPS", "EPS", 1},      {4, "Compensar EPS", "EPS", 1},
    {5, "Salud Total EPS", "EPS", 1},  {11, "Porvenir", "AFP", 1},
    {12, "Protección", "AFP", 1},      {13, "Colfondos", "AFP", 1},
    {14, "Colpensiones", "AFP", 1},    {21, "Bancolombia", "BAN", 2},
    {22, "Banco de Bogotá", "BAN", 2}, {23, "Davivienda", "BAN", 2},
    {24, "BBVA Colombia", "BAN", 1},   {31, "Fondo Nacional del Ahorro", "COR", 1},
};
// These three lists are what contracts draw from. Each code must exist in Entidades with the
// matching type, EPS, AFP or BAN, because EscribirContratos writes the type as a fixed text.
constexpr int Eps[] = {1, 2, 3, 4, 5};
constexpr int Afp[] = {11, 12, 13, 14};
constexpr int Bancos[] = {21, 22, 23, 24};

constexpr const char* NombresMujer[] = {
    "María",  "Ana",        "Carmen",  "Ángela",  "Sofía",    "Valentina", "Daniela", "Natalia",  "Mónica", "Lucía",
    "Inés",   "Mariana",    "Paula",   "Beatriz", "Verónica", "Catalina",  "Adriana", "Patricia", "Rocío",  "Gloria",
    "Ximena", "Luz Marina", "Yolanda", "Sandra",  "Diana",    "Claudia",   "Nohemí",  "Marcela",  "Jazmín", "Ofelia"};
constexpr const char* NombresHombre[] = {
    "José",   "Juan",       "Luis",  "Andrés", "Camilo", "Sebastián", "Julián", "Óscar",     "Germán",  "Hernán",
    "Ramón",  "Iván",       "Jesús", "Martín", "Raúl",   "Nicolás",   "Fabián", "Simón",     "Tomás",   "Víctor",
    "Álvaro", "Jhon Jairo", "Édgar", "Héctor", "Rubén",  "Efraín",    "Carlos", "Alejandro", "Joaquín", "Agustín"};
constexpr const char* Apellidos[] = {
    "Muñoz",     "Peña",    "Ibáñez",     "Rodríguez", "Gómez",   "González",  "Martínez", "García",   "López",
    "Hernández", "Sánchez", "Ramírez",    "Pérez",     "Díaz",    "Torres",    "Rojas",    "Vargas",   "Moreno",
    "Gutiérrez", "Jiménez", "Castaño",    "Zúñiga",    "Ortiz",   "Álvarez",   "Ríos",     "Cárdenas", "Mejía",
    "Restrepo",  "Londoño", "Ospina",     "Quiñones",  "Montaño", "Velásquez", "Suárez",   "Niño",     "Patiño",
    "Ordóñez",   "Cañas",   "Echeverri",  "Betancur",  "Agudelo", "Osorio",    "Valencia", "Arango",   "Salazar",
    "Acuña",     "Núñez",   "Villalobos", "Buitrago",  "Avendaño"};
constexpr const char* Vias[] = {"Calle", "Carrera", "Avenida", "Transversal", "Diagonal"};

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx: "Muñoz"
// takes 6 bytes and counts as 5. The name limits of 25 are measured this way.
size_t Caracteres(std::string_view pTexto) {
  return size_t(std::count_if(pTexto.begin(), pTexto.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The NIT's check digit as the tax office computes it.
int DigitoVerificacion(int64_t pNit) {
  static constexpr int lPesos[] = {3, 7, 13, 17, 19, 23, 29, 37, 41, 43, 47, 53, 59, 67, 71};
  int lSuma = 0;
  // Takes the digits from the right, each with its weight, up to 15 digits. For 900123456: 6*3 +
  // 5*7 + 4*13 + 3*17 + 2*19 + 1*23 + 9*41 = 586, remainder 3 by 11, check digit 8. Remainders 0
  // and 1 are the digit themselves.
  for (int i = 0; pNit > 0 && i < 15; ++i, pNit /= 10) lSuma += int(pNit % 10) * lPesos[i];
  int lResto = lSuma % 11;
  return lResto > 1 ? 11 - lResto : lResto;
}

// ---- The company logo: a small RGB PNG with stored (uncompressed) deflate blocks --

uint32_t Crc32(std::string_view pDatos) {
  uint32_t lCrc = 0xFFFFFFFFu;
  for (unsigned char c : pDatos) {
    lCrc ^= c;
    // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial is
    // applied only when the bit shifted out is 1, without a branch.
    for (int k = 0; k < 8; ++k) lCrc = (lCrc >> 1) ^ (0xEDB88320u & (0u - (lCrc & 1u)));
  }
  return ~lCrc;
}

// Most significant byte first, the order PNG uses for lengths, sizes and checksums and zlib for
// its closing checksum.
void Anexar32(std::string& pDestino, uint32_t pValor) {
  for (int lDesplazamiento = 24; lDesplazamiento >= 0; lDesplazamiento -= 8)
    pDestino.push_back(char((pValor >> lDesplazamiento) & 0xFF));
}

void AnexarBloque(std::string& pPng, const char* pTipo, std::string_view pDatos) {
  Anexar32(pPng, uint32_t(pDatos.size()));
  // The length written above counts only the data, while the checksum covers the type and the
  // data, hence the joined copy. An empty block such as IEND still gets its checksum over the
  // type.
  std::string lCuerpo = std::string(pTipo) + std::string(pDatos);
  pPng += lCuerpo;
  Anexar32(pPng, Crc32(lCuerpo));
}

std::string Zlib(std::string_view pDatos) {
  // The two header bytes announce deflate, and as one number, 0x7801 = 30721 = 31 * 991, they pass
  // the divisibility by 31 that zlib readers check.
  std::string lSalida = {char(0x78), char(0x01)};
  uint32_t lA = 1, lB = 0;
  // The Adler-32 sums run over the uncompressed bytes and must be finished before the loop below
  // consumes pDatos. lA starts at 1, as the format requires.
  for (unsigned char c : pDatos) {
    lA = (lA + c) % 65521;
    lB = (lB + lA) % 65521;
  }
  // Runs at least once, so empty input still yields a final block. A stored block is a flag byte,
  // 1 on the last, then the length and its complement, low byte first. The logo's 14440 bytes
  // (0x3868) fit in one block with the bytes 68 38 97 C7.
  do {
    size_t lLargo = std::min<size_t>(pDatos.size(), 65535);
    bool lUltimo = lLargo == pDatos.size();
    lSalida.push_back(char(lUltimo ? 1 : 0));
    lSalida.push_back(char(lLargo & 0xFF));
    lSalida.push_back(char(lLargo >> 8));
    lSalida.push_back(char(~lLargo & 0xFF));
    lSalida.push_back(char((~lLargo >> 8) & 0xFF));
    lSalida.append(pDatos.substr(0, lLargo));
    pDatos.remove_prefix(lLargo);
  } while (!pDatos.empty());
  Anexar32(lSalida, (lB << 16) | lA);
  return lSalida;
}

// A square in the company colour with a light diagonal band, and a bar beside it.
std::string Logo(uint32_t pColor) {
  constexpr int lAncho = 120, lAlto = 40;
  std::string lPixeles;
  // Each row takes 3 bytes per pixel and one leading filter byte: (120 * 3 + 1) * 40 = 14440.
  lPixeles.reserve((lAncho * 3 + 1) * lAlto);
  for (int y = 0; y < lAlto; ++y) {
    lPixeles.push_back(0);  // filter: none
    for (int x = 0; x < lAncho; ++x) {
      uint32_t lColor = 0xFFFFFF;
      bool lCuadro = x >= 4 && x < 36 && y >= 4 && y < 36;
      // The band follows the diagonal: inside the 32 by 32 square, pixels whose two offsets differ
      // by less than 5 take the light colour and the others the company's.
      if (lCuadro) lColor = std::abs((x - 4) - (y - 4)) < 5 ? 0xF2C230 : pColor;
      if (x >= 42 && x < 116 && y >= 16 && y < 24) lColor = pColor;
      lPixeles.push_back(char(lColor >> 16));
      lPixeles.push_back(char((lColor >> 8) & 0xFF));
      lPixeles.push_back(char(lColor & 0xFF));
    }
  }
  std::string lPng = "\x89PNG\r\n\x1a\n";
  std::string lCabecera;
  Anexar32(lCabecera, lAncho);
  Anexar32(lCabecera, lAlto);
  lCabecera += std::string{8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, no filter, no interlace
  AnexarBloque(lPng, "IHDR", lCabecera);
  AnexarBloque(lPng, "IDAT", Zlib(lPixeles));
  AnexarBloque(lPng, "IEND", "");
  return lPng;
}

// ---- The model ----------------------------------------------------------------------

// Employees of company 1 that carry one special case each, in this order.
enum class TRasgo {
  Ninguno,
  SinNivel2,
  SinCentroCosto,
  NivelAusente,
  CentroAusente,
  CargoAusente,
  GrupoAusente,
  ConceptoAusente,
  ContratoAusente,
  SinPeriodos,
  MuchosDevengos,
  DosCentros,
  Intercalado,
};
// The position in this list is the employee's index in company 1. Adding a case shifts the
// employees that carry TiposExtra and raises the minimum size computed in Modelar.
constexpr TRasgo Rasgos[] = {
    TRasgo::SinNivel2,    TRasgo::SinCentroCosto, TRasgo::NivelAusente,    TRasgo::CentroAusente,
    TRasgo::CargoAusente, TRasgo::GrupoAusente,   TRasgo::ConceptoAusente, TRasgo::ContratoAusente,
    TRasgo::SinPeriodos,  TRasgo::MuchosDevengos, TRasgo::DosCentros,      TRasgo::Intercalado,
};
// The payroll types besides "N", one forced on each of the employees after the special ones.
constexpr char TiposExtra[] = {'E', 'A', 'C', 'P', 'X', 'V', 'D'};

struct TEmpleado {
  int Empresa;
  // A whole number kept as double because the column is written as a real; integers of this size
  // are exact in a double.
  double Codigo;
  std::string Apellidos;
  std::string Nombres;
  char Sexo;
  std::string Nacimiento;
  std::string Direccion;
  std::string Telefono;
};

struct TContrato {
  size_t Empleado;
  std::string Numero;
  std::string Cargo;
  double Sueldo;
  int Clase;
  std::optional<int> Centro;
  int CentroPago;
  int Grupo;
  bool Quincenal;
  std::optional<int> Nivel2;
  std::optional<int> Nivel3;
  int Dependencia;
  // False keeps the contract out of nm_contr and nm_cuent, while EscribirMovimientos still writes
  // its rows, which then refer to a contract that does not exist.
  bool Registrado = true;
  TRasgo Rasgo = TRasgo::Ninguno;
  std::string Forzados;  // payroll types present every month
  int Historico;         // months before the reference month of its history
  std::string Ingreso;
  // The positions match the concept list at the end of NominaNormal; both must change together.
  std::array<double, 6> Descuentos{};  // monthly loan, cooperative, ..., prepaid health; 0 when none
  int Salud, Pension, Banco;
  std::string Cuenta;
  // Drives the contract's deductions and movements, so they do not depend on how many draws other
  // contracts made.
  uint64_t Semilla;
};

class TGenerador {
 public:
  TGenerador(const TOpcionesDemo& pOpciones, TDestinoDemo& pDestino)
      : FOpciones(pOpciones), FDestino(pDestino), FMes{pOpciones.Anio, pOpciones.Mes} {}

  TResumenDemo Generar() {
    // Must come first: every later writer but those of the catalogues and periods reads the
    // vectors filled here or the summary they update. The order of the writers is also part of the
    // final hash.
    Modelar();
    EscribirEmpresas();
    EscribirNiveles();
    EscribirCatalogos();
    EscribirPeriodos();
    EscribirEmpleados();
    EscribirContratos();
    // The three tables cover different months. With June as the reference, nm_preno gets June,
    // nm_acumu May, and nm_hacum April back to January, since Historico runs from 0 to 3.
    FResumen.Prenomina = EscribirMovimientos("nm_preno", [](const TContrato&) { return 0; });
    FResumen.Acumulados = EscribirMovimientos("nm_acumu", [](const TContrato&) { return -1; });
    FResumen.Historico = EscribirMovimientos("nm_hacum", [](const TContrato& c) { return -2 - c.Historico; });
    FResumen.Empresas = int(std::size(Empresas));
    FResumen.Huella = FHuella;
    return FResumen;
  }

 private:
  // ---- Writing, with the hash of everything written ----

  void Tabla(std::string_view pTabla, std::initializer_list<std::string_view> pColumnas) {
    // Table and column names enter the hash before the rows, so renaming or reordering a column
    // changes the result even when the values stay the same.
    Hash(pTabla);
    for (std::string_view lColumna : pColumnas) Hash(lColumna);
    // One counter serves all tables, so each table must be closed with Terminar before the next
    // begins.
    FFilas = 0;
    FDestino.IniciarTabla(pTabla, std::span(pColumnas.begin(), pColumnas.size()));
  }

  void Fila(std::initializer_list<TValorDemo> pValores) { Fila(std::span(pValores.begin(), pValores.size())); }

  void Fila(std::span<const TValorDemo> pValores) {
    for (const TValorDemo& v : pValores) {
      // The type goes in ahead of the value, so a null, an integer 0 and a real 0 leave different
      // traces. Text, date and binary values share the default branch because all three live in
      // the Texto field.
      HashByte(uint8_t(v.Tipo));
      switch (v.Tipo) {
        case TTipo::Nulo: break;
        case TTipo::Entero: HashBytes(&v.Entero, sizeof v.Entero); break;
        case TTipo::Real: HashBytes(&v.Real, sizeof v.Real); break;
        default: Hash(v.Texto); break;
      }
    }
    ++FFilas;
    FDestino.Fila(pValores);
  }

  int64_t Terminar() {
    FDestino.TerminarTabla();
    return FFilas;
  }

  // One FNV-1a step: the byte is xored in first and the product follows. FHuella starts at that
  // algorithm's usual offset.
  void HashByte(uint8_t pByte) { FHuella = (FHuella ^ pByte) * 0x100000001B3ull; }
  void HashBytes(const void* pDatos, size_t pLargo) {
    auto lBytes = static_cast<const uint8_t*>(pDatos);
    for (size_t i = 0; i < pLargo; ++i) HashByte(lBytes[i]);
  }
  void Hash(std::string_view pTexto) {
    // The length goes in first, so the pair "ab", "c" does not hash like "a", "bc".
    uint64_t lLargo = pTexto.size();
    HashBytes(&lLargo, sizeof lLargo);
    HashBytes(pTexto.data(), pTexto.size());
  }

  // ---- The model: employees and contracts ----

  void Modelar() {
    // Turns the requested rows into employees: 24000 / 24 = 1000, split 700, 200 and 100. For
    // small requests the minimums win: 240 rows mean 10 employees, yet the companies get 22, 5 and
    // 4.
    int64_t lTotal = std::max<int64_t>(1, int64_t(double(FOpciones.Movimientos) / FilasPorEmpleado));
    TAzar lAzar(Derivar(FOpciones.Semilla, 1));
    double lCedula = 3000000 + lAzar.Entre(0, 999999);
    // 12 special cases, 7 forced payroll types and 3 ordinary employees give 22, so every case
    // appears whatever size is asked for.
    int lMinimoDemo = int(std::size(Rasgos) + std::size(TiposExtra)) + 3;
    for (const TEmpresaDef& lEmpresa : Empresas) {
      int64_t lCantidad = std::max<int64_t>(lEmpresa.Codigo == 1 ? lMinimoDemo : lEmpresa.Minimo,
                                            int64_t(double(lTotal) * lEmpresa.Parte));
      int lNumero = 0;
      for (int64_t i = 0; i < lCantidad; ++i) {
        // Grows by at least 1 and is never reset between companies, so employee codes are unique
        // and ascending over the whole database.
        lCedula += lAzar.Entre(1, 20000);
        TRasgo lRasgo = lEmpresa.Codigo == 1 && size_t(i) < std::size(Rasgos) ? Rasgos[i] : TRasgo::Ninguno;
        NuevoEmpleado(lEmpresa, lCedula, int(i), lAzar);
        size_t lEmpleado = FEmpleados.size() - 1;
        TContrato& lPrimero = NuevoContrato(lEmpresa, lEmpleado, ++lNumero, nullptr, lAzar);
        AplicarRasgo(lPrimero, lRasgo);
        if (lEmpresa.Codigo == 1 && size_t(i) >= std::size(Rasgos) &&
            size_t(i) < std::size(Rasgos) + std::size(TiposExtra))
          lPrimero.Forzados = std::string(1, TiposExtra[size_t(i) - std::size(Rasgos)]);
        // An employee with a forced type keeps the history in the month right before the
        // accumulated one instead of a random earlier month.
        if (!lPrimero.Forzados.empty()) lPrimero.Historico = 0;
        // The random draw happens only for employees without a special case; the others get a
        // second contract exactly when their case calls for it.
        if (lRasgo == TRasgo::DosCentros || lRasgo == TRasgo::Intercalado ||
            (lRasgo == TRasgo::Ninguno && lAzar.Probable(0.12))) {
          // A copy is needed because lPrimero refers into FContratos, and the next NuevoContrato
          // may move that vector's storage. lPrimero must not be used after that call.
          const TContrato lCopia = lPrimero;
          TContrato& lSegundo = NuevoContrato(lEmpresa, lEmpleado, ++lNumero, &lCopia, lAzar);
          lSegundo.Rasgo = lRasgo;
          // The second contract inherits the first one's centre, so it is moved here: to 210 if
          // the first is in 310, otherwise to 310. The two always differ.
          if (lRasgo == TRasgo::DosCentros) lSegundo.Centro = lCopia.Centro == 310 ? 210 : 310;
        }
      }
    }
    FResumen.Empleados = int64_t(FEmpleados.size());
  }

  void NuevoEmpleado(const TEmpresaDef& pEmpresa, double pCedula, int pIndice, TAzar& pAzar) {
    TEmpleado lEmpleado;
    lEmpleado.Empresa = pEmpresa.Codigo;
    lEmpleado.Codigo = pCedula;
    lEmpleado.Sexo = pAzar.Probable(0.5) ? 'F' : 'M';
    if (pEmpresa.Codigo == 1 && pIndice == 0) {
      // The first employee of company 1 has a fixed name in every data set. The empty birth date,
      // address and telephone are filled below like everyone's.
      lEmpleado = {1, pCedula, "Muñoz Peña", "María Ángela", 'F', {}, {}, {}};
    } else {
      lEmpleado.Apellidos = std::string(pAzar.Uno(Apellidos)) + " " + pAzar.Uno(Apellidos);
      // The limit is counted in characters but the cut falls on the space, a single byte, so no
      // accented letter is split and the first surname stays whole.
      if (Caracteres(lEmpleado.Apellidos) > 25) lEmpleado.Apellidos.resize(lEmpleado.Apellidos.find(' '));
      auto lNombre = [&] {
        return std::string(lEmpleado.Sexo == 'F' ? pAzar.Uno(NombresMujer) : pAzar.Uno(NombresHombre));
      };
      lEmpleado.Nombres = lNombre();
      if (pAzar.Probable(0.4)) {
        std::string lSegundo = lNombre();
        // A second name equal to the first, or one that would take the pair past 25 characters, is
        // dropped without drawing another.
        if (lSegundo != lEmpleado.Nombres && Caracteres(lEmpleado.Nombres + " " + lSegundo) <= 25)
          lEmpleado.Nombres += " " + lSegundo;
      }
    }
    char lTexto[64];
    // Days stop at 28, so any month and year make a valid date.
    std::snprintf(lTexto, sizeof lTexto, "%04d-%02d-%02d 00:00:00", pAzar.Entre(1962, 2004), pAzar.Entre(1, 12),
                  pAzar.Entre(1, 28));
    lEmpleado.Nacimiento = lTexto;
    std::snprintf(lTexto, sizeof lTexto, "%s %d # %d-%d", pAzar.Uno(Vias), pAzar.Entre(1, 150), pAzar.Entre(1, 120),
                  pAzar.Entre(1, 99));
    lEmpleado.Direccion = lTexto;
    std::snprintf(lTexto, sizeof lTexto, "3%02d %03d %04d", pAzar.Entre(0, 50), pAzar.Entre(0, 999),
                  pAzar.Entre(0, 9999));
    lEmpleado.Telefono = lTexto;
    FEmpleados.push_back(std::move(lEmpleado));
  }

  const TCargo& CargoAlAzar(TAzar& pAzar) {
    // Draws a point from 1 to the sum of the weights and subtracts weights until it is used up.
    // Point 3 goes 3 - 1 = 2, 2 - 1 = 1, 1 - 2 = -1 and stops at CONT01. As the point never
    // exceeds the sum, the loop always finds a job.
    int lTotal = 0;
    for (const TCargo& lCargo : Cargos) lTotal += lCargo.Peso;
    int lPunto = pAzar.Entre(1, lTotal);
    for (const TCargo& lCargo : Cargos)
      if ((lPunto -= lCargo.Peso) <= 0) return lCargo;
    return Cargos[0];
  }

  // pModelo: the employee's first contract, for a second one in the same place.
  TContrato& NuevoContrato(const TEmpresaDef& pEmpresa, size_t pEmpleado, int pNumero, const TContrato* pModelo,
                           TAzar& pAzar) {
    const TCargo& lCargo = CargoAlAzar(pAzar);
    TContrato c;
    c.Empleado = pEmpleado;
    // Uses the position the contract is about to take in FContratos, so it must be computed before
    // the push_back; it makes each seed distinct by contract.
    c.Semilla = Derivar(FOpciones.Semilla, 2, FContratos.size());
    // The start year lies before the reference year, which needs a reference year of 2009 or later
    // for the range to hold.
    int lAnioIngreso = pAzar.Entre(2008, FMes.Anio - 1);
    char lTexto[40];
    std::snprintf(lTexto, sizeof lTexto, "C%04d-%05d", lAnioIngreso, pNumero);
    c.Numero = lTexto;
    std::snprintf(lTexto, sizeof lTexto, "%04d-%02d-%02d 08:00:00", lAnioIngreso, pAzar.Entre(1, 12),
                  pAzar.Entre(1, 28));
    c.Ingreso = lTexto;
    c.Cargo = lCargo.Codigo;
    double lMultiplo = lCargo.SueldoMinimo + (lCargo.SueldoMaximo - lCargo.SueldoMinimo) * pAzar.Entre(0, 100) / 100.0;
    // Salaries go to the nearest 10000: a multiple of 1.6 gives 2277600, then 2280000. At or below
    // one minimum wage the amount is kept exact, because 1423500 would round down to 1420000.
    c.Sueldo = lMultiplo <= 1.0 ? SalarioMinimo * lMultiplo : std::round(SalarioMinimo * lMultiplo / 10000) * 10000;
    c.Clase = int(lCargo.Area);
    c.Centro = lCargo.Centro;
    c.Grupo = lCargo.Grupo;
    // The head office gets 40 in 100 directly and its equal share of the rest: with five regions,
    // 0.4 + 0.6 / 5 = 0.52.
    size_t lRegion = pAzar.Probable(0.4) ? 0 : size_t(pAzar.Entre(0, int(pEmpresa.Regiones.size()) - 1));
    const TRegion& r = Regiones[pEmpresa.Regiones.begin()[lRegion]];
    c.Nivel2 = r.Codigo;
    c.Nivel3 = r.Codigo * 100 + int(lCargo.Area);
    c.CentroPago = int(lRegion) + 1;
    // Must be the node RecorrerNiveles writes for the same company, region position and area. Head
    // office operations of company 1 is 1000 + 100 + 0 + 2 = 1102.
    c.Dependencia = NodoArea(pEmpresa.Codigo, int(lRegion), int(lCargo.Area));
    if (pModelo) {
      // A second contract in the same place and payroll class, so that in the payroll
      // class ordering the rows of both contracts alternate.
      c.Cargo = pModelo->Cargo;
      // The second contract pays 40 in 100 of the first, again to the nearest 10000: 2280000 gives
      // 912000, then 910000.
      c.Sueldo = std::round(pModelo->Sueldo * 0.4 / 10000) * 10000;
      c.Clase = pModelo->Clase;
      c.Centro = pModelo->Centro;
      c.Grupo = pModelo->Grupo;
      c.Nivel2 = pModelo->Nivel2;
      c.Nivel3 = pModelo->Nivel3;
      c.CentroPago = pModelo->CentroPago;
      c.Dependencia = pModelo->Dependencia;
    }
    // Computed after the model's group has replaced the drawn one; any later change of group must
    // set this flag again.
    c.Quincenal = PadreDe(c.Grupo) == 2;
    c.Historico = pAzar.Entre(0, 3);
    // A generator of its own, so the varying number of deduction draws does not shift pAzar and
    // with it every later employee.
    TAzar lDescuentos(Derivar(c.Semilla, 3));
    const double lMinimos = c.Sueldo / SalarioMinimo;
    if (lDescuentos.Probable(0.15)) c.Descuentos[0] = lDescuentos.Entre(5, 40) * 10000;
    if (lDescuentos.Probable(0.10)) c.Descuentos[1] = lDescuentos.Entre(3, 15) * 10000;
    if (lDescuentos.Probable(0.08)) c.Descuentos[2] = lDescuentos.Entre(10, 50) * 10000;
    if (lDescuentos.Probable(0.02)) c.Descuentos[3] = std::round(c.Sueldo * 0.2);
    if (lMinimos >= 4 && lDescuentos.Probable(0.3)) c.Descuentos[4] = std::round(c.Sueldo * 0.05);
    if (lMinimos >= 6 && lDescuentos.Probable(0.4)) c.Descuentos[5] = lDescuentos.Entre(25, 60) * 10000;
    c.Salud = pAzar.Uno(Eps);
    c.Pension = pAzar.Uno(Afp);
    c.Banco = pAzar.Uno(Bancos);
    std::snprintf(lTexto, sizeof lTexto, "%03d%08d", pAzar.Entre(100, 999), pAzar.Entre(0, 99999999));
    c.Cuenta = lTexto;
    FContratos.push_back(std::move(c));
    ++FResumen.Contratos;
    // The reference is good only until the next contract is added.
    return FContratos.back();
  }

  void AplicarRasgo(TContrato& c, TRasgo pRasgo) {
    c.Rasgo = pRasgo;
    // Special cases keep their history two months before the reference month, so all of them can
    // be seen in the same month.
    if (pRasgo != TRasgo::Ninguno) c.Historico = 0;
    switch (pRasgo) {
      case TRasgo::SinNivel2: c.Nivel2.reset(); break;
      case TRasgo::SinCentroCosto: c.Centro.reset(); break;
      case TRasgo::NivelAusente:
        c.Nivel2 = NivelAusente;
        // Follows the rule of the third level code, here 9001. The node in Dependencia stays a
        // real one; only the level codes lack a name.
        c.Nivel3 = NivelAusente * 100 + 1;
        break;
      case TRasgo::CentroAusente: c.Centro = CentroAusente; break;
      case TRasgo::CargoAusente: c.Cargo = CargoAusente; break;
      case TRasgo::GrupoAusente:
        c.Grupo = GrupoAusente;
        c.Quincenal = false;
        break;
      case TRasgo::ContratoAusente:
        c.Registrado = false;
        // NuevoContrato has already counted it, and the summary counts only contracts that are
        // written.
        --FResumen.Contratos;
        break;
      case TRasgo::SinPeriodos:
        c.Grupo = GrupoSinPeriodos;
        c.Quincenal = false;
        break;
      case TRasgo::MuchosDevengos:
        // With these three types, all six deductions and the lTodos branches of NominaNormal, this
        // employee gets an unusually large number of concepts every month.
        c.Forzados = "EAV";
        for (double& lDescuento : c.Descuentos) lDescuento = 50000;
        break;
      default: break;
    }
  }

  // Three ranges that stay apart within a company's thousand: for company 1 the root is 1001, the
  // regions 1010 to 1014 and the areas 1101 to 1143.
  static int NodoRaiz(int pEmpresa) { return pEmpresa * 1000 + 1; }
  static int NodoRegion(int pEmpresa, int pRegion) { return pEmpresa * 1000 + 10 + pRegion; }
  static int NodoArea(int pEmpresa, int pRegion, int pArea) { return pEmpresa * 1000 + 100 + pRegion * 10 + pArea; }

  // ---- Companies, trees, lookups, periods ----

  void EscribirEmpresas() {
    Tabla("gn_empre", {"cod_empr", "nom_empr", "emp_defa", "dir_empr", "tel_empr", "nit_empr", "nom_base", "ini_empr",
                       "bmp_repo", "act_usua", "act_hora", "act_esta", "rif_empr", "num_segu", "num_ince", "pai_empr",
                       "tip_enti", "cod_mone", "gru_empr", "ind_esta", "man_vist", "cod_emse", "chk_codi", "cod_difl",
                       "cas_cont", "nro_cuen", "tip_cuen", "nom_entb", "ser_corr", "pue_rtoc", "usa_gmai", "usa_essl",
                       "usa_exch", "usa_etls", "uni_dade", "uni_dads", "cen_tavo", "ter_mina", "for_ctvo", "adj_guid"});
    for (const TEmpresaDef& e : Empresas) {
      // The logo, like lRif and the two buffers below, is a named local because the row only holds
      // views of it; a temporary built inside the list's helper would not be kept by the value.
      std::string lLogo = Logo(e.Color);
      std::string lRif = std::to_string(e.Nit) + "-" + std::to_string(DigitoVerificacion(e.Nit));
      char lCuenta[24], lGuid[40];
      TAzar lAzar(Derivar(FOpciones.Semilla, 4, uint64_t(e.Codigo)));
      std::snprintf(lCuenta, sizeof lCuenta, "%03d-%06d-%02d", lAzar.Entre(100, 999), lAzar.Entre(0, 999999),
                    lAzar.Entre(10, 99));
      uint64_t a = lAzar.Siguiente(), b = lAzar.Siguiente();
      // The fixed 4 and a are the version and variant digits of a random GUID. The shifts leave
      // 32, 16, 12, 12 and 48 bits, exactly the digits each field prints, for 36 characters in a
      // buffer of 40.
      std::snprintf(lGuid, sizeof lGuid, "%08x-%04x-4%03x-a%03x-%012llx", unsigned(a >> 32), unsigned(a >> 16) & 0xFFFF,
                    unsigned(a) & 0xFFF, unsigned(b >> 52), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
      Fila({Entero(e.Codigo),
            Texto(e.Nombre),
            Texto(e.Codigo == 1 ? "S" : "N"),
            Texto(e.Direccion),
            Texto(e.Telefono),
            Real(double(e.Nit)),
            Texto("ZNMDEMO"),
            Texto(e.Sigla),
            Binario(lLogo),
            Texto("ADMIN"),
            Fecha(FFechas.Dia(FMes.Mas(-12), 1, 7)),
            Texto("A"),
            Texto(lRif),
            Nulo(),
            Nulo(),
            Entero(57),
            Texto("J"),
            Entero(1),
            Texto("N"),
            Texto("A"),
            Texto("N"),
            Entero(0),
            Texto("N"),
            Entero(0),
            Entero(2),
            Texto(lCuenta),
            Texto("C"),
            Texto("Bancolombia"),
            Texto("smtp.empresa.com.co"),
            Entero(587),
            Texto("N"),
            Texto("S"),
            Texto("N"),
            Texto("S"),
            Texto("peso"),
            Texto("pesos"),
            Texto("centavo"),
            Texto("M/CTE"),
            Texto("centavos"),
            Texto(lGuid)});
    }
    Terminar();
  }

  void EscribirNiveles() {
    Tabla("gn_anive", {"cod_empr", "cod_arbo", "ide_arbo", "num_nive", "cod_nive", "rmt_aniv", "rmt_ante"});
    // Both tables use the same walk, so every node has a name under the same level and code. The
    // root passes parent 0, which is written as null.
    RecorrerNiveles([&](int pEmpresa, int pNivel, int pCodigo, int pNodo, int pPadre, const std::string&) {
      Fila({Entero(pEmpresa), Entero(1), Texto("BI"), Entero(pNivel), Entero(pCodigo), Entero(pNodo),
            pPadre ? Entero(pPadre) : Nulo()});
    });
    Terminar();
    Tabla("gn_nivel", {"cod_empr", "cod_arbo", "ide_arbo", "num_nive", "cod_nive", "nom_nive"});
    RecorrerNiveles([&](int pEmpresa, int pNivel, int pCodigo, int, int, const std::string& pNombre) {
      Fila({Entero(pEmpresa), Entero(1), Texto("BI"), Entero(pNivel), Entero(pCodigo), Texto(pNombre)});
    });
    Terminar();
  }

  // The tree "BI" of each company: the company, its regions, and three areas in each.
  template <class TVisita>
  void RecorrerNiveles(TVisita pVisita) {
    static constexpr const char* lAreas[] = {"Administración", "Operaciones", "Ventas"};
    for (const TEmpresaDef& e : Empresas) {
      pVisita(e.Codigo, 1, 1, NodoRaiz(e.Codigo), 0, std::string(e.Sigla) + " - Casa matriz");
      // Counts the region's position within the company, as lRegion does in NuevoContrato, whereas
      // lRegion here is an index into Regiones. Node numbers use the position, so the two must not
      // be swapped.
      int lIndice = 0;
      for (int lRegion : e.Regiones) {
        const TRegion& r = Regiones[lRegion];
        pVisita(e.Codigo, 2, r.Codigo, NodoRegion(e.Codigo, lIndice), NodoRaiz(e.Codigo), r.Nombre);
        for (int lArea = 1; lArea <= 3; ++lArea)
          pVisita(e.Codigo, 3, r.Codigo * 100 + lArea, NodoArea(e.Codigo, lIndice, lArea),
                  NodoRegion(e.Codigo, lIndice), std::string(lAreas[lArea - 1]) + " " + r.Corto);
        ++lIndice;
      }
    }
  }

  void EscribirCatalogos() {
    Tabla("gn_ccost", {"cod_empr", "cod_ccos", "nom_ccos"});
    for (const TEmpresaDef& e : Empresas)
      for (const TCentro& c : Centros) Fila({Entero(e.Codigo), Entero(c.Codigo), Texto(c.Nombre)});
    Terminar();

    Tabla("bi_cargo", {"cod_empr", "cod_carg", "nom_carg"});
    for (const TEmpresaDef& e : Empresas)
      for (const TCargo& c : Cargos) Fila({Entero(e.Codigo), Texto(c.Codigo), Texto(c.Nombre)});
    Terminar();

    Tabla("nm_gprot", {"cod_empr", "cod_gpro", "nom_gpro", "cod_pare"});
    for (const TEmpresaDef& e : Empresas)
      for (const TGrupo& g : Grupos) Fila({Entero(e.Codigo), Entero(g.Codigo), Texto(g.Nombre), Entero(g.Padre)});
    Terminar();

    Tabla("nm_conce", {"cod_empr", "cod_conc", "nom_conc", "tip_conc", "act_esta", "act_usua", "act_hora"});
    std::string_view lHora = FFechas.Dia(FMes.Mas(-12), 1, 7, 30);
    for (const TEmpresaDef& e : Empresas)
      for (const TConcepto& c : Conceptos)
        Fila({Entero(e.Codigo), Entero(c.Codigo), Texto(c.Nombre), Texto(c.Tipo), Texto("A"), Texto("ADMIN"),
              Fecha(lHora)});
    // Counts rows, not distinct concepts: 30 concepts for 3 companies give 90.
    FResumen.Conceptos = int(Terminar());

    Tabla("nm_parco", {"cod_empr", "ano_parc", "sal_mini", "aux_tran", "por_salu", "por_pens", "val_uvt"});
    // One row for every year the period window touches. With June 2025 as reference the window
    // runs from November 2024 to August 2025, so each company gets 2024 and 2025.
    for (const TEmpresaDef& e : Empresas)
      for (int lAnio = PrimerMes().Anio; lAnio <= UltimoMes().Anio; ++lAnio)
        Fila({Entero(e.Codigo), Entero(lAnio), Real(SalarioMinimo), Real(AuxilioTransporte), Real(4), Real(4),
              Real(49799)});
    Terminar();

    Tabla("nm_entid", {"cod_empr", "cod_enti", "cod_sucu", "nom_enti", "tip_enti", "nit_enti"});
    for (const TEmpresaDef& e : Empresas)
      for (const TEntidad& n : Entidades)
        for (int lSucursal = 0; lSucursal < n.Sucursales; ++lSucursal)
          Fila({Entero(e.Codigo), Entero(n.Codigo), Entero(lSucursal), Texto(n.Nombre), Texto(n.Tipo),
                Real(800000000.0 + n.Codigo * 1000003.0)});
    Terminar();
  }

  // The window must contain every month with movements, from 5 before the reference up to the
  // reference itself, and agree with the limits written in EscribirPeriodos.
  TMes PrimerMes() const { return FMes.Mas(-7); }
  TMes UltimoMes() const { return FMes.Mas(2); }

  void EscribirPeriodos() {
    Tabla("nm_perio", {"cod_empr", "cod_pare", "ano_peri", "num_peri", "fec_desd", "fec_hast", "fec_pago", "est_peri"});
    for (const TEmpresaDef& e : Empresas)
      for (int lPadre = 1; lPadre <= 2; ++lPadre)
        for (int lDesplazamiento = -7; lDesplazamiento <= 2; ++lDesplazamiento) {
          TMes m = FMes.Mas(lDesplazamiento);
          // Months before the reference month are marked "C", the reference month and the two
          // after it "A".
          std::string_view lEstado = lDesplazamiento < 0 ? "C" : "A";
          for (const auto& [lDesde, lHasta, lNumero] : PeriodosDelMes(m, lPadre == 2))
            Fila({Entero(e.Codigo), Entero(lPadre), Entero(m.Anio), Entero(lNumero), Fecha(FFechas.Dia(m, lDesde)),
                  Fecha(FFechas.Dia(m, lHasta)), Fecha(FFechas.Dia(m, lHasta)), Texto(lEstado)});
        }
    FResumen.Periodos = int(Terminar());
  }

  struct TPeriodo {
    int Desde;
    int Hasta;
    int Numero;  // within the year
  };
  static std::vector<TPeriodo> PeriodosDelMes(TMes pMes, bool pQuincenal) {
    // A monthly period takes the month's number; fortnights count through the year, so March holds
    // 5 (days 1 to 15) and 6 (16 to 31). EscribirPeriodos and MovimientosDelMes both use this,
    // which puts normal payroll dates on the last day of a period.
    if (!pQuincenal) return {{1, pMes.Dias(), pMes.Mes}};
    return {{1, 15, pMes.Mes * 2 - 1}, {16, pMes.Dias(), pMes.Mes * 2}};
  }

  // ---- Employees, contracts, accounts ----

  void EscribirEmpleados() {
    Tabla("bi_emple", {"cod_empr", "cod_empl", "ape_empl", "nom_empl", "sex_empl", "fec_naci", "dir_empl", "tel_empl",
                       "act_esta", "act_usua", "act_hora"});
    std::string_view lHora = FFechas.Dia(FMes.Mas(-1), 2, 9, 15);
    for (const TEmpleado& e : FEmpleados)
      Fila({Entero(e.Empresa), Real(e.Codigo), Texto(e.Apellidos), Texto(e.Nombres),
            Texto(std::string_view(&e.Sexo, 1)), Fecha(e.Nacimiento), Texto(e.Direccion), Texto(e.Telefono), Texto("A"),
            Texto("ADMIN"), Fecha(lHora)});
    Terminar();
  }

  void EscribirContratos() {
    Tabla("nm_contr",
          {"cod_empr", "cod_empl", "nro_cont", "ind_acti", "cod_tnom", "cod_ccos", "cod_cenp", "cod_gpro", "sue_basi",
           "con_fij1", "con_fij2", "con_fij3", "cod_carg", "rmt_nive", "cod_arbo", "cod_niv1", "cod_niv2", "cod_niv3",
           "cod_niv4", "cod_niv5", "cod_niv6", "cod_niv7", "fec_ingr", "act_esta", "act_usua", "act_hora"});
    for (const TContrato& c : FContratos) {
      // The loop for nm_cuent skips the same contracts, so no account is written for a contract
      // that is not in nm_contr.
      if (!c.Registrado) continue;
      const TEmpleado& e = FEmpleados[c.Empleado];
      Fila({Entero(e.Empresa),
            Real(e.Codigo),
            Texto(c.Numero),
            Texto("A"),
            Entero(c.Clase),
            EnteroOpcional(c.Centro),
            Entero(c.CentroPago),
            Entero(c.Grupo),
            Real(c.Sueldo),
            Real(0),
            Real(0),
            Real(0),
            Texto(c.Cargo),
            Entero(c.Dependencia),
            Entero(1),
            Entero(1),
            EnteroOpcional(c.Nivel2),
            EnteroOpcional(c.Nivel3),
            Nulo(),
            Nulo(),
            Nulo(),
            Nulo(),
            Fecha(c.Ingreso),
            Texto("A"),
            Texto("ADMIN"),
            Fecha(c.Ingreso)});
    }
    Terminar();

    Tabla("nm_cuent", {"cod_empr", "cod_empl", "nro_cont", "cod_enti", "nro_cuen", "tip_enti"});
    for (const TContrato& c : FContratos) {
      if (!c.Registrado) continue;
      const TEmpleado& e = FEmpleados[c.Empleado];
      // Three rows per contract: only the bank row carries an account number, while the health and
      // pension rows leave it null.
      Fila({Entero(e.Empresa), Real(e.Codigo), Texto(c.Numero), Entero(c.Banco), Texto(c.Cuenta), Texto("BAN")});
      Fila({Entero(e.Empresa), Real(e.Codigo), Texto(c.Numero), Entero(c.Salud), Nulo(), Texto("EPS")});
      Fila({Entero(e.Empresa), Real(e.Codigo), Texto(c.Numero), Entero(c.Pension), Nulo(), Texto("AFP")});
    }
    Terminar();
  }

  // ---- Payroll movements ----

  // pMesDe: the month of a contract's rows in this table, relative to the reference month.
  template <class TMesDe>
  int64_t EscribirMovimientos(std::string_view pTabla, TMesDe pMesDe) {
    Tabla(pTabla, {"cod_empr", "cod_empl", "nro_cont", "cod_conc", "val_acum", "can_acum", "fec_acum", "cod_tnom",
                   "tip_nomi", "cod_ccos", "cod_cenp", "rmt_nive", "cod_arbo", "cod_niv1", "cod_niv2", "cod_niv3",
                   "cod_niv4", "cod_niv5", "cod_niv6", "cod_niv7", "act_esta", "act_usua", "act_hora"});
    for (const TContrato& c : FContratos) {
      TMes lMes = FMes.Mas(pMesDe(c));
      // Seeded by contract and month, not by table or row order, so a contract's movements in a
      // given month do not depend on the other contracts or tables.
      TAzar lAzar(Derivar(c.Semilla, 5, uint64_t(lMes.Anio * 12 + lMes.Mes)));
      MovimientosDelMes(c, lMes, lAzar);
    }
    return Terminar();
  }

  // Writes one movement when called. It holds references to the generator and the contract, so it
  // must not outlive the MovimientosDelMes call that makes it.
  struct TMovimientos {
    TGenerador& G;
    const TContrato& C;
    TMes Mes;
    void operator()(int pConcepto, double pValor, double pCantidad, int pDia, char pTipo) {
      const TEmpleado& e = G.FEmpleados[C.Empleado];
      // The values follow the column order given in EscribirMovimientos. The view of pTipo points
      // at this call's own parameter, which lives until Fila has returned.
      const TValorDemo lFila[] = {Entero(e.Empresa),
                                  Real(e.Codigo),
                                  Texto(C.Numero),
                                  Entero(pConcepto),
                                  Real(pValor),
                                  Real(pCantidad),
                                  Fecha(G.FFechas.Dia(Mes, pDia)),
                                  Entero(C.Clase),
                                  Texto(std::string_view(&pTipo, 1)),
                                  EnteroOpcional(C.Centro),
                                  Entero(C.CentroPago),
                                  Entero(C.Dependencia),
                                  Entero(1),
                                  Entero(1),
                                  EnteroOpcional(C.Nivel2),
                                  EnteroOpcional(C.Nivel3),
                                  Nulo(),
                                  Nulo(),
                                  Nulo(),
                                  Nulo(),
                                  Texto("A"),
                                  Texto("NOMINA"),
                                  Fecha(G.FFechas.Dia(Mes, Mes.Dias(), 18, 30))};
      G.Fila(lFila);
    }
  };

  void MovimientosDelMes(const TContrato& c, TMes pMes, TAzar& pAzar) {
    TMovimientos lMovimiento{*this, c, pMes};
    for (const TPeriodo& p : PeriodosDelMes(pMes, c.Quincenal)) NominaNormal(c, p, pAzar, lMovimiento);
    std::string lTipos = c.Forzados;
    if (pAzar.Probable(0.18)) lTipos += pAzar.Uno({'E', 'A', 'V'});
    if (pAzar.Probable(0.04)) lTipos += pAzar.Uno({'C', 'P', 'X', 'D'});
    // Sorting brings equal letters together so that unique can drop them. Forced "EAV" plus a
    // drawn A becomes "AAEV", then "AEV"; without this the same payroll would be written twice.
    std::sort(lTipos.begin(), lTipos.end());
    lTipos.erase(std::unique(lTipos.begin(), lTipos.end()), lTipos.end());
    for (char lTipo : lTipos) NominaEspecial(c, lTipo, pMes, pAzar, lMovimiento);
  }

  void NominaNormal(const TContrato& c, const TPeriodo& p, TAzar& pAzar, TMovimientos& pMovimiento) {
    const bool lTodos = c.Rasgo == TRasgo::MuchosDevengos;
    const double lFraccion = c.Quincenal ? 0.5 : 1.0;
    const int lDias = c.Quincenal ? 15 : 30;
    const double lHora = c.Sueldo / HorasMes;
    auto lAgregar = [&](int pConcepto, double pValor, double pCantidad = 0) {
      pMovimiento(pConcepto, Redondear(pValor), pCantidad, p.Hasta, 'N');
    };
    // Sick leave of 1 to 5 days, in 3 of 100 periods or always for MuchosDevengos. The days are
    // taken off the salary here and paid again below as a separate concept.
    int lIncapacidad = pAzar.Probable(0.03) || lTodos ? pAzar.Entre(1, 5) : 0;
    // lBase gathers what health and pension are charged on: salary, sick pay, overtime and
    // commissions, but not the transport or connectivity aids. A monthly 2280000 with 3 sick days
    // gives 76000 * 27 = 2052000; sick pay adds 152000, and each 4 percent deduction is 88160.
    double lBase = c.Sueldo / 30 * (lDias - lIncapacidad);
    lAgregar(CSueldo, lBase, lDias - lIncapacidad);
    if (c.Sueldo <= 2 * SalarioMinimo) lAgregar(CAuxilio, AuxilioTransporte * lFraccion, lDias);
    if (lIncapacidad) {
      // Two thirds of the daily pay, with the minimum wage as the floor for those who earn less.
      double lValor = std::max(c.Sueldo, SalarioMinimo) / 30 * lIncapacidad * 2 / 3;
      lAgregar(CIncapacidad, lValor, lIncapacidad);
      lBase += Redondear(lValor);
    }
    static constexpr std::pair<int, double> lRecargos[] = {{CExtraDiurna, 1.25},
                                                           {CExtraNocturna, 1.75},
                                                           {CRecargoNocturno, 0.35},
                                                           {CExtraDominical, 2.0},
                                                           {CRecargoDominical, 0.75}};
    const double lProbabilidad = c.Clase == int(TArea::Operacion) ? 0.35 : 0.08;
    for (const auto& [lConcepto, lFactor] : lRecargos) {
      // Each of the five surcharges is drawn separately: 17.5 in 100 for operations staff and 4 in
      // 100 for the rest. MuchosDevengos takes all five.
      if (!lTodos && !pAzar.Probable(lProbabilidad / 2)) continue;
      int lHoras = pAzar.Entre(2, 16);
      lAgregar(lConcepto, lHora * lFactor * lHoras, lHoras);
      lBase += Redondear(lHora * lFactor * lHoras);
    }
    if (c.Clase == int(TArea::Comercial) || lTodos) {
      double lValor = c.Sueldo * pAzar.Entre(3, 15) / 100 * lFraccion;
      lAgregar(CComisiones, lValor);
      lBase += Redondear(lValor);
    }
    if (lTodos || pAzar.Probable(0.03)) lAgregar(CConectividad, 117000 * lFraccion);
    if (c.Rasgo == TRasgo::ConceptoAusente) lAgregar(ConceptoAusente, 45000 * lFraccion);
    lAgregar(CSalud, lBase * 0.04);
    lAgregar(CPension, lBase * 0.04);
    // This threshold and the withholding one look at the full monthly salary, even in a fortnight;
    // only the amount is scaled to the period.
    if (c.Sueldo >= 4 * SalarioMinimo) lAgregar(CSolidaridad, lBase * 0.01);
    // 15 percent of the salary above 5500000, to the nearest thousand: 7000000 a month gives
    // 225000.
    if (c.Sueldo > 5500000) lAgregar(CRetencion, std::round((c.Sueldo - 5500000) * 0.15 * lFraccion / 1000) * 1000);
    static constexpr int lDescuentos[] = {CPrestamo, CCooperativa, CLibranza, CEmbargo, CVoluntario, CPrepagada};
    // Deductions are stored per month, so a fortnight charges half. Zero means the contract has
    // none, and no row is written.
    for (size_t i = 0; i < std::size(lDescuentos); ++i)
      if (c.Descuentos[i] > 0) lAgregar(lDescuentos[i], c.Descuentos[i] * lFraccion);
  }

  void NominaEspecial(const TContrato& c, char pTipo, TMes pMes, TAzar& pAzar, TMovimientos& pMovimiento) {
    const double s = c.Sueldo;
    // The lambda captures this by reference, so a case may change the date by setting it before
    // its first lAgregar, as 'V' does with day 10.
    int lDia = pMes.Dias();
    auto lAgregar = [&](int pConcepto, double pValor, double pCantidad = 0) {
      pMovimiento(pConcepto, Redondear(pValor), pCantidad, lDia, pTipo);
    };
    switch (pTipo) {
      case 'E': lAgregar(CBonificacion, std::round(s * pAzar.Entre(10, 30) / 100 / 1000) * 1000); break;
      case 'A':
        lAgregar(CAlimentacion, 150000);
        lAgregar(CViaticos, pAzar.Entre(2, 8) * 100000);
        break;
      case 'C':
        lAgregar(CCesantias, s);
        lAgregar(CIntereses, s * 0.12);
        break;
      case 'P': lAgregar(CPrima, s / 2); break;
      case 'X': lAgregar(CPrimaExtralegal, s * pAzar.Entre(30, 50) / 100); break;
      case 'V': {
        lDia = 10;
        // Fifteen days of salary, with health and pension charged on that amount alone: 2280000
        // gives 1140000 and 45600 for each.
        double lValor = Redondear(s / 30 * 15);
        lAgregar(CVacaciones, lValor, 15);
        lAgregar(CSalud, lValor * 0.04);
        lAgregar(CPension, lValor * 0.04);
        break;
      }
      case 'D': {
        int lDias = pAzar.Entre(3, 15);
        double lValor = Redondear(s / 30 * lDias);
        // Months to settle, which scale the closing payments. With a salary of 2400000 and 8
        // months, severance is 1600000 and its interest 1600000 * 0.12 * 8 / 12 = 128000.
        int lMeses = pAzar.Entre(3, 11);
        lAgregar(CVacacionesCompensadas, lValor, lDias);
        lAgregar(CCesantias, s * lMeses / 12, lMeses * 30);
        lAgregar(CIntereses, s * lMeses / 12 * 0.12 * lMeses / 12);
        // Only the months since the last full half-year are due: 8 months leave 2, so 1200000 * 2
        // / 6 = 400000. At exactly 6 nothing remains and no row is written.
        if (lMeses % 6) lAgregar(CPrima, s / 2 * (lMeses % 6) / 6);
        if (pAzar.Probable(0.5)) lAgregar(CIndemnizacion, s * pAzar.Entre(1, 3));
        lAgregar(CSalud, lValor * 0.04);
        lAgregar(CPension, lValor * 0.04);
        break;
      }
      default: break;
    }
  }

  // Options and destination are held by reference and must outlive the generator, as they do in
  // GenerarDatosDemo, where it is a temporary used within one expression.
  const TOpcionesDemo& FOpciones;
  TDestinoDemo& FDestino;
  TMes FMes;
  TFechas FFechas;
  std::vector<TEmpleado> FEmpleados;
  std::vector<TContrato> FContratos;
  TResumenDemo FResumen;
  uint64_t FHuella = 0xCBF29CE484222325ull;
  int64_t FFilas = 0;
};

}  // namespace

TResumenDemo GenerarDatosDemo(const TOpcionesDemo& pOpciones, TDestinoDemo& pDestino) {
  return TGenerador(pOpciones, pDestino).Generar();
}

}  // namespace znm
