/*
 * Builds a spheroid catalog from three lists: an optional custom text file in the library folder,
 * then a planetary list and an earth list that are generated from the tables here as
 * CRLF-separated lines of the form "identifier code name.". GetSpheroids runs as a top procedure
 * and reads the lists in that order, so any raise (an unreadable or binary custom file, a host
 * line without a code) is reported and gives no catalog at all. Within each list, UniqueKeys gives
 * repeated names distinct keys. A host line whose code does not yield a spheroid through the
 * factory is skipped silently, and so is a custom line that does not parse; a custom line whose
 * axes are unsound is recorded in leftOutLines.
 */
#include "quillon/geodesy/Orvik_Functions.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "platform/core/Error.h"
#include "platform/core/NumberText.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/geodesy/SpheroidAxes.h"

namespace quillon::Orvik_Functions {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

// Separator between host list lines. Each generated line ends with it, so cutting a list leaves an
// empty last piece, which ReadHostList skips.
constexpr const char* kCrLf = "\r\n";
// The run-time error for a file that exists but cannot be read.
constexpr std::int32_t kPathFileAccessError = 75;

// The planets and moons, in list order; line i has the code 107900 + i.
constexpr const char* kPlanetNames[] = {"Mercury",
                                        "Venus 1985",
                                        "Venus 2000",
                                        "The Moon",
                                        "Mars 1979",
                                        "Mars 2000",
                                        "Mars - Deimos",
                                        "Mars - Phobos",
                                        "Jupiter",
                                        "Jupiter - Adrastea",
                                        "Jupiter - Amalthea",
                                        "Jupiter - Ananke",
                                        "Jupiter - Callisto",
                                        "Jupiter - Carme",
                                        "Jupiter - Elara",
                                        "Jupiter - Europa",
                                        "Jupiter - Ganymede",
                                        "Jupiter - Himalia",
                                        "Jupiter - Io",
                                        "Jupiter - Leda",
                                        "Jupiter - Lysithea",
                                        "Jupiter - Metis",
                                        "Jupiter - Pasiphae",
                                        "Jupiter - Sinope",
                                        "Jupiter - Thebe",
                                        "Saturn",
                                        "Saturn - Atlas",
                                        "Saturn - Calypso",
                                        "Saturn - Dione",
                                        "Saturn - Enceladus",
                                        "Saturn - Epimetheus",
                                        "Saturn - Helene",
                                        "Saturn - Hyperion",
                                        "Saturn - Iapetus",
                                        "Saturn - Janus",
                                        "Saturn - Mimas",
                                        "Saturn - Pan",
                                        "Saturn - Pandora",
                                        "Saturn - Phoebe",
                                        "Saturn - Prometheus",
                                        "Saturn - Rhea",
                                        "Saturn - Telesto",
                                        "Saturn - Tethys",
                                        "Saturn - Titan",
                                        "Uranus",
                                        "Uranus - Ariel",
                                        "Uranus - Belinda",
                                        "Uranus - Bianca",
                                        "Uranus - Cordelia",
                                        "Uranus - Cressida",
                                        "Uranus - Desdemona",
                                        "Uranus - Juliet",
                                        "Uranus - Miranda",
                                        "Uranus - Oberon",
                                        "Uranus - Ophelia",
                                        "Uranus - Portia",
                                        "Uranus - Puck",
                                        "Uranus - Rosalind",
                                        "Uranus - Titania",
                                        "Uranus - Umbriel",
                                        "Neptune",
                                        "Neptune - Despina",
                                        "Neptune - Galatea",
                                        "Neptune - Larissa",
                                        "Neptune - Naiad",
                                        "Neptune - Nereid",
                                        "Neptune - Proteus",
                                        "Neptune - Thalassa",
                                        "Neptune - Triton",
                                        "Pluto",
                                        "Pluto - Charon"};
// ESRIPlanetString numbers the names in table order from this value, so inserting or reordering a
// name shifts the code of every later name.
constexpr std::int32_t kFirstPlanetCode = 107900;

// One line of the earth list, in the order its text is written: identifier, code, name, ending.
struct EarthLine {
  // The first word of the line; ReadHostList stores it in the record next to the axes.
  const char* identifier;
  // Written as text and parsed back by CreateSpheroidFromCode as a 32-bit integer for the factory.
  std::int32_t code;
  const char* name;
  // ReadHostList trims the spaces and then drops one trailing period, so ". ", " " and "." all
  // leave the bare name.
  const char* ending;  // what follows the name
};

// The earth spheroids, in list order.
constexpr EarthLine kEarthLines[] = {
    {"esriSRSpheroid_Airy1830", 7001, "Airy 1830", ". "},
    {"esriSRSpheroid_ModifiedAiry", 7002, "Airy modified", ". "},
    {"esriSRSpheroid_ATS1977", 7041, "Average Terrestrial System 1977", ". "},
    {"esriSRSpheroid_Australian", 7003, "Australian National", ". "},
    {"esriSRSpheroid_Bessel1841", 7004, "Bessel 1841", ". "},
    {"esriSRSpheroid_ModifiedBessel", 7005, "Bessel modified", ". "},
    {"esriSRSpheroid_BesselNamibia", 7006, "Bessel Namibia", ". "},
    {"esriSRSpheroid_Clarke1858", 7007, "Clarke 1858", ". "},
    {"esriSRSpheroid_Clarke1866", 7008, "Clarke 1866", ". "},
    {"esriSRSpheroid_Clarke1866Michigan", 7009, "Clarke 1866 Michigan", ". "},
    {"esriSRSpheroid_Clarke1880", 7034, "Clarke 1880", ". "},
    {"esriSRSpheroid_Clarke1880Arc", 7013, "Clarke 1880 (Arc)", ". "},
    {"esriSRSpheroid_Clarke1880Benoit", 7010, "Clarke 1880 (Benoit)", ". "},
    {"esriSRSpheroid_Clarke1880IGN", 7011, "Clarke 1880 (IGN)", ". "},
    {"esriSRSpheroid_Clarke1880RGS", 7012, "Clarke 1880 (RGS)", ". "},
    {"esriSRSpheroid_Clarke1880SGA", 7014, "Clarke 1880 (SGA)", ". "},
    {"esriSRSpheroid_Everest1830", 7042, "Everest 1830", ". "},
    {"esriSRSpheroid_Everest1937", 7015, "Everest (adjustment 1937)", ". "},
    {"esriSRSpheroid_Everest1962", 7044, "Everest (definition 1962)", ". "},
    {"esriSRSpheroid_Everest1967", 7016, "Everest (definition 1967)", ". "},
    {"esriSRSpheroid_Everest1975", 7045, "Everest (definition 1975)", ". "},
    {"esriSRSpheroid_ModifiedEverest", 7018, "Everest modified", ". "},
    {"esriSRSpheroid_GEM10C", 7031, "GEM gravity potential model", ". "},
    {"esriSRSpheroid_GRS1967", 7036, "GRS 1967 = International 1967", ". "},
    {"esriSRSpheroid_GRS1980", 7019, "GRS 1980", ". "},
    {"esriSRSpheroid_Helmert1906", 7020, "Helmert 1906", ". "},
    {"esriSRSpheroid_Indonesian", 7021, "Indonesian National", ". "},
    {"esriSRSpheroid_International1924", 7022, "International 1924", ". "},
    {"esriSRSpheroid_International1967", 7023, "International 1967", ". "},
    {"esriSRSpheroid_Krasovsky1940", 7024, "Krasovsky 1940", ". "},
    {"esriSRSpheroid_NWL9D", 7025, "Transit precise ephemeris", ". "},
    {"esriSRSpheroid_OSU86F", 7032, "OSU 1986 geoidal model", ". "},
    {"esriSRSpheroid_OSU91A", 7033, "OSU 1991 geoidal model", ". "},
    {"esriSRSpheroid_Plessis1817", 7027, "Plessis 1817", ". "},
    {"esriSRSpheroid_Sphere", 7035, "Authalic sphere", ". "},
    {"esriSRSpheroid_Struve1860", 7028, "Struve 1860", ". "},
    {"esriSRSpheroid_WarOffice", 7029, "War Office", ". "},
    {"esriSRSpheroid_NWL10D", 7026, "NWL-10D", ". "},
    {"esriSRSpheroid_WGS1972", 7043, "WGS 1972", ". "},
    {"esriSRSpheroid_WGS1984", 7030, "WGS 1984", ". "},
    {"esriSRSpheroid_WGS1966", 107001, "WGS 1966", ". "},
    {"esriSRSpheroid_Fischer1960", 107002, "Fischer 1960", ". "},
    {"esriSRSpheroid_Fischer1968", 107003, "Fischer 1968", ". "},
    {"esriSRSpheroid_ModifiedFischer", 107004, "Fischer modified", ". "},
    {"esriSRSpheroid_Hough1960", 7053, "Hough 1960", ". "},
    {"esriSRSpheroid_ModifiedEverest1969", 107006, "Everest modified 1969", ". "},
    {"esriSRSpheroid_Walbeck", 107007, "Walbeck", ". "},
    {"esriSRSpheroid_SphereArcInfo", 107008, "Authalic sphere (ARC/INFO)", ". "},
    {"esriSRSpheroid_GRS1967Truncated", 107036, "GRS 1967 Truncated", ". "},
    {"esriSRSpheroid_Clarke1866Authalic", 7052, "Clarke 1866 Authalic Sphere", ". "},
    {"esriSRSpheroid_Danish1876", 7051, "Danish 1876", ". "},
    {"esriSRSpheroid_PZ1990", 7054, "PZ 1990", ". "},
    {"esriSRSpheroid_Clarke1880_IntlFt", 7055, "Clarke 1880 (Intl Foot)", " "},
    {"esriSRSpheroid_International1924Authalic", 7057, "Authalic sphere based upon Intl 1924",
     ". "},
    {"esriSRSpheroid_Hughes1980", 7058, "Hughes 1980", ". "},
    {"esriSRSpheroid_MajorAuxiliarySphere_WGS1984", 107037,
     "Major auxiliary sphere based upon WGS 1984", "."},
};

// Only spaces are removed, not tabs or line ends: "  GRS 1980  " becomes "GRS 1980", and a text of
// only spaces gives "".
std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Cuts text at every occurrence of separator (n separators give n + 1 pieces).
std::vector<std::string> Cut(std::string_view text, std::string_view separator) {
  // Empty text gives one empty piece, and adjacent separators give an empty piece between them:
  // Cut("a,,b", ",") is "a", "", "b".
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // start moves past each separator; the piece after the last separator is appended below even
  // when it is empty.
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos;
       start = at + separator.size()) {
    pieces.emplace_back(text.substr(start, at - start));
  }
  pieces.emplace_back(text.substr(start));
  return pieces;
}

// Gives each name of one list its key: the name itself when the list has no key like it (letter
// case ignored), else name (2), name (3), ..., the first that is free. The counter to try next
// is kept per bare name (case folded), so a list of many equal names is numbered in one pass:
// every number below it is taken for that name in any case (keys are never removed), and each
// candidate is still looked up, as a name like "A (2)" may be in the list literally.
class UniqueKeys {
 public:
  // Keeps a reference, not a copy, so For sees every key the caller has added since; the
  // collection must outlive this object.
  explicit UniqueKeys(const platform::KeyedCollection<SpheroidRecord>& collection)
      : collection_(collection) {}

  // With "WGS 1984" in the collection, For("WGS 1984") tries "WGS 1984 (2)" and returns it if it
  // is free. Once the caller has added that key, a later For("wgs 1984") starts at 2, finds it
  // taken and returns "wgs 1984 (3)".
  std::string For(const std::string& name) {
    if (!collection_.Contains(name)) return name;
    // try_emplace sets the counter to 2 only the first time a folded name is seen. The reference
    // stays valid when later names are inserted, because unordered_map does not move its elements
    // on rehash.
    long long& next = next_.try_emplace(platform::FoldCase(name), 2).first->second;
    for (;; ++next) {
      // The candidate is built from the name as given, not the folded one, so the key keeps the
      // caller's letter case.
      std::string key = name + " (" + std::to_string(next) + ")";
      // next stays on the key given: the caller may leave it unused, and it is free until then.
      if (!collection_.Contains(key)) return key;
    }
  }

 private:
  const platform::KeyedCollection<SpheroidRecord>& collection_;
  // The next number to try, per case-folded name.
  std::unordered_map<std::string, long long> next_;
};

// The file's lines; a line ends at CR, CRLF or LF, and the last needs no end mark.
std::vector<std::string_view> Lines(std::string_view content) {
  // The views point into content, so content must outlive the returned lines.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] != '\r' && content[i] != '\n') continue;
    lines.push_back(content.substr(start, i - start));
    // CRLF counts as one end mark; LF followed by CR counts as two and yields an empty line
    // between them. "a\r\n\nb" gives "a", "", "b".
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Content that ends with an end mark adds no empty last line.
  if (start < content.size()) lines.push_back(content.substr(start));
  return lines;
}

// The custom list, when the file exists (asked of the file system directly: a regular file,
// links followed).
void ReadCustomSpheroids(const std::string& libraryFolder, SpheroidCatalog& catalog) {
  // The path is the library folder joined with the custom file name by CustomSpheroidFilePath.
  const std::string path = CustomSpheroidFilePath(libraryFolder);
  std::error_code error;
  // The error_code overload does not throw: a missing file, or one whose status cannot be read,
  // counts as not a regular file, and the catalog keeps no custom list.
  if (!std::filesystem::is_regular_file(std::filesystem::status(path, error))) return;
  std::string content;
  {
    // Binary mode keeps CR bytes, so Lines sees the file's own line ends.
    std::ifstream file(path, std::ios::binary);
    if (!file)
      platform::Raise(kPathFileAccessError,
                      "Path/File access error: cannot open the custom spheroid file " + path);
    content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A read failure raises 75 too, before any line is used.
    if (file.bad())
      platform::Raise(kPathFileAccessError,
                      "Path/File access error: cannot read the custom spheroid file " + path);
  }
  // This raise ends GetSpheroids before the host lists are read.
  if (content.find('\0') != std::string::npos)
    platform::Raise(platform::ErrorNumber::InvalidArgument,
                    "The custom spheroid file " + path +
                        " is not a text file (it holds NUL bytes); no custom spheroids are read");
  // Lines are collected here and moved into the catalog only when at least one is accepted. A file
  // whose lines are all rejected still leaves its entries in leftOutLines.
  platform::KeyedCollection<SpheroidRecord> custom;
  // Keys are unique only within the custom list; a custom name may equal a name in a host list.
  UniqueKeys uniqueKeys(custom);
  std::vector<std::string> keys;
  std::size_t lineNumber = 0;
  // lineNumber counts every line, skipped and empty ones included, starting at 1, so the numbers
  // in leftOutLines match the file's own lines.
  for (std::string_view line : Lines(content)) {
    ++lineNumber;
    const std::vector<std::string> fields = Cut(line, ",");
    // A line needs exactly four comma-separated fields and a non-empty name:
    // "Mine,6378137,6356752.3,note" passes, while a note that contains a comma gives five fields
    // and the line is dropped without a record.
    if (fields.size() != 4 || fields[0].empty()) continue;
    const std::optional<double> major = platform::ParseStrictNumber(fields[1]);
    const std::optional<double> minor = platform::ParseStrictNumber(fields[2]);
    // Axes that are not numbers are dropped silently; only parsed axes that fail the shared axes
    // test are recorded.
    if (!major || !minor) continue;
    if (const auto fault = SpheroidAxes::FindAxesFault(*major, *minor)) {
      catalog.leftOutLines.push_back("line " + std::to_string(lineNumber) + " (" + fields[0] +
                                     "): " + fault->text);
      continue;
    }
    std::string key = uniqueKeys.For(fields[0]);
    // A custom record has no spheroid object, and its fourth field sits where host records keep
    // the identifier.
    custom.Add(key, SpheroidRecord{key, *major, *minor, fields[3], std::nullopt});
    // keys keeps the file order; the collection itself serves lookup by key.
    keys.push_back(std::move(key));
  }
  if (keys.empty()) return;
  catalog.custom = std::move(custom);
  catalog.customKeys = std::move(keys);
}

// A host list from its text (ESRIPlanetString or ESRICommonEarthString).
void ReadHostList(const std::string& listText, const SpheroidFactory& factory,
                  platform::KeyedCollection<SpheroidRecord>& collection,
                  std::vector<std::string>& keys) {
  // The counters start empty for each list, so numbering is per list.
  UniqueKeys uniqueKeys(collection);
  for (const std::string& piece : Cut(listText, kCrLf)) {
    const std::string line = Trim(piece);
    // Skips blank lines, among them the empty piece after the final CRLF.
    if (line.empty()) continue;
    const std::vector<std::string> words = Cut(line, " ");
    // This raise ends the whole catalog read, not just this line.
    if (words.size() < 2)
      platform::Raise(platform::ErrorNumber::SubscriptOutOfRange,
                      "Subscript out of range: the spheroid line '" + line + "' has no code");
    const std::string& identifier = words[0];
    const std::string& code = words[1];
    // The name is the rest of the line after the code's text and one space. This keeps the name's
    // own spacing, which cutting at spaces would lose: "esriSRSpheroid_GRS1980 7019 GRS 1980."
    // gives "GRS 1980.".
    const std::size_t nameStart = line.find(code) + code.size() + 1;
    std::string name = nameStart < line.size() ? line.substr(nameStart) : std::string();
    // Trim has already removed trailing spaces, so one period is all that can end the name.
    if (!name.empty() && name.back() == '.') name.pop_back();
    // The key is chosen before the spheroid is created. If the line is skipped, the key stays free
    // for the next equal name, as For allows.
    std::string key = uniqueKeys.For(name);
    // Any failure to make a spheroid comes back as no value, and the line is skipped without a
    // report.
    const std::optional<platform::Spheroid> spheroid = CreateSpheroidFromCode(factory, code);
    if (!spheroid) continue;
    // The axes are copied out of the spheroid, and the spheroid itself is kept as the record's
    // last field.
    collection.Add(key, SpheroidRecord{key, spheroid->semiMajorAxis, spheroid->semiMinorAxis,
                                       identifier, spheroid});
    keys.push_back(std::move(key));
  }
}

// "Jupiter - Io" becomes "esriSRSpheroid_JupiterIo", and "Venus 1985" becomes
// "esriSRSpheroid_Venus1985". At " - " the index moves by 2, and the loop's increment skips the
// third character. Every other space is dropped.
std::string PlanetIdentifier(std::string_view name) {
  std::string identifier = "esriSRSpheroid_";
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name.compare(i, 3, " - ") == 0) {
      i += 2;
      continue;
    }
    if (name[i] != ' ') identifier.push_back(name[i]);
  }
  return identifier;
}

}  // namespace

// The platform's own code-to-spheroid function; the one-argument GetSpheroids uses it.
SpheroidFactory HostSpheroidFactory() { return &platform::SpatialReference::SpheroidFromCode; }

// A folder that ends in either separator is joined as it is: "/opt/lib" and "/opt/lib/" give the
// same path.
std::string CustomSpheroidFilePath(const std::string& folder) {
  const bool endsInSeparator = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  return folder + (endsInSeparator ? "" : "/") + kCustomSpheroidFileName;
}

std::shared_ptr<SpheroidCatalog> GetSpheroids(const std::string& libraryFolder) {
  return GetSpheroids(libraryFolder, HostSpheroidFactory());
}

std::shared_ptr<SpheroidCatalog> GetSpheroids(const std::string& libraryFolder,
                                              const SpheroidFactory& factory) {
  // The three collections are separate, so a name that occurs in both host lists keeps its bare
  // key in each.
  return RunProcedure({"GetSpheroids", kModule, Role::Top}, nullptr, [&] {
    auto catalog = std::make_shared<SpheroidCatalog>();
    ReadCustomSpheroids(libraryFolder, *catalog);
    ReadHostList(ESRIPlanetString(), factory, catalog->planetary, catalog->planetaryKeys);
    ReadHostList(ESRICommonEarthString(), factory, catalog->earth, catalog->earthKeys);
    return catalog;
  });
}

// Lines read like "esriSRSpheroid_Mercury 107900 Mercury. " followed by CRLF, with the codes
// counting up in table order.
std::string ESRIPlanetString() {
  return RunProcedure({"ESRIPlanetString", kModule, Role::Inner}, [] {
    std::string text;
    std::int32_t code = kFirstPlanetCode;
    for (const char* name : kPlanetNames) {
      text += PlanetIdentifier(name) + " " + std::to_string(code++) + " " + name + ". " + kCrLf;
    }
    return text;
  });
}

// Each line is identifier, code, name and the entry's own ending, followed by CRLF.
std::string ESRICommonEarthString() {
  return RunProcedure({"ESRICommonEarthString", kModule, Role::Inner}, [] {
    std::string text;
    for (const EarthLine& line : kEarthLines) {
      text += std::string(line.identifier) + " " + std::to_string(line.code) + " " + line.name +
              line.ending + kCrLf;
    }
    return text;
  });
}

std::optional<platform::Spheroid> CreateSpheroidFromCode(const SpheroidFactory& factory,
                                                         const std::string& code) {
  // Every exception, whether from parsing or from the factory, is turned into no spheroid, so a
  // code the host rejects only skips its line.
  try {
    const std::string text = Trim(code);
    std::int32_t value = 0;
    // from_chars accepts a leading '-' but not '+', and gives an error outside the 32-bit range: "
    // 7019 " gives 7019, while "+7019", "7019a" and "" give no value.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
      return std::nullopt;
    if (!factory) return std::nullopt;
    return factory(value);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace quillon::Orvik_Functions
