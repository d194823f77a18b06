/*
 * Serves the editing commands one clipboard: Qt's system clipboard, unless a test has installed
 * another. MemoryClipboard installs itself and restores the one it replaced, so instances must end
 * in reverse order of creation. Text is translated between the commands' line ends and the
 * system's at this boundary.
 */
#include "edit/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kalv::app {

namespace {

class SystemClipboard : public Clipboard {
  public:
    QString text() override {
        QClipboard* board = QGuiApplication::clipboard();
        // With no Qt clipboard object, reads give "" and writes do nothing.
        return board ? FromSystemClipboardText(board->text()) : QString();
    }
    void clear() override {
        if (QClipboard* board = QGuiApplication::clipboard()) board->clear();
    }
    void setText(const QString& text) override {
        if (QClipboard* board = QGuiApplication::clipboard())
            board->setText(ToSystemClipboardText(text));
    }
};

// Shared state of the whole process. The reference lets installClipboard overwrite it.
Clipboard*& installedClipboard() {
    static Clipboard* board = nullptr;
    return board;
}

}  // namespace

Clipboard& clipboard() {
    static SystemClipboard system;
    return installedClipboard() ? *installedClipboard() : system;
}

void installClipboard(Clipboard* board) { installedClipboard() = board; }

QString FromSystemClipboardText(const QString& text) {
    QString out;
    // One extra character per eight covers the added carriage returns of typical text.
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "a\nb" becomes "a\r\nb", while "a\r\nb" stays as it is.
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) out += u'\r';
        out += text[i];
    }
    return out;
}

QString ToSystemClipboardText(const QString& text) {
    QString out = text;
    // CR LF must be turned into LF before a lone CR is, or "a\r\nb" would become "a\n\nb".
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

MemoryClipboard::MemoryClipboard() : previous_(installedClipboard()) { installClipboard(this); }
MemoryClipboard::~MemoryClipboard() { installClipboard(previous_); }

}  // namespace kalv::app
