/*
 * Copies the arguments after argv[0] for app::Run, whose result becomes the exit code.
 */
#include <string>
#include <vector>

#include "app/App.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return app::Run(arguments);
}
