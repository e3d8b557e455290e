/*
 * Turns the English texts that document builders write into the language of the export. Fixed
 * labels, section names and composed headings go through label(), which looks them up in a
 * constant English-to-German table when the wrapped catalogue's locale is German. Page and
 * document numbers choose their prefix directly, and wiring problem texts take a separate path
 * that matches a sentence ending or a whole sentence. A text with no match comes back in English,
 * so a missing translation shows up in the document rather than raising an error. The only state
 * is the shared catalogue pointer of each object and one lookup table built on first use.
 */
#include "document/export_text_catalog.h"

#include "document/professional_document_plan.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_en.h"
#include "l10n/catalogue_data.h"
#include "utils/errors.h"
#include "utils/text.h"

#include <QHash>

#include <array>
#include <string_view>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;

// One row of the label table. Both views point at string literals, which live as long as the
// program, so a row owns no memory and the whole table can be constexpr. The English text must
// match what callers pass character for character: "General Notes" and "General notes" each need a
// row of their own, as do "Unresolved" and "unresolved".
struct ExportLabel {
    std::u16string_view english;
    std::u16string_view german;
};

// English export label to its German text; looked up by exact key.
constexpr std::array<ExportLabel, 157> kExportLabels{{
    // Section names
    {u"Drawing", u"Zeichnung"},
    {u"Cable Cross-Section", u"Kabelquerschnitt"},
    {u"Parts List", u"Stückliste"},
    {u"Cut List", u"Zuschnittliste"},
    {u"Wiring", u"Verdrahtung"},
    {u"General Notes", u"Allgemeine Hinweise"},
    {u"General notes", u"Allgemeine Hinweise"},
    {u"Manufacturing Notes", u"Fertigungshinweise"},
    {u"Manufacturing notes", u"Fertigungshinweise"},
    {u"Test Specification", u"Testspezifikation"},
    {u"Test specification", u"Testspezifikation"},
    {u"Design Check", u"Konstruktionsprüfung"},
    // States and notices
    {u"Continued", u"Fortsetzung"},
    {u"Included", u"Enthalten"},
    {u"Drawing unavailable", u"Zeichnung nicht verfügbar"},
    {u"Available", u"Verfügbar"},
    {u"No content", u"Kein Inhalt"},
    {u"No items", u"Keine Positionen"},
    {u"No issues", u"Keine Probleme"},
    {u"No design-rule issues detected.", u"Keine Konstruktionsregelprobleme erkannt."},
    {u"Error", u"Fehler"},
    {u"Warning", u"Warnung"},
    {u"Info", u"Info"},
    {u"Severity", u"Schweregrad"},
    {u"Code", u"Code"},
    {u"Message", u"Meldung"},
    // Table titles
    {u"DESIGN CHECK", u"KONSTRUKTIONSPRÜFUNG"},
    {u"PARTS LIST", u"STÜCKLISTE"},
    {u"CUSTOM FIELDS", u"BENUTZERFELDER"},
    {u"RAW MATERIAL CUTS", u"ROHMATERIALZUSCHNITTE"},
    {u"CONDUCTOR PREPARATION", u"LEITERVORBEREITUNG"},
    {u"CONDUCTORS", u"LEITER"},
    {u"SPLICE NODES", u"SPLEISSKNOTEN"},
    {u"SHIELD CONNECTIONS", u"SCHIRMANSCHLÜSSE"},
    {u"UNRESOLVED REFERENCES", u"NICHT AUFGELÖSTE REFERENZEN"},
    // Workbook sheets and project information
    {u"Project Info", u"Projektinfo"},
    {u"Wiring Table", u"Verdrahtungstabelle"},
    {u"Field", u"Feld"},
    {u"Value", u"Wert"},
    {u"Company name", u"Firmenname"},
    {u"Legal owner", u"Rechtsinhaber"},
    {u"Title", u"Titel"},
    {u"Document number", u"Dokumentnummer"},
    {u"Revision", u"Revision"},
    {u"Status", u"Status"},
    {u"Document type", u"Dokumenttyp"},
    {u"Drawn by", u"Erstellt von"},
    {u"Approved by", u"Freigegeben von"},
    {u"Issue date", u"Ausgabedatum"},
    {u"Units", u"Einheiten"},
    {u"Scale", u"Maßstab"},
    {u"Cable runs", u"Kabelläufe"},
    {u"Individual wires", u"Einzelleitungen"},
    // Column titles
    {u"Item", u"Pos."},
    {u"Category", u"Kategorie"},
    {u"Technical description", u"Technische Beschreibung"},
    {u"Description / Material", u"Beschreibung / Material"},
    {u"Product / Type", u"Produkt / Typ"},
    {u"Manufacturer", u"Hersteller"},
    {u"Manufacturer Part No.", u"Hersteller-Teilenr."},
    {u"Supplier", u"Lieferant"},
    {u"Supplier Part No.", u"Lieferanten-Teilenr."},
    {u"Internal / ERP No.", u"Interne / ERP-Nr."},
    {u"Quantity", u"Menge"},
    {u"Unit", u"Einheit"},
    {u"Applications", u"Verwendungen"},
    {u"Review", u"Prüfung"},
    {u"Custom Fields", u"Benutzerfelder"},
    {u"Custom Field", u"Benutzerfeld"},
    {u"Needs review", u"Prüfung erforderlich"},
    {u"Reference", u"Referenz"},
    {u"Cut length", u"Zuschnittlänge"},
    {u"Conductor", u"Leiter"},
    {u"Side", u"Seite"},
    {u"Connection", u"Verbindung"},
    {u"Termination", u"Abschluss"},
    {u"Strip", u"Abisolieren"},
    {u"Tin", u"Verzinnen"},
    {u"Strip length", u"Abisolierlänge"},
    {u"Tinning length", u"Verzinnungslänge"},
    {u"Length unit", u"Längeneinheit"},
    {u"Individual shield", u"Einzelschirm"},
    {u"Release", u"Freigabe"},
    {u"Color", u"Farbe"},
    {u"Size", u"Querschnitt"},
    {u"Size unit", u"Querschnittseinheit"},
    {u"Side A termination", u"Abschluss Seite A"},
    {u"Side A connection", u"Verbindung Seite A"},
    {u"Side B termination", u"Abschluss Seite B"},
    {u"Side B connection", u"Verbindung Seite B"},
    {u"Splice node", u"Spleißknoten"},
    {u"Splice", u"Spleiß"},
    {u"Members", u"Mitglieder"},
    {u"Run", u"Lauf"},
    {u"Target", u"Ziel"},
    {u"Destination", u"Zielverbindung"},
    {u"Kind", u"Art"},
    {u"Source", u"Quelle"},
    {u"Stored reference", u"Gespeicherte Referenz"},
    {u"Description", u"Beschreibung"},
    // Destinations and preparation states
    {u"Free", u"Frei"},
    {u"Free end", u"Freies Ende"},
    {u"Connector", u"Steckverbinder"},
    {u"Unresolved", u"Nicht aufgelöst"},
    {u"unresolved", u"nicht aufgelöst"},
    {u"Not specified", u"Nicht angegeben"},
    {u"Ready", u"Bereit"},
    {u"Blocked", u"Blockiert"},
    {u"Review required", u"Prüfung erforderlich"},
    // Termination types
    {u"None", u"Kein"},
    {u"Stripped", u"Abisoliert"},
    {u"Tinned", u"Verzinnt"},
    {u"Ferrule", u"Aderendhülse"},
    {u"Ring Terminal", u"Ringkabelschuh"},
    {u"Fork Terminal", u"Gabelkabelschuh"},
    {u"Pin Terminal", u"Stiftkontakt"},
    {u"Male Blade", u"Flachstecker"},
    {u"Female Receptacle", u"Flachsteckhülse"},
    {u"Bullet Male", u"Rundstecker"},
    {u"Bullet Female", u"Rundsteckhülse"},
    {u"Legacy Splice", u"Historischer Spleiß"},
    // Shield targets, contact methods and unresolved-reference kinds
    {u"Overall", u"Gesamtschirm"},
    {u"Group", u"Gruppe"},
    {u"Cut Back", u"Zurückgeschnitten"},
    {u"Circumferential", u"360°-Kontaktierung"},
    {u"Electrical Splice Member", u"Mitglied eines elektrischen Spleißes"},
    {u"Connector Cavity Wire", u"Leiter einer Steckerkammer"},
    {u"Shield Target", u"Schirmziel"},
    {u"Shield Conductor", u"Schirmleiter"},
    {u"Shield Connector", u"Schirm-Steckverbinder"},
    {u"Shield Backshell", u"Schirm-Knickschutztülle"},
    // Colours
    {u"Blue", u"Blau"},
    {u"Black", u"Schwarz"},
    {u"Brown", u"Braun"},
    {u"Yellow", u"Gelb"},
    {u"Grey", u"Grau"},
    {u"Red", u"Rot"},
    {u"Green", u"Grün"},
    {u"Green Yellow", u"Grün / Gelb"},
    {u"Orange", u"Orange"},
    {u"Transparent", u"Transparent"},
    {u"Violet", u"Violett"},
    {u"White", u"Weiß"},
    {u"Pink", u"Rosa"},
    // Material categories and units
    {u"Cable", u"Kabel"},
    {u"Individual Wire", u"Einzelleitung"},
    {u"Single Wire", u"Einzelleitung"},
    {u"Braided Sleeve", u"Geflechtschlauch"},
    {u"Conduit", u"Schutzrohr"},
    {u"Contact", u"Kontakt"},
    {u"Backshell", u"Knickschutztülle"},
    {u"Boot", u"Schutztülle"},
    {u"Heat Shrink", u"Schrumpfschlauch"},
    {u"Harness Covering", u"Kabelschutz"},
    {u"Terminal", u"Kabelschuh"},
    {u"Piece", u"Stück"},
    {u"pcs", u"Stk."},
}};

// The label rows as a hash, so that a lookup does not have to scan the whole array.
const QHash<QString, QString>& germanLabels() {
    // A function-local static is initialised once, on the first call, even when several threads
    // arrive together. The table is const afterwards, so later calls only read it.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> labels;
        labels.reserve(static_cast<qsizetype>(kExportLabels.size()));
        // insert() replaces the value of a key that is already present, so if two rows had the
        // same English text, the later row would win and the hash would hold fewer entries than
        // the array.
        for (const ExportLabel& entry : kExportLabels)
            labels.insert(staticText(entry.english), staticText(entry.german));
        return labels;
    }();
    return table;
}

// Pairs a complete English problem sentence with the key under which the wrapped catalogue is
// asked for its wording. Unlike the label rows, it holds no German text itself.
struct WiringProblemKey {
    std::u16string_view english;
    std::u16string_view key;
};

// The sentences are compared whole, including the final full stop where there is one. If the
// wording of a problem text changes where it is produced, its row here must change too, or the
// text stays English in a German document.
constexpr std::array<WiringProblemKey, 7> kWiringProblemKeys{{
    {u"Shield termination target is unavailable.", u"shieldTargetUnavailable"},
    {u"Shield termination references an unavailable conductor.", u"shieldConductorUnavailable"},
    {u"Shield termination references an unavailable connector.", u"shieldConnectorUnavailable"},
    {u"Shield termination references an unavailable backshell.", u"shieldBackshellUnavailable"},
    {u"Unavailable conductor", u"unavailableConductor"},
    {u"Unavailable connector", u"unavailableConnector"},
    {u"Unavailable backshell", u"unavailableBackshell"},
}};

// Gives the English name of a section, which section() then uses as a key into the label table.
// Each name returned here needs an identical row in that table; without one the heading would stay
// English in a German export.
QString sectionName(ProfessionalDocumentSection section) {
    switch (section) {
    case ProfessionalDocumentSection::drawing: return QStringLiteral("Drawing");
    case ProfessionalDocumentSection::cableCrossSection: return QStringLiteral("Cable Cross-Section");
    case ProfessionalDocumentSection::partsList: return QStringLiteral("Parts List");
    case ProfessionalDocumentSection::cutList: return QStringLiteral("Cut List");
    case ProfessionalDocumentSection::wiring: return QStringLiteral("Wiring");
    case ProfessionalDocumentSection::generalNotes: return QStringLiteral("General Notes");
    case ProfessionalDocumentSection::manufacturingNotes: return QStringLiteral("Manufacturing Notes");
    case ProfessionalDocumentSection::testSpecification: return QStringLiteral("Test Specification");
    case ProfessionalDocumentSection::designCheck: return QStringLiteral("Design Check");
    }
    // Reached only by a value outside the listed enumerators; it yields a null string, which
    // label() hands back as it is when it has no row for it. The switch has no default, so
    // compilers that warn about unhandled enumerators can point out a new section.
    return {};
}

}  // namespace

// Counts the distinct English keys in the hash, not the array rows, and builds the hash if nothing
// has used it yet.
std::size_t exportLabelCount() { return static_cast<std::size_t>(germanLabels().size()); }

ExportTextCatalog ExportTextCatalog::fromLocalizations(
    std::shared_ptr<const AppLocalizations> localizations) {
    // The methods use localizations_ without a check, and the constructor is private, so refusing
    // null here keeps it out of the catalogue.
    if (!localizations)
        throw ArgumentError(QStringLiteral("localizations"), QStringLiteral("Must not be null."));
    return ExportTextCatalog(std::move(localizations));
}

ExportTextCatalog ExportTextCatalog::english() {
    return ExportTextCatalog(std::make_shared<const AppLocalizationsEn>(QStringLiteral("en")));
}

// Compares the lower-cased locale name by prefix: "de_AT" becomes "de_at" and matches, while "en"
// does not. It is worked out anew on each call from the wrapped catalogue, so no separate language
// flag has to be kept in step.
bool ExportTextCatalog::isGerman() const {
    return toLowerCase(localizations_->localeName()).startsWith(u"de");
}

// Passes on the same shared pointer, so the drawings and the tables of one export draw on a single
// catalogue and cannot differ in language.
DrawingTextCatalog ExportTextCatalog::drawing() const {
    return DrawingTextCatalog::fromLocalizations(localizations_);
}

QString ExportTextCatalog::label(const QString& englishLabel) const {
    // Returning early keeps English exports from building the German table at all.
    if (!isGerman()) return englishLabel;
    const auto& labels = germanLabels();
    const auto found = labels.constFind(englishLabel);
    // The label doubles as its own fallback, so callers may pass text that has no row, such as a
    // name typed by a user, and get it back unchanged.
    return found == labels.constEnd() ? englishLabel : *found;
}

QString ExportTextCatalog::section(ProfessionalDocumentSection section) const {
    return label(sectionName(section));
}

// Translates the two fixed parts separately and leaves the run label as given. With the run "W1" a
// German export reads "Kabelquerschnitt - W1 (Fortsetzung)".
QString ExportTextCatalog::crossSection(const QString& runLabel) const {
    return label(QStringLiteral("Cable Cross-Section")) + u" - "_s + runLabel + u" ("_s +
           label(QStringLiteral("Continued")) + u')';
}

// Both numbers are printed as passed, with no range check, so the caller supplies a page number
// that already counts from one. QString::number ignores the locale, so 1200 appears without a
// group separator.
QString ExportTextCatalog::page(int pageNumber, int pageCount) const {
    return (isGerman() ? QStringLiteral("Seite ") : QStringLiteral("Page ")) + QString::number(pageNumber) +
           u" / "_s + QString::number(pageCount);
}

// The abbreviated prefix is chosen here and not looked up; the table's "Document number" row is a
// separate label and does not affect it. An empty number leaves the prefix alone.
QString ExportTextCatalog::documentNumber(const QString& number) const {
    return (isGerman() ? QStringLiteral("Dokument-Nr. ") : QStringLiteral("Document No. ")) + number;
}

QString ExportTextCatalog::revision(const QString& revision) const {
    return QStringLiteral("Revision ") + revision;
}

// Only the leading word is translated; the detail is appended as it stands, so "W3" gives "Nicht
// aufgelöst: W3" in German. A detail that needs translating must be translated before the call.
QString ExportTextCatalog::unresolved(const QString& detail) const {
    return label(QStringLiteral("Unresolved")) + u": "_s + detail;
}

// Handles two shapes of problem text: a sentence with a variable beginning, recognised by its
// ending, and fixed sentences, found by comparing the whole text.
QString ExportTextCatalog::wiringDescription(const QString& englishText) const {
    if (!isGerman()) return englishText;
    // The leading space belongs to the suffix, so cutting it off leaves the name without a
    // trailing blank, and the German ending brings its own space. "W1 references an unavailable
    // cable core." is cut to "W1" and becomes "W1 verweist auf einen nicht verfügbaren Kabelkern."
    static constexpr QStringView kCoreSuffix = u" references an unavailable cable core.";
    if (englishText.endsWith(kCoreSuffix))
        return englishText.left(englishText.size() - kCoreSuffix.size()) +
               u" verweist auf einen nicht verfügbaren Kabelkern."_s;
    // A linear search is enough for this short list. The English text goes along with the key as
    // the second argument of the catalogue call.
    for (const WiringProblemKey& entry : kWiringProblemKeys) {
        if (englishText == staticText(entry.english))
            return localizations_->generatedWiringProblem(staticText(entry.key), englishText);
    }
    return englishText;
}

// Tests only for side a; any other value reads as "B".
QString cableSideLetter(CableSide side) { return side == CableSide::a ? QStringLiteral("A") : QStringLiteral("B"); }

}  // namespace veltrion
