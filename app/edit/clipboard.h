// The clipboard as the editing commands use it: plain text only. The program uses the system
// clipboard through Qt; tests install a MemoryClipboard so that nothing needs a screen.
//
// The commands read and write the worksheet's own layout: cells separated by tabs and rows by
// carriage returns, with a carriage return and line feed ending a row of text from elsewhere.
// Programs on this system end lines with a line feed alone, so the system clipboard's text is
// translated at this boundary both ways.
#pragma once

#include <QString>

namespace kalv::app {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // The plain text held; "" when there is none.
    virtual QString text() = 0;
    virtual void clear() = 0;
    virtual void setText(const QString& text) = 0;
};

// The clipboard in use: the installed one, else the system's.
Clipboard& clipboard();
// nullptr goes back to the system clipboard.
void installClipboard(Clipboard* board);

// The system's text as the commands read it: each line feed that no carriage return precedes
// becomes a carriage return and line feed.
QString FromSystemClipboardText(const QString& text);
// The commands' text as other programs read it: each carriage return becomes a line feed, and
// a carriage return and line feed one line feed.
QString ToSystemClipboardText(const QString& text);

// For tests: the text as put, unchanged. Installs itself for its lifetime.
class MemoryClipboard : public Clipboard {
  public:
    MemoryClipboard();
    ~MemoryClipboard() override;
    QString text() override { return text_; }
    void clear() override { text_.clear(); }
    void setText(const QString& text) override { text_ = text; }

  private:
    QString text_;
    Clipboard* previous_;
};

}  // namespace kalv::app
