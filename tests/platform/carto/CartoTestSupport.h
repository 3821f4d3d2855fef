// Helpers shared by the map, layer and document tests: a temporary folder that removes itself,
// small shapefiles written with plain OGR calls (no code of the data layer involved), so that
// layers have real data to open, and whole-file text reading and writing.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/OgrFixtures.h"
#include "support/TempFolder.h"

namespace carto_test {

// The shared temporary folder, its path given as a filesystem path (the map and document tests
// join, copy and normalise it).
class TempFolder : public quillon::test::TempFolder {
 public:
  std::filesystem::path Path() const { return quillon::test::TempFolder::Path(); }
};

using quillon::test::WriteShapefile;

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace carto_test
