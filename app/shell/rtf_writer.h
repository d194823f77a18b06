// Rich text (RTF 1.5) of a text document or of a part of it, for the document output's files
// and clipboard data. It keeps what the document output shows: paragraphs and line breaks,
// tabs, font family and size, bold, italic, underline and the text colour. Characters outside
// Windows-1252 are written as Unicode escapes with "?" as the fallback.
#pragma once

#include <QByteArray>

class QTextCursor;
class QTextDocument;

namespace kalv::app {

// The whole document.
QByteArray rtfFromDocument(const QTextDocument& document);
// The characters from `from` up to `to` (document positions; `to` -1 the end).
QByteArray rtfFromRange(const QTextDocument& document, int from, int to);
// The cursor's selection; a cursor without a selection gives a document without text.
QByteArray rtfFromSelection(const QTextCursor& cursor);

}  // namespace kalv::app
