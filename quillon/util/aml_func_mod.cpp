// aml_func_mod, first half: the host version from the registry store, the open document's
// path, and the file-system queries (long form of a path, file and folder existence).
#include "quillon/util/aml_func_mod.h"

#include <fnmatch.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "platform/framework/Registry.h"
#include "quillon/errors/ErrorHandling.h"

namespace quillon::aml_func_mod {
namespace {

namespace fs = std::filesystem;
using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

// A NUL would end the path early when it is handed to the C library, so such paths are turned away
// first.
bool HoldsNul(const std::string& path) { return path.find('\0') != std::string::npos; }

// fnmatch sees "[", "]" and "\" as pattern syntax; here only "*" and "?" are wildcards.
std::string EscapeForFnmatch(const std::string& pattern) {
  std::string escaped;
  for (char c : pattern) {
    // ‹a[1].txt› becomes ‹a\[1\].txt›. fnmatch is called without FNM_NOESCAPE, so the backslashes
    // make the brackets literal.
    if (c == '[' || c == ']' || c == '\\') escaped.push_back('\\');
    escaped.push_back(c);
  }
  return escaped;
}

bool IsHiddenName(const std::string& name) { return !name.empty() && name.front() == '.'; }

}  // namespace

std::string ReturnArcGISVersion() {
  // SubKey with an empty third part gives ‹Software\ESRI\ArcGIS›. A missing key and a missing
  // value both end in kUnknownArcGISVersion.
  return RunProcedure({"ReturnArcGISVersion", kModule, Role::Top}, kUnknownArcGISVersion, [&] {
    const std::string keyPath = SubKey("ESRI", "ArcGIS", "");
    const platform::Registry& registry = platform::Registry::Instance();
    if (!registry.KeyExists(platform::RegistryRoot::LocalMachine, keyPath))
      return std::string(kUnknownArcGISVersion);
    return registry.TryGetText(platform::RegistryRoot::LocalMachine, keyPath, "RealVersion")
        .value_or(kUnknownArcGISVersion);
  });
}

std::string SubKey(const std::string& first, const std::string& second, const std::string& third) {
  return RunProcedure({"SubKey", kModule, Role::Inner}, [&] {
    std::string key = "Software\\" + first + "\\" + second;
    if (!third.empty()) key += "\\" + third;
    return key;
  });
}

std::string GetMxDocPath(const platform::Application* application) {
  return RunProcedure({"GetMxDocPath", kModule, Role::Top}, std::string(), [&] {
    platform::RequireObject(application, "the application");
    const std::vector<std::string> templates = application->Templates();
    // An empty template list is raised as a subscript failure, so the result is the empty default.
    if (templates.empty())
      platform::Raise(platform::ErrorNumber::SubscriptOutOfRange,
                      "Subscript out of range: the application lists no templates");
    return templates.back();
  });
}

std::string GetFullFileString(const std::string& path) {
  std::string result;
  RunProcedure({"GetFullFileString", kModule, Role::Top}, [&] {
    // result is set before any check, so an empty path, a path holding a NUL, or a path canonical
    // cannot resolve all come back as given.
    result = path;
    if (path.empty() || HoldsNul(path)) return;
    std::error_code error;
    const fs::path canonical = fs::canonical(fs::path(path), error);
    if (error) return;
    std::string text = canonical.string();
    // canonical drops a trailing slash. It is put back when the input had one and the path names a
    // folder: ‹/data/./maps/› gives ‹/data/maps/›.
    if (path.back() == '/' && text.back() != '/' && fs::is_directory(canonical, error)) text += '/';
    result = text;
  });
  return result;
}

bool FileExists(const std::string& path) {
  return RunProcedure({"FileExists", kModule, Role::Top}, false, [&] {
    if (HoldsNul(path))
      platform::Raise(platform::ErrorNumber::InvalidArgument,
                      "Bad file name or number: the path holds a NUL character");
    const std::size_t slash = path.rfind('/');
    // The folder part keeps its "/", so ‹/data/a*.shp› gives ‹/data/›. A path without a "/" is
    // looked up in the current folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    if (pattern.empty() || IsHiddenName(pattern)) return false;
    std::error_code error;
    if (pattern.find_first_of("*?") == std::string::npos)
      return fs::is_regular_file(fs::status(fs::path(path), error));
    const std::string escaped = EscapeForFnmatch(pattern);
    // An error opening or advancing the listing ends the search with False.
    for (fs::directory_iterator entry(fs::path(folder), error), end; !error && entry != end;
         entry.increment(error)) {
      const std::string name = entry->path().filename().string();
      // fnmatch is called without FNM_PERIOD, so "*" would match a leading "."; hidden names are
      // therefore skipped here.
      if (IsHiddenName(name) || fnmatch(escaped.c_str(), name.c_str(), 0) != 0) continue;
      std::error_code statusError;
      if (entry->is_regular_file(statusError)) return true;
    }
    return false;
  });
}

bool ExistFileDir(const std::string& path) {
  try {
    if (path.empty() || HoldsNul(path)) return false;
    std::error_code error;
    // symlink_status does not follow links, so a dangling link still counts as existing. An error,
    // such as a parent folder without search permission, gives False.
    const fs::file_status status = fs::symlink_status(fs::path(path), error);
    return !error && fs::exists(status);
  } catch (...) {
    return false;
  }
}

bool CanCreateFileIn(const std::string& path) {
  try {
    if (path.empty() || HoldsNul(path)) return false;
    std::error_code error;
    if (!fs::is_directory(fs::path(path), error) || error) return false;
    // mkstemp needs a writable name ending in XXXXXX. It replaces the Xs and creates the file
    // exclusively, so no existing file is touched. It fills the generated name into pattern, and
    // unlink then removes the probe under that name.
    std::string pattern = path + (path.back() == '/' ? "" : "/") + ".quillon_write_probe_XXXXXX";
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) return false;
    ::close(descriptor);
    ::unlink(pattern.c_str());
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace quillon::aml_func_mod
