#pragma once

// The user interface languages of the programs, as numbered in the settings
// ("Translator") and on the wire ("languageType").

namespace orvo7731 {

struct TranslationLanguage {
    enum LanguageType : int {
        English = 0,
        Chinese = 1,
    };
};

} // namespace orvo7731
