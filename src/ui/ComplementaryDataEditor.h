#pragma once

#include "engine/complementary/ComplementaryData.h"
#include "data/ResultSet.h"

#include <QHash>
#include <QWidget>

#include <functional>

class RunContext;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QToolButton;

// "Carga de Datos Complementarios": pages through the employees of the range
// chosen in the print-range dialog, one employee per page, and keeps their
// DATOSCOM row for the fiscal year of previousYearMode. The shown employee is
// saved whenever a page button is pressed and when the window closes; there
// is no other save and no way to discard changes.
class FrmDC final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmDC)

public:
    // Creates the editor in the MDI area (a top-level window without one),
    // hands it the callback that shows the print-range dialog again when it
    // closes, and runs IniDC. On a non-zero result the editor is already
    // closed and discarded.
    static qint16 Open(RunContext& context, QMdiArea* mdiArea, std::function<void()> onClosed);

    explicit FrmDC(RunContext& context, QMdiArea* mdiArea, QWidget* parent = nullptr);
    ~FrmDC() override;

    // Called once the window has saved and is closing.
    void SetOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }

    // Opens the employees of the range of the general parameters (range texts,
    // runOptions.sortOrder) and shows the first one. 0 when the editor is
    // open; -1 when the range has no employee, or the number of the error
    // reported; in both cases the window is closed.
    qint16 IniDC();
    // Shows the employee at position DCPage; 0 or the number of the error reported.
    int Posiciona();
    // Fills the fields of the shown employee from what Posiciona read; throws
    // AppError when the payroll totals cannot be read.
    void LeeDC();
    // Saves the fields as the DATOSCOM row of the employee and EA value.
    void GuardaDC(const QString& empleado, qint16 eaReg);

    int DCPage() const { return dcPage_; }
    int PageCount() const { return employees_.RecordCount(); }

    // The fields by control array and index (nullptr for an index that does not exist).
    QLineEdit* TxtDC(int index) const { return textFields_.value(index); }
    QLineEdit* TxtDCc(int index) const { return cuitFields_.value(index); }
    QLineEdit* TxtDCn(int index) const { return amountFields_.value(index); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Field {
        char kind = 0; // 'T' text, 'C' CUIT, 'N' amount; 0 none
        int index = 0;
    };
    // The most the user may type into each field (0: no limit).
    enum class Move { EnterOrRight, Left, Up, Down };

    void BuildWindow();
    QLineEdit* AddField(char kind, int index, int maxLength, const QString& caption);
    QLineEdit* FieldWidget(Field field) const;

    bool KeyPressed(QLineEdit* edit, Field field, class QKeyEvent* key);
    bool AmountKey(QLineEdit* edit, QKeyEvent* key);
    bool CuitKey(QLineEdit* edit, QKeyEvent* key);
    // Moves the focus by the navigation table; false when the table has no target.
    bool Navigate(Field from, Move move);
    void AmountFieldLeft(QLineEdit* edit);
    // Shows a text read or formatted by the window whole: the field's limit
    // holds back typing only, never what is stored.
    void ShowText(QLineEdit* edit, const QString& text);
    void CloseWindow();

    void OnPage(int button);
    void Sumar();
    void SaveShownEmployee();
    QString AmountText(double amount) const;
    void ReportError(const QString& text);
    void Discard();

    RunContext& context_;
    QMdiArea* mdiArea_ = nullptr;
    std::function<void()> onClosed_;

    ResultSet employees_;
    int dcPage_ = 0;
    bool started_ = false;
    // Whether the shown employee's fields were filled from its own row;
    // until then nothing is saved for it.
    bool loaded_ = false;
    bool rowFound_ = false;
    ComplementaryData shownData_;
    QString decimal_ = QStringLiteral(".");

    QHash<int, QLineEdit*> textFields_;
    QHash<int, QLineEdit*> cuitFields_;
    QHash<int, QLineEdit*> amountFields_;
    QHash<QLineEdit*, Field> fieldOf_;
    QHash<QLineEdit*, int> typingLimit_;

    QToolButton* cmdPage_[4] = {};
    QLineEdit* txtPage_ = nullptr;
    QLabel* lblPages_ = nullptr;
    QLabel* lblNumero_ = nullptr;
    QPushButton* cmdSumar_ = nullptr;
    QLabel* lblSuma_ = nullptr;
    QLabel* lblODEmp_ = nullptr;
};
