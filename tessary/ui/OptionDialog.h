// The "Option" dialog: the map size and the view size as the settings hold them,
// typed as texts. They take effect at the next start, where they are bounded.
#pragma once

#include <QDialog>

#include <array>
#include <string>

class QLineEdit;

namespace tessary {

class OptionDialog : public QDialog {
    Q_OBJECT
public:
    // Width, Height, VW, VH in this order, as in the settings.
    using Values = std::array<std::string, 4>;

    explicit OptionDialog(const Values& values, QWidget* parent = nullptr);
    Values values() const;
    QLineEdit* edit(int i) const { return m_edits[size_t(i)]; }

private:
    std::array<QLineEdit*, 4> m_edits{};
};

}  // namespace tessary
