#pragma once

#include "preferences/key_value_preference_stores.h"

#include <QObject>

namespace veltrion {

// The language the user chose, held by the application root. The stored
// choice is loaded without holding up the start; a stored value that
// arrives after the user has chosen a language is dropped.
class LanguageController : public QObject {
    Q_OBJECT

public:
    explicit LanguageController(KeyValueLanguagePreferenceStore store, QObject* parent = nullptr);

    LanguageMode mode() const { return mode_; }
    // How many times the user has chosen a language.
    int revision() const { return revision_; }
    bool disposed() const { return disposed_; }

    // Starts reading the stored mode; it is applied when it arrives, unless
    // the controller was disposed, the user chose a language meanwhile or
    // the stored mode is the current one.
    void load();
    // The user's choice: notifies when the mode changes, and always saves
    // it (raises what the save raises, after the change is applied).
    void setMode(LanguageMode mode);
    // No listener is told anything afterwards.
    void dispose();

Q_SIGNALS:
    // After each change of the mode.
    void modeChanged(veltrion::LanguageMode mode);

private:
    KeyValueLanguagePreferenceStore store_;
    LanguageMode mode_ = LanguageMode::automatic;
    int revision_ = 0;
    bool disposed_ = false;
};

}  // namespace veltrion
