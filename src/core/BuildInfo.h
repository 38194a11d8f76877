#pragma once
// Where the program finds its own files: installed, or run from the build tree.
#include <QString>

namespace BuildInfo {

// "1.0.0"
QString Version();
// The build's number below the version: 0 for a release build, 1 for any other.
int NonReleaseVersion();
// The folder of read-only resources (skins, controller bundles, translations).
QString ResourcesFolder();
// The README: <prefix>/share/doc/quendal/README.md for an installed program, the source
// tree's in the build tree.
QString ReadMeFile();
// The folder that holds libAmbiro.so: <prefix>/lib/quendal for an installed program, the
// program's own folder in the build tree.
QString PluginFolder();

} // namespace BuildInfo
