// Strict reading of number texts typed by users or stored in text files. "." is the decimal
// mark whatever the locale; grouping marks are never accepted.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The value of a number text, or nullopt when the text is not one. Accepted forms:
// - spaces (and only spaces) before and after the number;
// - an optional sign, "+" or "-";
// - decimal digits with at most one ".", at least one digit in all (‹12›, ‹12.5›, ‹.5›, ‹5.›);
// - an optional exponent: "e" or "E", an optional sign, at least one digit (‹1e3›, ‹2.5E-4›).
// The value must be finite and in a double's range: a text that overflows, or that is not
// zero but rounds to zero (‹1e-400›), gives nullopt; subnormal values are kept. Anything else
// gives nullopt: an empty or blank text, grouping commas (‹1,234›), a second "." or sign,
// ‹inf›, ‹nan›, hexadecimal forms (‹0x10›), tabs or other white space, text after the number.
// ‹-0› gives negative zero.
std::optional<double> ParseStrictNumber(std::string_view text);

}  // namespace platform
