#pragma once

// A decimal validator that refuses, while the operator types, a text with
// more decimals than allowed and a number above the upper bound (the plain
// QDoubleValidator only calls them intermediate until editing ends).

#include <QtGui/QDoubleValidator>

class CustomDoubleValidator : public QDoubleValidator {
    Q_OBJECT

public:
    explicit CustomDoubleValidator(QObject* parent = nullptr);
    CustomDoubleValidator(double bottom, double top, int decimals, QObject* parent = nullptr);

    State validate(QString& text, int& position) const override;
    // Leaves the text as it is.
    void fixup(QString& text) const override;
    void setRange(double bottom, double top, int decimals = 0) override;
};
