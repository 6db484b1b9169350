// The port's version: --version shows it, and the build (CMake's project version, the
// Debian package) reads it from here.
//
// Owns: the version number. Used by: platform/options.cpp, CMakeLists.txt.
#pragma once

#define KVRA_VERSION "1.0.0"
