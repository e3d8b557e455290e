#include "wiring_table/wiring_termination_label.h"

namespace veltrion {

QString wiringTerminationLabel(const std::optional<EndPreparation>& preparation) {
    if (!preparation || preparation->terminationType() == TerminationType::none)
        return QStringLiteral("Not specified");
    const QString name = enumName(preparation->terminationType());
    QString label;
    label.reserve(name.size() + 4);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (i == 0 || label.endsWith(u' '))
            label += c.toUpper();
        else
            label += c;
        if (c.isLower() && i + 1 < name.size() && name[i + 1].isUpper()) label += u' ';
    }
    return label;
}

}  // namespace veltrion
