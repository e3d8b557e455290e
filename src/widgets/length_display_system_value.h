#pragma once

#include "utils/length_display_preferences.h"

#include <QObject>

namespace veltrion {

// The length unit a panel shows, as a value that dialogs opened from the
// panel can follow: changed is emitted when a new, different unit is set.
class LengthDisplaySystemValue : public QObject {
    Q_OBJECT

public:
    explicit LengthDisplaySystemValue(LengthDisplaySystem value = LengthDisplaySystem::metric,
                                      QObject* parent = nullptr)
        : QObject(parent), value_(value) {}

    LengthDisplaySystem value() const { return value_; }
    void setValue(LengthDisplaySystem value) {
        if (value == value_) return;
        value_ = value;
        Q_EMIT changed(value);
    }

Q_SIGNALS:
    void changed(veltrion::LengthDisplaySystem value);

private:
    LengthDisplaySystem value_;
};

}  // namespace veltrion
