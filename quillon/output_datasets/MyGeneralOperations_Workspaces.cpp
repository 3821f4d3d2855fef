/*
 * Helpers for naming and inspecting geodatabase outputs: they make unique class and table names,
 * test for name clashes, map input field indexes to output field indexes, and tell whether a class
 * is a compressed file geodatabase class. The two name makers share MakeUnique, which asks one
 * clash test about each candidate and writes the chosen name back to the caller's variable. The
 * clash tests and the compression test answer false on any failure. The other three run as top
 * procedures of the module's error handling.
 */
#include "quillon/output_datasets/MyGeneralOperations_Workspaces.h"

#include <string_view>

#include "platform/core/Error.h"
#include "quillon/errors/ErrorHandling.h"

namespace quillon::MyGeneralOperations {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

using ExistsTest = bool (*)(const platform::WorkspacePtr&, const std::string&);

// strName itself, or the first strName_2, strName_3, ... for which exists is False; a missing
// workspace is a failure.
std::string MakeUnique(const platform::WorkspacePtr& pWorkspace, std::string& strName,
                       ExistsTest exists) {
  // A null workspace raises here, before any name is tried; the clash tests alone would answer
  // false and let strName pass unchanged.
  platform::RequireObject(pWorkspace, "pWorkspace");
  const std::string base = strName;
  // The counter is raised before use, so the first suffix is 2: with "Roads" and "Roads_2" taken,
  // the result is "Roads_3". Each candidate is built from the original base.
  long long counter = 1;
  while (exists(pWorkspace, strName)) {
    ++counter;
    strName = base + "_" + std::to_string(counter);
  }
  return strName;
}

}  // namespace

std::string MakeUniqueGDBFeatureClassName(const platform::WorkspacePtr& pWorkspace,
                                          std::string& strName) {
  // std::string() is the fallback result handed to RunProcedure.
  return RunProcedure({"MakeUniqueGDBFeatureClassName", kModule, Role::Top}, std::string(),
                      [&] { return MakeUnique(pWorkspace, strName, &CheckIfFeatureClassExists); });
}

std::string MakeUniqueGDBTableName(const platform::WorkspacePtr& pWorkspace, std::string& strName) {
  return RunProcedure({"MakeUniqueGDBTableName", kModule, Role::Top}, std::string(),
                      [&] { return MakeUnique(pWorkspace, strName, &CheckIfTableExists); });
}

bool CheckIfFeatureClassExists(const platform::WorkspacePtr& pFeatureWorkspace,
                               const std::string& strName) {
  try {
    if (!pFeatureWorkspace) return false;
    // A table of that name also counts as a clash, and any exception reads as no clash.
    return pFeatureWorkspace->FeatureClassExists(strName) ||
           pFeatureWorkspace->TableExists(strName);
  } catch (...) {
    return false;
  }
}

bool CheckIfTableExists(const platform::WorkspacePtr& pFeatureWorkspace,
                        const std::string& strName) {
  try {
    if (!pFeatureWorkspace) return false;
    return pFeatureWorkspace->TableExists(strName) ||
           pFeatureWorkspace->FeatureClassExists(strName);
  } catch (...) {
    return false;
  }
}

FieldCopyMap MakeFieldNameVarArray(const platform::TablePtr& pInClass,
                                   const platform::TablePtr& pOutClass,
                                   const std::vector<FieldListElement>& pFieldList,
                                   bool booNamePairs) {
  FieldCopyMap result;
  RunProcedure({"MakeFieldNameVarArray", kModule, Role::Top}, [&] {
    for (const FieldListElement& element : pFieldList) {
      FieldCopyEntry entry;
      // Each element must be the alternative that booNamePairs asks for; a mismatch raises
      // TypeMismatch and ends the whole list.
      if (booNamePairs) {
        const auto* pair = std::get_if<FieldNamePair>(&element);
        if (pair == nullptr)
          platform::Raise(platform::ErrorNumber::TypeMismatch,
                          "Type mismatch: a field list element is a field where a name pair "
                          "was expected");
        entry.inputName = pair->inputName;
        entry.outputName = pair->outputName;
      } else {
        const auto* field = std::get_if<platform::Field>(&element);
        if (field == nullptr)
          platform::Raise(platform::ErrorNumber::TypeMismatch,
                          "Type mismatch: a field list element is a name pair where a field "
                          "was expected");
        entry.inputName = field->Name();
        entry.outputName = field->Name();
      }
      // The tables are checked per element, so an empty list gives an empty map without touching
      // them.
      entry.inputIndex = platform::RequireObject(pInClass, "pInClass")->FindField(entry.inputName);
      entry.outputIndex =
          platform::RequireObject(pOutClass, "pOutClass")->FindField(entry.outputName);
      result.push_back(std::move(entry));
    }
  });
  return result;
}

bool CheckIfCompressedFileGDB(const platform::FeatureClassPtr& pFeatureClass) {
  try {
    if (!pFeatureClass) return false;
    // Only a category containing "file geodatabase", in any letter case, is looked at further.
    if (platform::FoldCase(pFeatureClass->Category()).find("file geodatabase") == std::string::npos)
      return false;
    const platform::KeyedCollection<platform::Variant> properties = pFeatureClass->PropertySet();
    const platform::Variant* format = properties.Find("Datafile Format");
    if (format == nullptr) return false;
    // The class counts as compressed when "Datafile Format" is 1 as an integer, a real or the text
    // "1". A missing or other value gives false.
    if (const auto* number = std::get_if<std::int32_t>(format)) return *number == 1;
    if (const auto* real = std::get_if<double>(format)) return *real == 1.0;
    if (const auto* text = std::get_if<std::string>(format)) return *text == "1";
    return false;
  } catch (...) {
    return false;
  }
}

}  // namespace quillon::MyGeneralOperations
