/*
 * Shows the warnings gathered over a run, one line per employee, as read-only text, and lets the
 * clerk copy them to the clipboard or save them as a text file. Copy and SaveTo both use Text: the
 * lines joined, ending with a newline. Save gets a path from fileChooser_ when one is set, or from
 * a Qt save dialog otherwise, and passes it to SaveTo. SaveTo writes through OutputFile and
 * reports any AppError in a message instead of letting it escape. outputRefusal_, when set, can
 * refuse a path before any file is opened.
 */
#include "ui/GatheredWarningsDialog.h"

#include "core/AppError.h"
#include "core/OutputFile.h"
#include "core/UserInterface.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSaveTitle = QStringLiteral("Guardar los avisos");
const QString kSuggestedName = QStringLiteral("Avisos.txt");

} // namespace

QString GatheredWarningsIntroduction(int employeeCount)
{
    // The count chooses singular or plural: 1 gives "1 empleado tiene", 3 gives "3 empleados
    // tienen".
    const QString who = employeeCount == 1 ? QStringLiteral("1 empleado tiene")
                                           : QStringLiteral("%1 empleados tienen").arg(employeeCount);
    return who
           + QStringLiteral(" avisos sobre sus datos; los certificados se emitieron con los valores que hay en "
                            "la base de datos. Los avisos quedaron también en Qorv.log.");
}

GatheredWarningsDialog::GatheredWarningsDialog(UserInterface& ui, const QString& title, const QStringList& lines,
                                               QWidget* parent)
    : QDialog(parent), ui_(ui), title_(title), lines_(lines)
{
    setObjectName(QStringLiteral("GatheredWarningsDialog"));
    setWindowTitle(title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The number of lines is used as the number of employees, one line each.
    auto* introduction = new QLabel(GatheredWarningsIntroduction(int(lines.size())), this);
    introduction->setWordWrap(true);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("TxtAvisos"));
    text_->setAccessibleName(QStringLiteral("Avisos, un empleado por línea"));
    text_->setReadOnly(true);
    // One employee per line, as saved: long lines scroll instead of
    // breaking into what would read as another employee.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setPlainText(lines.join(QLatin1Char('\n')));
    introduction->setBuddy(text_);

    copy_ = new QPushButton(QStringLiteral("&Copiar"), this);
    copy_->setObjectName(QStringLiteral("CmdCopiar"));
    copy_->setAccessibleName(QStringLiteral("Copiar los avisos"));
    save_ = new QPushButton(QStringLiteral("&Guardar…"), this);
    save_->setObjectName(QStringLiteral("CmdGuardar"));
    save_->setAccessibleName(QStringLiteral("Guardar los avisos en un archivo"));
    auto* close = new QPushButton(QStringLiteral("C&errar"), this);
    close->setObjectName(QStringLiteral("CmdCerrar"));
    close->setAccessibleName(QStringLiteral("Cerrar"));
    // Cerrar is the default button; it and the window's own close are the only ways out, and
    // closing gives no other result.
    close->setDefault(true);

    connect(copy_, &QPushButton::clicked, this, [this] { Copy(); });
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy_);
    buttons->addWidget(save_);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(introduction);
    layout->addWidget(text_, 1);
    layout->addLayout(buttons);

    const int lineHeight = text_->fontMetrics().lineSpacing();
    // The width is at least 640 pixels, or 100 average characters if that is wider. The height
    // fits the line count plus two, clamped to between 6 and 24 lines, plus 120 pixels. For
    // example, 3 lines give 6 line heights and 40 lines give 24.
    resize(std::max(640, text_->fontMetrics().averageCharWidth() * 100),
           std::min(24, std::max(6, int(lines.size()) + 2)) * lineHeight + 120);
    text_->setFocus();
}

QString GatheredWarningsDialog::Text() const
{
    // The final newline ends the last line too; an empty list gives a single "\n".
    return lines_.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void GatheredWarningsDialog::Copy()
{
    QApplication::clipboard()->setText(Text());
}

void GatheredWarningsDialog::Save()
{
    // The suggested file is Avisos.txt in saveFolder_, or in the home folder when none is set.
    const QString suggested = QDir(saveFolder_.isEmpty() ? QDir::homePath() : saveFolder_).filePath(kSuggestedName);
    QString path;
    if (fileChooser_) {
        // An empty path from the chooser means nothing is saved.
        path = fileChooser_(suggested);
    } else {
        QFileDialog dialog(this, kSaveTitle, suggested, QStringLiteral("Texto (*.txt)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The question about replacing a file is about the file written.
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        // Only an accepted dialog with a selection gives a path; otherwise Save does nothing.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    if (!path.isEmpty())
        SaveTo(path);
}

bool GatheredWarningsDialog::SaveTo(const QString& path)
{
    try {
        const QString refusal = outputRefusal_ ? outputRefusal_(path) : QString();
        // A refusal is turned into a PermissionDenied AppError, so it is reported through the same
        // message as a failure to write.
        if (!refusal.isEmpty())
            throw AppError(ErrorNumber::PermissionDenied, refusal);
        OutputFile file(path);
        file.Open();
        // CR LF, as the other text files of the program.
        QString text = Text();
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        file.Write(text.toUtf8());
        // Commit is reached only when Open and Write did not throw.
        file.Commit();
    } catch (const AppError& error) {
        ui_.ShowMessage(
            MessageIcon::Critical, kSaveTitle,
            QStringLiteral("No se pudieron guardar los avisos.\n%1 : %2").arg(error.number).arg(error.description));
        // False follows the message; true is returned only after Commit has returned.
        return false;
    }
    return true;
}
