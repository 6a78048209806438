/*
 * Hands each text back as a plain copy, without validating its bytes.
 */
#include "platform/Base/CodePage.h"

namespace Base {

std::string UTF8ToLocal(const std::string& text) { return text; }
std::string LocalToUTF8(const std::string& text) { return text; }

} // namespace Base
