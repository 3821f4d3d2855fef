#include "quillon/geodesy/LibraryFolder.h"

#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

namespace quillon {
namespace {

struct Override {
  std::mutex mutex;
  std::string folder;
};

Override& State() {
  static Override state;
  return state;
}

}  // namespace

std::string LibraryFolder() {
  {
    Override& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.folder.empty()) return state.folder;
  }
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && program.has_parent_path()) return program.parent_path().string();
  const std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::string(".") : current.string();
}

void SetLibraryFolder(std::string folder) {
  Override& state = State();
  std::lock_guard lock(state.mutex);
  state.folder = std::move(folder);
}

}  // namespace quillon
