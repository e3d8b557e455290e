#pragma once

#include <QString>
#include <QStringView>

#include <span>
#include <string_view>

namespace veltrion {

// The keyed text catalogues. The first six are German only: the English
// catalogue answers them with the caller's fallback.
enum class TextCatalogue {
    technicalUiText,
    technicalUiSectionText,
    technicalUiDetailText,
    technicalUiEnumText,
    screenshotUiTerm,
    screenshotUiTerm2,
    drawingText,
    generatedTechnicalEnum,
    uiTerminationDescription,
    generatedWiringProblem,
    generatedPreparationTerm,
    generatedPreparationProblem,
    generatedManufacturingTerm,
};

inline constexpr int textCatalogueCount = 13;

// One row of a catalogue. For the German-only catalogues `english` is the
// English text the screens pass, from which the key is derived; for the
// others it is the text of the English catalogue. Texts of
// generatedPreparationProblem may hold the placeholder below.
struct CatalogueEntry {
    std::u16string_view key;
    std::u16string_view english;
    std::u16string_view german;
};

// Where generatedPreparationProblem inserts the caller's minimum length.
inline constexpr std::u16string_view minimumPlaceholder = u"{minimum}";

// The rows of a catalogue in their written order.
std::span<const CatalogueEntry> catalogueEntries(TextCatalogue catalogue);

// The row with exactly this key, or nullptr. A binary search over an index
// built once per catalogue.
const CatalogueEntry* findCatalogueEntry(TextCatalogue catalogue, QStringView key);

enum class CatalogueLanguage { german, english };

// The text of the key in the language, or the fallback when the catalogue
// has no entry for the key. "other" is never an entry.
QString catalogueText(TextCatalogue catalogue, CatalogueLanguage language, QStringView key,
                      const QString& fallback);

// The same with minimum inserted, unchanged, where the text has the
// placeholder.
QString catalogueText(TextCatalogue catalogue, CatalogueLanguage language, QStringView key,
                      const QString& minimum, const QString& fallback);

// What the summaries of both languages put between their counts.
inline QString summarySeparator() { return QStringLiteral(" · "); }

// A QString over static text, without copying it.
inline QString staticText(std::u16string_view text) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                                static_cast<qsizetype>(text.size()));
}

}  // namespace veltrion
