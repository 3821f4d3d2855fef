// The folder that holds the extension's library: where its data files ("spheroids.dat") and
// its manual lie.
//
// On this platform the library is linked into the running program, so the folder is the one
// of the program file (/proc/self/exe), without a trailing "/". Tests (and a host that keeps
// the extension's files elsewhere) override it with SetLibraryFolder; an empty text removes
// the override. When the program file cannot be found, the folder is the current folder.
#pragma once

#include <string>

namespace quillon {

std::string LibraryFolder();
void SetLibraryFolder(std::string folder);

}  // namespace quillon
