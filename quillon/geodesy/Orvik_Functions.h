// Module Orvik_Functions: the spheroid catalogue the two spheroid dialogs offer.
//
// GetSpheroids builds three lists:
// - custom spheroids from the optional file "spheroids.dat" in the extension's library folder
//   (the folder the caller gives): one spheroid per line "name,semi-major axis,semi-minor
//   axis,text";
// - the 71 planets and moons of ESRIPlanetString (codes 107900 to 107970);
// - the 56 earth spheroids of ESRICommonEarthString;
// the two host lists with semi-axes (metres) from the host's spheroid factory, PROJ's database
// through platform::SpatialReference::SpheroidFromCode (EPSG first, then ESRI).
//
// Keys: within one list every key is unique, letter case ignored; a name already present gets
// " (2)", " (3)", ... appended to the bare name, the first that is free (WGS 1984, WGS 1984
// and wgs 1984 give WGS 1984, WGS 1984 (2) and wgs 1984 (3)). Key lists keep list order and
// are not sorted.
//
// The custom file: lines end at CR, CRLF or LF. A line is taken when it has exactly four
// comma-separated fields, a name, and two axes that platform::ParseStrictNumber reads (no
// grouping marks, no "inf"/"nan"); other lines are skipped without a message. A line whose
// axes make no sound spheroid (SpheroidAxes: an axis not above 0, or the semi-minor axis larger
// than the semi-major axis) is left out of the list and named in leftOutLines, which the
// dialogs show in a message. Taken values are used unchanged. A file with no taken line gives
// no custom list, as a missing file does.
//
// Failures: GetSpheroids is a top procedure of module "Orvik_Functions": a file that cannot be
// read, or that holds NUL bytes (not a text file), or any other unexpected failure shows the
// error report and GetSpheroids returns nullptr. ESRIPlanetString and ESRICommonEarthString
// are inner procedures. CreateSpheroidFromCode never reports: any failure gives nullopt, and
// such an entry is left out of its list without a message.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Containers.h"
#include "platform/spatialref/SpatialReference.h"

namespace quillon::Orvik_Functions {

inline constexpr const char* kModule = "Orvik_Functions";
inline constexpr const char* kCustomSpheroidFileName = "spheroids.dat";

// One entry of the catalogue. Fields in the order of the stored entry: key, semi-major axis,
// semi-minor axis, text, host spheroid.
struct SpheroidRecord {
  std::string key;           // the entry's key in its list
  double semiMajorAxis = 0;  // metres (custom: as written in the file)
  double semiMinorAxis = 0;
  std::string text;  // custom: the line's fourth field; host: the identifier
                     // (the first word of its list line, "esriSRSpheroid_WGS1984")
  std::optional<platform::Spheroid> hostSpheroid;  // host entries: the factory's spheroid
};

// What GetSpheroids returns, in the order of the returned record: the custom spheroids and
// their keys, the planetary ones and their keys, the earth ones and their keys.
struct SpheroidCatalog {
  // The custom spheroids and their keys in file order; both absent when "spheroids.dat" does
  // not exist (or has no taken line).
  std::optional<platform::KeyedCollection<SpheroidRecord>> custom;
  std::optional<std::vector<std::string>> customKeys;
  // The custom file's lines left out for their axes, in file order, each "line <n> (<name>):
  // <fault>" with n counted from 1; empty when none was.
  std::vector<std::string> leftOutLines;
  // The planetary spheroids and their keys in list order.
  platform::KeyedCollection<SpheroidRecord> planetary;
  std::vector<std::string> planetaryKeys;
  // The earth spheroids and their keys in list order.
  platform::KeyedCollection<SpheroidRecord> earth;
  std::vector<std::string> earthKeys;
};

// The host's spheroid factory: a spheroid by numeric code, or nullopt when unknown.
using SpheroidFactory = std::function<std::optional<platform::Spheroid>(std::int32_t code)>;
// platform::SpatialReference::SpheroidFromCode.
SpheroidFactory HostSpheroidFactory();

// The catalogue, with the custom file of libraryFolder and the host's factory or the one given;
// nullptr after a reported failure.
std::shared_ptr<SpheroidCatalog> GetSpheroids(const std::string& libraryFolder);
std::shared_ptr<SpheroidCatalog> GetSpheroids(const std::string& libraryFolder,
                                              const SpheroidFactory& factory);

// The path of the custom file in folder: folder + "spheroids.dat" when folder ends in "/" or
// "\", else folder + "/spheroids.dat".
std::string CustomSpheroidFilePath(const std::string& folder);

// The host lists: one line per spheroid, each followed by CRLF: identifier, blank, code,
// blank, display name, ". " (line 7055 ends in a blank without the full stop, the last line
// 107037 in the full stop without the blank).
std::string ESRIPlanetString();
std::string ESRICommonEarthString();

// The factory's spheroid for a code given as text (an integer, blanks around it allowed);
// nullopt for a text that is not a 32-bit integer, an unknown code or a failing factory.
std::optional<platform::Spheroid> CreateSpheroidFromCode(const SpheroidFactory& factory,
                                                         const std::string& code);

}  // namespace quillon::Orvik_Functions
