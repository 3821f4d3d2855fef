/*
 * Cuts UTF-8 bytes into units with a single decoder, DecodeUtf8, and the counting and offset walks
 * build on it. Each walk moves forward by the unit's length, which is at least one byte, so every
 * loop ends and no byte is skipped.
 */
#include "platform/core/Utf8.h"

namespace platform {

Utf8Unit DecodeUtf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  constexpr Utf8Unit kInvalid{kReplacementCharacter, 1, false};
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1, true};

  std::size_t length = 0;
  char32_t value = 0;
  // The range is narrowed below for some lead bytes, which refuses overlong forms, surrogates and
  // code points above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;  // the range the second byte must lie in
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kInvalid;
  }
  // When the text ends before the sequence does, the lead byte becomes an invalid unit of its own.
  if (length > text.size() - at) return kInvalid;
  if (byte(at + 1) < low || byte(at + 1) > high) return kInvalid;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xC0u) != 0x80u) return kInvalid;
    // Each continuation byte adds six bits. For E2 82 AC, the lead gives 0x2, then 0x82, then
    // 0x20AC.
    value = (value << 6) | (next & 0x3Fu);
  }
  return {value, length, true};
}

std::size_t CodePointCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += DecodeUtf8(text, at).length) ++count;
  return count;
}

std::size_t CodePointOffset(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t taken = 0; taken < count && at < text.size(); ++taken)
    at += DecodeUtf8(text, at).length;
  return at;
}

std::size_t CodePointBoundaryAtOrAfter(std::string_view text, std::size_t at) {
  std::size_t boundary = 0;
  while (boundary < at && boundary < text.size()) boundary += DecodeUtf8(text, boundary).length;
  return boundary;
}

}  // namespace platform
