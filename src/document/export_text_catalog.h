#pragma once

#include "l10n/drawing_text_catalog.h"
#include "models/conductor_endpoint_reference.h"
#include "utils/enum_info.h"
#include "utils/text.h"

#include <QString>

#include <memory>

namespace veltrion {

class AppLocalizations;
enum class ProfessionalDocumentSection;

// The fixed texts of exported documents (PDF package and workbook) in the
// export's language. Document builders write English labels and pass them
// through label(); an English catalogue returns them unchanged. The
// catalogue is German when the wrapped catalogue's locale name starts with
// "de", ignoring case ("de_AT", "DE"); otherwise everything is English.
// Immutable; copies share the wrapped catalogue.
class ExportTextCatalog {
public:
    static ExportTextCatalog fromLocalizations(std::shared_ptr<const AppLocalizations> localizations);
    // Over a new English catalogue with the locale name "en".
    static ExportTextCatalog english();

    const std::shared_ptr<const AppLocalizations>& localizations() const { return localizations_; }

    bool isGerman() const;
    // The drawing texts of the same catalogue, for the drawings of an export.
    DrawingTextCatalog drawing() const;

    // The German text of an English export label, or the label unchanged in
    // English and for a label the table does not hold (exact, case-sensitive).
    QString label(const QString& englishLabel) const;
    QString section(ProfessionalDocumentSection section) const;
    // "Cable Cross-Section - <run> (Continued)", the heading of a follow-on
    // cross-section page.
    QString crossSection(const QString& runLabel) const;
    // "Page 3 / 7" or "Seite 3 / 7".
    QString page(int pageNumber, int pageCount) const;
    // "Document No. <number>" or "Dokument-Nr. <number>".
    QString documentNumber(const QString& number) const;
    // "Revision <revision>" in both languages.
    QString revision(const QString& revision) const;
    // "Unresolved: <detail>".
    QString unresolved(const QString& detail) const;
    // The wording of an English problem text of the wiring table; texts it
    // does not know stay unchanged.
    QString wiringDescription(const QString& englishText) const;

private:
    explicit ExportTextCatalog(std::shared_ptr<const AppLocalizations> localizations)
        : localizations_(std::move(localizations)) {}

    std::shared_ptr<const AppLocalizations> localizations_;
};

// How many labels the export label table holds.
std::size_t exportLabelCount();

// The catalogue's label of an enum value, from its name in words.
template <typename E>
QString enumLabel(E value, const ExportTextCatalog& texts) {
    return texts.label(enumNameWords(enumName(value)));
}

// "A" or "B": a cable side in the exported tables.
QString cableSideLetter(CableSide side);

}  // namespace veltrion
