// Internal helper of the unique-name routines: where a path is cut to number it.
//
// The extension is the last "." and everything after it when that "." is among the path's last
// five characters and lies in the last path component (after the last "/"); the base is what
// stands in front of it. Otherwise the base is the whole path and the extension is empty.
// ‹/out/polys.txt› gives ‹/out/polys› and ‹.txt›; ‹/out/data.backup› and ‹/my.d/roads› have
// no extension.
#pragma once

#include <string>
#include <utility>

#include "quillon/util/TextCharacters.h"

namespace quillon::detail {

struct NumberedPath {
  std::string base;
  std::string extension;
  // base + "_" + counter + extension
  std::string Candidate(long long counter) const {
    return base + "_" + std::to_string(counter) + extension;
  }
};

inline NumberedPath SplitForNumbering(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  const std::vector<std::string_view> characters = Characters(path);
  std::size_t lastFiveStart = path.size();
  for (std::size_t i = 0; i < 5 && i < characters.size(); ++i)
    lastFiveStart -= characters[characters.size() - 1 - i].size();
  if (dot != std::string::npos && dot >= lastFiveStart &&
      (slash == std::string::npos || dot > slash))
    return {path.substr(0, dot), path.substr(dot)};
  return {path, {}};
}

}  // namespace quillon::detail
