#pragma once

#include <cstdint>
#include <string>

#include "devserver/wire/CipherMaterial.h"

// The parts of the deployment settings file (config/deployment.ini, format in
// docs/deployment.md) that the dev server serves or speaks: where the client
// looks for the configuration server and the logon server, the product's
// pages, the WeChat API base, and the cipher material, read with the
// deployment format's reader the client uses too (ini/IniFile.h).
namespace devserver {

struct DeploymentFile {
    std::string configServerAddress;  // host[:port]
    std::string logonAddress;         // dotted IPv4
    uint16_t logonPort = 0;
    std::string landingPage;  // full URLs of the product's pages
    std::string downloadPage;
    std::string wechatApiBase;  // scheme and host, no trailing "/"
    CipherMaterial cipher;

    // Port of the configuration server's address (80 when it names none).
    uint16_t configServerPort() const;
};

// Reads and checks `path`. On failure returns false and sets `error` to a
// line naming the file and the field ("section.key") and what is wrong.
bool loadDeploymentFile(const std::string& path, DeploymentFile& out, std::string& error);

// The same from the file's text; `name` is used in messages.
bool parseDeploymentFile(const std::string& text, const std::string& name, DeploymentFile& out,
                         std::string& error);

}  // namespace devserver
