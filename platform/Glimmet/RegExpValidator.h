#pragma once

// The validator of the client's text fields, by kind: the kind is the
// greatest number of characters (Unicode code points). Every character is
// allowed except control characters and the ten that file names, queries
// and the service refuse: \ / : * ? " < > | ' %. Kind 16 thus takes user
// names, passwords of the password rules (special characters, space, CJK)
// and dotted IPv4 text.

#include <QtGui/QValidator>

namespace Glimmet {

class CRegExpValidator final : public QValidator {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CRegExpValidator)

public:
    explicit CRegExpValidator(int kind, QObject* parent = nullptr);
    ~CRegExpValidator() override = default;

    int GetKind() const { return m_kind; }
    // Acceptable, or Invalid: any text made only of allowed characters and
    // not longer than the kind is complete.
    State validate(QString& input, int& pos) const override;

    // True for the characters the validator refuses.
    static bool IsRefusedChar(uint codePoint);

private:
    int m_kind = 0;
};

} // namespace Glimmet
