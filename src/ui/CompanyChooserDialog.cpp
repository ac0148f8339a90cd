/*
 * Asks for a company's data folder and a user code when the program has no start-up text, and
 * turns the choice into that text. The folder comes from an editable list of recent companies,
 * each item carrying its user code, or from a folder dialog; picking an item fills in the code. On
 * accept the typed folder is made absolute and checked by FolderProblem. The dialog closes only
 * for a folder that survives being written into a start-up text and read back, exists, and holds
 * QorvBase.ini. StartupText then builds the text from the stored choice.
 */
#include "ui/CompanyChooserDialog.h"

#include "core/Configuration.h"
#include "core/UserInterface.h"
#include "ui/ProgramIcon.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The title of the warning shown when a folder is refused.
const QString kTitle = QStringLiteral("Formulario de Ganancias");

// Folders are compared after separators become '/' and '.', '..' and doubled separators are
// resolved, so '/datos/./emp/' and '/datos/emp' compare equal.
QString CleanFolder(const QString& folder)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

} // namespace

CompanyChooserDialog::CompanyChooserDialog(UserInterface& ui, const QList<RecentCompany>& recent, QWidget* parent)
    : QDialog(parent), ui_(ui)
{
    setObjectName(QStringLiteral("CompanyChooserDialog"));
    setWindowTitle(QStringLiteral("Formulario de Ganancias - Empresa"));
    setWindowIcon(ProgramIcon());

    auto* layout = new QGridLayout(this);
    layout->addWidget(BuildExplanation(), 0, 0, 1, 3);
    AddFolderRow(layout, recent);
    AddUserRow(layout);
    layout->addWidget(BuildButtons(), 3, 0, 1, 3);
    layout->setColumnStretch(1, 1);

    // The default chooser is a folder dialog owned by this window; SetFolderChooser may replace
    // it.
    chooseFolder_ = [this](const QString& current) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Carpeta de datos de la empresa"), current);
    };

    // The last company started is offered first; with none, the clerk
    // starts by choosing a folder.
    if (!recent.isEmpty())
        ShowRemembered(0);
    else
        folder_->setEditText(QString());
    // The focus starts on the folder, whether or not a remembered company was filled in.
    folder_->setFocus();
}

CompanyChooserDialog::~CompanyChooserDialog() = default;

QLabel* CompanyChooserDialog::BuildExplanation()
{
    auto* explanation =
        new QLabel(QStringLiteral("El Sistema de Nomivel inicia este programa con la empresa y el usuario. "
                                  "Para iniciarlo sin él, elija la carpeta de datos de la empresa y "
                                  "escriba su código de usuario."),
                   this);
    explanation->setObjectName(QStringLiteral("LblExplicacion"));
    explanation->setWordWrap(true);
    return explanation;
}

// The folder, typed or among the companies last started, and "&Examinar…".
void CompanyChooserDialog::AddFolderRow(QGridLayout* layout, const QList<RecentCompany>& recent)
{
    folder_ = new QComboBox(this);
    folder_->setObjectName(QStringLiteral("ComCarpeta"));
    folder_->setEditable(true);
    // Typed text is not added to the list, which keeps only the remembered companies.
    folder_->setInsertPolicy(QComboBox::NoInsert);
    folder_->setMinimumContentsLength(40);
    folder_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    folder_->setAccessibleName(QStringLiteral("Carpeta de datos de la empresa"));
    for (const RecentCompany& company : recent)
        folder_->addItem(QDir::toNativeSeparators(company.dataDirectory), company.userCode);
    auto* folderLabel = new QLabel(QStringLiteral("&Carpeta de datos de la empresa:"), this);
    folderLabel->setBuddy(folder_);
    // activated fires when the user picks an item, not while typing, so a typed folder leaves the
    // user code as it is.
    connect(folder_, &QComboBox::activated, this, &CompanyChooserDialog::ShowRemembered);

    browse_ = new QPushButton(QStringLiteral("&Examinar…"), this);
    browse_->setObjectName(QStringLiteral("CmdExaminar"));
    // Not an auto-default button, so Enter in the fields goes to the default button, Aceptar.
    browse_->setAutoDefault(false);
    connect(browse_, &QPushButton::clicked, this, &CompanyChooserDialog::Browse);

    layout->addWidget(folderLabel, 1, 0);
    layout->addWidget(folder_, 1, 1);
    layout->addWidget(browse_, 1, 2);
}

void CompanyChooserDialog::AddUserRow(QGridLayout* layout)
{
    user_ = new QLineEdit(this);
    user_->setObjectName(QStringLiteral("TxtUsuario"));
    // The start-up keeps ten characters of the code.
    user_->setMaxLength(10);
    user_->setAccessibleName(QStringLiteral("Código de usuario"));
    auto* userLabel = new QLabel(QStringLiteral("Código de &usuario:"), this);
    userLabel->setBuddy(user_);
    layout->addWidget(userLabel, 2, 0);
    layout->addWidget(user_, 2, 1);
}

QDialogButtonBox* CompanyChooserDialog::BuildButtons()
{
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("CmdAceptar"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CmdCancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CompanyChooserDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CompanyChooserDialog::reject);
    return buttons;
}

void CompanyChooserDialog::ShowRemembered(int index)
{
    // An index outside the list, such as -1, is ignored.
    if (index < 0 || index >= folder_->count())
        return;
    folder_->setCurrentIndex(index);
    user_->setText(folder_->itemData(index).toString());
}

void CompanyChooserDialog::Browse()
{
    // The chooser starts from the folder typed, trimmed; with no chooser set, nothing happens.
    const QString chosen = chooseFolder_ ? chooseFolder_(folder_->currentText().trimmed()) : QString();
    if (chosen.isEmpty())
        return;
    // The chosen folder replaces the typed text, and the focus moves on to the user code.
    folder_->setEditText(QDir::toNativeSeparators(chosen));
    user_->setFocus();
}

QString CompanyChooserDialog::FolderProblem(const QString& folder) const
{
    if (folder.isEmpty())
        return QStringLiteral("Elija la carpeta de datos de la empresa con «Examinar…» o escriba su nombre.");
    const QString shown = QDir::toNativeSeparators(folder);
    // The start-up reads the directory back out of the text: a name that
    // does not come back whole would open another folder.
    const CommandLine parsed = ParseCommandLine(BuildCommandLine(shown, QString()));
    // The folder is written into a start-up text and parsed back. If the folder read back, once
    // cleaned, differs from the one given, the start-up would open another folder, so this folder
    // is refused.
    if (CleanFolder(NativeDirectory(parsed.dataDirectory)) != CleanFolder(folder))
        return QStringLiteral("El programa no puede iniciarse con la carpeta «%1»: su nombre tiene «**»%2. "
                              "Cámbiele el nombre o elija otra carpeta.")
            .arg(shown,
#ifdef Q_OS_WIN
                 QString()
#else
                 QStringLiteral(" o «\\»")
#endif
            );
    // The checks run in order (empty, round trip, existence, directory, configuration file), and
    // the first one that fails gives the message.
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("No existe la carpeta «%1».").arg(shown);
    if (!info.isDir())
        return QStringLiteral("«%1» no es una carpeta.").arg(shown);
    // A company's folder must hold QorvBase.ini as a file, not as a folder.
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral("QorvBase.ini"))).isFile())
        return QStringLiteral("La carpeta «%1» no es la carpeta de datos de una empresa: no tiene el archivo de "
                              "configuración QorvBase.ini. Elija la carpeta de la empresa en la que trabaja el "
                              "Sistema de Nomivel.")
            .arg(shown);
    return {};
}

void CompanyChooserDialog::accept()
{
    // Blanks around a typed name are the typing's, not the folder's.
    const QString typed = folder_->currentText().trimmed();
    // A relative name is resolved against the program's current directory; an empty one stays
    // empty so FolderProblem asks for a folder.
    const QString folder = typed.isEmpty() ? QString() : QFileInfo(typed).absoluteFilePath();
    const QString problem = FolderProblem(folder);
    if (!problem.isEmpty()) {
        ui_.ShowMessage(MessageIcon::Warning, kTitle, problem);
        folder_->setFocus();
        return;
    }
    // The choice keeps the cleaned folder with native separators and the trimmed user code; only
    // after it is stored does the dialog close.
    choice_ = {QDir::toNativeSeparators(CleanFolder(folder)), user_->text().trimmed()};
    QDialog::accept();
}

QString CompanyChooserDialog::StartupText() const
{
    // Meaningful only after accept has stored a choice; before that the choice holds no folder or
    // code.
    return BuildCommandLine(choice_.dataDirectory, choice_.userCode);
}
