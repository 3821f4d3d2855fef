// The folder that holds the extension's library: where its data files ("spheroids.dat") and
// its manual lie by default.
//
// On this platform the library is linked into the running program, so the folder is the one
// of the program file (/proc/self/exe), without a trailing "/". When the program file cannot be
// found, the folder is the current folder. A host that keeps the extension's files elsewhere
// (and a test) sets the extension's own library folder (clsExtension::SetLibraryFolder).
#pragma once

#include <string>

namespace quillon {

std::string LibraryFolder();

}  // namespace quillon
