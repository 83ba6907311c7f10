#include "app/ClientFactory.h"

#include "shell/ClientApplication.h"

std::unique_ptr<eng::Application> createClientApplication(const CommandLine& options) {
    (void)options;
    return std::make_unique<ClientApplication>();
}
