#pragma once

#include "models/drawing_note.h"
#include "utils/length_display_preferences.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace veltrion {

class CableProject;
class CableRun;
class LengthEditor;
template <typename Widget>
class KeyedWidgetList;

// What the main page hands the drawing notes panel on every build.
struct DrawingNotesPanelConfig {
    // The live project; read on every rebuild, never kept beyond the next
    // configuration.
    const CableProject* project = nullptr;
    std::function<void(const DrawingNote&)> addDrawingNote{};
    std::function<void(const QString& noteId, const DrawingNote&)> updateDrawingNote{};
    std::function<void(const QString& noteId)> removeDrawingNote{};
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    // Whether the note has changes that are not applied yet.
    std::function<void(const std::optional<QString>& noteId, bool hasDraft)> setDrawingNoteDraftState{};
};

// The four coordinate fields of the editor, and the error keys besides them.
namespace drawing_note_field {
inline const QString anchor = QStringLiteral("anchor");
inline const QString transverse = QStringLiteral("transverse");
inline const QString offsetX = QStringLiteral("offsetX");
inline const QString offsetY = QStringLiteral("offsetY");
inline const QString text = QStringLiteral("text");
inline const QString reference = QStringLiteral("reference");
inline const QString form = QStringLiteral("form");
}  // namespace drawing_note_field

// The coordinate names in the order of the editor.
const std::vector<QString>& drawingNoteCoordinateNames();
// The note's coordinate of that name, in mm.
double drawingNoteCoordinate(const DrawingNote& note, const QString& name);

// A note's text as its tile shows it: trimmed, every run of white space
// one blank, "(Empty note)" when nothing is left.
QString drawingNoteTileText(const QString& text);

// The editing state of the drawing notes panel, without widgets: which
// note is open, the edited copy and what the user changed in it. Changes
// reach the project only through Apply; while the open note has changes
// the main page is told, so that the drawing refuses to drag it.
class DrawingNotesPanelState {
public:
    // rebuild shows the state again (the panel's refresh).
    DrawingNotesPanelState(DrawingNotesPanelConfig config, std::function<void()> rebuild);
    // Reports the open note as having no unapplied changes.
    ~DrawingNotesPanelState();
    DrawingNotesPanelState(const DrawingNotesPanelState&) = delete;
    DrawingNotesPanelState& operator=(const DrawingNotesPanelState&) = delete;

    const DrawingNotesPanelConfig& config() const { return config_; }
    // The main page rebuilt: drops pending input when the unit changed,
    // follows the open note when it was changed elsewhere and is clean, and
    // closes the editor when the note is gone. Does not rebuild itself.
    void setConfig(DrawingNotesPanelConfig config);

    const std::optional<QString>& selectedNoteId() const { return selectedNoteId_; }
    const std::optional<DrawingNote>& draft() const { return draft_; }
    const std::optional<DrawingNote>& baseline() const { return baseline_; }
    bool adding() const { return adding_; }
    const QString& text() const { return text_; }
    const std::set<QString>& changedCoordinates() const { return changedCoordinates_; }
    const std::set<QString>& pendingCoordinates() const { return pendingCoordinates_; }
    const std::map<QString, QString>& fieldErrors() const { return fieldErrors_; }
    // Counts the loads, so that the view can drop what is typed in fields
    // that belonged to the note before.
    int loadCount() const { return loadCount_; }

    // A draft exists and its text, a committed coordinate or typed input
    // differs from the loaded note. A changed cable run alone does not count.
    bool isDraftDirty() const;

    // The project's first cable run, or null.
    std::shared_ptr<CableRun> primaryRun() const;
    // Without a cable run, or referring to another run than the first.
    bool isMisassigned(const DrawingNote& note) const;

    void loadDraft(const DrawingNote& note, bool adding, bool rebuild = true);
    void startAdd();
    // The user's text; reports the draft state without a rebuild.
    void setText(const QString& text);
    void coordinateDraftChanged(const QString& name, bool pending);
    void commitCoordinate(const QString& name, double valueMm);
    void reassignDraft();
    void apply();
    void deleteSelected();
    void clearSelection();
    void notifyDraftState() const;

private:
    void rebuild() const;

    DrawingNotesPanelConfig config_;
    std::function<void()> rebuild_;
    std::optional<QString> selectedNoteId_;
    std::optional<DrawingNote> draft_;
    std::optional<DrawingNote> baseline_;
    bool adding_ = false;
    QString text_;
    std::set<QString> changedCoordinates_;
    std::set<QString> pendingCoordinates_;
    std::map<QString, QString> fieldErrors_;
    int loadCount_ = 0;
};

// One note in the list: its text in up to two lines, the note icon (a
// broken link while misassigned) and, when open, an edit icon at its end.
class DrawingNoteTile final : public QAbstractButton {
public:
    explicit DrawingNoteTile(const QString& noteId, QWidget* parent = nullptr);

    void setTile(const QString& text, bool selected, bool misassigned);
    bool isSelectedTile() const { return selected_; }
    bool isMisassigned() const { return misassigned_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_ = false;
    bool misassigned_ = false;
};

// The property panel of the drawing notes section: the note tiles, the
// add button and the editor card of the open note.
class DrawingNotesPanel final : public QWidget {
public:
    static constexpr int panelWidth = 360;

    explicit DrawingNotesPanel(DrawingNotesPanelConfig config, QWidget* parent = nullptr);
    ~DrawingNotesPanel() override;

    void setConfig(DrawingNotesPanelConfig config);
    DrawingNotesPanelState& state() { return *state_; }

    // Shows the state again; the state calls it after each of its steps.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildEditor(QVBoxLayout* column);
    void refreshEditor();
    void recreateCoordinateEditors();

    QLabel* title_;
    QLabel* subtitle_;
    QLabel* noPrimary_;
    QLabel* empty_;
    QVBoxLayout* tileLayout_;
    std::unique_ptr<KeyedWidgetList<DrawingNoteTile>> tiles_;
    QPushButton* add_;

    QWidget* editor_ = nullptr;
    QLabel* editorTitle_ = nullptr;
    QLabel* orphanWarning_ = nullptr;
    QPushButton* reassign_ = nullptr;
    QLabel* textCaption_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QLabel* textError_ = nullptr;
    QVBoxLayout* coordinateLayout_ = nullptr;
    std::map<QString, LengthEditor*> coordinates_;
    QLabel* coordinateHelp_ = nullptr;
    QLabel* referenceError_ = nullptr;
    QLabel* formError_ = nullptr;
    QPushButton* apply_ = nullptr;
    QToolButton* delete_ = nullptr;
    int shownLoadCount_ = -1;
    bool settingText_ = false;

    // Last, so that it goes first: its end reports to the page while the
    // widgets are still there.
    std::unique_ptr<DrawingNotesPanelState> state_;
};

}  // namespace veltrion
