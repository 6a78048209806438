#pragma once

// A translator that knows a few words, for the tests of a language change
// while the client runs: installing or removing it raises the change.

#include <map>
#include <string>
#include <utility>

#include <QtCore/QTranslator>

namespace historytest {

class WordTranslator final : public QTranslator {
public:
    // (context, key) to word.
    using Words = std::map<std::pair<std::string, std::string>, QString>;
    explicit WordTranslator(Words words) : m_words(std::move(words)) { }

    QString translate(const char* context, const char* key, const char*, int) const override
    {
        const auto found = m_words.find({ context ? context : "", key ? key : "" });
        return found == m_words.end() ? QString() : found->second;
    }
    bool isEmpty() const override { return false; }

private:
    Words m_words;
};

} // namespace historytest
