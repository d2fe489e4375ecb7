// The editor's find dialog and replace dialog (Qt has no platform ones): modeless,
// searching downward only, without a whole-word option. They keep their texts and
// the match-case choice between uses; the texts are Shift_JIS bytes, converted from
// what the user typed through the lossless mapping once.
//
// A text holding a character without a Shift_JIS form (an emoji) would become "?",
// which finds every "?" (PRINT in MSX BASIC) or writes one: the dialog refuses it,
// naming the character in a line of its own, and sends no command.
//
//   Find:    "Find what", "Match case", Find Next, Cancel
//   Replace: "Find what", "Replace with", "Match case", Find Next, Replace,
//            Replace All, Cancel
#pragma once

#include <QDialog>

#include <string>
#include <string_view>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace qelmora {

class FindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Find, Replace };
    FindReplaceDialog(Kind kind, QWidget* parent);

    std::string findText() const;
    void setFindText(std::string_view sjis);
    std::string replaceText() const;
    void setReplaceText(std::string_view sjis);
    bool matchCase() const;
    // Whether both texts have a Shift_JIS form; when not, the dialog says which
    // character of which text has none.
    bool checkTexts();
    QLineEdit* findEdit() const { return m_find; }
    QLineEdit* replaceEdit() const { return m_replace; }

    // Opens the dialog, or brings an open one to the front.
    void showModeless();

signals:
    void findNext();
    void replaceOne();
    void replaceAll();

private:
    void growToShowProblem();

    QLineEdit* m_find;
    QLineEdit* m_replace = nullptr;
    QCheckBox* m_matchCase;
    QLabel* m_problem;
};

}  // namespace qelmora
