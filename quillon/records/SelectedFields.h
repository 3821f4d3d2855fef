// SelectedFields: the attribute fields (host field objects) a conversion carries into its
// output, in the order the user chose them. The extension holds the list by reference, so a
// change through one holder is seen by the next reader.
#pragma once

#include <vector>

#include "platform/geodatabase/Field.h"

namespace quillon {

struct SelectedFields {
  std::vector<platform::Field> Fields;
};

}  // namespace quillon
