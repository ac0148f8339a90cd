#pragma once

#include "core/RecentCompanies.h"

#include <QDialog>

#include <functional>

class UserInterface;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The small window the program opens when it is started without the
// payroll system's text (from the desktop menu, by a double click): the
// company's data directory, chosen with a folder dialog or among the last
// companies started, and the user code. "&Aceptar" gives the text the
// payroll system would have passed. A new window, with no legacy name.
class CompanyChooserDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompanyChooserDialog)

public:
    CompanyChooserDialog(UserInterface& ui, const QList<RecentCompany>& recent, QWidget* parent = nullptr);
    ~CompanyChooserDialog() override;

    // How "&Examinar…" asks for the folder, given the one written (a folder
    // dialog by default); an empty answer leaves the field as it was.
    using FolderChooser = std::function<QString(const QString& current)>;
    void SetFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }

    // What "&Aceptar" took: the folder as an absolute path and the user code.
    RecentCompany Choice() const { return choice_; }
    // The start-up text for that choice, as the payroll system writes it.
    QString StartupText() const;

    // "&Aceptar": checks that the folder is a company's data directory the
    // start-up can be given; tells the user what is wrong and stays open
    // otherwise.
    void accept() override;

private:
    QLabel* BuildExplanation();
    void AddFolderRow(QGridLayout* layout, const QList<RecentCompany>& recent);
    void AddUserRow(QGridLayout* layout);
    QDialogButtonBox* BuildButtons();
    void Browse();
    void ShowRemembered(int index);
    // Empty when the folder may be given to the start-up; else the message.
    QString FolderProblem(const QString& folder) const;

    UserInterface& ui_;
    QComboBox* folder_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLineEdit* user_ = nullptr;
    FolderChooser chooseFolder_;
    RecentCompany choice_;
};
