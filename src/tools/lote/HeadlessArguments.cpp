/*
 * Turns the command line of ganancias-lote into a HeadlessOptions record or a refusal message. One
 * table pairs each Qt command-line option with a reader that checks its value and writes one
 * field. ReadToolArguments splits the line using that table's options, listed in the same order,
 * so each argument's option index also picks its reader. ParseHeadlessArguments resets the options
 * and reads the arguments in order, stopping at the first refusal or at --help. It then checks for
 * a single data directory, then the options that need --pdf, then contradictory combinations, and
 * returns the first message found.
 */
#include "tools/lote/HeadlessRun.h"

#include "core/ToolArguments.h"
#include "engine/run/RunStart.h"

#include <QRegularExpression>

namespace {

using Kind = ToolArgument::Kind;

// What an option sets; the refusal when its value is not good.
using ValueReader = QString (*)(const QString& value, HeadlessOptions& options);

// One row of the option table: the Qt option that the splitter recognises and the reader that
// turns its value into a field. A reader returns an empty string on success or the message to show
// otherwise.
struct HeadlessOption {
    QCommandLineOption option;
    ValueReader read = nullptr; // none for --help
};

// IsHelp compares argument indexes against this, so the help entry must stay first in
// HeadlessOptionTable; moving it would make --help reach ReadArgument, where its null reader would
// be called.
constexpr qsizetype kHelpOption = 0; // its place in the table

// The text of --help: the options in the order of the option table, then
// what the run writes and its exit statuses.
const char kUsageText[] = R"usage(Uso: ganancias-lote DIRECTORIO [opciones]

Emite sin ventanas los certificados F.649 (Formulario de Ganancias) de un rango de
empleados de la empresa cuyo directorio de datos es DIRECTORIO (el que contiene
QorvBase.ini y TABLAS.MDB), como lo haría el botón "Aceptar" del cuadro
"Formulario de Ganancias". Las opciones que no se indican toman el valor guardado
en los Parámetros Generales; esos parámetros no se modifican.

Opciones:
  --usuario CODIGO        código de usuario (el que se anota en Qorv.log).
  --json ARCHIVO          escribe en ARCHIVO una línea JSON por empleado con la
                          liquidación completa, los datos complementarios usados
                          y el saldo en letras ("balanceInWords").
  --pdf ARCHIVO           certificados en PDF (papel carta, vertical), una
                          cara por página, en el orden en que se imprimen.
  --caras 0|1|2|3         caras del PDF: 0 todos los anversos y luego los
                          reversos, 1 sólo anversos, 2 sólo reversos, 3 anverso
                          y reverso de cada empleado (por defecto).
                          Sólo junto con --pdf.
  --hilos N               cuántos hilos dibujan el PDF a la vez (1 a 64); por
                          defecto uno por núcleo, o GANANCIAS_HILOS. El PDF es
                          el mismo con cualquier número.
  --pdf-por-empleado CARPETA
                          un PDF por empleado (anverso y reverso) en CARPETA,
                          que debe existir, llamado
                          F649-<período>-<CUIL>-<APELLIDO_NOMBRE>.pdf (con
                          -final en una liquidación final; si dos empleados
                          dieran el mismo nombre, ambos llevan -legajo<código>),
                          y la lista entrega.csv (UTF-8, separada por ";":
                          legajo, CUIL, apellido y nombre, archivo, páginas y
                          SHA-256 de cada archivo). Reemplaza los archivos de
                          los mismos nombres; los demás de la carpeta quedan.
  --blanco                un formulario en blanco, sin empleados.
  --final                 liquidación final (por defecto, anual).
  --ejercicio-anterior    liquidación del ejercicio anterior; sin esta opción se
                          usa el modo guardado en los Parámetros Generales.
  --meses N               meses acumulados a calcular (0 a 99); por defecto los
                          guardados, o 12 en el ejercicio anterior.
  --orden codigo|nombre   rango y orden por número de empleado (por defecto) o
                          por apellido y nombre.
  --desde X               primer empleado del rango (código o nombre según
                          --orden); por defecto, el primero de la lista.
  --hasta Y               último empleado del rango; por defecto, el último.
  --condicion T|C|N       T todos los empleados (por defecto), C los de
                          condición 0 (sólo con --final), N los de otra
                          condición (sólo sin --final).
  --incluir-liquidacion   suma la liquidación de sueldos en curso (no con el
                          ejercicio anterior).
  --f1357                 genera el archivo de importación del F.1357 en
                          DIRECTORIO (sólo con --final o en el ejercicio
                          anterior); se eligen los empleados cuyas remuneraciones
                          superan el Monto Base F.1357. El archivo se llama
                          F1357.<CUIT>.<período>0000.<secuencia>.TXT y reemplaza
                          a uno anterior del mismo nombre. Se genera completo
                          antes que los certificados; mientras se genera, otra
                          terminal no puede generar el de la misma empresa.
  --secuencia NN          secuencia del archivo F.1357 (por defecto 01).
  --espera-max SEGUNDOS   si otra terminal tiene registros bloqueados, los espera
                          a lo sumo esos segundos y termina con estado 1 (sin
                          esta opción espera lo necesario, avisando cada 3
                          minutos).
  --help                  muestra esta ayuda.

Los mensajes que el programa mostraría en pantalla se escriben en la salida de
errores con su título.

Todo PDF es PDF/A-1b (archivable, fuentes incluidas) con título, autor (la
empresa) y programa creador.

Cada archivo se escribe primero en un archivo temporal de la misma carpeta y
reemplaza al anterior sólo cuando todos están completos: si la ejecución falla
o se interrumpe (Ctrl+C, SIGTERM, SIGHUP), los archivos anteriores quedan como
estaban. Ninguna salida puede escribirse sobre los archivos de la empresa
(base de datos de sueldos, TABLAS.MDB, QorvBase.ini, Qorv.log).

Estado de salida:
  0  terminado.
  1  error (inicio, base de datos, archivo o página).
  2  opciones rechazadas (también una salida sobre un archivo de la empresa,
     una carpeta o dos salidas con el mismo nombre).
  128+n  interrumpido por la señal n (130 Ctrl+C, 143 SIGTERM).
  3  el rango no incluye ningún empleado.
)usage";

// Used by every numeric reader, so none of them needs to handle signs, blanks or decimal points
// before calling toInt.
bool IsDigits(const QString& text, int minLength, int maxLength)
{
    // Anchored to the very end: "$" would also match before a final line break.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    // The length test runs first, which bounds the value: with maxLength 2, "007" is refused
    // before the pattern is tried, and the largest accepted text is "99".
    return text.size() >= minLength && text.size() <= maxLength && digits.match(text).hasMatch();
}

// An option that takes no value; the empty description is never shown, because --help prints
// kUsageText instead.
QCommandLineOption Flag(const QString& name)
{
    return QCommandLineOption(name);
}

// Giving a value name is what makes QCommandLineOption expect a value, so the splitter can report
// MissingValue for "--meses" with nothing after it.
QCommandLineOption Valued(const QString& name, const QString& valueName)
{
    return QCommandLineOption(name, QString(), valueName);
}

// A value kept as it is given.
template <auto Member>
QString Keep(const QString& value, HeadlessOptions& options)
{
    // Member is a pointer to a QString field of HeadlessOptions, so one template serves --usuario,
    // --pdf, --desde and --hasta without checking anything.
    options.*Member = value;
    return {};
}

// An option without a value: present or not.
template <auto Member>
QString Raise(const QString&, HeadlessOptions& options)
{
    // Present means true; a repeated flag simply sets the same field again.
    options.*Member = true;
    return {};
}

QString ReadJsonPath(const QString& value, HeadlessOptions& options)
{
    // A value made only of blanks counts as absent, but a name that is not blank is stored
    // untrimmed, exactly as written.
    if (value.trimmed().isEmpty())
        return QStringLiteral("La opción --json necesita el nombre de un archivo.");
    options.jsonPath = value;
    return {};
}

QString ReadEmployeePdfFolder(const QString& value, HeadlessOptions& options)
{
    // Only blankness is checked here; whether the folder exists is not tested by this code.
    if (value.trimmed().isEmpty())
        return QStringLiteral("La opción --pdf-por-empleado necesita una carpeta.");
    options.employeePdfFolder = value;
    return {};
}

QString ReadOrder(const QString& value, HeadlessOptions& options)
{
    // Matching ignores case, so "CODIGO" and "Código" both pick code order, but the value is not
    // trimmed: " nombre" is refused.
    if (value.compare(QStringLiteral("codigo"), Qt::CaseInsensitive) == 0
        || value.compare(QStringLiteral("código"), Qt::CaseInsensitive) == 0)
        options.sortOrder = SortOrder::ByCode;
    else if (value.compare(QStringLiteral("nombre"), Qt::CaseInsensitive) == 0)
        options.sortOrder = SortOrder::ByName;
    else
        return QStringLiteral("Valor no válido para --orden: \"%1\" (se espera codigo o nombre).").arg(value);
    return {};
}

QString ReadCondition(const QString& value, HeadlessOptions& options)
{
    // Unlike --orden, the value is trimmed and upper-cased first, so " c " selects
    // ConditionFilter::ConditionZero.
    const QString condition = value.trimmed().toUpper();
    if (condition == QStringLiteral("T"))
        options.conditionFilter = ConditionFilter::All;
    else if (condition == QStringLiteral("C"))
        options.conditionFilter = ConditionFilter::ConditionZero;
    else if (condition == QStringLiteral("N"))
        options.conditionFilter = ConditionFilter::OtherConditions;
    else
        return QStringLiteral("Valor no válido para --condicion: \"%1\" (se espera T, C o N).").arg(value);
    return {};
}

QString ReadMonths(const QString& value, HeadlessOptions& options)
{
    // At most two digits, so any accepted value lies between 0 and 99; no further range check is
    // needed.
    if (!IsDigits(value, 1, 2))
        return QStringLiteral("Valor no válido para --meses: \"%1\" (se espera un número de meses de 0 a 99).")
            .arg(value);
    // Leading zeros are accepted: "07" reads as 7.
    options.months = value.toInt();
    return {};
}

QString ReadSequence(const QString& value, HeadlessOptions& options)
{
    if (!IsDigits(value, 1, 2))
        return QStringLiteral("Valor no válido para --secuencia: \"%1\" (se esperan uno o dos dígitos).").arg(value);
    // The one or two digits are checked here, and PaddedSequence gives the form that is stored in
    // exportSequence.
    options.exportSequence = PaddedSequence(value);
    return {};
}

QString ReadSides(const QString& value, HeadlessOptions& options)
{
    // A single digit, then an upper bound: "4" passes the digit test but fails the bound, and "03"
    // fails the length test.
    if (!IsDigits(value, 1, 1) || value.toInt() > 3)
        return QStringLiteral("Valor no válido para --caras: \"%1\" (se espera 0, 1, 2 o 3).").arg(value);
    // The digit becomes the PrintMode value directly, so 0 to 3 must keep the meanings that the
    // usage text gives them.
    options.sides = static_cast<PrintMode>(value.toInt());
    return {};
}

QString ReadWorkers(const QString& value, HeadlessOptions& options)
{
    // Two digits allow up to 99, so the bounds narrow the range to 1-64: "00" and "65" are both
    // refused.
    if (!IsDigits(value, 1, 2) || value.toInt() < 1 || value.toInt() > 64)
        return QStringLiteral("Valor no válido para --hilos: \"%1\" (se espera un número de 1 a 64).").arg(value);
    options.pdfWorkers = value.toInt();
    return {};
}

QString ReadLockWait(const QString& value, HeadlessOptions& options)
{
    // Up to six digits, so the largest value, 999999, always fits in an int.
    if (!IsDigits(value, 1, 6))
        return QStringLiteral("Valor no válido para --espera-max: \"%1\" (se espera una cantidad de segundos).")
            .arg(value);
    // Without --espera-max this field keeps its reset value; the usage text describes that case as
    // waiting as long as needed.
    options.lockWaitSeconds = value.toInt();
    return {};
}

// Every option of ganancias-lote, --help first.
const QList<HeadlessOption>& HeadlessOptionTable()
{
    // Built once, on first call. The order of the rows is the order of the indexes that
    // ReadToolArguments reports, and it is also the order in which kUsageText lists the options.
    static const QList<HeadlessOption> table = {
        {QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")})},
        {Valued(QStringLiteral("usuario"), QStringLiteral("CODIGO")), Keep<&HeadlessOptions::userCode>},
        {Valued(QStringLiteral("json"), QStringLiteral("ARCHIVO")), ReadJsonPath},
        // A blank name is refused once the whole line is read.
        {Valued(QStringLiteral("pdf"), QStringLiteral("ARCHIVO")), Keep<&HeadlessOptions::pdfPath>},
        {Valued(QStringLiteral("pdf-por-empleado"), QStringLiteral("CARPETA")), ReadEmployeePdfFolder},
        {Flag(QStringLiteral("blanco")), Raise<&HeadlessOptions::blankForm>},
        {Flag(QStringLiteral("final")), Raise<&HeadlessOptions::finalLiquidation>},
        {Flag(QStringLiteral("ejercicio-anterior")), Raise<&HeadlessOptions::previousYear>},
        {Valued(QStringLiteral("meses"), QStringLiteral("N")), ReadMonths},
        {Valued(QStringLiteral("orden"), QStringLiteral("codigo|nombre")), ReadOrder},
        {Valued(QStringLiteral("desde"), QStringLiteral("X")), Keep<&HeadlessOptions::rangeFrom>},
        {Valued(QStringLiteral("hasta"), QStringLiteral("Y")), Keep<&HeadlessOptions::rangeTo>},
        {Valued(QStringLiteral("condicion"), QStringLiteral("T|C|N")), ReadCondition},
        {Flag(QStringLiteral("incluir-liquidacion")), Raise<&HeadlessOptions::includeCurrentLiquidation>},
        {Flag(QStringLiteral("f1357")), Raise<&HeadlessOptions::exportF1357>},
        {Valued(QStringLiteral("secuencia"), QStringLiteral("NN")), ReadSequence},
        {Valued(QStringLiteral("caras"), QStringLiteral("0|1|2|3")), ReadSides},
        {Valued(QStringLiteral("espera-max"), QStringLiteral("SEGUNDOS")), ReadLockWait},
        {Valued(QStringLiteral("hilos"), QStringLiteral("N")), ReadWorkers},
    };
    return table;
}

const QList<QCommandLineOption>& HeadlessParserOptions()
{
    // The bare QCommandLineOption list for the splitter, built once from the table in the same
    // order, so an index in either list names the same option.
    static const QList<QCommandLineOption> options = [] {
        QList<QCommandLineOption> list;
        for (const HeadlessOption& entry : HeadlessOptionTable())
            list.append(entry.option);
        return list;
    }();
    return options;
}

// --help ends the reading, even written "--help=x".
bool IsHelp(const ToolArgument& argument)
{
    // UnexpectedValue is included so that "--help=x" still shows help instead of a refusal; any
    // other kind reported for the help entry goes to ReadArgument.
    return argument.option == kHelpOption && (argument.kind == Kind::Option || argument.kind == Kind::UnexpectedValue);
}

// The refusal of one argument; nothing when it is a good one.
QString ReadArgument(const ToolArgument& argument, HeadlessOptions& options, QStringList& positional)
{
    // Each kind except Option and Positional becomes a message that quotes the argument as it was
    // written.
    switch (argument.kind) {
    case Kind::Option:
        // The help entry's null reader is never called here, because ParseHeadlessArguments lets
        // IsHelp catch its Option and UnexpectedValue kinds first.
        return HeadlessOptionTable().at(argument.option).read(argument.value, options);
    case Kind::Positional:
        positional << argument.value;
        return {};
    case Kind::UnknownOption:
        return QStringLiteral("Opción desconocida: %1.").arg(argument.written);
    case Kind::MissingValue:
        return QStringLiteral("Falta el valor de la opción %1.").arg(argument.written);
    case Kind::UnexpectedValue:
        return QStringLiteral("La opción %1 no lleva valor.").arg(argument.written);
    }
    // Reached only if kind holds a value outside the listed enumerators; such an argument is
    // accepted silently.
    return {};
}

QString ReadDataDirectory(const QStringList& positional, HeadlessOptions& options)
{
    // Positional arguments are gathered during the reading loop and judged only here, so a missing
    // directory is reported after every option has been read.
    if (positional.isEmpty())
        return QStringLiteral("Falta el directorio de datos de la empresa.");
    if (positional.size() > 1)
        return QStringLiteral("Sobra el argumento \"%1\": se espera un solo directorio de datos.")
            .arg(positional.at(1));
    options.dataDirectory = positional.first();
    // The value is stored before it is checked, so after a refusal dataDirectory holds the
    // rejected text.
    if (options.dataDirectory.trimmed().isEmpty() || options.dataDirectory.contains(QStringLiteral("**")))
        return QStringLiteral("Directorio de datos no válido: \"%1\".").arg(options.dataDirectory);
    return {};
}

QString CheckPdfOptions(const HeadlessOptions& options)
{
    // isNull tells an absent --pdf apart from one given with blank text; Keep stored the blank
    // text, and it is refused here.
    if (!options.pdfPath.isNull() && options.pdfPath.trimmed().isEmpty())
        return QStringLiteral("La opción --pdf necesita el nombre de un archivo.");
    // The two tests below treat any non-zero sides or pdfPath value as given, and they refuse them
    // when --pdf is absent.
    if (options.sides && options.pdfPath.isNull())
        return QStringLiteral("La opción --caras sólo se usa junto con --pdf.");
    if (options.pdfWorkers && options.pdfPath.isNull())
        return QStringLiteral("La opción --hilos sólo se usa junto con --pdf.");
    return {};
}

// Options that contradict each other, whatever the stored parameters say.
QString CheckCombinations(const HeadlessOptions& options)
{
    // Combinations are checked only after the directory and PDF checks pass, so at most one
    // message is returned, in this order.
    if (options.includeCurrentLiquidation && options.previousYear)
        return QStringLiteral("La opción --incluir-liquidacion no se puede usar con --ejercicio-anterior.");
    if (options.conditionFilter == ConditionFilter::ConditionZero && !options.finalLiquidation)
        return QStringLiteral("La condición C sólo se puede elegir con --final.");
    if (options.conditionFilter == ConditionFilter::OtherConditions && options.finalLiquidation)
        return QStringLiteral("La condición N no se puede elegir con --final.");
    if (options.exportF1357 && options.blankForm)
        return QStringLiteral("El archivo F.1357 (--f1357) no se genera para un formulario en blanco (--blanco).");
    if (!options.employeePdfFolder.isEmpty() && options.blankForm)
        return QStringLiteral("Un formulario en blanco (--blanco) no es de ningún empleado: no se puede usar con "
                              "--pdf-por-empleado.");
    return {};
}

} // namespace

bool ParseHeadlessArguments(const QStringList& arguments, HeadlessOptions& options, QString& error)
{
    // The reset means nothing from an earlier call survives, and every field not set by an
    // argument keeps the value that HeadlessOptions gives it by default.
    options = HeadlessOptions{};
    QStringList positional;
    // Arguments are handled in command-line order: a refusal in an earlier argument wins over a
    // later --help, and a later duplicate option overwrites an earlier value.
    for (const ToolArgument& argument : ReadToolArguments(HeadlessParserOptions(), arguments)) {
        // Help returns true at once, skipping the directory and combination checks, so
        // "ganancias-lote --help" works without a directory; options set so far stay filled in.
        if (IsHelp(argument)) {
            options.help = true;
            return true;
        }
        // The first refusal ends parsing; later arguments are not read, and options is left partly
        // filled.
        if (const QString refusal = ReadArgument(argument, options, positional); !refusal.isEmpty()) {
            error = refusal;
            return false;
        }
    }
    // Each check runs only while no refusal has been found, so the caller receives the first
    // failure in the order directory, PDF options, combinations.
    QString refusal = ReadDataDirectory(positional, options);
    if (refusal.isEmpty())
        refusal = CheckPdfOptions(options);
    if (refusal.isEmpty())
        refusal = CheckCombinations(options);
    if (!refusal.isEmpty()) {
        error = refusal;
        return false;
    }
    return true;
}

// The text is kept as UTF-8 in the source and converted on each call, so its accented Spanish
// characters come through intact.
QString HeadlessUsageText()
{
    return QString::fromUtf8(kUsageText);
}
