/*
 * Keeps the current language mode, fills it once from the store through the event loop and saves
 * each choice.
 */
#include "preferences/language_controller.h"

namespace veltrion {

LanguageController::LanguageController(KeyValueLanguagePreferenceStore store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {}

void LanguageController::load() {
    // Noted 0, then setMode makes it 1: the late value no longer matches and is dropped.
    const int noted = revision_;
    store_.load(this, [this, noted](LanguageMode loaded) {
        if (disposed_ || revision_ != noted || loaded == mode_) return;
        mode_ = loaded;
        Q_EMIT modeChanged(mode_);
    });
}

void LanguageController::setMode(LanguageMode mode) {
    // Counts even an unchanged choice, so that it too outranks a pending load.
    ++revision_;
    if (mode != mode_) {
        mode_ = mode;
        if (!disposed_) Q_EMIT modeChanged(mode_);
    }
    store_.save(mode);
}

void LanguageController::dispose() {
    disposed_ = true;
    // Afterwards no listener hears anything.
    disconnect(this, &LanguageController::modeChanged, nullptr, nullptr);
}

}  // namespace veltrion
