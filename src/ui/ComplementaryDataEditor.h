#pragma once

#include "data/ResultSet.h"
#include "engine/complementary/ComplementaryData.h"
#include "engine/parameters/RunOptions.h"
#include "ui/PageButtons.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

class CompanySession;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QToolButton;

// "Carga de Datos Complementarios" (legacy FrmDC): pages through the
// employees of the range chosen in the print-range dialog, one employee per
// page, and keeps their DATOSCOM row for the fiscal year of
// previousYearMode. The shown employee is saved whenever a page button is
// pressed and when the window closes; there is no other save and no way to
// discard changes.
class ComplementaryDataEditor final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComplementaryDataEditor)

public:
    // Creates the editor in the MDI area (a top-level window without one),
    // hands it the callback that shows the print-range dialog again when it
    // closes, and runs Start. On a non-zero result the editor is already
    // closed and discarded.
    static qint16 Open(CompanySession& company, const RunOptions& runOptions, QMdiArea* mdiArea,
                       std::function<void()> onClosed);

    // The employees are those of the range in company.generalParameters, in
    // the order of runOptions.
    ComplementaryDataEditor(CompanySession& company, const RunOptions& runOptions, QMdiArea* mdiArea,
                            QWidget* parent = nullptr);
    ~ComplementaryDataEditor() override;

    // Called once the window has saved and is closing.
    void SetOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }

    // Opens the employees of the range of the general parameters (range texts,
    // runOptions.sortOrder) and shows the first one. 0 when the editor is
    // open; -1 when the range has no employee, or the number of the error
    // reported; in both cases the window is closed.
    qint16 Start();
    // Shows the employee at position Page(); 0 or the number of the error
    // reported.
    int ShowEmployee();
    // Fills the fields of the shown employee from what ShowEmployee read;
    // throws AppError when the payroll totals cannot be read.
    void LoadFields();
    // Saves the fields as the DATOSCOM row of the employee and fiscal year
    // key (EA).
    void SaveFields(const QString& employeeCode, qint16 fiscalYearKey);

    // The page shown: the position of its employee in the range, from 1.
    int Page() const { return page_; }
    int PageCount() const { return employees_.RecordCount(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Move { EnterOrRight, Left, Up, Down };

    void BuildWindow();
    QHBoxLayout* BuildPageRow(QWidget* header);
    void CreatePageButtons(QWidget* header);
    void AddEmployeeRow(QGridLayout* headerGrid, QWidget* header);
    QGroupBox* BuildTaxOfficeBox();
    QGroupBox* BuildAllowancesBox();
    QGroupBox* BuildOtherEmployersBox();
    QGroupBox* BuildDeductionsBox();
    QGridLayout* BuildTotalsRow(QWidget* deductionsBox);
    void SetTabOrderToEnterOrder();
    // The fields of the editor's field table, in its order.
    void AddFields();
    // The field of a row of the editor's field table (nullptr for none).
    QLineEdit* FieldAt(int row) const { return fields_.value(row); }

    // row: the field's row in the editor's field table.
    bool KeyPressed(QLineEdit* edit, int row, QKeyEvent* key);
    bool AmountKey(QLineEdit* edit, QKeyEvent* key);
    bool CuitKey(QLineEdit* edit, QKeyEvent* key);
    // Moves the focus by the navigation table; false when the table has no target.
    bool Navigate(int fromRow, Move move);
    void AmountFieldLeft(QLineEdit* edit);
    // Shows a text read or formatted by the window whole: the field's limit
    // holds back typing only, never what is stored.
    void ShowText(QLineEdit* edit, const QString& text);
    void CloseWindow();

    void OnPageButton(PageButton button);
    void ShowSum();
    void SaveShownEmployee();
    // An amount field's text, and a total's: both with the window's decimal
    // separator.
    QString AmountText(double amount) const;
    QString TotalText(double amount) const;
    void ReportError(const QString& text);
    void Discard();

    CompanySession& company_;
    RunOptions runOptions_;
    QMdiArea* mdiArea_ = nullptr;
    std::function<void()> onClosed_;

    ResultSet employees_;
    int page_ = 0;
    bool started_ = false;
    // Whether the shown employee's fields were filled from its own row;
    // until then nothing is saved for it.
    bool loaded_ = false;
    bool rowFound_ = false;
    ComplementaryData shownData_;
    QString decimal_ = QStringLiteral(".");

    // The field of each row of the editor's field table.
    QList<QLineEdit*> fields_;
    QHash<QLineEdit*, int> rowOf_;

    // By PageButton.
    QToolButton* pageButtons_[4] = {};
    QLineEdit* pageField_ = nullptr;
    QLabel* pageCountLabel_ = nullptr;
    QLabel* employeeCodeLabel_ = nullptr;
    QPushButton* sumButton_ = nullptr;
    // The sum of the six deductions, and the payroll's figure beside it.
    QLabel* sumLabel_ = nullptr;
    QLabel* payrollDeductionsLabel_ = nullptr;
};
