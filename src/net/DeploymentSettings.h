#pragma once

#include "ini/IniFile.h"
#include "net/CipherMaterial.h"

#include <optional>
#include <string>

// What differs from one deployment to the next: the addresses of the
// servers and pages the client uses and the cipher material shared with the
// servers. Read from config/deployment.ini (docs/deployment.md); a file
// with a missing field, a malformed value, a send table that is not a
// permutation or a receive table that is not its inverse is refused whole.
struct DeploymentSettings {
    std::string configServerAddress;  // host[:port] of the configuration web server
    std::string logonServerAddress;   // used when the configuration server names none
    int logonServerPort = 0;
    std::string landingPage;
    std::string downloadPage;
    std::string weChatApiBase;
    // The application's id and secret at WeChat: platform-side settings, which
    // the desktop host hands on after a sign-in as a device's Java side does.
    std::string weChatAppId;
    std::string weChatAppSecret;
    CipherMaterial cipher;

    // Reads the file; on failure logs and returns the one message naming
    // the file and the field. The packet key, the validation string and the
    // application secret are kept out of the log from then on.
    static std::optional<DeploymentSettings> load(const std::string& path, std::string& error);
    static std::optional<DeploymentSettings> fromIni(const inifile::IniFile& ini, std::string& error);
    // The [cipher] section alone, with the tables checked.
    static std::optional<CipherMaterial> readCipher(const inifile::IniFile& ini, std::string& error);

    // The settings of this process, set once at start; null until then.
    // Installing also installs the cipher material for the socket engines.
    static void install(const DeploymentSettings& settings);
    static const DeploymentSettings* installed();
};
