#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class UserInterface;

// The data warnings a run gathered from its pages, one line per employee, in
// a read-only text the clerk can select, copy ("&Copiar") or save
// ("&Guardar…") as a text file. Reached through the user-interface seam
// (QtUserInterface::ShowGatheredWarnings), never from the engine.
class GatheredWarningsDialog final : public QDialog {
public:
    // Asks where to save; an empty answer cancels.
    using FileChooser = std::function<QString(const QString& suggestedPath)>;
    // Why the list may not be written at `path` (a file of the company),
    // or empty.
    using OutputRefusal = std::function<QString(const QString& path)>;

    GatheredWarningsDialog(UserInterface& ui, const QString& title, const QStringList& lines,
                           QWidget* parent = nullptr);

    void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
    void SetOutputRefusal(OutputRefusal refusal) { outputRefusal_ = std::move(refusal); }
    // The folder the save suggests.
    void SetSaveFolder(const QString& folder) { saveFolder_ = folder; }

    // The whole list, as copied and saved.
    QString Text() const;
    // "&Copiar": the whole list on the clipboard.
    void Copy();
    // "&Guardar…": asks for the file and writes it.
    void Save();
    // Writes the list into `path` (replaced only by a complete file); false
    // once the failure has been shown.
    bool SaveTo(const QString& path);

    QPlainTextEdit* TextView() const { return text_; }
    QPushButton* CopyButton() const { return copy_; }
    QPushButton* SaveButton() const { return save_; }

private:
    UserInterface& ui_;
    QString title_;
    QStringList lines_;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* save_ = nullptr;
    FileChooser fileChooser_;
    OutputRefusal outputRefusal_;
    QString saveFolder_;
};

// The sentence above the list: how many employees, and that Qorv.log holds
// them too.
QString GatheredWarningsIntroduction(int employeeCount);
