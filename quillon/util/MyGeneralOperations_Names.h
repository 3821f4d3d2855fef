// Module MyGeneralOperations, unique and valid names: free file paths for new shapefiles and
// dBASE tables, dBASE field names, and output names cleaned of characters the formats refuse.
//
// Each operation is a top procedure of module "MyGeneralOperations": an unexpected failure is
// shown in the error dialog and the operation returns empty text. None shows a message of its
// own. Letters are the 26 Latin letters, matched in either case; every other character
// (accented letters included) is replaced where a character set is enforced.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Containers.h"
#include "quillon/util/MyGeneralOperations_Module.h"

namespace platform {
class Fields;
}  // namespace platform

namespace quillon::MyGeneralOperations {

// The path itself when no file or folder exists there; else the first of base + extension,
// base_2 + extension, base_3 + extension, ... at which nothing exists. The extension is the
// last "." and what follows when that "." is among the last five characters and in the last
// path component (‹/data/Roads.shp› gives ‹/data/Roads_2.shp›, ‹/my.data/roads› gives
// ‹/my.data/roads_2›). Only the named file itself is tested.
std::string MakeUniqueShapeFilename(const std::string& strPath);
// The same rule, for tables.
std::string MakeUniquedBASEName(const std::string& strPath);

// A dBASE field name of at most 10 characters for strName that is not among the taken names:
// "zField" for an empty name; cut to 10 characters; "z" in front when it does not start with a
// letter (cut again); every character outside a-z, A-Z, 0-9 and "_" becomes "_"; then, while
// the candidate equals a taken name (letter case ignored), the counter 1, 2, ... replaces the
// end: the first 10 - d characters followed by the counter's d digits. strName holds the
// result afterwards.
//
// Taken names: the name of every field of a fields collection; the texts of a string array;
// the elements of a variant array converted to text (Boolean "True"/"False", numbers as
// decimal text, empty as empty text; any other kind is a failure); none for the overload
// without names.
std::string ReturnDBASEFieldName(std::string& strName);
std::string ReturnDBASEFieldName(std::string& strName,
                                 const std::vector<std::string>& pExistingNames);
std::string ReturnDBASEFieldName(std::string& strName,
                                 const platform::VariantArray& pExistingNames);
std::string ReturnDBASEFieldName(std::string& strName, const platform::Fields& pExistingNames);

// strText with every character outside the kept set replaced by "_" (the length in characters
// never changes): a-z, A-Z, 0-9, "_", plus "." unless booReplaceDots, "\" unless
// booReplaceBackslashes, " " unless booReplaceSpaces. With booMustStartWithLetter, "z" is put
// in front of a result that does not start with a letter. Empty text gives "z". No length
// limit.
std::string ReplaceBadChars(const std::string& strText, bool booReplaceDots,
                            bool booReplaceBackslashes, bool booReplaceSpaces,
                            bool booMustStartWithLetter);

}  // namespace quillon::MyGeneralOperations
