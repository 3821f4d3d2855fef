/*
 * Finds the folder of the running program by reading the /proc/self/exe link, falling back to the
 * current folder, and to "." when that cannot be read either.
 */
#include "quillon/geodesy/LibraryFolder.h"

#include <filesystem>
#include <system_error>

namespace quillon {

std::string LibraryFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && program.has_parent_path()) return program.parent_path().string();
  const std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::string(".") : current.string();
}

}  // namespace quillon
