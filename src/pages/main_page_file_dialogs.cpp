/*
 * Builds the two modal dialogs that ask about unsaved changes and about the kind of a new project.
 * Shared helpers give them the same title, colours, margins and button looks. An answer button
 * stores its value in the dialog and then accepts, so the value is ready when the finished signal
 * goes out. The owner reads that stored value, as the result code alone does not tell which button
 * was pressed.
 */
#include "pages/main_page_file_dialogs.h"

#include "widgets/app_theme.h"
#include "widgets/fixed_text.h"
#include "widgets/layout/app_icons.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrion {

namespace {

// The name has the form #rrggbb without alpha: 0xFF102030 gives "#102030", and 0x80102030 gives
// the same.
QString colorName(QRgb rgba) { return QColor::fromRgba(rgba).name(); }

// The three kinds of dialog button: text, outlined and filled.
void styleTextButton(QPushButton& button) {
    button.setFlat(true);
    button.setCursor(Qt::PointingHandCursor);
    // The arguments fill the numbered places in order: %1 is the text colour, %2 the fill for
    // hover and focus.
    button.setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                        " border-radius: 10px; padding: 8px 12px; font-weight: 600; }"
                                        "QPushButton:hover, QPushButton:focus { background: %2; }")
                             .arg(colorName(appLightColorScheme.primary),
                                  colorName(appLightColorScheme.surfaceContainerHigh)));
}

void styleFilledButton(QPushButton& button) {
    button.setCursor(Qt::PointingHandCursor);
    // This replaces the whole earlier style sheet, including its focus rule, when it is put on a
    // button that already has the text look.
    button.setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                                        " border-radius: 10px; padding: 8px 20px; font-weight: 600; }"
                                        "QPushButton:hover { background: %3; }")
                             .arg(colorName(appLightColorScheme.onPrimary), colorName(appLightColorScheme.primary),
                                  colorName(appLightColorScheme.onPrimaryContainer)));
}

void styleOutlinedButton(QPushButton& button) {
    button.setCursor(Qt::PointingHandCursor);
    button.setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                                        " border-radius: 20px; padding: 10px 20px; text-align: left;"
                                        " font-weight: 600; }"
                                        "QPushButton:hover, QPushButton:focus { background: %3; }")
                             .arg(colorName(appLightColorScheme.primary), colorName(appLightColorScheme.outline),
                                  colorName(appLightColorScheme.surfaceContainerHigh)));
}

// Key, title and look of one of the page's dialogs; answers its layout,
// which begins with the title.
QVBoxLayout* prepareDialog(QDialog& dialog, const QString& key, const QString& title) {
    dialog.setObjectName(key);
    dialog.setWindowTitle(title);
    // A click beside it does not close it, and the rest of the window
    // waits for the answer.
    dialog.setModal(true);
    // The colour below is set on the Window role because that is what auto-fill paints with.
    dialog.setAutoFillBackground(true);
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(appLightColorScheme.surfaceContainerHigh));
    dialog.setPalette(palette);

    // The dialog owns this layout from here on and accepts no second one, so callers extend the
    // returned layout and do not create their own.
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    auto* heading = new QLabel(title, &dialog);
    heading->setObjectName(QStringLiteral("dialog-title"));
    QFont font = heading->font();
    font.setPixelSize(22);
    heading->setFont(font);
    layout->addWidget(heading);
    return layout;
}

QHBoxLayout* actionRow() {
    // Created without a parent; each constructor must pass the row to addLayout(), which takes
    // ownership of it and of its place in the dialog.
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // Being the first item, the stretch keeps the buttons added later together on the right.
    row->addStretch(1);
    return row;
}

}  // namespace

// --- The dialogs.

UnsavedChangesDialog::UnsavedChangesDialog(QWidget* parent) : QDialog(parent) {
    const QString title = fixedText(QStringLiteral("Save changes?"), QStringLiteral("Änderungen speichern?"));
    QVBoxLayout* layout = prepareDialog(*this, QStringLiteral("unsaved-changes-dialog"), title);
    auto* text = new QLabel(fixedText(QStringLiteral("Your project has unsaved changes."),
                                      QStringLiteral("Das Projekt enthält ungespeicherte Änderungen.")),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* actions = actionRow();
    actions->addWidget(addChoiceButton(QStringLiteral("unsaved-cancel"),
                                       fixedText(QStringLiteral("Cancel"), QStringLiteral("Abbrechen")),
                                       UnsavedChoice::cancel));
    actions->addWidget(addChoiceButton(QStringLiteral("unsaved-dont-save"),
                                       fixedText(QStringLiteral("Don't Save"), QStringLiteral("Nicht speichern")),
                                       UnsavedChoice::discard));
    // The returned pointer is needed to turn this one button into the main answer: filled, default
    // and focused first. The styling must follow addChoiceButton, which applies the text look.
    QPushButton* save = addChoiceButton(QStringLiteral("unsaved-save"),
                                        fixedText(QStringLiteral("Save"), QStringLiteral("Speichern")),
                                        UnsavedChoice::save);
    styleFilledButton(*save);
    save->setDefault(true);
    save->setFocus();
    actions->addWidget(save);
    layout->addLayout(actions);
}

QPushButton* UnsavedChangesDialog::addChoiceButton(const QString& key, const QString& text, UnsavedChoice choice) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(key);
    // Without this, a button in a QDialog takes over the default role when it gets the focus, and
    // Save would lose it.
    button->setAutoDefault(false);
    styleTextButton(*button);
    connect(button, &QPushButton::clicked, this, [this, choice] {
        // Stored first, since accept() emits finished and a handler may read the choice at that
        // moment. Cancel is also a stored choice that accepts, whereas Escape rejects and stores
        // nothing.
        choice_ = choice;
        accept();
    });
    return button;
}

NewProjectDialog::NewProjectDialog(QWidget* parent) : QDialog(parent) {
    const QString title = fixedText(QStringLiteral("New Project"), QStringLiteral("Neues Projekt"));
    QVBoxLayout* layout = prepareDialog(*this, QStringLiteral("new-project-dialog"), title);

    // An inner widget carries the maximum width, so long texts are bounded while the title and the
    // action row keep the dialog's full width.
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("new-project-content"));
    content->setMaximumWidth(maxContentWidth);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(12);
    auto* question = new QLabel(fixedText(QStringLiteral("What would you like to create?"),
                                          QStringLiteral("Was möchten Sie erstellen?")),
                                content);
    question->setWordWrap(true);
    contentLayout->addWidget(question);
    // Runs only during construction, so it may capture locals by reference. The nested click
    // handler outlives the constructor and copies its template instead.
    const auto addTemplate = [&](const QString& key, AppIconRole icon, const QString& text,
                                 NewProjectTemplate chosen) {
        auto* button = new QPushButton(appIcon(icon, QColor::fromRgba(appLightColorScheme.primary)), text, content);
        button->setObjectName(key);
        // With auto-default off and no default set, the dialog does not preselect a project kind
        // for the Enter key.
        button->setAutoDefault(false);
        button->setIconSize(QSize(22, 22));
        styleOutlinedButton(*button);
        connect(button, &QPushButton::clicked, this, [this, chosen] {
            // The template is in place before accept() tells the listeners that the dialog has
            // finished.
            template_ = chosen;
            accept();
        });
        contentLayout->addWidget(button);
    };
    addTemplate(QStringLiteral("new-project-multicore-cable"), AppIconRole::cable,
                fixedText(QStringLiteral("Multicore Cable"), QStringLiteral("Mehradriges Kabel")),
                NewProjectTemplate::multicoreCable);
    addTemplate(QStringLiteral("new-project-individual-wire"), AppIconRole::straightLine,
                fixedText(QStringLiteral("Individual Wire / Wire Harness"), QStringLiteral("Einzelleitung / Kabelbaum")),
                NewProjectTemplate::individualWireHarness);
    layout->addWidget(content);

    auto* actions = actionRow();
    auto* cancel = new QPushButton(fixedText(QStringLiteral("Cancel"), QStringLiteral("Abbrechen")), this);
    cancel->setObjectName(QStringLiteral("new-project-cancel"));
    cancel->setAutoDefault(false);
    styleTextButton(*cancel);
    // Cancel goes through reject() and writes no template, the same outcome as closing the dialog
    // with Escape.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    layout->addLayout(actions);
}

}  // namespace veltrion
