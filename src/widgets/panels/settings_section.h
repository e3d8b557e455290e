#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace veltrion {

// A titled box of a settings panel: the bold title (an English screen text,
// shown in the catalogue's language), an optional text at the right end of
// the title row, and the content below it inside a bordered box.
class SettingsSection final : public QFrame {
public:
    SettingsSection(const QString& key, const QString& englishTitle, QWidget* parent = nullptr);

    QVBoxLayout* content() const { return content_; }
    // The title as shown: the catalogue's text of the English title.
    void setTitle(const QString& englishTitle);
    // Empty hides the trailing text.
    void setTrailingText(const QString& text);
    QString title() const;

private:
    QLabel* title_;
    QLabel* trailing_;
    QVBoxLayout* content_;
};

}  // namespace veltrion
