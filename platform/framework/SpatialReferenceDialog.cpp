/*
 * Builds the coordinate-system catalogue from PROJ's database, searches it, turns an entry into a
 * SpatialReference and answers the scripted dialog. ReadCatalogue creates a PROJ context and a
 * parameter set, and frees the list, the parameters and the context in that order before it
 * returns. CoordinateSystemCatalogue keeps the result in a function-local static, so the database
 * is read only on first use and a failed read stays empty for the process.
 */
#include "platform/framework/SpatialReferenceDialog.h"

#include <proj.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace platform {
namespace {

// Goes through unsigned char so bytes above 127 never reach tolower as negative values; multibyte
// UTF-8 letters are left as they are.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trimmed(const std::string& text) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto first = std::find_if_not(text.begin(), text.end(), blank);
  // base() points one past the last non-blank character; for an all-blank text first is end and
  // last is begin, so the result is empty.
  auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  return first < last ? std::string(first, last) : std::string();
}

std::vector<CoordinateSystemEntry> ReadCatalogue() {
  std::vector<CoordinateSystemEntry> entries;
  PJ_CONTEXT* context = proj_context_create();
  if (context == nullptr) return entries;
  const PJ_TYPE types[] = {PJ_TYPE_GEOGRAPHIC_2D_CRS, PJ_TYPE_PROJECTED_CRS};
  PROJ_CRS_LIST_PARAMETERS* parameters = proj_get_crs_list_parameters_create();
  if (parameters != nullptr) {
    parameters->types = types;
    parameters->typesCount = 2;
    parameters->allow_deprecated = 0;
    int count = 0;
    PROJ_CRS_INFO** list =
        proj_get_crs_info_list_from_database(context, nullptr, parameters, &count);
    if (list != nullptr) {
      entries.reserve(static_cast<std::size_t>(std::max(count, 0)));
      // Stops at count or at the first null slot; an entry without authority, code or name is
      // skipped.
      for (int i = 0; i < count && list[i] != nullptr; ++i) {
        const PROJ_CRS_INFO& info = *list[i];
        if (info.auth_name == nullptr || info.code == nullptr || info.name == nullptr) continue;
        entries.push_back(CoordinateSystemEntry{info.auth_name, info.code, info.name,
                                                info.type == PJ_TYPE_PROJECTED_CRS
                                                    ? SpatialReferenceKind::Projected
                                                    : SpatialReferenceKind::Geographic});
      }
      proj_crs_info_list_destroy(list);
    }
    proj_get_crs_list_parameters_destroy(parameters);
  }
  proj_context_destroy(context);
  return entries;
}

}  // namespace

const std::vector<CoordinateSystemEntry>& CoordinateSystemCatalogue() {
  static const std::vector<CoordinateSystemEntry> catalogue = ReadCatalogue();
  return catalogue;
}

std::vector<CoordinateSystemEntry> SearchCoordinateSystems(
    const std::vector<CoordinateSystemEntry>& entries, const std::string& text) {
  const std::string wanted = Lower(Trimmed(text));
  if (wanted.empty()) return entries;
  std::vector<CoordinateSystemEntry> found;
  for (const CoordinateSystemEntry& entry : entries) {
    // The text is lowered but the bare code is not, so a code holding capitals matches only in its
    // AUTHORITY:CODE form; e.g. " EPSG:4326 " becomes "epsg:4326" and matches the EPSG entry 4326.
    if (entry.code == wanted || Lower(entry.authority + ":" + entry.code) == wanted ||
        Lower(entry.name).find(wanted) != std::string::npos)
      found.push_back(entry);
  }
  return found;
}

std::vector<CoordinateSystemEntry> SearchCoordinateSystems(const std::string& text) {
  return SearchCoordinateSystems(CoordinateSystemCatalogue(), text);
}

SpatialReferencePtr SpatialReferenceOf(const CoordinateSystemEntry& entry) {
  return SpatialReference::FromUserInput(entry.authority + ":" + entry.code);
}

SpatialReferencePtr ScriptedSpatialReferenceDialog::Choose(const std::string& title,
                                                           const SpatialReferencePtr& current) {
  shown_.push_back(Shown{title, current});
  // The request is recorded even when the empty queue cancels it.
  if (answers_.empty()) return nullptr;
  SpatialReferencePtr answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

}  // namespace platform
