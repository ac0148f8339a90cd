#pragma once

#include <QFileDialog>
#include <QString>

class UserInterface;

// The name "Exportar a PDF…" writes: the name chosen, with ".pdf" added when
// it does not end so (any letter case).
QString WithPdfExtension(const QString& path);

// Asks before the export replaces the file at `path` (the file that will be
// written, not the name typed): true when it does not exist or the clerk
// accepts.
bool MayReplaceFile(UserInterface& ui, const QString& title, const QString& path);

// The file dialog of "Exportar a PDF…", in the program's words ("archivo",
// "carpeta"). The name typed gets ".pdf" when it lacks it, and the question
// before replacing a file is the program's own and about that file; "Cancelar"
// on it leaves the clerk in the dialog.
class PdfFileDialog final : public QFileDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PdfFileDialog)

public:
    PdfFileDialog(UserInterface& ui, const QString& suggestedPath, QWidget* parent = nullptr);
    ~PdfFileDialog() override;

    // The file the export writes, once the dialog was accepted.
    QString ChosenPath() const { return chosen_; }

    // Runs the dialog: the file to write, or empty when cancelled.
    static QString Choose(UserInterface& ui, const QString& suggestedPath, QWidget* parent);

    // The dialog's "&Guardar", and Enter in its name field.
    void accept() override;

private:
    UserInterface& ui_;
    QString chosen_;
};

// The folder dialog of "Exportar un PDF por empleado…": it names what is
// written there (a PDF per employee and entrega.csv), says "carpeta", and
// asks before an earlier delivery in the folder is replaced.
class EmployeePdfFolderDialog final : public QFileDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmployeePdfFolderDialog)

public:
    EmployeePdfFolderDialog(UserInterface& ui, const QString& suggestedFolder, QWidget* parent = nullptr);
    ~EmployeePdfFolderDialog() override;

    QString ChosenFolder() const { return chosen_; }

    // Runs the dialog: the folder, or empty when cancelled.
    static QString Choose(UserInterface& ui, const QString& suggestedFolder, QWidget* parent);

    // The dialog's "&Exportar aquí", and Enter in its name field.
    void accept() override;

private:
    UserInterface& ui_;
    QString chosen_;
};
