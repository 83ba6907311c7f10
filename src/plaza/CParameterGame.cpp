/*
 * Turns a process name such as "abc.exe" into the module name "abc"; null gives an empty name.
 */
#include "plaza/CParameterGame.h"

#include "plaza/FixedText.h"

#include <string_view>

void CParameterGame::InitParameter(const char* processName) {
    std::string_view name = processName != nullptr ? processName : "";
    fixedtext::copy(m_szModuleName, name.substr(0, name.find('.')));
}
