// Inside of SpatialReference, shared by SpatialReference.cpp and Projection.cpp only (GDAL and
// PROJ headers stay out of the public header).
//
// An Impl holds the wrapped OGRSpatialReference (traditional GIS axis order: X = longitude),
// the names and semi-axes read once when the object is made, the geographic base of a
// projected system, and the two coordinate transformations between a projected system and its
// own geographic base (same datum, so they are pure inverse / forward projections), built on
// first use. An unknown system has no OGRSpatialReference.
//
// OGRSpatialReference keeps lazily built state even in its const members, so every use after
// construction goes through `mutex`; coordinate transformations are kept per thread.
#pragma once

#include <cpl_error.h>
#include <ogr_spatialref.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/spatialref/SpatialReference.h"

namespace platform {

namespace spatialref_detail {

struct SrsDeleter {
  void operator()(OGRSpatialReference* srs) const {
    OGRSpatialReference::DestroySpatialReference(srs);
  }
};
struct TransformationDeleter {
  void operator()(OGRCoordinateTransformation* ct) const {
    OGRCoordinateTransformation::DestroyCT(ct);
  }
};
using SrsPtr = std::unique_ptr<OGRSpatialReference, SrsDeleter>;
using TransformationPtr = std::unique_ptr<OGRCoordinateTransformation, TransformationDeleter>;

// Silences GDAL's error output on this thread for its lifetime and keeps the first failure
// message GDAL or PROJ reported meanwhile.
class QuietGdalErrors {
 public:
  QuietGdalErrors();
  ~QuietGdalErrors();
  QuietGdalErrors(const QuietGdalErrors&) = delete;
  QuietGdalErrors& operator=(const QuietGdalErrors&) = delete;
  // The first failure message, or an empty text.
  const std::string& FirstMessage() const { return firstMessage_; }

 private:
  static void CPL_STDCALL Handler(CPLErr type, CPLErrorNum number, const char* message);
  std::string firstMessage_;
};

}  // namespace spatialref_detail

struct SpatialReference::Impl {
  spatialref_detail::SrsPtr srs;  // nullptr for the unknown system
  SpatialReferenceKind kind = SpatialReferenceKind::Unknown;
  std::string name = "Unknown";
  std::string datumName;
  std::string spheroidName;
  std::string esriWkt;
  double semiMajor = 0;
  double semiMinor = 0;
  SpatialReferencePtr geographicBase;  // projected systems only

  mutable std::mutex mutex;
  // Identity of this system for the per-thread transformation cache (addresses are reused).
  const std::uint64_t id = NextId();

  // Projected systems only: transforms count points in place between this system and its
  // geographic base (inverse when toGeographic). ok[i] is set to 0 for a point that could not
  // be transformed (its x, y are then meaningless). Raises InvalidArgument when PROJ cannot
  // build the transformation.
  // Each thread builds and keeps its own two transformations (GDAL ties a transformation to
  // the PROJ context of the thread that made it), so threads projecting through the same
  // system do not wait for one another.
  void Transform(bool toGeographic, std::size_t count, double* x, double* y, int* ok) const;

  static std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
};

// The way into a system's Impl for the projection code.
struct SpatialReferenceAccess {
  static void Transform(const SpatialReference& system, bool toGeographic, std::size_t count,
                        double* x, double* y, int* ok) {
    system.impl_->Transform(toGeographic, count, x, y, ok);
  }
};

}  // namespace platform
