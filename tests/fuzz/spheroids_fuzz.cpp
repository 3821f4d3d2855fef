// Fuzz harness: the custom spheroid file "spheroids.dat" as GetSpheroids reads it from the
// library folder (quillon/geodesy/Orvik_Functions). The host's factory is a stand-in, so that
// each run reads the file and numbers the keys without asking PROJ's database.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "quillon/errors/ErrorHandling.h"
#include "quillon/geodesy/Orvik_Functions.h"
#include "quillon/geodesy/SpheroidAxes.h"

namespace {

std::string folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/spheroids_fuzz.XXXXXX";
  if (::mkdtemp(pattern) == nullptr) std::abort();
  folder = pattern;
  std::atexit([] { std::filesystem::remove_all(folder); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon::Orvik_Functions;
  const std::string path = CustomSpheroidFilePath(folder);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
    std::abort();
  const SpheroidFactory factory = [](std::int32_t code) -> std::optional<platform::Spheroid> {
    return platform::Spheroid{"FUZZ", code, "fuzz", 6378137.0, 6356752.0};
  };
  quillon::ErrorHandling::ReportCollector reports;  // a NUL byte is reported, not shown
  const auto catalog = GetSpheroids(folder, factory);
  // Only a file with NUL bytes is refused; any other file gives a catalogue whose keys agree
  // with its list (a key taken twice would have been refused by the list, and reported).
  const bool binary = std::memchr(data, 0, size) != nullptr;
  if (binary != (catalog == nullptr) || reports.Count() != (binary ? 1u : 0u)) std::abort();
  if (catalog && catalog->custom && catalog->custom->Keys() != *catalog->customKeys) std::abort();
  // Every spheroid taken is one the tools can measure on.
  if (catalog && catalog->custom)
    for (const std::string& key : *catalog->customKeys) {
      const SpheroidRecord& record = catalog->custom->Item(key);
      if (quillon::SpheroidAxes::FindAxesFault(record.semiMajorAxis, record.semiMinorAxis))
        std::abort();
    }
  return 0;
}
