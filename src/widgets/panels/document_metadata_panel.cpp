/*
 * Edits the title block data, the company identity and the logo of a document. The panel does not
 * apply edits to its own config: user input goes out through the config's callbacks, and setConfig
 * brings in the values to show, after which refresh updates the widgets. An import runs from
 * chooseLogo through the file dialog and a pool job to deliverLogoImport and finishLogoImport,
 * with a busy flag that blocks a second one. The preview is decoded and scaled asynchronously, and
 * a generation number discards results for a logo that has been replaced. Callbacks that may
 * arrive late hold the panel through a QPointer, since it can be destroyed while they wait.
 */
#include "widgets/panels/document_metadata_panel.h"

#include "import/company_logo_image_decoder.h"
#include "import/company_logo_importer.h"
#include "utils/enum_info.h"
#include "utils/errors.h"
#include "utils/pool_hand_over.h"
#include "widgets/app_theme.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/layout/app_icons.h"
#include "widgets/panels/panel_header.h"
#include "widgets/wrapping_check_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace veltrion {

namespace {

// Accompanies an unexpected import error to the config's errorReporter. Without a reporter the
// error goes through runUserAction and this text is not used.
const QString logoImportContext = QStringLiteral("while importing a company logo");

// The checked logo, or the error that refused it.
using LogoImportOutcome = std::pair<std::optional<CompanyLogo>, std::exception_ptr>;

// Identity equality that does not compare a logo's bytes with themselves:
// the page hands the same shared bytes on every rebuild, and a logo may be
// 10 MB.
bool sameIdentity(const CompanyIdentity& a, const CompanyIdentity& b) {
    // The cheap comparisons come first. Once this line is passed, either both identities have a
    // logo or neither has, so testing one of them below is enough.
    if (a.companyName() != b.companyName() || a.logo().has_value() != b.logo().has_value()) return false;
    if (!a.logo()) return true;
    const CompanyLogo& first = *a.logo();
    const CompanyLogo& second = *b.logo();
    // Different buffers can still hold equal bytes, so only then is the full comparison made. With
    // the same buffer, the remaining properties decide.
    if (first.bytes().constData() != second.bytes().constData()) return first == second;
    return first.format() == second.format() && first.pixelWidth() == second.pixelWidth() &&
           first.pixelHeight() == second.pixelHeight() && first.originalFileName() == second.originalFileName();
}

// Returns the English text, which refresh translates through screenText. Large is also the result
// for a value outside the enum, since it leaves the switch and reaches the last return.
QString sizeSegmentText(TitleBlockSize size) {
    switch (size) {
        case TitleBlockSize::small: return QStringLiteral("Small");
        case TitleBlockSize::medium: return QStringLiteral("Medium");
        case TitleBlockSize::large: break;
    }
    return QStringLiteral("Large");
}

}  // namespace

// Pairs each metadata member with the key of its input field. The constructor and setConfig look
// these keys up with at(), which throws if one is missing, so a key added here needs a matching
// addMetadataField call and an entry in commit.
std::vector<std::pair<QString, QString>> DocumentMetadataPanel::values(const DocumentMetadata& metadata) {
    return {
        {QStringLiteral("legalOwner"), metadata.legalOwner},
        {QStringLiteral("documentNumber"), metadata.documentNumber},
        {QStringLiteral("title"), metadata.title},
        {QStringLiteral("revision"), metadata.revision},
        {QStringLiteral("drawnBy"), metadata.drawnBy},
        {QStringLiteral("approvedBy"), metadata.approvedBy},
        {QStringLiteral("issueDate"), metadata.issueDate},
        {QStringLiteral("documentStatus"), metadata.documentStatus},
        {QStringLiteral("documentType"), metadata.documentType},
    };
}

// Creates the widgets without their texts, fills in the inputs and leaves captions, visibility and
// check states to refresh. That way a later change of config or language runs through the same
// code as the first display.
DocumentMetadataPanel::DocumentMetadataPanel(DocumentMetadataPanelConfig config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)) {
    const PanelFrame frame = buildPanelFrame(*this, panelWidth);
    title_ = frame.header.title;
    subtitle_ = frame.header.subtitle;
    QVBoxLayout* column = addScrollingColumn(frame.layout, this, QString(), 10);
    QWidget* content = column->parentWidget();

    showTitleBlock_ = new WrappingCheckBox(content);
    showTitleBlock_->setObjectName(QStringLiteral("show-title-block"));
    column->addWidget(showTitleBlock_);
    // The clicked signal comes from the user's click and not from setChecked, so refresh can set
    // the box without reporting a change. The callback is read from config_ at the time of the
    // click, so one installed later by setConfig is used.
    connect(showTitleBlock_, &QCheckBox::clicked, this, [this](bool checked) {
        runUserAction("Document metadata", [&] {
            // The callbacks are optional, and calling an empty std::function would throw, hence
            // the test before each call.
            if (config_.setShowTitleBlock) config_.setShowTitleBlock(checked);
        });
    });

    sizeCaption_ = makeCaptionLabel(QString(), content);
    column->addWidget(sizeCaption_);
    auto* segments = new QWidget(content);
    segments->setObjectName(QStringLiteral("title-block-size"));
    auto* segmentLayout = new QHBoxLayout(segments);
    segmentLayout->setContentsMargins(0, 0, 0, 0);
    segmentLayout->setSpacing(0);
    auto* group = new QButtonGroup(segments);
    // With an exclusive group, checking one segment unchecks the previous one. A click therefore
    // moves the mark at once, and the next refresh sets it to the configured size.
    group->setExclusive(true);
    for (const TitleBlockSize size : {TitleBlockSize::small, TitleBlockSize::medium, TitleBlockSize::large}) {
        auto* segment = new QPushButton(segments);
        segment->setObjectName(QStringLiteral("title-block-size-") + enumName(size));
        segment->setCheckable(true);
        group->addButton(segment);
        segmentLayout->addWidget(segment, 1);
        // Kept by size, so refresh can give each segment its text and state without knowing the
        // creation order.
        sizeSegments_[size] = segment;
        connect(segment, &QPushButton::clicked, this, [this, size] {
            runUserAction("Document metadata", [&] {
                if (config_.setTitleBlockSize) config_.setTitleBlockSize(size);
            });
        });
    }
    column->addWidget(segments);

    column->addWidget(makePanelDivider(content));
    companyHeading_ = makeCardTitle(QString(), content);
    column->addWidget(companyHeading_);
    companyNameCaption_ = makeCaptionLabel(QString(), content);
    column->addWidget(companyNameCaption_);
    companyName_ = new QLineEdit(config_.companyIdentity.companyName(), content);
    companyName_->setObjectName(QStringLiteral("company-name"));
    column->addWidget(companyName_);
    // Reports on every keystroke. The new identity is derived from the configured one with only
    // the name changed, so the logo stays; config_ itself is not touched until setConfig is
    // called.
    connect(companyName_, &QLineEdit::textEdited, this, [this](const QString& text) {
        runUserAction("Document metadata", [&] {
            if (config_.setCompanyIdentity)
                config_.setCompanyIdentity(config_.companyIdentity.copyWith({.companyName = text}));
        });
    });

    logoCaption_ = makeCaptionLabel(QString(), content);
    column->addWidget(logoCaption_);
    const QIcon imageIcon = appIcon(AppIconRole::image, primaryColor());
    chooseLogo_ = new QPushButton(imageIcon, QString(), content);
    chooseLogo_->setObjectName(QStringLiteral("choose-company-logo"));
    column->addWidget(chooseLogo_, 0, Qt::AlignLeft);
    logoPreviewBox_ = new QLabel(content);
    logoPreviewBox_->setObjectName(QStringLiteral("company-logo-preview"));
    logoPreviewBox_->setFixedHeight(logoPreviewHeight);
    logoPreviewBox_->setAlignment(Qt::AlignCenter);
    // The selector with the object name limits the background and border to this label. The
    // placeholder receives the divider colour as a hex name.
    logoPreviewBox_->setStyleSheet(QStringLiteral("#company-logo-preview { background: white; border: 1px solid %1; "
                                                  "border-radius: 6px; }")
                                       .arg(QColor::fromRgb(appDividerColor).name()));
    column->addWidget(logoPreviewBox_);
    logoFileName_ = new QLabel(content);
    logoFileName_->setObjectName(QStringLiteral("company-logo-file-name"));
    setMutedText(logoFileName_);
    column->addWidget(logoFileName_);
    auto* logoButtons = new QHBoxLayout;
    replaceLogo_ = new QPushButton(imageIcon, QString(), content);
    replaceLogo_->setObjectName(QStringLiteral("replace-company-logo"));
    removeLogo_ = new QPushButton(content);
    removeLogo_->setObjectName(QStringLiteral("remove-company-logo"));
    removeLogo_->setFlat(true);
    logoButtons->addWidget(replaceLogo_);
    logoButtons->addWidget(removeLogo_);
    logoButtons->addStretch(1);
    column->addLayout(logoButtons);
    // Choosing and replacing share one slot, because an import puts its logo in place whether or
    // not there was one before. refresh shows only one of the two buttons.
    connect(chooseLogo_, &QPushButton::clicked, this, &DocumentMetadataPanel::chooseLogo);
    connect(replaceLogo_, &QPushButton::clicked, this, &DocumentMetadataPanel::chooseLogo);
    connect(removeLogo_, &QPushButton::clicked, this, [this] {
        runUserAction("Document metadata", [&] {
            // Removal is a flag of its own. A change that merely leaves the logo out, like the one
            // for the company name, is not a request to remove it.
            if (config_.setCompanyIdentity) config_.setCompanyIdentity(config_.companyIdentity.copyWith({.removeLogo = true}));
        });
    });

    column->addWidget(makePanelDivider(content));
    column->addWidget(addMetadataField(QStringLiteral("Title"), QStringLiteral("Titel"), QStringLiteral("title"), content));
    column->addWidget(addMetadataField(QStringLiteral("Document number"), QStringLiteral("Dokumentnummer"),
                                       QStringLiteral("documentNumber"), content));
    column->addWidget(addMetadataField(QStringLiteral("Legal owner"), QStringLiteral("Rechteinhaber"),
                                       QStringLiteral("legalOwner"), content));
    // Revision and status share one row, as both hold short texts; for commit and setConfig they
    // are fields like the others.
    auto* revisionRow = new QHBoxLayout;
    revisionRow->setSpacing(12);
    revisionRow->addWidget(
        addMetadataField(QStringLiteral("Revision"), QStringLiteral("Revision"), QStringLiteral("revision"), content));
    revisionRow->addWidget(
        addMetadataField(QStringLiteral("Status"), QStringLiteral("Status"), QStringLiteral("documentStatus"), content));
    column->addLayout(revisionRow);
    column->addWidget(addMetadataField(QStringLiteral("Drawn by"), QStringLiteral("Gezeichnet von"),
                                       QStringLiteral("drawnBy"), content));
    column->addWidget(addMetadataField(QStringLiteral("Approved by"), QStringLiteral("Freigegeben von"),
                                       QStringLiteral("approvedBy"), content));
    column->addWidget(addMetadataField(QStringLiteral("Issue date"), QStringLiteral("Ausgabedatum"),
                                       QStringLiteral("issueDate"), content));
    column->addWidget(addMetadataField(QStringLiteral("Document type"), QStringLiteral("Dokumenttyp"),
                                       QStringLiteral("documentType"), content));
    // Must come after all nine addMetadataField calls, because at() throws for a key that has no
    // field yet. setText does not emit textEdited, so filling the fields commits nothing.
    for (const auto& [key, value] : values(config_.metadata)) controllers_.at(key)->setText(value);

    // Takes the member pointers by reference and assigns the new labels to them, so refresh can
    // set their texts later. These rows are labels, not inputs, because their values are not
    // edited here.
    const auto derivedRow = [&](const QString& key, QLabel*& label, QLabel*& value) {
        auto* row = new QHBoxLayout;
        label = new QLabel(content);
        value = makeSemiBoldLabel(QString(), content);
        value->setObjectName(key);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(label, 1);
        row->addWidget(value);
        column->addLayout(row);
    };
    derivedRow(QStringLiteral("derived-row-scale"), scaleLabel_, scaleValue_);
    derivedRow(QStringLiteral("derived-row-drawing-units"), unitsLabel_, unitsValue_);
    column->addStretch(1);
    // Has to be last: refresh uses the widget pointers without checking them, so every widget must
    // exist by now.
    refresh();
}

DocumentMetadataPanel::~DocumentMetadataPanel() = default;

// Creates a caption above an input and registers both: the caption for translation in refresh, the
// input under its key for commit and setConfig. The returned holder still has to be placed in a
// layout by the caller.
QWidget* DocumentMetadataPanel::addMetadataField(const QString& english, const QString& german,
                                                   const QString& fieldKey, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* caption = makeCaptionLabel(QString(), holder);
    // Both languages are stored with the label, so a language change needs only a refresh and no
    // new widgets.
    captions_.push_back({caption, {english, german}});
    auto* field = new QLineEdit(holder);
    field->setObjectName(QStringLiteral("document-") + fieldKey);
    layout->addWidget(caption);
    layout->addWidget(field);
    controllers_[fieldKey] = field;
    // textEdited is the user's change only: a refresh never reports.
    connect(field, &QLineEdit::textEdited, this, [this] { runUserAction("Document metadata", [&] { commit(); }); });
    return holder;
}

// Sends the texts of all nine fields after an edit in any one of them, because the callback takes
// the metadata as a whole. Reading the fields instead of config_ keeps earlier edits that have not
// yet come back through setConfig.
void DocumentMetadataPanel::commit() {
    const auto text = [&](const char* key) { return controllers_.at(QString::fromLatin1(key))->text(); };
    const DocumentMetadata metadata{
        .legalOwner = text("legalOwner"),
        .documentNumber = text("documentNumber"),
        .title = text("title"),
        .revision = text("revision"),
        .drawnBy = text("drawnBy"),
        .approvedBy = text("approvedBy"),
        .issueDate = text("issueDate"),
        .documentStatus = text("documentStatus"),
        .documentType = text("documentType"),
    };
    if (config_.setDocumentMetadata) config_.setDocumentMetadata(metadata);
}

// Takes over a new config without disturbing what the user is typing. Inputs are touched only if
// their part of the config has changed and the text really differs.
void DocumentMetadataPanel::setConfig(DocumentMetadataPanelConfig config) {
    // Both comparisons need the old and the new config side by side, so they must be made before
    // the move below.
    const bool metadataChanged = !(config.metadata == config_.metadata);
    const bool identityChanged = !sameIdentity(config.companyIdentity, config_.companyIdentity);
    config_ = std::move(config);
    if (metadataChanged) {
        // Only differing texts are replaced: the field being typed in holds
        // the value just committed and keeps its cursor.
        for (const auto& [key, value] : values(config_.metadata)) {
            QLineEdit* field = controllers_.at(key);
            if (field->text() != value) field->setText(value);
        }
    }
    // The name gets the same care as the metadata fields: after a keystroke the input already
    // holds the configured name, and setting it again would move the cursor.
    if (identityChanged && companyName_->text() != config_.companyIdentity.companyName())
        companyName_->setText(config_.companyIdentity.companyName());
    // Runs even if metadata and identity are unchanged, because the length system, the title block
    // options or the language may differ.
    refresh();
}

// Brings everything except the contents of the inputs in line with the config, the language and
// the busy flag. It can be called at any time after construction, as none of the setters used here
// triggers a callback of the config.
void DocumentMetadataPanel::refresh() {
    title_->setText(screenText(QStringLiteral("Title Block")));
    subtitle_->setText(screenText(QStringLiteral("Drawing identification and document control")));
    showTitleBlock_->setText(screenText(QStringLiteral("Show title block")));
    showTitleBlock_->setChecked(config_.showTitleBlock);
    sizeCaption_->setText(screenText(QStringLiteral("Title block size")));
    for (const auto& [size, segment] : sizeSegments_) {
        segment->setText(screenText(sizeSegmentText(size)));
        // Qt ignores unchecking the checked button of an exclusive group, so the loop works in
        // either order. Going from small to large, the call for small has no effect, and checking
        // large then unchecks small.
        segment->setChecked(size == config_.titleBlockSize);
    }
    companyHeading_->setText(screenText(QStringLiteral("Company Identity")));
    companyNameCaption_->setText(screenText(QStringLiteral("Company Name")));
    logoCaption_->setText(screenText(QStringLiteral("Company Logo")));

    const std::optional<CompanyLogo>& logo = config_.companyIdentity.logo();
    chooseLogo_->setText(screenText(QStringLiteral("Choose Logo")));
    // Without a logo only the choose button is visible; with one, the preview, replace and remove
    // take its place. All three buttons are disabled during an import, so the logo cannot be
    // removed here while a new one is on its way.
    chooseLogo_->setVisible(!logo);
    chooseLogo_->setEnabled(!logoImportBusy_);
    logoPreviewBox_->setVisible(logo.has_value());
    const std::optional<QString> fileName = logo ? logo->originalFileName() : std::nullopt;
    logoFileName_->setText(fileName.value_or(QString()));
    // A logo may come without a file name or with an empty one; in both cases the label is hidden
    // so it takes no space.
    logoFileName_->setVisible(fileName.has_value() && !fileName->isEmpty());
    replaceLogo_->setText(screenText(QStringLiteral("Replace Logo")));
    replaceLogo_->setVisible(logo.has_value());
    replaceLogo_->setEnabled(!logoImportBusy_);
    removeLogo_->setText(screenText(QStringLiteral("Remove Logo")));
    removeLogo_->setVisible(logo.has_value());
    removeLogo_->setEnabled(!logoImportBusy_);
    refreshLogoPreview();

    // The pair is first reduced to the text of the current language, and that text then goes
    // through screenText like the others.
    for (const auto& [caption, texts] : captions_) caption->setText(screenText(fixedText(texts.first, texts.second)));
    scaleLabel_->setText(fixedText(QStringLiteral("Scale"), QStringLiteral("Maßstab")));
    // A constant text: the scale shown does not depend on the config, unlike the unit below.
    scaleValue_->setText(QStringLiteral("NTS"));
    unitsLabel_->setText(fixedText(QStringLiteral("Drawing units"), QStringLiteral("Zeichnungseinheiten")));
    unitsValue_->setText(config_.lengthDisplaySystem == LengthDisplaySystem::imperial ? QStringLiteral("in")
                                                                                      : QStringLiteral("mm"));
}

// Starts a new preview only when the logo's bytes have changed, since refresh calls this on every
// update. The order is: hold the shared image, compare the bytes, clear the old picture, then wait
// for decoding and scaling.
void DocumentMetadataPanel::refreshLogoPreview() {
    const std::optional<CompanyLogo>& logo = config_.companyIdentity.logo();
    if (!logo) {
        logoHold_.reset();
        // Null bytes mean that no preview was started, so there is nothing to clear. Otherwise the
        // generation is raised as well, which keeps a result still on its way from filling the
        // emptied box.
        if (!previewBytes_.isNull()) {
            previewBytes_ = QByteArray();
            previewImage_ = QImage();
            ++previewGeneration_;
            logoPreviewBox_->clear();
        }
        return;
    }
    // Copying a QByteArray shares its buffer, so this is cheap even for a large logo and keeps the
    // data pointer comparable below.
    const QByteArray bytes = logo->bytes();
    // The logo's shared image, held while it is configured: the image an
    // import just decoded, or the one the drawing shows.
    if (!logoHold_ || !logoHold_->isOf(bytes)) logoHold_ = CompanyLogoImage::of(bytes);
    // Once the configured logo uses the image kept from the import, logoHold_ keeps it alive and
    // the temporary hold can go. Releasing it before that could discard the decoded image and
    // cause a second decoding.
    if (logoHold_ == importedHold_) importedHold_.reset();
    // Shared bytes are the same logo without comparing 10 MB.
    if (!previewBytes_.isNull() && (bytes.constData() == previewBytes_.constData() || bytes == previewBytes_)) return;
    // From here on the logo is new. The old picture is removed immediately, so it is not shown
    // beside the new file name while the decoding runs.
    previewBytes_ = bytes;
    previewImage_ = QImage();
    logoPreviewBox_->clear();
    // Each request carries its own number. If logo A was started as 4 and B as 5, a late result
    // for A fails the comparison in showLogoPreview and is dropped.
    const int generation = ++previewGeneration_;
    const qreal ratio = devicePixelRatioF();
    // The inner size of the box in device pixels. With a panelWidth of 320 and a ratio of 2, the
    // width is (320 - 32 - 12) * 2 = 552, which the pixmap's own ratio brings back to 276 on
    // screen.
    const QSize box = QSize(panelWidth - 32 - 12, logoPreviewHeight - 12) * ratio;
    const QPointer<DocumentMetadataPanel> self(this);
    // Not held by the wait: a logo replaced meanwhile stops its decoding.
    const std::weak_ptr<const CompanyLogoImage> held = logoHold_;
    logoHold_->whenDecoded(this, [self, held, generation, ratio, box](const std::shared_ptr<const QImage>& image) {
        // The lock gives a strong reference, which the pool job then carries, so the image cannot
        // disappear while it is being scaled.
        const std::shared_ptr<const CompanyLogoImage> shared = held.lock();
        if (!self || !shared) return;
        // A failed decoding also goes through showLogoPreview, so the attempt is counted and its
        // end is signalled like a success.
        if (!image) return self->showLogoPreview(generation, ratio, QImage());
        // Scaled off the UI thread, once per logo and box: the image may
        // hold 40 megapixels. Always on a later turn of the event loop.
        onPoolWorkFinished(self.data(), startOnPool([shared, box] { return shared->preview(box); }),
                           [self, generation, ratio](const QFuture<QImage>& preview) {
                               // The panel may have been destroyed during the scaling, and
                               // result() needs a result to be there, so both are tested first.
                               if (self && preview.resultCount() > 0)
                                   self->showLogoPreview(generation, ratio, preview.result());
                           });
    });
}

// The common end of successful and failed previews, called on the UI thread because it creates a
// QPixmap and changes a widget.
void DocumentMetadataPanel::showLogoPreview(int generation, qreal ratio, const QImage& image) {
    // A result for bytes that are no longer configured is dropped.
    if (generation != previewGeneration_) return;
    ++previewDecodeCount_;
    previewImage_ = image;
    // An image that cannot be decoded leaves the box empty.
    if (!previewImage_.isNull()) {
        QPixmap pixmap = QPixmap::fromImage(previewImage_);
        // The ratio has to be set before the label takes its copy of the pixmap; otherwise a
        // preview made for a ratio of 2 would appear at twice its size.
        pixmap.setDevicePixelRatio(ratio);
        logoPreviewBox_->setPixmap(pixmap);
    }
    // Emitted for an undecodable image too, so a listener is not left waiting. A result dropped
    // above emits nothing.
    Q_EMIT logoPreviewFinished();
}

// Works from the config copied when the import started and not from the panel, which may be gone.
// The logo is then still handed over through the callback; only the message, the busy flag and the
// hold on the image need the panel.
void DocumentMetadataPanel::deliverLogoImport(const QPointer<DocumentMetadataPanel>& self,
                                              const DocumentMetadataPanelConfig& config,
                                              const std::function<void(std::exception_ptr)>& report,
                                              const std::pair<std::optional<CompanyLogo>, std::exception_ptr>& outcome,
                                              const std::shared_ptr<const CompanyLogoImage>& chosen) {
    QString message;
    std::optional<CompanyLogo> logo;
    try {
        // Rethrowing the stored error lets the handlers below sort it by type. A refused logo
        // gives its specific message, while anything else is also reported and shown to the user
        // as unreadable.
        if (outcome.second) std::rethrow_exception(outcome.second);
        logo = outcome.first;
    } catch (const CompanyLogoImportException& error) {
        message = companyLogoImportMessage(error.error());
    } catch (...) {
        report(std::current_exception());
        message = companyLogoImportMessage(CompanyLogoImportError::unreadable);
    }
    // The chosen file's image, which the import's check may have decoded,
    // is held until the panel is handed the logo.
    if (logo && self) self->importedHold_ = chosen;
    if (logo) {
        // The identity of now, not of when the import started: the name may
        // have been typed meanwhile, and another project may have been
        // installed (the result is then dropped).
        runUserAction("Document metadata", [&] {
            std::optional<CompanyIdentity> identity;
            // If the callback exists, its answer is final: an empty identity means the result is
            // dropped. Only without the callback is the panel's identity used, or the one from the
            // start of the import once the panel is gone.
            if (config.currentCompanyIdentity)
                identity = config.currentCompanyIdentity();
            else
                identity = self ? self->config_.companyIdentity : config.companyIdentity;
            // Only the logo is replaced. If the name was changed from "A" to "B" during the
            // import, the result is "B" with the new logo.
            if (identity && config.setCompanyIdentity) config.setCompanyIdentity(identity->copyWith({.logo = *logo}));
        });
    }
    // The pointer is tested again, because the callback above may have led to the panel's
    // destruction.
    if (self) self->finishLogoImport(message);
}

// Starts the import and returns without waiting for it. Two continuations are prepared first, one
// for a failure and one for the dialog's answer, and the importer calls one of them later.
void DocumentMetadataPanel::chooseLogo() {
    // The flag must be set before refresh, which disables the buttons by it. This check also stops
    // a call that does not come from a button.
    if (logoImportBusy_) return;
    logoImportBusy_ = true;
    refresh();

    // Whatever fails here stays inside the command: an error leaving the
    // slot would end the program.
    const DocumentMetadataPanelConfig config = config_;
    // Holds its own copy of the config, so an error can be reported even after the panel has been
    // destroyed or given another config.
    const std::function<void(std::exception_ptr)> report = [config](std::exception_ptr error) {
        if (config.errorReporter) {
            config.errorReporter(error, logoImportContext);
        } else {
            // Without a reporter the error is thrown again inside runUserAction, so it is handled
            // like an error of any other user action here.
            runUserAction("Document metadata", [&] { std::rethrow_exception(error); });
        }
    };
    const QPointer<DocumentMetadataPanel> self(this);
    // The dialog answers later (no loop waits for it); a panel gone by then
    // has nothing left to finish.
    const auto failed = [self, report](std::exception_ptr error) {
        if (!self) return;
        // The error arrives as a value and is rethrown to find its type: a refusal by the importer
        // is only shown, while others are reported too.
        try {
            std::rethrow_exception(error);
        } catch (const CompanyLogoImportException& rejected) {
            return self->finishLogoImport(companyLogoImportMessage(rejected.error()));
        } catch (...) {
            report(std::current_exception());
            return self->finishLogoImport(companyLogoImportMessage(CompanyLogoImportError::unreadable));
        }
    };
    const auto picked = [self, config, report](std::optional<PickedCompanyLogoFile> file) {
        if (!self) return;
        // No file was picked. The empty message suppresses any notice, but the import must still
        // be finished to enable the buttons again.
        if (!file) return self->finishLogoImport(QString());
        // The worker gets its own shared reference to the importer, so a config change during the
        // check cannot destroy it. The image below must also be created before the job, because
        // the file is moved into the job and its bytes are no longer available here.
        const std::shared_ptr<const CompanyLogoImporter> importer = config.logoImporter;
        // Held through the check, which decodes a small logo whole into it.
        const std::shared_ptr<const CompanyLogoImage> chosen = CompanyLogoImage::of(file->bytes);
        // The worker hands its error over as a value. The outcome comes back
        // on the UI thread, and always on a later turn of its event loop,
        // even when the worker was done at once.
        onPoolWorkFinished(QCoreApplication::instance(),
                           startOnPool([importer, file = std::move(*file)]() -> LogoImportOutcome {
                               try {
                                   return {importer->logoFromFile(file), nullptr};
                               } catch (...) {
                                   return {std::nullopt, std::current_exception()};
                               }
                           }),
                           [self, config, report, chosen](const QFuture<LogoImportOutcome>& outcome) {
                               // The continuation is tied to the application object and not to the
                               // panel, so it runs even if the panel was closed during the check
                               // and the chosen logo is not lost.
                               deliverLogoImport(self, config, report, outcome.result(), chosen);
                           });
    };
    try {
        // A missing importer takes the same path as a failing one: the handler below passes the
        // error to failed, which reports it and ends the busy state.
        if (!config.logoImporter) throw StateError(QStringLiteral("No company logo importer is configured."));
        config.logoImporter->askFile(picked, failed);
    } catch (...) {
        failed(std::current_exception());
    }
}

// Cancelled, failed and completed imports end here as long as the panel exists. Leaving this step
// out on any path would keep the logo buttons disabled.
void DocumentMetadataPanel::finishLogoImport(const QString& message) {
    if (!message.isEmpty() && config_.showMessage) {
        // A message callback that throws is caught within runUserAction, so the flag below is
        // still cleared.
        runUserAction("Document metadata", [&] { config_.showMessage(message); });
    }
    logoImportBusy_ = false;
    refresh();
    // Emitted last, so a listener finds the buttons enabled and may start the next import at once.
    Q_EMIT logoImportFinished();
}

// The border is drawn after the base class has painted, so it lies on top of the panel's
// background.
void DocumentMetadataPanel::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    paintPanelRightBorder(*this);
}

}  // namespace veltrion
