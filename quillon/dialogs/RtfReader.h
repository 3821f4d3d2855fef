// A reader for the RTF the system writes (the about box's description, the job reports): it
// turns the text into a QTextDocument for display and printing, since Qt reads no RTF.
//
// Understood: groups; the escapes \\ \{ \} and \'hh (a Windows-1252 byte); \uN with its
// replacement character skipped (\ucN sets how many); the control words \par (new paragraph),
// \line, \tab, \pard (paragraph defaults: left aligned, no spacing), \qc \ql \qr \qj, \saN
// (space after, twips, held to 0 to 31680, that is 1584 points), \b \b0, \i \i0, \ul \ulnone,
// \fsN (half-points; only 1 to 3999 are taken, others leave the size as it was), \plain, and
// the quote and dash words (\rquote \lquote \rdblquote \ldblquote \endash \emdash \bullet).
// Skipped: the font, colour and style tables, \info, and every "\*" destination. Any other
// control word is ignored (the other spacings and indents, \sb \sl \li \ri \fi, among them:
// \sa and \fs are the only measures that reach Qt). Carriage returns and line feeds in the text
// are not content; other bytes of the text are Windows-1252 characters.
// Malformed input (unbalanced braces, a trailing backslash) is read as far as it goes.
#pragma once

#include <memory>
#include <string>

class QTextDocument;

namespace quillon {

// Fills document (cleared first) from rtf.
void ReadRtf(const std::string& rtf, QTextDocument& document);
// A new document read from rtf.
std::unique_ptr<QTextDocument> RtfToDocument(const std::string& rtf);

}  // namespace quillon
