/*
 * Builds the card that settings panels fill with their own controls: a title row on top and an
 * empty content layout below, to which callers add widgets through content().
 */
#include "widgets/panels/settings_section.h"

#include "widgets/editor_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veltrion {

SettingsSection::SettingsSection(const QString& key, const QString& englishTitle, QWidget* parent) : QFrame(parent) {
    setObjectName(key);
    setStyleSheet(cardStyleSheet(key));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);
    title_ = makeCardTitle(screenText(englishTitle), this);
    trailing_ = makeCaptionLabel(QString(), this);
    trailing_->hide();
    auto* header = new QHBoxLayout;
    // The title takes all spare width, which pushes the trailing text to the right edge.
    header->addWidget(title_, 1);
    header->addWidget(trailing_);
    layout->addLayout(header);
    content_ = new QVBoxLayout;
    content_->setSpacing(10);
    layout->addLayout(content_);
}

// Compares the translated text, not the English one, because that is what the label holds.
void SettingsSection::setTitle(const QString& englishTitle) {
    const QString text = screenText(englishTitle);
    if (title_->text() != text) title_->setText(text);
}

void SettingsSection::setTrailingText(const QString& text) {
    showLineText(trailing_, text);
}

QString SettingsSection::title() const {
    return title_->text();
}

}  // namespace veltrion
