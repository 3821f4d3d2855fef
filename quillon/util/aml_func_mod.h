// Module aml_func_mod: host version, registry and file-system queries, and the system's small
// library of text, path and number routines.
//
// Failure convention (quillon/errors/ErrorHandling.h): every routine is a top procedure of module
// "aml_func_mod" (an unexpected failure is shown in the error dialog and the routine returns
// its empty result: empty text or False), except SubKey (inner: it passes a failure on),
// ParseString (never reports; see below), ExistFileDir and CanCreateFileIn (never report: any
// failure is False).
//
// Texts are UTF-8. Positions and lengths the routines speak of count characters (see
// TextCharacters.h); a blank is the space character only, and trimming removes blanks at both
// ends and nothing else.
//
// Paths on this platform: "/" separates folders, and a "." counts as an extension only within
// the last path component (after the last "/"): ClipExtension of ‹/maps1.2/roads› gives the
// path back rather than cutting ‹.2/roads›.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Application;
class Field;
}  // namespace platform

namespace quillon::aml_func_mod {

inline constexpr const char* kModule = "aml_func_mod";
inline constexpr const char* kUnknownArcGISVersion = "Unable to determine ArcGIS Version!";

// ---- Host version, registry and file-system queries ----

// The host's version text: the value "RealVersion" of HKEY_LOCAL_MACHINE
// SubKey("ESRI", "ArcGIS", "") in the registry store, read as text whatever its type (a long
// reads as its decimal digits). kUnknownArcGISVersion when the key or the value is missing; an
// empty stored text gives an empty result.
std::string ReturnArcGISVersion();

// "Software\" + first + "\" + second, then "\" + third when third is not empty.
std::string SubKey(const std::string& first, const std::string& second, const std::string& third);

// The last entry of the application's template list: the open document's path (the user's
// home folder for an unsaved document), as the host gives it. Empty text after a failure (no
// application, an empty template list).
std::string GetMxDocPath(const platform::Application* application);

// The canonical absolute form of an existing path (symbolic links, "." and ".." resolved);
// a path that ends in "/" and names a folder keeps its final "/". A path that does not exist,
// or cannot be resolved, comes back unchanged.
std::string GetFullFileString(const std::string& path);

// True when a directory listing of the path finds a regular file (symbolic links followed):
// not a folder and not a hidden file (a name beginning with "."). The last path component may
// hold the wildcards "*" and "?" (fnmatch, case-sensitive), then any match counts; the folder
// part is taken literally (the current folder when the path has no "/"). A path holding a NUL
// character is malformed: reported, False.
bool FileExists(const std::string& path);

// True when a file or folder of any kind (hidden ones, dangling symbolic links included)
// exists at the path; False for an empty path and whenever the query fails. Never reports.
bool ExistFileDir(const std::string& path);

// True when a file can be created in the folder at path: a file of a unique name is made there
// and removed again (permission bits alone would not tell, as they do not bind the superuser,
// and a folder such as /proc takes no new file from anyone). False for an empty path, a path
// that is not a folder, and whenever the probe fails. Never reports.
bool CanCreateFileIn(const std::string& path);

// ---- Text routines ----

// Splits text at delimiter into tokens (indices 0..n). When text without its delimiters is
// blank, tokens is left exactly as it was. Otherwise the last character is never examined; a
// single quote opens a span in which delimiters do not split, and a closed pair of quotes is
// blanked out; pieces are trimmed; a delimiter ending a piece is dropped; two delimiters in a
// row give an empty token. With "." : ‹10.0.2414› gives ‹10›, ‹0›, ‹2414›; ‹'a.b'.c› gives
// ‹a.b›, ‹c›; ‹a.› gives ‹a›. Never reports a failure.
void ParseString(const std::string& text, std::vector<std::string>& tokens, char delimiter);

// Without a replacement: removes occurrences of find (every one for a one-character find; an
// occurrence that only arises by joining before the search position stays: ‹aabb› without ‹ab›
// gives ‹ab›). With a replacement: overwrites the text from each occurrence on with the
// replacement, character for character, never changing the text's length (‹a.b.c›, ‹.›, ‹XY›
// gives ‹aXYXY›). An empty find, or an empty replacement, returns the text unchanged.
std::string Subst(const std::string& text, const std::string& find,
                  const std::optional<std::string>& replacement = std::nullopt);

// The text behind, respectively before, the first occurrence of find; empty when find does
// not occur. (An empty find occurs at the start.)
std::string After(const std::string& text, const std::string& find);
std::string Before(const std::string& text, const std::string& find);

// Drops characters found in rightChars from the end, then characters found in leftChars from
// the start (ASCII letters match in either case). text holds the result afterwards, which is
// also returned.
std::string BasicTrimAvenue(std::string& text, const std::string& leftChars,
                            const std::string& rightChars);

// The number's decimal text (at most 15 significant digits, never in exponent form) with ","
// between groups of three digits of its integer part: 1234567 gives ‹1,234,567›, -1000 gives
// ‹-1,000›, 1234.5678 gives ‹1,234.5678›. A number that is not finite is a failure (empty text).
std::string InsertCommas(double value);

// ---- Path routines (see the head of this file for "/" and ".") ----

// The path without its extension: ‹/data/roads.shp› gives ‹/data/roads›; a path without a "."
// in its last component comes back trimmed. Failure (empty text) for an empty path or one that
// holds only "." and blanks.
std::string ClipExtension(const std::string& path);
// ClipExtension(path) + "." + extension.
std::string SetExtension(const std::string& path, const std::string& extension);
// The folder part, ending in "/": ‹/data/roads.shp› gives ‹/data/›, ‹/data/› gives ‹/›,
// ‹roads.shp› gives ‹roads.shp/›. Failure (empty text) for a path of only "/" and blanks.
std::string ReturnDir(const std::string& path);
// The last "/"-part: ‹/data/roads.shp› gives ‹roads.shp›, ‹/data/› gives ‹data›.
std::string ReturnFilename(const std::string& path);

// True for the field type codes 0 (small integer), 1 (integer), 2 (single) and 3 (double).
bool FieldIsNumeric(std::int32_t fieldType);
// The same for the field's type; no field (nullptr) is a failure (False).
bool FieldIsNumeric(const platform::Field* field);

// The path itself when nothing exists there; else the first of base_2 + extension,
// base_3 + extension, ... at which nothing exists. The extension is the last "." and what
// follows when that "." is among the path's last five characters and in its last component;
// otherwise the whole path is the base (‹/out/data.backup› gives ‹/out/data.backup_2›).
std::string MakeUniqueFilename(const std::string& path);

}  // namespace quillon::aml_func_mod
