/*
 * Builds and converts host errors. The constructor records where an error was raised, and Passed
 * derives a relayed copy that drops that place. Raise throws an Error that always carries the same
 * fixed source text. RequireFinite turns NaN or infinity into a failure, and
 * CurrentExceptionAsError maps whatever a catch block holds onto an Error.
 */
#include "platform/core/Error.h"

#include <cmath>
#include <new>
#include <utility>

namespace platform {

Error::Error(std::int32_t number, std::string description, std::string source,
             std::source_location where)
    : number_(number),
      source_(std::move(source)),
      description_(std::move(description)),
      file_(where.file_name() ? where.file_name() : ""),
      line_(where.line()) {}

Error Error::Passed(std::string description, bool inChain) const {
  Error copy = *this;
  copy.description_ = std::move(description);
  // A passed-on copy no longer points at the place it was first raised, so File() and Line() read
  // as unknown.
  copy.file_.clear();
  copy.line_ = 0;
  copy.inChain_ = inChain;
  return copy;
}

void Raise(std::int32_t number, std::string description, std::source_location where) {
  throw Error(number, std::move(description), "Quillon", where);
}

double RequireFinite(double value, const char* what, std::source_location where) {
  if (std::isnan(value))
    Raise(ErrorNumber::InvalidArgument,
          std::string("Invalid floating-point operation: ") + what + " is not a number", where);
  if (std::isinf(value))
    Raise(ErrorNumber::Overflow, std::string("Overflow: ") + what + " is infinite", where);
  return value;
}

Error CurrentExceptionAsError() {
  try {
    // Rethrowing the exception in flight lets the typed handlers below sort it. This must run
    // inside a catch block, because a bare throw with no exception in flight ends the program.
    throw;
  } catch (const Error& e) {
    return e;
  } catch (const std::bad_alloc&) {
    return Error(ErrorNumber::OutOfMemory, "Out of memory", "Quillon", std::source_location{});
  } catch (const std::exception& e) {
    return Error(ErrorNumber::Automation, e.what(), "Quillon", std::source_location{});
  } catch (...) {
    return Error(ErrorNumber::Automation, "Unknown failure", "Quillon", std::source_location{});
  }
}

}  // namespace platform
