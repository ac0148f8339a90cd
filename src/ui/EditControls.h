#pragma once

#include <QDate>
#include <QLineEdit>

// The edit controls of the working windows: amounts under the regional
// separators, whole numbers, and dates as DD/MM/YY.

class AmountEdit final : public QLineEdit {
    Q_OBJECT
public:
    explicit AmountEdit(QWidget* parent = nullptr);

    // The regional separators the field accepts and shows (set by PrepareWindow).
    void SetSeparators(const QString& decimalSeparator, const QString& thousandsSeparator);
    QString DecimalSeparator() const { return decimal_; }
    QString ThousandsSeparator() const { return thousands_; }

    // The amount entered; throws AppError when the text is not a number.
    double Value() const;
    // Shows the amount with two decimals and the regional decimal separator.
    void SetValue(double amount);

private:
    void UpdateValidator();
    QString decimal_ = QStringLiteral(".");
    QString thousands_ = QStringLiteral(",");
};

class IntegerEdit final : public QLineEdit {
    Q_OBJECT
public:
    explicit IntegerEdit(QWidget* parent = nullptr);
    int Value() const;
    void SetValue(int value);
};

class DateEdit final : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    // The entered date; a null QDate when the field is empty or not a date.
    QDate Date() const;
    void SetDate(const QDate& date);
    // True when the field is empty or holds a valid date.
    bool IsEmptyOrValid() const;
};
