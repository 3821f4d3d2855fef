// Fuzz harness: the map document reader (platform/document/MapDocumentFile). Each input is
// written to a file and read; a malformed document must be refused with platform::Error. A
// document that is read is saved and read again: whatever the reader takes, the writer writes
// and the reader takes back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Error.h"
#include "platform/document/MapDocumentFile.h"

namespace {

std::string folder;

void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/qmap_fuzz.XXXXXX";
  if (::mkdtemp(pattern) == nullptr) std::abort();
  folder = pattern;
  std::atexit([] { std::filesystem::remove_all(folder); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = folder + "/fuzz.qmap";
  Write(path, data, size);
  std::shared_ptr<platform::MapDocument> document;
  try {
    document = platform::LoadMapDocument(path);
  } catch (const platform::Error& e) {
    // Refused: the documented outcome for a malformed document, InvalidArgument naming the file.
    if (e.Number() != platform::ErrorNumber::InvalidArgument ||
        e.Description().rfind("The map document '" + path + "' cannot be read: ", 0) != 0) {
      std::fprintf(stderr, "refused without the documented message: %d %s\n", e.Number(),
                   e.Description().c_str());
      std::abort();
    }
    return 0;
  }
  const std::string again = folder + "/again.qmap";
  try {
    platform::SaveMapDocument(*document, again);
    platform::LoadMapDocument(again);
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "a document that was read does not survive saving: %s\n",
                 e.Description().c_str());
    std::abort();
  }
  return 0;
}
