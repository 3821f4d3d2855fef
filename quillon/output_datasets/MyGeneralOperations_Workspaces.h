// Module MyGeneralOperations, names inside geodatabase workspaces: free class and table names,
// whether a class or table of a name exists, the field copy map of the planetary converters,
// and whether a class lies in a compressed file geodatabase.
//
// Failure convention (quillon/errors/ErrorHandling.h):
// - MakeUniqueGDBFeatureClassName and MakeUniqueGDBTableName are top procedures of module
//   "MyGeneralOperations": an unexpected failure (no workspace, for one) is shown in the error
//   dialog and they return empty text.
// - MakeFieldNameVarArray is a top procedure too; after a failure it returns the entries built
//   before it (a list element of the other kind than booNamePairs says is such a failure, as is
//   a missing class).
// - CheckIfFeatureClassExists, CheckIfTableExists and CheckIfCompressedFileGDB never report:
//   every failure on the way gives False.
// None shows a message of its own. Names are matched without regard to letter case, as the
// workspaces match them.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/geodatabase/Geodatabase.h"
#include "quillon/util/MyGeneralOperations_Module.h"

namespace quillon::MyGeneralOperations {

// The first free feature-class name: strName itself when CheckIfFeatureClassExists is False
// for it, else the first of strName_2, strName_3, ... for which it is False. strName holds the
// result afterwards (‹Parcels› taken gives ‹Parcels_2›).
std::string MakeUniqueGDBFeatureClassName(const platform::WorkspacePtr& pWorkspace,
                                          std::string& strName);
// The same with CheckIfTableExists.
std::string MakeUniqueGDBTableName(const platform::WorkspacePtr& pWorkspace, std::string& strName);

// True when a feature class of that name opens in the workspace, else when a table of that
// name opens there; False otherwise and for no workspace. CheckIfTableExists asks in the other
// order (table first); the answers are the same.
bool CheckIfFeatureClassExists(const platform::WorkspacePtr& pFeatureWorkspace,
                               const std::string& strName);
bool CheckIfTableExists(const platform::WorkspacePtr& pFeatureWorkspace,
                        const std::string& strName);

// One entry of the field copy map: a field of the input class, its index there (FindField:
// -1 when absent), the field of the output class it is copied to and its index there (-1 when
// absent).
struct FieldCopyEntry {
  std::string inputName;
  std::int32_t inputIndex = -1;
  std::string outputName;
  std::int32_t outputIndex = -1;
  friend bool operator==(const FieldCopyEntry&, const FieldCopyEntry&) = default;
};
using FieldCopyMap = std::vector<FieldCopyEntry>;

// An element of a field list: a field (its name serves as input and output name), or a name
// pair (input field name, output field name).
struct FieldNamePair {
  std::string inputName;
  std::string outputName;
};
using FieldListElement = std::variant<platform::Field, FieldNamePair>;

// One entry per element of pFieldList, in order: [input name, pInClass FindField(input name),
// output name, pOutClass FindField(output name)]. With booNamePairs every element must be a
// FieldNamePair, otherwise a Field; an element of the other kind ends the map there with a
// failure report.
FieldCopyMap MakeFieldNameVarArray(const platform::TablePtr& pInClass,
                                   const platform::TablePtr& pOutClass,
                                   const std::vector<FieldListElement>& pFieldList,
                                   bool booNamePairs);

// True when the class's category contains "file geodatabase" (letter case ignored) and its
// property set holds "Datafile Format" equal to 1 (a compressed class); False otherwise, for
// no class, and after any failure.
bool CheckIfCompressedFileGDB(const platform::FeatureClassPtr& pFeatureClass);

}  // namespace quillon::MyGeneralOperations
