// The library's own version: file version 2.1.0.85, shown as major.minor.revision.
#pragma once

namespace quillon {
inline constexpr int kVersionMajor = 2;
inline constexpr int kVersionMinor = 1;
inline constexpr int kVersionRevision = 85;
}  // namespace quillon
