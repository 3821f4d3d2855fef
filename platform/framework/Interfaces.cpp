// VariantStream: reading an extension's stored values in order.
#include "platform/framework/Interfaces.h"

#include <string>

#include "platform/core/Error.h"

namespace platform {

Variant VariantStream::Read() {
  if (position_ >= values_.Count()) {
    Raise(ErrorNumber::SubscriptOutOfRange,
          "The stored values end after " + std::to_string(values_.Count()) + " values; value " +
              std::to_string(position_ + 1) + " cannot be read");
  }
  return values_.Element(position_++);
}

}  // namespace platform
