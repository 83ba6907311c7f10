// assetgen: draws every picture and synthesises every sound of the client
// from the definitions in tools/assetgen/defs/ (see --help).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "tools/assetgen/CommandLine.h"
#include "tools/assetgen/Generator.h"

int main(int argc, char** argv) {
    CommandLine options;
    options.outDir = ASSETGEN_DEFAULT_OUT;
    options.defsDir = ASSETGEN_DEFAULT_DEFS;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    IMG_Init(IMG_INIT_PNG);
    int status = Generator(options).run();
    IMG_Quit();
    SDL_Quit();
    return status;
}
