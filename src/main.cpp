/*
 * Builds the application object and returns its result as exit code.
 */
#include "core/App.h"

int main(int argc, char** argv) {
    App app(argc, argv);
    return app.Run();
}
