// The editing commands of the Edit, View and Tag menus, in the editor's text control
// (positions and columns are Shift_JIS byte offsets, a line break counts as two):
//
//   Edit > Undo, Paste, Copy, Cut (and the top buttons)   the control's own, on its text
//   Edit > Calc (Ctrl+K)            a selected whole number changed by an expression
//   Edit > Rectangle copy (Ctrl+Shift+D)  two uses: the corners of a block of columns
//   Edit > Find close (Ctrl+T)      the partner of the bracket at the caret
//   View > Word wrap, Font..., Backgound color...
//   Tag > Color (Shift+Alt+I)       "#RRGGBB" from a colour dialog
//   Tag > Copy y, Copy yz           the caret's BASIC line again on y (and z)
//
// While a rectangle corner is set, the menu bar's position item shows it instead of
// the caret ("[line,column]").
#pragma once

#include "EditingHost.h"

#include <QObject>
#include <QPalette>

#include <string>

class QPlainTextEdit;

namespace qelmora {

class EditCommands : public QObject {
    Q_OBJECT
public:
    EditCommands(EditingHost host, QObject* parent = nullptr);

    void mnPasteClick();
    void mnCopyClick();
    void mnCutClick();
    void Undo1Click();
    void mnWrapClick(bool wrap);
    // The font dialog, then a colour dialog for the text; fontColor is the setting's
    // colour number (0x00BBGGRR) and changes with the text colour.
    void Font1Click(int& fontColor);
    // color: the background's setting colour number.
    void Background1Click(int& color);
    void Color1Click();
    void mnKeisanClick();
    void mnKukeiCopyClick();
    void mnTojikigoClick();
    void copyy1Click();
    void copyyz1Click();

    bool RectAnchorSet() const { return m_rectAnchorSet; }

private:
    void copyCoordinates(bool withZ);
    // A colour of the text control from the colour dialog, stored in the setting's
    // colour number as well.
    void choosePaletteColor(QPalette::ColorRole role, const std::string& caption, int& setting);

    EditingHost m_host;
    bool m_rectAnchorSet = false;
    int m_rectAnchorLine = 0;
    int m_rectAnchorColumn = 0;
};

// Word wrap at the window's width with a vertical scroll bar only, or no wrap with
// both scroll bars.
void ApplyWordWrap(QPlainTextEdit* edit, bool wrap);

}  // namespace qelmora
