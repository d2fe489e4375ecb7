// The question when a copied or moved entry meets one of its name: Replace (for two
// folders: merge), Skip, Keep both (the incoming entry gets Duplicate's free name) or
// Cancel, with "Apply to all" for the conflicts of the same kind (folders or files) that
// follow, and the size and date of
// both entries so the user can tell which is newer.
#pragma once

#include "FileOperations.h"

#include <QDialog>

#include <string>

class QCheckBox;

namespace dorvane {

class ConflictDialog : public QDialog {
    Q_OBJECT
public:
    ConflictDialog(QWidget* parent, const std::string& source, const std::string& target);
    ConflictChoice choice() const;

    static ConflictChoice Ask(QWidget* parent, const std::string& source, const std::string& target);

private:
    ConflictAnswer m_answer = ConflictAnswer::Cancel;
    QCheckBox* m_all;
};

}  // namespace dorvane
