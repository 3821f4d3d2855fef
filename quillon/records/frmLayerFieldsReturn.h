// frmLayerFieldsReturn: a result array the extension holds and releases at shutdown; nothing
// in the system writes or reads it, so it carries no members.
#pragma once

namespace quillon {

struct frmLayerFieldsReturn {};

}  // namespace quillon
