#pragma once

#include "models/company_identity.h"
#include "models/document_metadata.h"
#include "models/title_block_size.h"
#include "utils/length_display_preferences.h"
#include "widgets/panels/card_panel.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <exception>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veltrion {

class CompanyLogoImage;
class CompanyLogoImporter;

// What the main page hands the document metadata panel on every build.
struct DocumentMetadataPanelConfig {
    DocumentMetadata metadata{};
    bool showTitleBlock = false;
    TitleBlockSize titleBlockSize = TitleBlockSize::medium;
    std::function<void(bool)> setShowTitleBlock{};
    std::function<void(TitleBlockSize)> setTitleBlockSize{};
    std::function<void(const DocumentMetadata&)> setDocumentMetadata{};
    CompanyIdentity companyIdentity = CompanyIdentity(QString());
    std::function<void(const CompanyIdentity&)> setCompanyIdentity{};
    std::shared_ptr<const CompanyLogoImporter> logoImporter{};
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;

    // A logo import may end after the panel is gone. The identity of the
    // project at that moment, or none when the project the import started
    // in is no longer the page's (the result is then dropped). Without it
    // the panel's identity serves.
    std::function<std::optional<CompanyIdentity>()> currentCompanyIdentity{};
    // The page's transient message.
    std::function<void(const QString&)> showMessage{};
    // Errors the user does not see in full (a failing file dialog).
    PanelErrorReporter errorReporter{};
};

// The property panel of the document section: the title block switch and
// size, the company name and logo, and the nine metadata texts. Every
// user's edit leaves at once through a callback; a new configuration
// replaces only texts that differ, so the field being typed in keeps its
// cursor.
class DocumentMetadataPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 420;
    static constexpr int logoPreviewHeight = 72;

    explicit DocumentMetadataPanel(DocumentMetadataPanelConfig config, QWidget* parent = nullptr);
    ~DocumentMetadataPanel() override;

    void setConfig(DocumentMetadataPanelConfig config);
    const DocumentMetadataPanelConfig& config() const { return config_; }

    // The field keys with the metadata's values, in the order of the
    // DocumentMetadata fields.
    static std::vector<std::pair<QString, QString>> values(const DocumentMetadata& metadata);
    // Sends the nine current texts, untrimmed.
    void commit();
    // Lets the user choose a logo; the file is checked and decoded off the
    // UI thread. One import at a time.
    void chooseLogo();

    bool logoImportBusy() const { return logoImportBusy_; }
    // The decoded preview of the configured logo (null while decoding or
    // when the bytes cannot be decoded).
    const QImage& logoPreview() const { return previewImage_; }
    int logoPreviewDecodeCount() const { return previewDecodeCount_; }

Q_SIGNALS:
    // A logo import ended (on every path) while the panel was shown.
    void logoImportFinished();
    // The preview of the configured logo was decoded (or failed to be).
    void logoPreviewFinished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void refreshLogoPreview();
    void showLogoPreview(int generation, qreal ratio, const QImage& image);
    // Hands the checked logo (or its error) over on the UI thread; the
    // panel may be gone by then.
    static void deliverLogoImport(const QPointer<DocumentMetadataPanel>& self, const DocumentMetadataPanelConfig& config,
                                  const std::function<void(std::exception_ptr)>& report,
                                  const std::pair<std::optional<CompanyLogo>, std::exception_ptr>& outcome,
                                  const std::shared_ptr<const CompanyLogoImage>& chosen);
    void finishLogoImport(const QString& message);
    // The captioned field of a metadata text, its key "document-" + field key.
    QWidget* addMetadataField(const QString& english, const QString& german, const QString& fieldKey,
                                QWidget* parent);

    DocumentMetadataPanelConfig config_;
    bool logoImportBusy_ = false;

    QLabel* title_;
    QLabel* subtitle_;
    QCheckBox* showTitleBlock_ = nullptr;
    QLabel* sizeCaption_ = nullptr;
    std::map<TitleBlockSize, QPushButton*> sizeSegments_;
    QLabel* companyHeading_ = nullptr;
    QLabel* companyNameCaption_ = nullptr;
    QLineEdit* companyName_ = nullptr;
    QLabel* logoCaption_ = nullptr;
    QPushButton* chooseLogo_ = nullptr;
    QLabel* logoPreviewBox_ = nullptr;
    QLabel* logoFileName_ = nullptr;
    QPushButton* replaceLogo_ = nullptr;
    QPushButton* removeLogo_ = nullptr;
    std::map<QString, QLineEdit*> controllers_;
    std::vector<std::pair<QLabel*, std::pair<QString, QString>>> captions_;
    QLabel* scaleLabel_ = nullptr;
    QLabel* scaleValue_ = nullptr;
    QLabel* unitsLabel_ = nullptr;
    QLabel* unitsValue_ = nullptr;

    // The configured logo's shared image (company_logo_image_decoder.h),
    // held while it is configured. The preview is made from it once per
    // logo, keyed by its bytes; a result for other bytes than the
    // configured ones is dropped.
    std::shared_ptr<const CompanyLogoImage> logoHold_;
    // The image of a logo just imported (the import's check decodes a
    // small one whole), held until the panel is handed that logo.
    std::shared_ptr<const CompanyLogoImage> importedHold_;
    QByteArray previewBytes_;
    QImage previewImage_;
    int previewGeneration_ = 0;
    int previewDecodeCount_ = 0;
};

}  // namespace veltrion
