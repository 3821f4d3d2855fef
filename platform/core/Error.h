// The one failure type of the host and the extension.
//
// An Error carries the host's error triple (a 32-bit signed number, a source text that travels
// unchanged and is never shown, and a description) plus the source line where it was raised.
// `InChain()` says that an inner procedure has already turned the description into a report
// block and passed it on (see quillon/errors/ErrorHandling.h); it travels inside the exception so
// that a failure absorbed by some caller cannot leave a stale flag behind for the next one.
//
// C++ does not trap floating-point faults. Code that must treat overflow, division by zero or
// an invalid operation as a failure checks its values with `RequireFinite` (or an explicit test)
// and raises one of the numbers below.
#pragma once

#include <cstdint>
#include <exception>
#include <source_location>
#include <string>

namespace platform {

// The run-time error numbers the system raises itself.
namespace ErrorNumber {
inline constexpr std::int32_t InvalidArgument = 5;  // "Invalid procedure call or argument"
inline constexpr std::int32_t Overflow = 6;         // floating-point overflow or NaN result
inline constexpr std::int32_t OutOfMemory = 7;
inline constexpr std::int32_t SubscriptOutOfRange = 9;
inline constexpr std::int32_t DivisionByZero = 11;
inline constexpr std::int32_t TypeMismatch = 13;
inline constexpr std::int32_t FileNotFound = 53;
inline constexpr std::int32_t ObjectNotSet = 91;  // an argument holds no object
inline constexpr std::int32_t Automation = 440;   // a host object operation failed
}  // namespace ErrorNumber

class Error : public std::exception {
 public:
  Error(std::int32_t number, std::string description, std::string source = "Quillon",
        std::source_location where = std::source_location::current());

  std::int32_t Number() const noexcept { return number_; }
  const std::string& Source() const noexcept { return source_; }
  const std::string& Description() const noexcept { return description_; }
  // Line and file where the error was raised; 0 and "" when unknown.
  std::uint32_t Line() const noexcept { return line_; }
  const std::string& File() const noexcept { return file_; }
  bool InChain() const noexcept { return inChain_; }

  const char* what() const noexcept override { return description_.c_str(); }

  // A copy with another description, no line, and the chain flag set as given.
  Error Passed(std::string description, bool inChain) const;

 private:
  std::int32_t number_;
  std::string source_;
  std::string description_;
  std::string file_;
  std::uint32_t line_;
  bool inChain_ = false;
};

// Throws Error(number, description) raised at the caller's line.
[[noreturn]] void Raise(std::int32_t number, std::string description,
                        std::source_location where = std::source_location::current());

// Returns value when it is finite; otherwise raises Overflow (infinite) or InvalidArgument
// (NaN) naming `what`. Used where a floating-point fault must end the operation as a failure.
double RequireFinite(double value, const char* what,
                     std::source_location where = std::source_location::current());

// Raises ObjectNotSet naming `what` when the pointer is null; returns it otherwise.
template <class P>
const P& RequireObject(const P& pointer, const char* what,
                       std::source_location where = std::source_location::current()) {
  if (!pointer)
    Raise(ErrorNumber::ObjectNotSet, std::string("Object variable not set: ") + what, where);
  return pointer;
}

// Converts any exception in flight (inside a catch block) into an Error: Error itself,
// std::bad_alloc as OutOfMemory, any other std::exception as Automation with its text.
Error CurrentExceptionAsError();

}  // namespace platform
