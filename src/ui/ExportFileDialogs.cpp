/*
 * Builds the two export dialogs on Qt's own QFileDialog, with Spanish labels set by
 * UseProgramWords, and runs checks before either dialog accepts. PdfFileDialog turns the chosen
 * name into the file the export will write and asks through UserInterface before that file is
 * replaced. EmployeePdfFolderDialog rejects a folder that does not exist or is a file, and asks
 * before replacing an earlier delivery list. Each static Choose runs its dialog modally and
 * returns the checked path, or an empty string when the dialog is not accepted, so callers treat
 * empty as cancel.
 */
#include "ui/ExportFileDialogs.h"

#include "core/UserInterface.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>

namespace {

const QString kPdfTitle = QStringLiteral("Exportar a PDF");
const QString kFolderTitle = QStringLiteral("Exportar un PDF por empleado");
const QString kDeliveryList = QStringLiteral("entrega.csv");

// Qt's Spanish says "fichero" and "directorio"; the program says "archivo"
// and "carpeta" everywhere else, so its own dialogs say so too. Only Qt's
// own dialog takes these texts (a native one keeps the system's), which is
// why the program's dialogs are never native.
void UseProgramWords(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Buscar en:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo de archivo:"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    const std::pair<const char*, const char*> tips[] = {
        {"backButton", "Atrás"},
        {"forwardButton", "Adelante"},
        {"toParentButton", "Carpeta superior"},
        {"newFolderButton", "Crear una carpeta nueva"},
        {"listModeButton", "Vista de lista"},
        {"detailModeButton", "Vista de detalle"},
    };
    for (const auto& [name, tip] : tips) {
        // Controls are found by object name; one that is not found is simply left with Qt's text.
        if (auto* button = dialog.findChild<QToolButton*>(QLatin1String(name))) {
            button->setToolTip(QString::fromUtf8(tip));
            button->setAccessibleName(QString::fromUtf8(tip));
        }
    }
    const std::pair<const char*, const char*> actions[] = {
        {"qt_new_folder_action", "&Nueva carpeta"},
        {"qt_show_hidden_action", "Mostrar los archivos &ocultos"},
    };
    for (const auto& [name, text] : actions) {
        if (auto* action = dialog.findChild<QAction*>(QLatin1String(name)))
            action->setText(QString::fromUtf8(text));
    }
}

} // namespace

QString WithPdfExtension(const QString& path)
{
    // The check ignores case, so "Recibo.PDF" is kept as it is, while "recibo" becomes
    // "recibo.pdf".
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".pdf");
}

bool MayReplaceFile(UserInterface& ui, const QString& title, const QString& path)
{
    const QFileInfo file(path);
    // A file that does not exist needs no question; otherwise only Ok allows the replacement, and
    // any other answer keeps the file.
    if (!file.exists())
        return true;
    return ui.ShowMessage(MessageIcon::Question, title,
                          QStringLiteral("El archivo %1 ya existe.\n¿Desea reemplazarlo?").arg(file.fileName()),
                          MessageButtons::OkCancel)
           == MessageAnswer::Ok;
}

PdfFileDialog::PdfFileDialog(UserInterface& ui, const QString& suggestedPath, QWidget* parent)
    : QFileDialog(parent, kPdfTitle), ui_(ui)
{
    setObjectName(QStringLiteral("DlgExportarPdf"));
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // The program asks itself, about the file it will really write.
    setOption(QFileDialog::DontConfirmOverwrite);
    UseProgramWords(*this);
    setNameFilter(QStringLiteral("Documentos PDF (*.pdf)"));
    setDefaultSuffix(QStringLiteral("pdf"));
    setLabelText(QFileDialog::FileName, QStringLiteral("Nombre del archivo:"));
    setLabelText(QFileDialog::Accept, QStringLiteral("&Guardar"));
    const QFileInfo suggested(suggestedPath);
    // The dialog opens in the suggested path's folder with its file name already selected.
    setDirectory(suggested.absolutePath());
    selectFile(suggested.fileName());
}

PdfFileDialog::~PdfFileDialog() = default;

QString PdfFileDialog::Choose(UserInterface& ui, const QString& suggestedPath, QWidget* parent)
{
    PdfFileDialog dialog(ui, suggestedPath, parent);
    // chosen_ is set only by accept, after its checks have passed, so an accepted dialog returns a
    // path the clerk agreed to write.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.ChosenPath();
}

void PdfFileDialog::accept()
{
    const QStringList files = selectedFiles();
    // A folder typed or chosen is opened, as the dialog always did.
    if (files.isEmpty() || QFileInfo(files.first()).isDir()) {
        QFileDialog::accept();
        return;
    }
    // The dialog adds the suffix only to a name without any ("run"), not to
    // "QorvBase.ini": the export writes "QorvBase.ini.pdf", and that is the
    // file the question is about.
    const QString path = WithPdfExtension(files.first());
    // Returning without calling the base accept keeps the dialog open for another name, and
    // chosen_ keeps its earlier value.
    if (!MayReplaceFile(ui_, windowTitle(), path))
        return;
    chosen_ = path;
    QFileDialog::accept();
}

EmployeePdfFolderDialog::EmployeePdfFolderDialog(UserInterface& ui, const QString& suggestedFolder, QWidget* parent)
    : QFileDialog(parent, kFolderTitle + QStringLiteral(": carpeta de los PDF y de ") + kDeliveryList), ui_(ui)
{
    setObjectName(QStringLiteral("DlgCarpetaPdfEmpleado"));
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::Directory);
    // Together with Directory mode, the list shows folders only, and a folder is what gets
    // selected.
    setOption(QFileDialog::ShowDirsOnly);
    UseProgramWords(*this);
    setLabelText(QFileDialog::FileName, QStringLiteral("Carpeta:"));
    setLabelText(QFileDialog::Accept, QStringLiteral("&Exportar aquí"));
    // Only folders are shown: a file type ("Directorios") says nothing.
    for (const char* name : {"fileTypeLabel", "fileTypeCombo"}) {
        if (auto* control = findChild<QWidget*>(QLatin1String(name)))
            control->hide();
    }
    // The dialog opens in the suggested folder.
    setDirectory(suggestedFolder);
}

EmployeePdfFolderDialog::~EmployeePdfFolderDialog() = default;

QString EmployeePdfFolderDialog::Choose(UserInterface& ui, const QString& suggestedFolder, QWidget* parent)
{
    EmployeePdfFolderDialog dialog(ui, suggestedFolder, parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.ChosenFolder();
}

void EmployeePdfFolderDialog::accept()
{
    const QStringList chosen = selectedFiles();
    // With nothing selected, the folder currently shown is the one checked.
    const QString path = chosen.isEmpty() ? directory().absolutePath() : chosen.first();
    const QFileInfo folder(path);
    // Each warning returns without accepting, so the clerk stays in the dialog to choose or create
    // another folder.
    if (!folder.exists()) {
        ui_.ShowMessage(MessageIcon::Warning, kFolderTitle,
                        QStringLiteral("La carpeta %1 no existe.\nElija una carpeta que exista o créela con "
                                       "\"Crear una carpeta nueva\".")
                            .arg(QDir::toNativeSeparators(folder.absoluteFilePath())));
        return;
    }
    if (!folder.isDir()) {
        ui_.ShowMessage(MessageIcon::Warning, kFolderTitle,
                        QStringLiteral("%1 es un archivo, no una carpeta.")
                            .arg(QDir::toNativeSeparators(folder.absoluteFilePath())));
        return;
    }
    // An earlier delivery there is replaced: the PDFs of the same employees
    // and its list.
    if (QFileInfo::exists(QDir(folder.absoluteFilePath()).filePath(kDeliveryList))
        && ui_.ShowMessage(MessageIcon::Question, kFolderTitle,
                           QStringLiteral("La carpeta %1 ya tiene una entrega (%2).\nSe reemplazarán %2 y los PDF de "
                                          "los mismos empleados. ¿Desea continuar?")
                               .arg(QDir::toNativeSeparators(folder.absoluteFilePath()), kDeliveryList),
                           MessageButtons::OkCancel)
               != MessageAnswer::Ok)
        return;
    // The absolute path is stored, so the export and its messages see the same full folder name.
    chosen_ = folder.absoluteFilePath();
    QFileDialog::accept();
}
