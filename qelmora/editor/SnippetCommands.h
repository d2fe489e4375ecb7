// The snippet commands in the editor's text control (see SnippetText.h for the text
// rules): a snippet piece by its key or the Tag > Alt menu, the end of a cycle when
// Alt is released, the %% fill (F12, Shift+F12), the counter (Alt+L) and its setup
// (Edit > Number setup).
//
// The keys themselves are bound by the key handling; these are the commands they call.
//
//   SnippetCommands snippets(host);
//   snippets.InsertSnippetPiece(settings.value("KeyAlt1"));   // "Example", selected
//   snippets.InsertSnippetPiece(settings.value("KeyAlt1"));   // "ABCDE", selected
//   snippets.EndCycle();                                       // Alt released
#pragma once

#include "DateTimeFormat.h"
#include "EditingHost.h"
#include "SnippetText.h"

#include <QObject>

#include <functional>
#include <string>

namespace qelmora {

class SnippetCommands : public QObject {
    Q_OBJECT
public:
    // now: the clock of "%DATE%" and "%TIME%" (the system's when not given).
    explicit SnippetCommands(EditingHost host, std::function<DateTimeParts()> now = {}, QObject* parent = nullptr);

    // The stored (UTF-8) snippet's next piece in place of the selection; false when
    // nothing was inserted (an empty snippet, or Cancel in its input prompt).
    bool InsertSnippetPiece(const std::string& utf8Value);
    // Alt released: a piece still selected stays, the caret behind it.
    void EndCycle();
    // The Tag > Alt items: tag 0..9 is Alt+digit, 10..19 Shift+Alt+digit.
    void mnAltXClick(int tag);
    void FillPlaceholder(bool asList);
    // Alt+L: the clipboard's format filled with the counter, which then counts on.
    void InsertCounter();
    void mnRenbanClick();

    int NumberCounter() const { return m_counter; }
    bool PieceCycling() const { return m_cycle.cycling(); }

private:
    // Expands the piece and puts it in place of the selection; false on Cancel.
    bool ExpandSnippet(const std::string& sjisPiece, bool selectInserted);

    EditingHost m_host;
    std::function<DateTimeParts()> m_now;
    SnippetCycle m_cycle;
    std::string SavedSelection;
    int m_counter = 0;
};

// The clipboard's text in Shift_JIS (lossless mapping); empty when it holds none.
std::string ClipboardSjis();

}  // namespace qelmora
