// Module MyGeneralOperations, small shared utilities: the key filters of numeric text boxes,
// opening a document with its default program, comparing spatial references, testing a key of
// a keyed collection, and making the select tool current.
//
// All but CheckIfKeyExists are top procedures of module "MyGeneralOperations": an unexpected
// failure is shown in the error dialog and the operation returns normally (the key filters
// leave keyCode as it stood; CompareSpatialReferences returns False). CheckIfKeyExists never
// reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Containers.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/util/MyGeneralOperations_Module.h"

namespace platform {
class Application;
class TextBox;
struct UiServices;
}  // namespace platform

namespace quillon::MyGeneralOperations {

// Key filters for a text box's key-press handler, run before the character is inserted:
// keyCode (the typed character's code) becomes 0 when the key is refused. Backspace (8), the
// comma (44) and the digits pass; every other code below 58 and every code from 58 on is
// refused, except:
// - the full stop (46) passes when the text with the point in place of the selection (or at the
//   caret when nothing is selected) is numeric text: an optional "-" first, then digits and
//   commas with at least one digit, then optionally one "." followed by digits only (commas
//   group the integer part only). So a second point is refused, ‹12› + "." passes, a point typed
//   over the selected "5" of "1.5" passes, and a leading point passes when a digit follows
//   (‹.5›) but not alone (in an empty box, or over the whole text).
// - CheckNumericReal swallows the minus (45): keyCode becomes 0. With nothing selected, the
//   leading "-" of the text is removed (caret one place left, not before the start) or put in
//   front (caret one place right), wherever the caret stands. Over a selection, the selected
//   text is removed first, as any typed key removes it, and the text then begins with "-" (put
//   in front when it is not there), the caret where the selection began, moved right past a "-"
//   put in front: "0" selected and "-90" typed gives "-90". CheckNumericRealPositive refuses it.
void CheckNumericReal(std::int16_t& keyCode, platform::TextBox& textBox);
void CheckNumericRealPositive(std::int16_t& keyCode, platform::TextBox& textBox);

// Opens folder/fileName with its default program (the application's shell service, with the
// bare file name and the working folder `folder`) when a regular, visible file is there;
// otherwise shows the message box "Missing File:" (OK, no icon) "Unable to find the following
// file:" CRLF CRLF path CRLF CRLF "Bailing out...". The path is folder + fileName when folder ends
// in "/" or
// "\", else folder + "/" + fileName.
void OpenDoc(const platform::UiServices& services, const std::string& fileName,
             const std::string& folder);

// True when both are missing; False when one is; otherwise SpatialReference::IsSame.
bool CompareSpatialReferences(const platform::SpatialReferencePtr& first,
                              const platform::SpatialReferencePtr& second);

// Whether the collection holds an item under key (letter case ignored). A missing collection
// (nullptr) gives False. Never reports.
template <class T>
bool CheckIfKeyExists(const platform::KeyedCollection<T>* collection, std::string_view key) {
  try {
    return collection != nullptr && collection->Contains(key);
  } catch (...) {
    return false;
  }
}

// Makes the host's select tool (platform::kSelectToolUid) the current tool by executing its
// command item. No application, or no such item, is a failure; the current tool then stays.
void EnableSelectTool(platform::Application* application);

}  // namespace quillon::MyGeneralOperations
